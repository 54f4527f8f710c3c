#include "corrections/CRTCMSocket.h"

#include <QTcpSocket>

namespace {
// Calls a copy: the handler may destroy the socket, and with it the stored handler.
template <typename F, typename... A>
void call(const F& handler, A&&... args) {
  if (!handler) return;
  F copy = handler;
  copy(std::forward<A>(args)...);
}
}  // namespace

CRTCMSocket::CRTCMSocket(const QString& host, quint16 port, bool ntrip, bool sendGga, Handlers handlers)
    : m_host(host), m_port(port), m_ntrip(ntrip), m_sendGga(sendGga), m_handlers(std::move(handlers)),
      m_socket(new QTcpSocket) {
  QObject::connect(m_socket, &QTcpSocket::connected, m_socket, [this] {
    m_connected = true;
    call(m_handlers.connected, false);
  });
  QObject::connect(m_socket, &QTcpSocket::readyRead, m_socket, [this] { drain(); });
  QObject::connect(m_socket, &QTcpSocket::errorOccurred, m_socket, [this](QAbstractSocket::SocketError error) {
    if (m_closing) return;
    if (!m_connected) {
      // The connect failed (refused, unreachable, name not found).
      m_closing = true;
      call(m_handlers.connected, true);
    } else if (error != QAbstractSocket::RemoteHostClosedError) {
      // A reset or another failure ends the connection as a close does.
      m_closing = true;
      if (!drain()) return;
      m_connected = false;
      call(m_handlers.closed);
    }
  });
  QObject::connect(m_socket, &QTcpSocket::disconnected, m_socket, [this] {
    if (m_closing) return;
    m_closing = true;
    // Bytes that arrived with the close still belong to the stream.
    if (!drain()) return;
    m_connected = false;
    call(m_handlers.closed);
  });
}

CRTCMSocket::~CRTCMSocket() {
  *m_alive = false;
  close();
  m_socket->deleteLater();
}

void CRTCMSocket::open() { m_socket->connectToHost(m_host, m_port); }

bool CRTCMSocket::send(const QByteArray& bytes) {
  if (!m_connected || bytes.isEmpty()) return false;
  return m_socket->write(bytes) == bytes.size();
}

void CRTCMSocket::close() {
  m_closing = true;
  m_connected = false;
  m_socket->disconnect();  // no notifications from here on
  m_socket->abort();
}

bool CRTCMSocket::drain() {
  const std::shared_ptr<bool> alive = m_alive;
  QTcpSocket* socket = m_socket;
  while (socket->bytesAvailable() > 0) {
    const QByteArray block = socket->read(kMaxRead);
    if (block.isEmpty()) break;
    call(m_handlers.received, block);
    if (!*alive) return false;
  }
  return true;
}
