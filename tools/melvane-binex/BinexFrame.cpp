/*
 * ubnxi and readUbnxi turn record IDs and lengths into 1 to 4 bytes and back. checksumLength
 * chooses the checksum kind from the covered length, and checksum dispatches to xor8, the two
 * table-driven CRCs or MD5. record builds the sync byte, ID, length and message, then appends the
 * checksum over everything after the sync byte. The CRC tables are built once, on the first call
 * of each CRC.
 */
#include "BinexFrame.h"

#include <QCryptographicHash>
#include <algorithm>
#include <array>

std::vector<std::uint8_t> BinexFrame::ubnxi(std::uint32_t value) {
  if (value > kUbnxiMax) return {};
  // For example, 300 is 2·128 + 44, so it becomes 0x82 (more bytes follow, value 2) and then 0x2C.
  if (value < (1u << 7)) return {static_cast<std::uint8_t>(value)};
  if (value < (1u << 14)) return {static_cast<std::uint8_t>(0x80 | (value >> 7)), static_cast<std::uint8_t>(value & 0x7F)};
  if (value < (1u << 21))
    return {static_cast<std::uint8_t>(0x80 | (value >> 14)), static_cast<std::uint8_t>(0x80 | ((value >> 7) & 0x7F)),
            static_cast<std::uint8_t>(value & 0x7F)};
  // Four bytes: 7 + 7 + 7 bits, then a full byte.
  return {static_cast<std::uint8_t>(0x80 | (value >> 22)), static_cast<std::uint8_t>(0x80 | ((value >> 15) & 0x7F)),
          static_cast<std::uint8_t>(0x80 | ((value >> 8) & 0x7F)), static_cast<std::uint8_t>(value & 0xFF)};
}

// Decoding {0x82, 0x2C} gives 2, then (2 << 7) | 44 = 300, and returns 2 bytes used.
std::size_t BinexFrame::readUbnxi(const std::uint8_t* p, std::size_t available, std::uint32_t& value) {
  value = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i >= available) return 0;
    value = (value << 7) | (p[i] & 0x7Fu);
    if ((p[i] & 0x80) == 0) return i + 1;
  }
  if (available < 4) return 0;
  value = (value << 8) | p[3];
  return 4;
}

// For example, 200 covered bytes take a 2-byte CRC-16.
std::size_t BinexFrame::checksumLength(std::size_t coveredLength) {
  if (coveredLength < 128) return 1;
  if (coveredLength < 4096) return 2;
  if (coveredLength < 1048576) return 4;
  return 16;
}

std::uint8_t BinexFrame::xor8(const std::uint8_t* data, std::size_t length) {
  std::uint8_t c = 0;
  for (std::size_t i = 0; i < length; ++i) c ^= data[i];
  return c;
}

namespace {
// Entry n is byte n placed in the top 8 bits and divided by the polynomial through eight shifts,
// each shift that pushes out a set top bit adding the polynomial.
template <typename T, T kPoly>
std::array<T, 256> msbFirstTable() {
  constexpr int kBits = sizeof(T) * 8;
  std::array<T, 256> t{};
  for (unsigned n = 0; n < 256; ++n) {
    T c = static_cast<T>(static_cast<T>(n) << (kBits - 8));
    for (int k = 0; k < 8; ++k) c = (c >> (kBits - 1)) & 1 ? static_cast<T>((c << 1) ^ kPoly) : static_cast<T>(c << 1);
    t[n] = c;
  }
  return t;
}
}  // namespace

std::uint16_t BinexFrame::crc16(const std::uint8_t* data, std::size_t length) {
  static const auto table = msbFirstTable<std::uint16_t, 0x1021>();
  std::uint16_t crc = 0;
  // Each step indexes the table with the CRC's top byte combined with the next data byte, then
  // shifts the CRC left by one byte.
  for (std::size_t i = 0; i < length; ++i) crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
  return crc;
}

std::uint32_t BinexFrame::crc32(const std::uint8_t* data, std::size_t length) {
  static const auto table = msbFirstTable<std::uint32_t, 0x04C11DB7u>();
  std::uint32_t crc = 0;
  for (std::size_t i = 0; i < length; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ data[i]) & 0xFF];
  return crc;
}

std::vector<std::uint8_t> BinexFrame::checksum(const std::uint8_t* data, std::size_t length) {
  switch (checksumLength(length)) {
    case 1:
      return {xor8(data, length)};
    case 2: {
      const std::uint16_t c = crc16(data, length);
      return {static_cast<std::uint8_t>(c >> 8), static_cast<std::uint8_t>(c)};
    }
    case 4: {
      const std::uint32_t c = crc32(data, length);
      return {static_cast<std::uint8_t>(c >> 24), static_cast<std::uint8_t>(c >> 16), static_cast<std::uint8_t>(c >> 8),
              static_cast<std::uint8_t>(c)};
    }
    default: {
      const QByteArray d = QCryptographicHash::hash(
          QByteArrayView(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length)), QCryptographicHash::Md5);
      return {d.begin(), d.end()};
    }
  }
}

std::vector<std::uint8_t> BinexFrame::record(std::uint32_t recordId, const std::vector<std::uint8_t>& message) {
  const std::vector<std::uint8_t> id = ubnxi(recordId);
  // The length is clamped to kUbnxiMax + 1 before the 32-bit cast, so an oversized message gives
  // an empty ubnxi and an empty record instead of a wrapped length.
  const std::vector<std::uint8_t> len = ubnxi(static_cast<std::uint32_t>(std::min<std::size_t>(message.size(), kUbnxiMax + 1ull)));
  if (id.empty() || len.empty()) return {};
  std::vector<std::uint8_t> out;
  out.reserve(1 + id.size() + len.size() + message.size() + 16);
  out.push_back(kSyncForwardBigEndian);
  out.insert(out.end(), id.begin(), id.end());
  out.insert(out.end(), len.begin(), len.end());
  out.insert(out.end(), message.begin(), message.end());
  // For a 100-byte message with a 1-byte ID and a 1-byte length, 102 bytes are covered, so a
  // 1-byte XOR follows and the record is 104 bytes.
  const std::vector<std::uint8_t> sum = checksum(out.data() + 1, out.size() - 1);
  out.insert(out.end(), sum.begin(), sum.end());
  return out;
}
