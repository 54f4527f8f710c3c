// The BINEX record frame: ubnxi numbers at their byte boundaries, the checksum of every length
// BINEX defines, and whole records checked the way a forward reader checks them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BinexFrame.h"

namespace {
using Bytes = std::vector<std::uint8_t>;

struct UbnxiCase {
  std::uint32_t value;
  Bytes bytes;
};

TEST(BinexFrame, UbnxiAtEveryByteBoundary) {
  const UbnxiCase cases[] = {
      {0, {0x00}},
      {127, {0x7F}},
      {128, {0x81, 0x00}},
      {16383, {0xFF, 0x7F}},
      {16384, {0x81, 0x80, 0x00}},
      {2097151, {0xFF, 0xFF, 0x7F}},
      {2097152, {0x80, 0xC0, 0x80, 0x00}},  // 7 + 7 + 7 bits, then a full byte
      {536870911, {0xFF, 0xFF, 0xFF, 0xFF}},
  };
  for (const UbnxiCase& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(BinexFrame::ubnxi(c.value), c.bytes);
    const Bytes b = BinexFrame::ubnxi(c.value);
    std::uint32_t back = 0;
    EXPECT_EQ(BinexFrame::readUbnxi(b.data(), b.size(), back), b.size());
    EXPECT_EQ(back, c.value);
  }
  EXPECT_TRUE(BinexFrame::ubnxi(536870912).empty());
}

TEST(BinexFrame, UbnxiCutShortIsNotRead) {
  const Bytes b = {0x81, 0x80};
  std::uint32_t v = 0;
  EXPECT_EQ(BinexFrame::readUbnxi(b.data(), b.size(), v), 0u);
}

TEST(BinexFrame, ChecksumLengthByCoveredLength) {
  const std::pair<std::size_t, std::size_t> cases[] = {{1, 1},    {127, 1},     {128, 2},      {4095, 2},
                                                       {4096, 4}, {1048575, 4}, {1048576, 16}, {5000000, 16}};
  for (const auto& [length, bytes] : cases) EXPECT_EQ(BinexFrame::checksumLength(length), bytes) << length;
}

TEST(BinexFrame, ChecksumsOfKnownText) {
  const std::string text = "123456789";
  const auto* p = reinterpret_cast<const std::uint8_t*>(text.data());
  EXPECT_EQ(BinexFrame::xor8(p, text.size()), 0x31);
  EXPECT_EQ(BinexFrame::crc16(p, text.size()), 0x31C3);      // CRC-16, poly 0x1021, start 0
  EXPECT_EQ(BinexFrame::crc32(p, text.size()), 0x89A1897Fu);  // CRC-32, poly 0x04C11DB7, start 0, no inversion
}

// Each checksum length, on data of that covered length, big-endian.
TEST(BinexFrame, ChecksumBytesForEveryLength) {
  struct Case {
    std::size_t length;
    Bytes expected;
  };
  Bytes zeros(1048576, 0);
  Bytes ramp(4096);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::uint8_t>(i);
  const std::uint8_t x = 0x7F;  // 0 ^ 1 ^ ... ^ 126: each group 4k..4k+3 cancels, 124 ^ 125 ^ 126 = 127
  const std::uint16_t c16 = BinexFrame::crc16(ramp.data(), 4095);
  const std::uint32_t c32 = BinexFrame::crc32(ramp.data(), 4096);
  const Case cases[] = {
      {127, {x}},
      {4095, {static_cast<std::uint8_t>(c16 >> 8), static_cast<std::uint8_t>(c16)}},
      {4096, {static_cast<std::uint8_t>(c32 >> 24), static_cast<std::uint8_t>(c32 >> 16), static_cast<std::uint8_t>(c32 >> 8),
              static_cast<std::uint8_t>(c32)}},
  };
  for (const Case& c : cases) EXPECT_EQ(BinexFrame::checksum(ramp.data(), c.length), c.expected) << c.length;
  // MD5 of a mebibyte of zero bytes.
  const Bytes md5 = BinexFrame::checksum(zeros.data(), zeros.size());
  const Bytes known = {0xb6, 0xd8, 0x1b, 0x36, 0x0a, 0x56, 0x72, 0xd8, 0x0c, 0x27, 0x43, 0x0f, 0x39, 0x15, 0x3e, 0x2c};
  EXPECT_EQ(md5, known);
}

// A whole record read back as a forward reader does: sync, ID, length, message, checksum over
// ID + length + message. The message lengths put the covered length on each side of every
// checksum boundary and the length field on each side of its byte boundaries.
TEST(BinexFrame, RecordsAcrossEveryBoundary) {
  struct Case {
    std::size_t messageLength;
    std::size_t lengthBytes;
    std::size_t checksumBytes;
  };
  const Case cases[] = {
      {0, 1, 1},        {125, 1, 1},       {126, 1, 2},  // covered 127 | 128
      {127, 1, 2},      {128, 2, 2},                     // length field 1 | 2 bytes
      {4092, 2, 2},     {4093, 2, 4},                    // covered 4095 | 4096
      {16383, 2, 4},    {16384, 3, 4},                   // length field 2 | 3 bytes
      {1048571, 3, 4},  {1048572, 3, 16},                // covered 1048575 | 1048576
      {2097152, 4, 16},                                  // length field 4 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.messageLength);
    Bytes message(c.messageLength);
    for (std::size_t i = 0; i < message.size(); ++i) message[i] = static_cast<std::uint8_t>(i * 7 + 3);
    const Bytes r = BinexFrame::record(0x7F, message);
    ASSERT_EQ(r.size(), 1 + 1 + c.lengthBytes + c.messageLength + c.checksumBytes);
    EXPECT_EQ(r[0], 0xE2);
    EXPECT_EQ(r[1], 0x7F);
    std::uint32_t length = 0;
    ASSERT_EQ(BinexFrame::readUbnxi(r.data() + 2, r.size() - 2, length), c.lengthBytes);
    EXPECT_EQ(length, c.messageLength);
    if (!message.empty()) EXPECT_EQ(0, std::memcmp(r.data() + 2 + c.lengthBytes, message.data(), message.size()));
    const std::size_t covered = 1 + c.lengthBytes + c.messageLength;
    const Bytes sum(r.end() - static_cast<long>(c.checksumBytes), r.end());
    EXPECT_EQ(sum, BinexFrame::checksum(r.data() + 1, covered));
    // A flipped message bit no longer checks.
    if (!message.empty()) {
      Bytes damaged = r;
      damaged[2 + c.lengthBytes] ^= 0x10;
      EXPECT_NE(sum, BinexFrame::checksum(damaged.data() + 1, covered));
    }
  }
}

}  // namespace
