/*
 * Owns the frame's receiver link. According to the frame's connection type it builds a serial
 * port, a USB interface, a TCP socket or a file replay, and it routes every received block to the
 * frame. It also drives the link healer, the identity poll and the correction relay. User connect
 * and disconnect clear the file list and notify the document's views through hints. Device loss,
 * TCP close and TCP connect results go through linkDropped and linkUp, which the relay and the
 * healer follow. m_deliveryDepth counts deliveries in progress, so a link closed from inside its
 * own callback is deleted later, not at once.
 */
#include "core/LinkController.h"

#include <algorithm>
#include <array>
#include <chrono>

#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "corrections/CorrectionRelay.h"
#include "links/BaudTable.h"
#include "links/CSerialPort.h"
#include "links/CSerialSocket.h"
#include "links/CWinUsbIF.h"
#include "links/DataFileReplay.h"
#include "links/ITimer.h"
#include "links/LibUsbBackend.h"
#include "links/QtTimerFactory.h"
#include "memory/CDownloadManager.h"
#include "platform/IClock.h"
#include "platform/IPrompt.h"

namespace {

// identityUnknown compares against this exact text, so userConnect and that check must share it.
const QString& unknownDeviceText() {
  static const QString text = QString::fromUtf8("未知设备");
  return text;
}

// While a file transfer runs, connect and disconnect keep the device text and the file list.
bool transferring(const MainFrameCore* frame) {
  CBrevantDisplayDoc* doc = frame ? frame->document() : nullptr;
  return doc && doc->downloadManager() && doc->downloadManager()->isTransferring();
}

}  // namespace

LinkController::LinkController(MainFrameCore* frame, ITimerFactory* timers, IClock* clock, QObject* parent)
    : QObject(parent),
      m_frame(frame),
      m_timers(timers ? timers : &QtTimerFactory::instance()),
      m_clock(clock ? clock : (frame ? frame->clock() : &SystemClock::instance())),
      m_usbFactory([] { return std::make_unique<LibUsbBackend>(); }),
      m_replay(std::make_unique<DataFileReplay>(m_timers)),
      m_identityTimer(m_timers->createTimer()),
      m_timer9(m_timers->createTimer()),
      m_timer10(m_timers->createTimer()),
      m_timer11(m_timers->createTimer()),
      m_healer(m_timers, m_clock) {
  m_identityTimer->setCallback([this] { onIdentityTick(); });
  m_healer.setAttempt([this] { reconnectAttempt(); });
  // The wait shows in the status pane, and goes when the link is back.
  m_healer.setTextHandler([this](const QString& text) {
    if (m_frame) m_frame->setStatusText(text);
  });
  m_timer9->setCallback([this] { m_correctionWatch.tick(); });
  // The relay takes over timers 9 and 10; its messages go to the frame's prompt.
  if (m_frame)
    m_relay = std::make_unique<CorrectionRelay>(m_frame, &m_frame->ggaUploadBuffer(), m_timer9.get(), m_timer10.get(),
                                                &m_correctionWatch, m_timers, m_clock, m_frame->currentPrompt());
  // Replayed data takes the same route as live data, including the tap, the healer and the timing.
  m_replay->setDataHandler([this](const std::uint8_t* data, std::size_t length) { route(data, length); });
}

LinkController::~LinkController() {
  m_relay.reset();
  m_healer.cancel();
  // Forcing the depth to 0 makes closeLinks delete the links at once instead of deferring them
  // with deleteLater.
  m_deliveryDepth = 0;
  closeLinks();
}

// --- Configuration ---

void LinkController::loadSettings(const AppSettings& settings) {
  setPort(settings.port());
  m_baudIndex = settings.baudIndex();
  setConnectionType(settings.connectionType());
  setTcpAddress(settings.tcpHost(), settings.tcpPort());
  // The replay path is not taken from the settings: each load starts with no replay file at the
  // default speed.
  setReplay(QString(), DataFileReplay::kDefaultSpeed);
  m_autoRefresh = settings.autoRefresh();
  setReconnectEnabled(settings.linkReconnect());
  const AppSettings::UsbIds ids = settings.usbIds();
  setUsbDevices({ids.vendor, ids.product}, {ids.fallbackVendor, ids.fallbackProduct});
  if (m_frame) m_frame->setWorkFolder(settings.workFolder());
}

void LinkController::setReconnectEnabled(bool on) {
  m_reconnectEnabled = on;
  // Turning reconnect off also stops a heal that is under way.
  if (!on) m_healer.cancel();
}

