// The receive path with the message statistics list open, against the same path with no window:
// the list must not slow the decoding of a fast receiver. The recording is routed in the 8191-byte
// blocks a serial port hands over; repaints are coalesced, so the list costs one hash lookup per message.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "CBrevantDisplayView.h"
#include "CMainFrame.h"
#include "GuiBenchApplication.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "gui/MessageStatisticsModel.h"

namespace {

QApplication& application() { return guiBenchApplication("bench_gui_statistics"); }

const QByteArray& recording() {
  static const QByteArray bytes = [] {
    QFile file(QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();
  return bytes;
}

void routeAll(MainFrameCore& frame, const QByteArray& bytes) {
  for (qsizetype at = 0; at < bytes.size(); at += 8191) {
    const qsizetype n = std::min<qsizetype>(8191, bytes.size() - at);
    frame.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData() + at),
                             static_cast<std::size_t>(n));
  }
}

// Without any window: the document's managers only.
void BM_ReceivePathWithoutWindow(benchmark::State& state) {
  const QByteArray& bytes = recording();
  if (bytes.isEmpty()) return state.SkipWithError("recording missing");
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  for (auto _ : state) routeAll(frame, bytes);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
}
BENCHMARK(BM_ReceivePathWithoutWindow)->Unit(benchmark::kMillisecond);

// The main window with the statistics list shown, events processed after every pass (the repaint).
void BM_ReceivePathWithStatisticsList(benchmark::State& state) {
  QApplication& app = application();
  const QByteArray& bytes = recording();
  if (bytes.isEmpty()) return state.SkipWithError("recording missing");
  CMainFrame frame;
  frame.resize(1280, 800);
  frame.newDocument();
  frame.show();
  auto* view = qobject_cast<CBrevantDisplayView*>(frame.openViewKind(12));
  for (auto _ : state) {
    routeAll(frame, bytes);
    view->statistics()->flush();
    app.processEvents();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * bytes.size());
  state.counters["rows"] = view->statistics()->rowCount();
}
BENCHMARK(BM_ReceivePathWithStatisticsList)->Unit(benchmark::kMillisecond);

}  // namespace
