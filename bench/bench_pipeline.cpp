// Throughput of the receive path: bytes per second through routing, the three message scanners and
// the receiver state, over a mixed stream like a busy receiver's output (binary satellite, range and
// position logs, ASCII heading logs, NMEA sentences).
#include <benchmark/benchmark.h>

#include <QFile>
#include <cstdio>
#include <string>
#include <vector>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void appendFrame(Bytes& out, std::uint16_t id, const Bytes& body, std::uint32_t msOfWeek, std::uint8_t type = 0) {
  Bytes f(28, 0);
  f[0] = 0xAA; f[1] = 0x44; f[2] = 0x12; f[3] = 28;
  gnss::le::put16(&f[4], id);
  f[6] = type;
  gnss::le::put16(&f[8], static_cast<std::uint16_t>(body.size()));
  gnss::le::put16(&f[14], 2100);
  gnss::le::put32(&f[16], msOfWeek);
  f.insert(f.end(), body.begin(), body.end());
  const std::uint32_t crc = gnss::crc32(f.data(), f.size());
  f.resize(f.size() + 4);
  gnss::le::put32(&f[f.size() - 4], crc);
  out.insert(out.end(), f.begin(), f.end());
}

void appendText(Bytes& out, const std::string& s) { out.insert(out.end(), s.begin(), s.end()); }

std::string nmea(const std::string& body) {
  std::uint8_t x = 0;
  for (unsigned char c : body) x ^= c;
  char cs[8];
  std::snprintf(cs, sizeof cs, "*%02X\r\n", x);
  return "$" + body + cs;
}

std::string headingLog(const std::string& text) {
  char crc[16];
  std::snprintf(crc, sizeof crc, "*%08x\r\n",
                gnss::crc32(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  return "#" + text + crc;
}

// About `seconds` epochs of output, each: SATMSGB for both antennas, RANGEB, RANGECMPB, BESTPOSB,
// a HEADINGA log, GPGGA and GPNAV.
Bytes mixedStream(int seconds) {
  Bytes out;
  for (int s = 0; s < seconds; ++s) {
    const std::uint32_t ms = 345600000u + static_cast<std::uint32_t>(s) * 1000u;
    for (std::uint8_t antenna = 0; antenna < 2; ++antenna) {
      const int n = 30;
      Bytes sat{static_cast<std::uint8_t>(n), 0, 0, 0, 0, 7};
      for (int k = 0; k < n; ++k) {
        const std::uint8_t code = static_cast<std::uint8_t>(k < 12 ? 1 + k : k < 20 ? 38 + k : 141 + k);
        const std::uint16_t az = static_cast<std::uint16_t>((k * 37 + s) % 360);
        Bytes e{code, static_cast<std::uint8_t>(az), static_cast<std::uint8_t>(az >> 8),
                static_cast<std::uint8_t>(10 + k * 2)};
        for (int slot = 0; slot < 3; ++slot) {
          const std::uint8_t entry[] = {1, static_cast<std::uint8_t>(35 + (k + slot + s) % 15), 0, 0};
          e.insert(e.end(), entry, entry + 4);
        }
        sat.insert(sat.end(), e.begin(), e.end());
      }
      appendFrame(out, 911, sat, ms, antenna);
    }
    Bytes range(4 + 44 * 40);
    gnss::le::put32(range.data(), 40);
    for (std::size_t i = 4; i < range.size(); ++i) range[i] = static_cast<std::uint8_t>(i * 131 + s);
    appendFrame(out, 43, range, ms);
    Bytes cmp(4 + 24 * 40);
    gnss::le::put32(cmp.data(), 40);
    for (std::size_t i = 4; i < cmp.size(); ++i) cmp[i] = static_cast<std::uint8_t>(i * 71 + s * 3);
    appendFrame(out, 140, cmp, ms);
    Bytes pos(72, 0);
    gnss::le::putF64(&pos[8], 31.0 + s * 1e-7);
    gnss::le::putF64(&pos[16], 121.0);
    gnss::le::putF64(&pos[24], 12.3);
    appendFrame(out, 42, pos, ms);
    appendText(out, headingLog("HEADINGA,COM1,0,55.0,FINESTEERING,2100," + std::to_string(345600 + s) +
                               ".000,02000000,39e6,16809;SOL_COMPUTED,NARROW_INT,2.0345,271.4563,-0.2310,0.0,"
                               "0.0123,0.0260,\"999\",24,20,20,18,0,01,1,33"));
    char t[16];
    std::snprintf(t, sizeof t, "%02d%02d%05.2f", 8, (s / 60) % 60, (s % 60) * 1.0);
    appendText(out, nmea(std::string("GPGGA,") + t + ",3110.4693,N,12123.2313,E,4,24,0.7,12.30,M,8.70,M,1.0,0000"));
    appendText(out, nmea(std::string("GPNAV,20260601,") + t + ",18,4,-3"));
  }
  return out;
}

const Bytes& stream() {
  static const Bytes s = mixedStream(600);
  return s;
}

void BM_ReceivePath(benchmark::State& state) {
  const Bytes& data = stream();
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  for (auto _ : state) {
    for (std::size_t at = 0; at < data.size(); at += 8191)
      frame.routeReceivedBytes(data.data() + at, std::min<std::size_t>(8191, data.size() - at));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
  std::size_t messages = 0;
  for (const auto& m : doc.logManager()->objects()) messages += m->count();
  state.counters["messages"] = benchmark::Counter(static_cast<double>(messages), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_ReceivePath)->Unit(benchmark::kMillisecond);

// The message manager alone, without a document (no state decoding, no views, no terminal).
void BM_ScannersOnly(benchmark::State& state) {
  const Bytes& data = stream();
  CLogManager manager;
  for (auto _ : state) {
    for (std::size_t at = 0; at < data.size(); at += 8191)
      manager.onData(data.data() + at, std::min<std::size_t>(8191, data.size() - at));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(data.size()));
}
BENCHMARK(BM_ScannersOnly)->Unit(benchmark::kMillisecond);

// The real recording (binary logs only), through the receive path.
void BM_Recording(benchmark::State& state) {
  QFile f(QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps"));
  if (!f.open(QIODevice::ReadOnly)) {
    state.SkipWithError("recording not found");
    return;
  }
  const QByteArray data = f.readAll();
  const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData());
  const auto size = static_cast<std::size_t>(data.size());
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  for (auto _ : state) {
    for (std::size_t at = 0; at < size; at += 8191) frame.routeReceivedBytes(p + at, std::min<std::size_t>(8191, size - at));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(size));
}
BENCHMARK(BM_Recording)->Unit(benchmark::kMillisecond);

}  // namespace
