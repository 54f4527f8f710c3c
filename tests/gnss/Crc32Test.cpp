#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "gnss/Crc32.h"

namespace {

// Bit-by-bit reference of the receiver's CRC: reflected 0xEDB88320, start 0, no final inversion.
std::uint32_t referenceCrc(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t crc = 0;
  for (std::uint8_t b : bytes) {
    crc ^= b;
    for (int k = 0; k < 8; ++k) crc = (crc & 1u) ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return crc;
}

TEST(Crc32, MatchesTheBitwiseReferenceForEveryLengthAndSplit) {
  std::mt19937 rng(7);
  // Short runs and long ones (the folding path of a hardware CRC starts at some tens of bytes).
  std::vector<std::size_t> lengths;
  for (std::size_t n = 0; n < 70; ++n) lengths.push_back(n);
  for (std::size_t n : {127u, 128u, 129u, 255u, 1023u, 2079u, 4099u, 65540u}) lengths.push_back(n);
  for (std::size_t n : lengths) {
    std::vector<std::uint8_t> bytes(n);
    for (auto& b : bytes) b = static_cast<std::uint8_t>(rng());
    const std::uint32_t expected = referenceCrc(bytes);
    EXPECT_EQ(gnss::crc32(bytes.data(), n), expected) << n;
    const std::size_t split = n / 3;
    EXPECT_EQ(gnss::crc32(bytes.data() + split, n - split, gnss::crc32(bytes.data(), split)), expected) << n;
  }
}

TEST(Crc32, AFrameWithItsStoredCrcChecksToZero) {
  std::vector<std::uint8_t> frame = {0xAA, 0x44, 0x12, 0x1C, 0x2A, 0x00, 0x00, 0x20, 0x05, 0x00, 1, 2, 3, 4, 5};
  const std::uint32_t crc = gnss::crc32(frame.data(), frame.size());
  for (int i = 0; i < 4; ++i) frame.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  EXPECT_EQ(gnss::crc32(frame.data(), frame.size()), 0u);
  EXPECT_EQ(gnss::crc32Value(1), 0x77073096u);
}

}  // namespace