void LinkController::setPort(const AppSettings::PortChoice& port) {
  m_port = port;
  if (!m_frame) return;
  // Only a Com choice gives a COM number, and only a Device choice gives a port name; the other
  // field is cleared to 0 or empty.
  m_frame->setComNumber(port.kind == AppSettings::PortChoice::Com ? port.comNumber : 0);
  m_frame->setPortName(port.kind == AppSettings::PortChoice::Device ? port.deviceName : QString());
}

void LinkController::setConnectionType(int type) {
  // Any other type falls back to serial/USB; for example, 7 becomes SerialOrUsb.
  if (type != MainFrameCore::Tcp && type != MainFrameCore::Replay) type = MainFrameCore::SerialOrUsb;
  if (m_frame) m_frame->setConnectionType(type);
}

int LinkController::connectionType() const { return m_frame ? m_frame->connectionType() : 0; }

bool LinkController::serialOrUsbConnection() const {
  return m_frame && m_frame->connectionType() == MainFrameCore::SerialOrUsb;
}

IReceiverWriter* LinkController::writer() const { return m_frame; }

BaudDetectAnswer* LinkController::baudDetect() const { return m_frame ? &m_frame->baudDetect() : nullptr; }

void LinkController::setTcpAddress(const QString& host, quint16 port) {
  if (m_frame) m_frame->setTcpAddress(host, port);
  m_tcpHostCache = host;
  m_tcpPortCache = port;
}

void LinkController::setReplay(const QString& path, int speed) {
  m_replayPath = path;
  m_replaySpeed = speed;
  if (m_frame) m_frame->setReplayPath(path);
}

void LinkController::setUsbDevices(IUsbBackend::DeviceId preferred, IUsbBackend::DeviceId fallback) {
  m_usbPreferred = preferred;
  m_usbFallback = fallback;
}

void LinkController::applyLinkSetup(const LinkSetupChoice& choice, AppSettings& settings) {
  setConnectionType(choice.connectionType);
  // Switches on the normalised type, so an unknown choice is handled and saved as serial/USB.
  // Replay choices are applied but not written to the settings.
  switch (connectionType()) {
    case MainFrameCore::SerialOrUsb:
      setPort(AppSettings::parsePort(choice.portText));
      settings.setPortText(choice.portText);
      m_baudIndex = choice.baudIndex;
      settings.setBaudIndex(choice.baudIndex);
      break;
    case MainFrameCore::Tcp:
      setTcpAddress(choice.tcpHost, choice.tcpPort);
      settings.setTcpHost(choice.tcpHost);
      settings.setTcpPort(choice.tcpPort);
      break;
    case MainFrameCore::Replay:
      setReplay(choice.replayPath, choice.replaySpeed);
      break;
  }
  settings.setConnectionType(connectionType());
}

// --- Connection ---

bool LinkController::connectLink() {
  switch (connectionType()) {
    case MainFrameCore::Tcp: return connectTcp();
    case MainFrameCore::Replay: return connectReplay();
    default: return connectSerialOrUsb();
  }
}

bool LinkController::connectSerialOrUsb() {
  // A USB choice tries USB first. If that fails, no link opens, because a Usb kind is not a serial
  // port.
  if (m_port.kind == AppSettings::PortChoice::Usb && !m_usb) openUsb();
  const bool serialPort = m_port.kind == AppSettings::PortChoice::Device ||
                          (m_port.kind == AppSettings::PortChoice::Com && m_port.comNumber >= 1 && m_port.comNumber <= 99);
  if (!m_usb && serialPort) {
    // An index outside 0..9 is replaced by 9.
    if (m_baudIndex < 0 || m_baudIndex > 9) m_baudIndex = 9;
    if (!m_serial) {
      auto* port = new CSerialPort(m_clock, m_frame ? m_frame->prompt() : nullptr);
      const QString name = m_port.kind == AppSettings::PortChoice::Device ? m_port.deviceName
                                                                           : CSerialPort::comPortName(m_port.comNumber);
      port->setComNumber(m_port.kind == AppSettings::PortChoice::Com ? m_port.comNumber : 0);
      // The port opens at 115200 8N1; the chosen baud is set only after the break sequence and a
      // 50 ms pause.
      if (port->open(name, 115200, 'N', 8, 1)) {
        m_serial = port;
        port->setArrivalHandler([this](CMyPort* p) { onDataArrival(p); });
        port->setLostHandler([this] { onDeviceLost(); });
        if (m_frame) m_frame->setSerialLink(port);
        port->start();
        port->sendBreakSequence();
        m_clock->sleepMs(50);
        port->setBaud(static_cast<qint32>(baudtable::rate(m_baudIndex)));
      } else {
        // A failed open leaves m_serial null, so the result is false unless USB is open.
        delete port;
      }
    }
  }
  // A serial port or USB interface that is already open counts as success, without reopening it.
  return m_usb || m_serial;
}

