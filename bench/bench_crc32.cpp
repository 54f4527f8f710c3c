// CRC-32 of the binary logs (reflected 0xEDB88320, start 0, no final inversion) by three ways:
// the table-driven slicing-by-8 the framer used before, zlib's crc32 and libdeflate's
// libdeflate_crc32 (both with start and final inversion, undone around the call), and the gnss::crc32
// the program uses now. Sizes: a short log (104 bytes, BESTPOSB), a satellite message (790), a
// file block (2048 + header) and a long run (64 KiB). Every way is checked against the table first.
#include <benchmark/benchmark.h>
#include <libdeflate.h>
#include <zlib.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "gnss/Crc32.h"

namespace {

using Tables = std::array<std::array<std::uint32_t, 256>, 8>;

Tables makeTables() {
  Tables t{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    t[0][i] = c;
  }
  for (std::uint32_t i = 0; i < 256; ++i)
    for (std::size_t s = 1; s < 8; ++s) t[s][i] = (t[s - 1][i] >> 8) ^ t[0][t[s - 1][i] & 0xFFu];
  return t;
}

const Tables kTables = makeTables();

std::uint32_t slicingBy8(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
  const auto& t = kTables;
  while (length >= 8) {
    const std::uint32_t lo = crc ^ (std::uint32_t{data[0]} | (std::uint32_t{data[1]} << 8) |
                                    (std::uint32_t{data[2]} << 16) | (std::uint32_t{data[3]} << 24));
    crc = t[7][lo & 0xFFu] ^ t[6][(lo >> 8) & 0xFFu] ^ t[5][(lo >> 16) & 0xFFu] ^ t[4][lo >> 24] ^ t[3][data[4]] ^
          t[2][data[5]] ^ t[1][data[6]] ^ t[0][data[7]];
    data += 8;
    length -= 8;
  }
  while (length--) crc = t[0][(crc ^ *data++) & 0xFFu] ^ (crc >> 8);
  return crc;
}

std::uint32_t viaZlib(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
  return static_cast<std::uint32_t>(::crc32_z(crc ^ 0xFFFFFFFFu, data, length)) ^ 0xFFFFFFFFu;
}

std::uint32_t viaLibdeflate(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
  return libdeflate_crc32(crc ^ 0xFFFFFFFFu, data, length) ^ 0xFFFFFFFFu;
}

std::uint32_t viaGnss(const std::uint8_t* data, std::size_t length, std::uint32_t crc) {
  return gnss::crc32(data, length, crc);
}

using CrcFunction = std::uint32_t (*)(const std::uint8_t*, std::size_t, std::uint32_t);

const std::vector<std::uint8_t>& bytes() {
  static const std::vector<std::uint8_t> data = [] {
    std::vector<std::uint8_t> d(1 << 16);
    std::mt19937 random(7);
    for (auto& b : d) b = static_cast<std::uint8_t>(random());
    return d;
  }();
  return data;
}

// Odd lengths and a start value other than 0 catch a wrong inversion or a dropped tail.
void checkAgainstTable(CrcFunction f, const char* name) {
  const auto& d = bytes();
  for (std::size_t length : {0u, 1u, 7u, 104u, 791u, 2079u, 65536u})
    for (std::uint32_t start : {0u, 0x12345678u})
      if (f(d.data(), length, start) != slicingBy8(d.data(), length, start)) {
        std::fprintf(stderr, "%s differs from the table at %zu bytes\n", name, length);
        std::abort();
      }
}

void run(benchmark::State& state, CrcFunction f, const char* name) {
  checkAgainstTable(f, name);
  const auto length = static_cast<std::size_t>(state.range(0));
  const std::uint8_t* p = bytes().data();
  for (auto _ : state) benchmark::DoNotOptimize(f(p, length, 0));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(length));
}

void BM_Crc32_SlicingBy8(benchmark::State& s) { run(s, slicingBy8, "slicing-by-8"); }
void BM_Crc32_Zlib(benchmark::State& s) { run(s, viaZlib, "zlib"); }
void BM_Crc32_Libdeflate(benchmark::State& s) { run(s, viaLibdeflate, "libdeflate"); }
void BM_Crc32_Gnss(benchmark::State& s) { run(s, viaGnss, "gnss::crc32"); }

#define CRC_SIZES Arg(104)->Arg(790)->Arg(2079)->Arg(65536)
BENCHMARK(BM_Crc32_SlicingBy8)->CRC_SIZES;
BENCHMARK(BM_Crc32_Zlib)->CRC_SIZES;
BENCHMARK(BM_Crc32_Libdeflate)->CRC_SIZES;
BENCHMARK(BM_Crc32_Gnss)->CRC_SIZES;

}  // namespace
