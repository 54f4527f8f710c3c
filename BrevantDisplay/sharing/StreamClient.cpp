#include "StreamClient.h"

#include <QTcpSocket>

#include "NtripCasterProtocol.h"

StreamClient::StreamClient(QTcpSocket* socket, Kind kind)
    : m_socket(socket), m_kind(kind), m_state(kind == Kind::Tcp ? State::Streaming : State::Request),
      m_peer(peerText(*socket)) {
  m_requestTimer.setSingleShot(true);
}

StreamClient::~StreamClient() {
  if (!m_socket) return;
  m_socket->disconnect();
  m_socket->abort();
  m_socket->deleteLater();
}

QTcpSocket* StreamClient::releaseSocket() {
  QTcpSocket* socket = m_socket;
  m_socket = nullptr;
  return socket;
}

void StreamClient::startStreaming(bool chunked) {
  m_state = State::Streaming;
  m_chunked = chunked;
  m_requestTimer.stop();
  m_request.clear();
}

bool StreamClient::send(const char* data, qsizetype length, qint64 limit) {
  if (m_socket->bytesToWrite() + length > limit) return false;
  if (m_chunked)
    m_socket->write(NtripCasterProtocol::chunk(data, length));
  else
    m_socket->write(data, length);
  // Straight into the system's buffer where it has room, so the backlog is what the client has
  // really not taken yet, not what waits for the next turn of the event loop.
  m_socket->flush();
  return true;
}

qint64 StreamClient::backlog() const { return m_socket->bytesToWrite(); }

QString StreamClient::peerText(const QTcpSocket& socket) {
  QHostAddress address = socket.peerAddress();
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  if (isV4) return QStringLiteral("%1:%2").arg(QHostAddress(v4).toString()).arg(socket.peerPort());
  return QStringLiteral("[%1]:%2").arg(address.toString()).arg(socket.peerPort());
}
