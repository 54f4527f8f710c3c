// Receive path of the links: the ring-buffer hand-over of the serial and USB ports, and a TCP
// link on loopback delivering into the frame's routing (a receiver at 921600 bit/s sends about
// 92 KB/s; these show how far above that the links stay).
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <array>

#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "links/CMyPort.h"
#include "links/CSerialSocket.h"

namespace {

QCoreApplication& app() {
  static int argc = 1;
  static char name[] = "bench_links";
  static char* argv[] = {name, nullptr};
  static QCoreApplication instance(argc, argv);
  return instance;
}

class Ring : public CMyPort {};

void BM_RingHandOver(benchmark::State& state) {
  Ring ring;
  std::array<std::uint8_t, 4096> block;
  block.fill('x');
  std::array<std::uint8_t, CMyPort::kRingSize> out;
  for (auto _ : state) {
    ring.append(block.data(), block.size());
    benchmark::DoNotOptimize(ring.drain(out.data()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(block.size()));
}
BENCHMARK(BM_RingHandOver);

// 1 MB of letters over loopback TCP into MainFrameCore::routeReceivedBytes (answer decoder,
// message scanners, terminal).
void BM_TcpLinkIntoRouting(benchmark::State& state) {
  app();
  MainFrameCore core;
  CBrevantDisplayDoc doc(&core);
  doc.onNewDocument();
  QTcpServer server;
  server.listen(QHostAddress::LocalHost, 0);
  LinkController links(&core);
  links.setConnectionType(MainFrameCore::Tcp);
  links.setTcpAddress("127.0.0.1", server.serverPort());
  qint64 received = 0;
  links.setReceiveTap([&](const std::uint8_t*, std::size_t n) { received += static_cast<qint64>(n); });
  links.connectLink();
  while (!server.hasPendingConnections()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QTcpSocket* peer = server.nextPendingConnection();
  while (!links.isConnected()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  QByteArray burst(1 << 20, 'a');
  for (qsizetype i = 0; i < burst.size(); ++i) burst[i] = static_cast<char>('a' + i % 26);
  for (auto _ : state) {
    received = 0;
    peer->write(burst);
    while (received < burst.size()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * burst.size());
  links.closeLinks();
}
BENCHMARK(BM_TcpLinkIntoRouting)->Unit(benchmark::kMillisecond);

}  // namespace
