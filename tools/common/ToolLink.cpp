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

namespace {

// The connect result code of CSerialSocket (socket error + 1) in words.
QString connectFailure(int code) {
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

ToolLink::~ToolLink() { close(); }

bool ToolLink::open(const LinkAddress& address, int timeoutMs, QString* error, SerialStart start) {
  close();
  m_address = address;
  return address.tcp ? connectTcp(address, timeoutMs, error) : openSerial(address, error, start);
}

bool ToolLink::connectTcp(const LinkAddress& address, int timeoutMs, QString* error) {
  m_tcp = std::make_unique<CSerialSocket>();
  int result = -1;
  m_tcp->setConnectHandler([&result](int code) { result = code; });
  m_tcp->setDataHandler([this](const std::uint8_t* d, std::size_t n) { m_onData(d, n); });
  m_tcp->setClosedHandler([this] { closed(); });
  m_tcp->connectToHost(address.host, address.port);
  const QDeadlineTimer deadline(timeoutMs);
  while (result < 0 && !deadline.hasExpired()) waitForEvents(20);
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
  const qint32 openRate = start == SerialStart::BreakThenRate ? LinkAddress::kDefaultRate : address.rate;
  if (!m_serial->open(address.device, openRate)) {
    m_serial.reset();
    *error = QStringLiteral("cannot open %1").arg(address.device);
    return false;
  }
  m_serial->setArrivalHandler([this](CMyPort* port) {
    std::array<std::uint8_t, CMyPort::kRingSize> block{};
    for (std::size_t n; (n = port->drain(block.data())) > 0;) m_onData(block.data(), n);
  });
  m_serial->setLostHandler([this] { closed(); });
  m_serial->start();
  if (start == SerialStart::BreakThenRate) {
    m_serial->sendBreakSequence();
    m_serial->setBaud(address.rate);
  }
  return true;
}

QString ToolLink::lostReason() const { return m_tcp ? m_tcp->lostReason() : QString(); }

void ToolLink::closed() {
  // Told from inside the link's own notification: act once it has returned.
  if (m_onClosed) QTimer::singleShot(0, QCoreApplication::instance(), [handler = m_onClosed] { handler(); });
}

void ToolLink::attachTo(MainFrameCore& frame) const {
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
  if (m_tcp) m_tcp->close();
  if (m_serial) m_serial->close();
  m_tcp.reset();
  m_serial.reset();
}
