// Full-rate load on the monitoring displays: every pane shown, the tracking view and the world map
// open, the simulator over TCP at "--no-pace --speed 50". Reports the largest event-loop gap (a
// 10 ms timer's late start), the messages routed, and whether the counts equal a separate decoding
// of the very bytes the link delivered (mismatches must be 0). Release build:
//   cmake -DMELVANE_BENCH=ON ...; bench_gui_panes --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>

#include "CMainFrame.h"
#include "DemoSimulator.h"
#include "GuiBenchApplication.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "links/ITimer.h"

namespace {

QApplication& application() { return guiBenchApplication("bench_gui_panes"); }

void settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

void BM_PanesAtFullRate(benchmark::State& state) {
  application();
  const int seconds = int(state.range(0));
  for (auto _ : state) {
    DemoSimulator simulator;
    if (!simulator.start(QStringLiteral(MELVANE_BIN_DIR "/melvane-sim"),
                         {QStringLiteral("--no-pace"), QStringLiteral("--speed"), QStringLiteral("50")}))
      return state.SkipWithError(qPrintable(simulator.error()));
    QTemporaryDir folder;
    AppSettings::Scope scope;
    scope.filePath = folder.filePath(QStringLiteral("settings.ini"));
    {
      AppSettings settings(scope);
      settings.setWorkFolder(folder.path());
      settings.setConnectionType(1);
      settings.setTcpHost(simulator.host());
      settings.setTcpPort(simulator.port());
    }
    auto frame = std::make_unique<CMainFrame>(nullptr, 0, nullptr, scope);
    frame->newDocument();
    frame->resize(1600, 1000);
    frame->show();
    for (int command : CMainFrame::kPaneCommands) frame->pane(command)->show();
    frame->openViewKind(20);
    frame->openViewKind(21);
    settle(1500);  // the map page loads
    QByteArray received;
    LinkController* links = frame->linkController();
    links->setReceiveTap([&](const std::uint8_t* data, std::size_t n) {
      received.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
    });
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0, worst = 0;
    QTimer probe;
    QObject::connect(&probe, &QTimer::timeout, [&] {
      const qint64 now = clock.elapsed();
      worst = std::max(worst, now - last);
      last = now;
    });
    frame->userConnect();
    settle(1000);
    links->identityTimer()->stop();
    last = clock.elapsed();
    probe.start(10);
    settle(seconds * 1000);
    probe.stop();
    const CLogManager* shownLog = frame->document()->logManager();
    frame->userDisconnect();
    std::int64_t shown = 0;
    for (const auto& object : shownLog->objects()) shown += object->count();
    frame.reset();
    // The very bytes the link delivered, decoded apart from any window.
    MainFrameCore core;
    CBrevantDisplayDoc doc(&core);
    doc.onNewDocument();
    core.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(received.constData()),
                            static_cast<std::size_t>(received.size()));
    std::int64_t decoded = 0;
    for (const auto& object : doc.logManager()->objects()) decoded += object->count();
    state.counters["bytes"] = double(received.size());
    state.counters["messages"] = double(decoded);
    state.counters["window_messages"] = double(shown);
    state.counters["mismatch"] = double(shown - decoded);
    state.counters["worst_gap_ms"] = double(worst);
    simulator.stop();
  }
}
BENCHMARK(BM_PanesAtFullRate)->Arg(10)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
