/*
 * Opens and keeps a tool's receiver link. open() drops any earlier link, then either connects a
 * CSerialSocket while turning the event loop until its result or the deadline, or opens a
 * CSerialPort. Both kinds of link feed received(), which passes data on, and closed(), which posts
 * the closed handler and starts the reconnector. Each reconnect attempt detaches the frame,
 * deletes the old link later and builds a new one, and restored() gives the frame the new link.
 */
#include "ToolLink.h"

#include <QAbstractSocket>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <array>

#include "core/MainFrameCore.h"
#include "links/CSerialPort.h"
#include "links/CSerialSocket.h"
#include "platform/EventWait.h"
#include "links/LinkReconnector.h"
#include "links/QtTimerFactory.h"

namespace {

// The connect result code of CSerialSocket (socket error + 1) in words.
QString connectFailure(int code) {
  // The code is the socket error plus one, with 0 meaning connected; code 1 maps to
  // ConnectionRefusedError, which is 0, and so to "connection refused".
  switch (static_cast<QAbstractSocket::SocketError>(code - 1)) {
    case QAbstractSocket::ConnectionRefusedError: return QStringLiteral("connection refused");
    case QAbstractSocket::HostNotFoundError: return QStringLiteral("host not found");
    case QAbstractSocket::SocketTimeoutError: return QStringLiteral("timed out");
    case QAbstractSocket::NetworkError: return QStringLiteral("network error");
    default: return QStringLiteral("socket error %1").arg(code - 1);
  }
}

}  // namespace

ToolLink::ToolLink(DataHandler onData) : m_onData(std::move(onData)) {}

ToolLink::~ToolLink() {
  // The reconnector goes first, so close() finds nothing to cancel.
  m_healer.reset();
  close();
}

void ToolLink::setReconnect(bool on) {
  if (!on) {
    m_healer.reset();
    return;
  }
  // Turning reconnecting on twice keeps the existing reconnector and the handlers already given to
  // it.
  if (m_healer) return;
  m_healer = std::make_unique<LinkReconnector>(&QtTimerFactory::instance(), nullptr);
  m_healer->setAttempt([this] { reconnectAttempt(); });
}

void ToolLink::setReconnectTextHandler(std::function<void(const QString&)> handler) {
  // The handler reaches only an existing reconnector: setReconnect(true) must come first, or the
  // handler is dropped.
  if (m_healer) m_healer->setTextHandler(std::move(handler));
}

bool ToolLink::isReconnecting() const { return m_healer && m_healer->isHealing(); }

bool ToolLink::open(const LinkAddress& address, int timeoutMs, QString* error, SerialStart start) {
  close();
  m_address = address;
  m_serialStart = start;
  return address.tcp ? connectTcp(address, timeoutMs, error) : openSerial(address, error, start);
}

bool ToolLink::connectTcp(const LinkAddress& address, int timeoutMs, QString* error) {
  m_tcp = std::make_unique<CSerialSocket>();
  int result = -1;
  // result stays -1 until the socket reports; after that it holds 0 or the error plus one.
  m_tcp->setConnectHandler([&result](int code) { result = code; });
  m_tcp->setDataHandler([this](const std::uint8_t* d, std::size_t n) { received(d, n); });
  m_tcp->setClosedHandler([this] { closed(); });
  m_tcp->connectToHost(address.host, address.port);
  const QDeadlineTimer deadline(timeoutMs);
  while (result < 0 && !deadline.hasExpired()) waitForEvents(20);
  // Cleared so a late result cannot write to the local result once this method has returned.
  m_tcp->setConnectHandler(nullptr);
  if (result == 0) return true;
  *error = QStringLiteral("cannot connect to %1: %2")
               .arg(address.where(), result < 0 ? QStringLiteral("timed out") : connectFailure(result));
  m_tcp->close();
  m_tcp.reset();
  return false;
}

