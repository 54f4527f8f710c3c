#include "gnss/Crc32.h"

#include <libdeflate.h>

#include <array>

namespace gnss {
namespace {

constexpr std::array<std::uint32_t, 256> makeTable() {
  std::array<std::uint32_t, 256> t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t[i] = c;
  }
  return t;
}

constexpr std::array<std::uint32_t, 256> kTable = makeTable();

}  // namespace

std::uint32_t crc32Value(std::uint32_t i) noexcept { return kTable[i & 0xFFu]; }

std::uint32_t crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc) noexcept {
  // Every received byte of a binary log passes through here once. libdeflate's CRC-32 is the same
  // polynomial with start and final inversion, and runs on the processor's carry-less multiply
  // (about 5 times the table's speed here, bench/bench_crc32); the inversions are undone around it.
  if (length == 0) return crc;
  return libdeflate_crc32(crc ^ 0xFFFFFFFFu, data, length) ^ 0xFFFFFFFFu;
}

}  // namespace gnss
