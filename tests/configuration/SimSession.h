#pragma once
// The program's side of a session with melvane-sim: main frame, document and link controller
// connected over TCP or the simulator's pseudo-terminal, with the receiver identified.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <memory>

#include "AppSettings.h"
#include "LinkTestSupport.h"
#include "SimTestSupport.h"
#include "TestDoubles.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "memory/CDownloadManager.h"

struct SimSession {
  enum class Link { Tcp, Pty };

  SimProcess sim;
  StepClock clock;  // command pauses are recorded, not slept
  MainFrameCore frame{&clock};
  CBrevantDisplayDoc doc{&frame};
  FakeTimerFactory linkTimers;
  LinkController links{&frame, &linkTimers};
  StreamChecker stream;  // every routed block, cut into checked items

  // Starts the simulator with the arguments and connects over the link.
  bool start(const QStringList& arguments, Link link = Link::Tcp) {
    ensureApplication();
    doc.onNewDocument();
    QStringList args = arguments;
    args << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:0");
    if (link == Link::Pty) args << QStringLiteral("--pty") << ptyPath();
    if (!sim.start(args, link == Link::Pty ? 2 : 1)) return false;
    links.setReceiveTap([this](const std::uint8_t* d, std::size_t n) {
      stream.feed(QByteArray(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n)));
    });
    if (link == Link::Tcp) {
      links.setConnectionType(MainFrameCore::Tcp);
      links.setTcpAddress(QStringLiteral("127.0.0.1"), sim.tcpPort());
    } else {
      AppSettings::PortChoice port;
      port.kind = AppSettings::PortChoice::Device;
      port.comNumber = 0;
      port.deviceName = sim.ptyDevice();
      links.setConnectionType(MainFrameCore::SerialOrUsb);
      links.setPort(port);
      links.setBaudIndex(6);  // 115200, the simulator's rate
    }
    if (!links.connectLink()) return false;
    return pumpUntil([this] { return links.isConnected(); }, 10000);
  }

  // Sends "SI" and waits for a new identification answer.
  bool identify(int timeoutMs = 5000) {
    const int before = identifications();
    if (!frame.sendCommand("SI")) return false;
    return pumpUntil([&] { return identifications() > before; }, timeoutMs);
  }
  int identifications() const {
    int n = 0;
    for (const auto& [code, payload] : stream.answers()) n += code == "SI";
    return n;
  }
  const ReceiverIdentification& id() const { return doc.downloadManager()->identification(); }
  CDownloadManager* files() const { return doc.downloadManager(); }
  bool writeRaw(const QByteArray& text) {
    return frame.writeRaw(reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<int>(text.size()));
  }

  ~SimSession() {
    links.closeLinks();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ApplicationState::instance().setCurrentDocument(nullptr);
  }

 private:
  QString ptyPath() {
    m_ptyName = QStringLiteral("/tmp/melvane-rxconfig-%1-%2").arg(QCoreApplication::applicationPid()).arg(++s_count);
    return m_ptyName;
  }
  QString m_ptyName;
  static inline int s_count = 0;
};