bool LinkController::openUsb() {
  // Tries the preferred id, then the fallback. Null ids are skipped, and the first id that opens
  // wins.
  for (const IUsbBackend::DeviceId id : {m_usbPreferred, m_usbFallback}) {
    if (id.isNull() || !m_usbFactory) continue;
    auto* usb = new CWinUsbIF(m_usbFactory(), id);
    if (!usb->open()) {
      delete usb;
      continue;
    }
    m_usb = usb;
    usb->setArrivalHandler([this](CMyPort* p) { onDataArrival(p); });
    usb->setLostHandler([this] { onDeviceLost(); });
    usb->setReaderFailureHandler([this](const QString& text) {
      if (m_onWarning) m_onWarning(text);
    });
    if (m_frame) m_frame->setUsbLink(usb);
    usb->startReader();  // a reader that cannot start leaves the link object until it is closed
    return true;
  }
  return false;
}

bool LinkController::connectTcp() {
  // Returns false only when a socket already exists. The connect outcome arrives later through
  // onTcpConnectResult.
  if (m_tcp) return false;
  m_tcp = new CSerialSocket();
  m_tcp->setConnectHandler([this](int code) { onTcpConnectResult(code); });
  m_tcp->setDataHandler([this](const std::uint8_t* data, std::size_t length) { route(data, length); });
  m_tcp->setClosedHandler([this] { onTcpClosed(); });
  if (m_frame) m_frame->setTcpLink(m_tcp);
  m_tcp->connectToHost(m_tcpHostCache, m_tcpPortCache);
  return true;
}

bool LinkController::connectReplay() {
  if (m_replay->isOpen()) return false;
  // A file that cannot be opened leaves the frame unconnected, and the connect says so.
  return m_replay->open(m_replayPath, m_replaySpeed);
}

void LinkController::reopenLink() {
  // While the link heals, the reconnects bring it back (and tell the restored handler).
  if (m_healer.isHealing()) return;
  connectLink();
}

bool LinkController::userConnect(bool fromMenu) {
  clearFileList();
  // OK in the link setup dialog also forgets the receiver's identity: the link may now lead to
  // another receiver, which the identity poll must ask for (a file transfer keeps its text).
  if (!fromMenu && m_frame && !transferring(m_frame)) m_frame->setDeviceText(unknownDeviceText());
  notifyHint(1124);
  m_healer.cancel();
  // A failed connect returns before the link is marked wanted, so no heal or identity poll starts.
  if (!connectLink()) return false;
  m_wanted = true;
  // A serial or USB link is up at once; a TCP link once its connect result arrives.
  if (connectionType() == MainFrameCore::SerialOrUsb) linkUp(false);
  // Only a menu connect with bit 0 of m_autoRefresh set sends these refresh commands, followed by
  // hint 0.
  if (fromMenu && (m_autoRefresh & 1) && m_frame) {
    clearFileList();
    m_frame->sendCommand("ST,B0", 50);
    m_frame->sendCommand("SI", 50);
    m_frame->sendCommand("FM", 50);
    notifyHint(0);
  }
  m_pollCount = 0;
  // Each connect restarts the identity poll with a zero count.
  m_identityTimer->start(kIdentityPollPeriodMs);
  return true;
}

bool LinkController::userDisconnect() {
  // Asked before anything changes, so Cancel leaves the link, the timers and the logging as they are.
  if (m_loggingActive && m_loggingActive() && m_frame && m_frame->prompt() &&
      m_frame->prompt()->ask(QStringLiteral("Close connection disregarding raw data logging?"), IPrompt::OkCancel) !=
          IPrompt::AnswerOk)
    return false;
  m_identityTimer->stop();
  m_pollCount = 0;
  m_wanted = false;
  m_healer.cancel();
  // The relay waits for the receiver link to come back; the correction dialog's Disconnect ends it.
  if (m_relay) m_relay->receiverLinkLost();
  if (m_stopCorrection) m_stopCorrection();
  closeLinks();
  if (!transferring(m_frame)) {
    if (m_frame) m_frame->setDeviceText(ApplicationState::text(191));
    clearFileList();
  }
  notifyHint(0);
  return true;
}

