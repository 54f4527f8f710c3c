// Throughput of the "$$" answer decoder on the receive path: a stream of directory answers
// (55-byte frames) mixed with binary log bytes, as it arrives in 8191-byte blocks.
#include <benchmark/benchmark.h>

#include <QByteArray>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "memory/CDownloadManager.h"

namespace {

QByteArray frame(const char* code, const QByteArray& payload) {
  QByteArray f("$$");
  f.append(code, 2);
  f.append('\x01');
  f.append(static_cast<char>(payload.size()));
  f.append(payload);
  std::uint8_t x = 0;
  for (qsizetype i = 2; i < f.size(); ++i) x ^= static_cast<std::uint8_t>(f[i]);
  f.append(static_cast<char>(x));
  f.append("\r\n");
  return f;
}

QByteArray stream(bool withFrames) {
  QByteArray s;
  while (s.size() < (1 << 20)) {
    if (withFrames) {
      for (int k = 0; k < 20; ++k) s += frame("FM", QByteArray(55, '\xFF'));
      s += frame("FM", QByteArray(10, '#'));
    }
    // Binary log bytes without '$'.
    for (int i = 0; i < 1500; ++i) s.append(static_cast<char>(0xAA ^ (i & 0x3F)));
  }
  return s;
}

void decode(benchmark::State& state, bool withFrames) {
  MainFrameCore core;
  CBrevantDisplayDoc doc(&core);
  doc.onNewDocument();
  const QByteArray bytes = stream(withFrames);
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  for (auto _ : state) {
    for (qsizetype at = 0; at < bytes.size(); at += 8191)
      doc.downloadManager()->onData(p + at, static_cast<std::size_t>(std::min<qsizetype>(8191, bytes.size() - at)));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes.size());
}

void BM_AnswerDecoderFrames(benchmark::State& state) { decode(state, true); }
void BM_AnswerDecoderNoFrames(benchmark::State& state) { decode(state, false); }

}  // namespace

BENCHMARK(BM_AnswerDecoderFrames);
BENCHMARK(BM_AnswerDecoderNoFrames);
