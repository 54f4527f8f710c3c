#pragma once
// The program's side of a receiver link headless: the main frame core with a document, connected
// to the simulator over TCP; every received block is routed as the program routes it and kept.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>

#include "CBrevantDisplayDoc.h"
#include "MainFrameCore.h"
#include "links/CSerialSocket.h"

class ProgramSide {
 public:
  ProgramSide() { doc.onNewDocument(); }
  bool connectTo(quint16 port) {
    int result = -1;
    socket.setConnectHandler([&result](int code) { result = code; });
    socket.setDataHandler([this](const std::uint8_t* d, std::size_t n) {
      received.append(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n));
      frame.routeReceivedBytes(d, n);
    });
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    pumpUntil([&] { return result >= 0; }, 10000);
    if (result != 0) return false;
    frame.setTcpLink(&socket);
    frame.setConnectionType(MainFrameCore::Tcp);
    return true;
  }
  bool write(const QByteArray& b) {
    return frame.writeRaw(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<int>(b.size()));
  }
  template <class F>
  static bool pumpUntil(F done, int timeoutMs) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
      if (t.elapsed() > timeoutMs) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
  }
  static void pumpFor(int ms) {
    pumpUntil([] { return false; }, ms);
  }

  MainFrameCore frame;
  CBrevantDisplayDoc doc{&frame};
  CSerialSocket socket;
  QByteArray received;
};
