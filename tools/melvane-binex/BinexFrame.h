#pragma once
// The BINEX record frame: synchronisation byte, record ID, message length, message, checksum.
// Only the big-endian, regular-checksum, forward-readable form is written (sync byte 0xE2), the form
// every BINEX reader takes. Record ID and length are "ubnxi" numbers: 1 to 4 bytes, 7 bits per byte
// with bit 7 set while more bytes follow, and all 8 bits used in a fourth byte.
#include <cstddef>
#include <cstdint>
#include <vector>

class BinexFrame {
 public:
  static constexpr std::uint8_t kSyncForwardBigEndian = 0xE2;
  static constexpr std::uint32_t kUbnxiMax = 536870911;  // 2^29 - 1

  // The ubnxi bytes of `value` (at most kUbnxiMax); empty when the value is too large.
  static std::vector<std::uint8_t> ubnxi(std::uint32_t value);
  // Reads a ubnxi at `p` (at most `available` bytes); the number of bytes used, 0 when cut short.
  static std::size_t readUbnxi(const std::uint8_t* p, std::size_t available, std::uint32_t& value);

  // How many checksum bytes cover `coveredLength` bytes (record ID, length field and message):
  // 1 (XOR) up to 127, 2 (CRC-16) up to 4095, 4 (CRC-32) up to 1048575, 16 (MD5) beyond.
  static std::size_t checksumLength(std::size_t coveredLength);
  // The checksum of those bytes, big-endian, of checksumLength(length) bytes.
  static std::vector<std::uint8_t> checksum(const std::uint8_t* data, std::size_t length);

  static std::uint8_t xor8(const std::uint8_t* data, std::size_t length);
  // CRC-16 polynomial x^16+x^12+x^5+1 (0x1021), start 0, bits most significant first.
  static std::uint16_t crc16(const std::uint8_t* data, std::size_t length);
  // CRC-32 polynomial 0x04C11DB7, start 0, bits most significant first, no final inversion.
  static std::uint32_t crc32(const std::uint8_t* data, std::size_t length);

  // The whole record; empty when the message is longer than a ubnxi length can say.
  static std::vector<std::uint8_t> record(std::uint32_t recordId, const std::vector<std::uint8_t>& message);
};
