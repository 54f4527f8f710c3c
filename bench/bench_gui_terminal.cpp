// The terminal window with the simulator at its fastest output (--no-pace --speed 50) over TCP, in
// ASCII and in hex: the longest gap of the event loop (the window must stay responsive: under
// 100 ms), the bytes per second routed, and that the save file held every received byte.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "GuiBenchApplication.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "links/CSerialSocket.h"
#include "terminal/CTermView.h"

namespace {

QApplication& application() { return guiBenchApplication("bench_gui_terminal"); }

void BM_TerminalAtFastestOutput(benchmark::State& state) {
  application();
  const bool hex = state.range(0) != 0;
  QProcess sim;
  sim.start(QStringLiteral(MELVANE_BIN_DIR "/melvane-sim"),
            {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--no-pace"), QStringLiteral("--speed"),
             QStringLiteral("50")});
  quint16 port = 0;
  if (sim.waitForReadyRead(10000)) port = static_cast<quint16>(QString::fromLatin1(sim.readLine()).trimmed().section(QLatin1Char(':'), -1).toUInt());
  if (port == 0) return state.SkipWithError("melvane-sim did not start");

  QTemporaryDir dir;
  double longest = 0, bytesPerSecond = 0, savedAll = 1;
  for (auto _ : state) {
    MainFrameCore frame;
    CBrevantDisplayDoc doc(&frame);
    doc.onNewDocument();
    CTermView view(&doc);
    view.resize(900, 600);
    view.show();
    view.screen().setMode(hex ? TerminalScreen::Hex : TerminalScreen::Ascii);
    const QString save = dir.filePath(QStringLiteral("bench.log"));
    view.toggleSaving(save);
    CSerialSocket socket;
    QByteArray received;
    bool connected = false;
    socket.setConnectHandler([&connected](int code) { connected = code == 0; });
    socket.setDataHandler([&](const std::uint8_t* d, std::size_t n) {
      received.append(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n));
      frame.routeReceivedBytes(d, n);
    });
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    QElapsedTimer run;
    run.start();
    QElapsedTimer gap;
    gap.start();
    qint64 worst = 0;
    while (run.elapsed() < 5000) {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
      if (run.elapsed() > 300) worst = std::max(worst, gap.elapsed());  // after the connect
      gap.restart();
    }
    view.toggleSaving();
    socket.close();
    QFile f(save);
    const QByteArray saved = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    longest = std::max(longest, static_cast<double>(worst));
    bytesPerSecond = received.size() / 5.0;
    if (!connected || saved != received) savedAll = 0;
  }
  sim.terminate();
  sim.waitForFinished(3000);
  state.counters["longest_gap_ms"] = longest;
  state.counters["received_B_per_s"] = bytesPerSecond;
  state.counters["save_file_complete"] = savedAll;
}
BENCHMARK(BM_TerminalAtFastestOutput)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