template <typename T>
void LinkController::dispose(T*& link) {
  if (!link) return;
  // The member is cleared before deletion, so code that runs during close or delete sees no link.
  T* doomed = link;
  link = nullptr;
  if (m_deliveryDepth > 0) {
    // The link may be the one delivering the current block: it goes once the delivery is over.
    doomed->close();
    doomed->deleteLater();
  } else {
    delete doomed;
  }
}

void LinkController::closeLinks() {
  if (m_frame) {
    m_frame->setSerialLink(nullptr);
    m_frame->setTcpLink(nullptr);
    m_frame->setUsbLink(nullptr);
  }
  if (m_serial) {
    // The handlers are removed before disposal, so a link kept alive by deleteLater no longer
    // calls into this controller.
    m_serial->setArrivalHandler(nullptr);
    m_serial->setLostHandler(nullptr);
  }
  if (m_usb) {
    m_usb->setArrivalHandler(nullptr);
    m_usb->setLostHandler(nullptr);
    m_usb->setReaderFailureHandler(nullptr);
  }
  if (m_tcp) {
    m_tcp->setConnectHandler(nullptr);
    m_tcp->setDataHandler(nullptr);
    m_tcp->setClosedHandler(nullptr);
  }
  dispose(m_serial);
  dispose(m_usb);
  dispose(m_tcp);
  // The replay object itself stays; only its file is closed.
  m_replay->close();
}

void LinkController::closeSerialPort() {
  if (m_frame) m_frame->setSerialLink(nullptr);
  if (m_serial) {
    m_serial->setArrivalHandler(nullptr);
    m_serial->setLostHandler(nullptr);
  }
  dispose(m_serial);
}

bool LinkController::isConnected() const {
  switch (connectionType()) {
    case MainFrameCore::Tcp: return m_tcp && m_tcp->isConnected();
    case MainFrameCore::Replay: return m_replay->isOpen();
    // For serial/USB, an existing link object counts as connected.
    default: return m_serial || m_usb;
  }
}

bool LinkController::usbPresent() {
  if (m_usb) return true;
  // Probes through a temporary backend without opening a link; with no ids configured, the answer
  // is false.
  if (!m_usbFactory || (m_usbPreferred.isNull() && m_usbFallback.isNull())) return false;
  std::unique_ptr<IUsbBackend> backend = m_usbFactory();
  return backend && CUsbPort::probe(*backend, m_usbPreferred, m_usbFallback);
}

std::vector<IUsbBackend::DeviceInfo> LinkController::usbDevices() {
  if (!m_usbFactory) return {};
  std::unique_ptr<IUsbBackend> backend = m_usbFactory();
  return backend ? backend->listDevices() : std::vector<IUsbBackend::DeviceInfo>{};
}

void LinkController::chooseUsbDevice(IUsbBackend::DeviceId id, AppSettings& settings) {
  if (id.isNull()) return;
  m_usbPreferred = id;
  // Only the preferred pair is stored; the fallback ids in the settings are kept as they are.
  AppSettings::UsbIds ids = settings.usbIds();
  ids.vendor = id.vendor;
  ids.product = id.product;
  settings.setUsbIds(ids);
}

// --- Receiving ---

void LinkController::onDataArrival(CMyPort* port) {
  if (!port) return;
  // Sized to the port's ring, so a single drain can copy everything the port holds.
  std::array<std::uint8_t, CMyPort::kRingSize> staging;
  const std::size_t n = port->drain(staging.data());
  if (n > 0) route(staging.data(), n);
}

void LinkController::route(const std::uint8_t* data, std::size_t length) {
  if (!data || length == 0) return;
  // Raised for the whole delivery, so a link disposed from inside routeReceivedBytes is deleted
  // later, not while it is still delivering.
  ++m_deliveryDepth;
  if (m_tap) m_tap(data, length);
  // Any incoming block tells the healer that data is flowing.
  m_healer.dataFlowed();
  // Only the frame's routing is timed, not the tap. A 40-byte block taking 120000 ns adds 1 block,
  // 40 bytes and 120000 ns to the totals, and becomes maxNs if it is larger.
  const auto began = std::chrono::steady_clock::now();
  if (m_frame) m_frame->routeReceivedBytes(data, length);
  const std::int64_t ns =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - began).count();
  ++m_routeTiming.blocks;
  m_routeTiming.bytes += length;
  m_routeTiming.totalNs += ns;
  m_routeTiming.maxNs = std::max(m_routeTiming.maxNs, ns);
  --m_deliveryDepth;
}