bool ToolLink::openSerial(const LinkAddress& address, QString* error, SerialStart start) {
  m_serial = std::make_unique<CSerialPort>();
  // BreakThenRate opens at 115200 so the break sequence goes out at that rate; the address's rate
  // is set only after the break.
  const qint32 openRate = start == SerialStart::BreakThenRate ? LinkAddress::kDefaultRate : address.rate;
  if (!m_serial->open(address.device, openRate)) {
    m_serial.reset();
    *error = QStringLiteral("cannot open %1").arg(address.device);
    return false;
  }
  m_serial->setArrivalHandler([this](CMyPort* port) {
    std::array<std::uint8_t, CMyPort::kRingSize> block{};
    // Drains the port in blocks of its ring size until drain returns 0, passing each block on.
    for (std::size_t n; (n = port->drain(block.data())) > 0;) received(block.data(), n);
  });
  m_serial->setLostHandler([this] { closed(); });
  m_serial->start();
  if (start == SerialStart::BreakThenRate) {
    m_serial->sendBreakSequence();
    m_serial->setBaud(address.rate);
  }
  return true;
}

// A serial link, or no link, gives an empty reason.
QString ToolLink::lostReason() const { return m_tcp ? m_tcp->lostReason() : QString(); }

void ToolLink::received(const std::uint8_t* data, std::size_t length) {
  // Data flowing lets the reconnector go back to its shortest wait.
  if (m_healer) m_healer->dataFlowed();
  m_onData(data, length);
}

void ToolLink::closed() {
  // Told from inside the link's own notification: act once it has returned.
  if (m_onClosed) QTimer::singleShot(0, QCoreApplication::instance(), [handler = m_onClosed] { handler(); });
  // Skipped while the reconnector is already healing, so a drop during an attempt does not start a
  // second one.
  if (m_healer && !m_healer->isHealing()) m_healer->linkDropped();
}

void ToolLink::reconnectAttempt() {
  // The link that dropped goes (later: this may run inside its notification) and a new one is made.
  if (m_attached) {
    // The frame lets go of the old link before that link is released, so it never writes through a
    // deleted object.
    m_attached->setTcpLink(nullptr);
    m_attached->setSerialLink(nullptr);
  }
  // deleteLater is used because this may run inside the dropped link's own notification.
  if (m_tcp) m_tcp.release()->deleteLater();
  if (m_serial) m_serial.release()->deleteLater();
  if (!m_address.tcp) {
    QString error;
    if (openSerial(m_address, &error, m_serialStart)) restored();
    else m_healer->attemptFailed();
    return;
  }
  m_tcp = std::make_unique<CSerialSocket>();
  m_tcp->setDataHandler([this](const std::uint8_t* d, std::size_t n) { received(d, n); });
  m_tcp->setClosedHandler([this] { closed(); });
  m_tcp->setConnectHandler([this](int code) {
    if (code == 0) {
      restored();
      return;
    }
    // After the socket's own notification; dropped with the socket if the link goes first.
    QTimer::singleShot(0, m_tcp.get(), [this] {
      if (m_healer && m_healer->isAttempting()) m_healer->attemptFailed();
    });
  });
  m_tcp->connectToHost(m_address.host, m_address.port);
}

void ToolLink::restored() {
  m_healer->attemptSucceeded();
  // Gives the remembered frame the new link as its write path.
  if (m_attached) attachTo(*m_attached);
  if (m_onRestored) m_onRestored();
}

void ToolLink::attachTo(MainFrameCore& frame) const {
  m_attached = &frame;
  // open() and close() clear both links, so at most one of them is set here.
  if (m_tcp) {
    frame.setTcpLink(m_tcp.get());
    frame.setConnectionType(MainFrameCore::Tcp);
    frame.setTcpAddress(m_address.host, m_address.port);
  } else if (m_serial) {
    frame.setSerialLink(m_serial.get());
    frame.setConnectionType(MainFrameCore::SerialOrUsb);
    frame.setPortName(m_address.device);
  }
}

bool ToolLink::isUp() const {
  if (m_tcp) return m_tcp->isConnected();
  return m_serial && m_serial->isOpen();
}

void ToolLink::close() {
  // A pending reconnect is cancelled first, so no attempt can rebuild the link being closed.
  if (m_healer) m_healer->cancel();
  if (m_tcp) m_tcp->close();
  if (m_serial) m_serial->close();
  m_tcp.reset();
  m_serial.reset();
}
