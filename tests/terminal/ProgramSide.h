#pragma once
// The program's side of a receiver link headless: the main frame core with a document, connected
// to the simulator over TCP; every received block is routed as the program routes it and kept.
#include <QByteArray>
#include <QCoreApplication>
#include <QFileInfo>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "../common/WaitFor.h"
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
  static bool pumpUntil(F done, int timeoutMs = testwait::kPatienceMs) {
    return testwait::waitFor(done, timeoutMs);
  }
  // A window in which something must not happen (see testwait::watchFor).
  static void pumpFor(int ms) { testwait::watchFor(ms); }
  // Waits until the file holds at least `bytes` bytes (a simulator's capture, a save file).
  static bool fileHolds(const QString& path, qint64 bytes, int timeoutMs = testwait::kPatienceMs) {
    return pumpUntil([&] { return QFileInfo(path).size() >= bytes; }, timeoutMs);
  }

  MainFrameCore frame;
  CBrevantDisplayDoc doc{&frame};
  CSerialSocket socket;
  QByteArray received;
};