// --- Timers and notifications ---

bool LinkController::identityUnknown() const {
  if (!m_frame) return false;
  const QString& text = m_frame->deviceText();
  // Both the unknown-device text and string 191 count as unknown, so the text a disconnect sets
  // also keeps the poll going.
  return text == unknownDeviceText() || text == ApplicationState::text(191);
}

void LinkController::onIdentityTick() {
  // The poll stops as soon as the device text is anything else.
  if (!identityUnknown()) {
    m_identityTimer->stop();
    return;
  }
  if (m_frame) m_frame->sendCommand("SI", 50);
  // At most kIdentityPolls "SI" commands go out per start. The count is reset by connect,
  // disconnect and device loss.
  if (++m_pollCount >= kIdentityPolls) m_identityTimer->stop();
}

void LinkController::onTcpConnectResult(int code) {
  // Called from the socket's own notification: the socket must outlive it.
  ++m_deliveryDepth;
  if (m_healer.isHealing()) {
    // A reconnect: a failure waits for the next attempt, without a message box.
    if (code == 0) {
      m_healer.attemptSucceeded();
      linkUp(true);
    } else {
      if (m_frame) m_frame->setTcpLink(nullptr);
      dispose(m_tcp);
      // The failure is reported only when the healer has an attempt under way.
      if (m_healer.isAttempting()) m_healer.attemptFailed();
    }
    --m_deliveryDepth;
    return;
  }
  if (m_onTcpResult) m_onTcpResult(code);
  // Outside a heal, a failed connect runs the full user disconnect, which may prompt when logging
  // is active.
  if (code != 0) userDisconnect();
  else linkUp(false);
  --m_deliveryDepth;
}

void LinkController::onTcpClosed() {
  ++m_deliveryDepth;
  // Only a wanted link with reconnect on drops the socket here; otherwise the socket stays until
  // closeLinks.
  const bool heal = m_reconnectEnabled && m_wanted;
  if (heal) {
    // The peer went away (a router lost its connection): the socket goes, a new one comes later.
    if (m_frame) m_frame->setTcpLink(nullptr);
    m_tcp->setConnectHandler(nullptr);
    m_tcp->setDataHandler(nullptr);
    m_tcp->setClosedHandler(nullptr);
    dispose(m_tcp);
  }
  linkDropped();
  if (m_onTcpClosed) m_onTcpClosed();
  --m_deliveryDepth;
}

void LinkController::onDeviceLost() {
  // Called from the port's own error notification: the port is deleted once that is over.
  ++m_deliveryDepth;
  m_identityTimer->stop();
  m_pollCount = 0;
  // closeLinks disposes the lost port; with the depth raised, the port is deleted only later.
  closeLinks();
  linkDropped();
  if (m_onLost) m_onLost();
  --m_deliveryDepth;
}

void LinkController::linkDropped() {
  if (m_relay) m_relay->receiverLinkLost();
  // The relay is told in every case. The healer starts only for a link the user wants, with
  // reconnect on.
  if (m_reconnectEnabled && m_wanted) m_healer.linkDropped();
}

void LinkController::reconnectAttempt() {
  // A disconnect since the drop ends the heal.
  if (!m_wanted) {
    m_healer.cancel();
    return;
  }
  // A link that is already up ends the heal as a success.
  if (isConnected()) {
    m_healer.attemptSucceeded();
    linkUp(true);
    return;
  }
  if (connectionType() == MainFrameCore::Tcp) {
    // The result arrives with the connect notification (of this connect, or of one under way).
    if (!m_tcp) connectTcp();
    return;
  }
  if (connectionType() == MainFrameCore::SerialOrUsb && connectSerialOrUsb()) {
    m_healer.attemptSucceeded();
    linkUp(true);
    return;
  }
  // Replay, or a serial/USB open that failed, counts as a failed attempt.
  m_healer.attemptFailed();
}

void LinkController::linkUp(bool healed) {
  if (m_relay) m_relay->receiverLinkRestored();
  // The relay is told on every link up; only a heal calls the restored handler.
  if (healed && m_onRestored) m_onRestored();
}

void LinkController::clearFileList() {
  if (m_clearFileList) m_clearFileList();
}

void LinkController::notifyHint(int hint) {
  // Without a frame or a document, no hint is sent.
  if (CBrevantDisplayDoc* doc = m_frame ? m_frame->document() : nullptr) doc->updateAllViews(hint);
}
