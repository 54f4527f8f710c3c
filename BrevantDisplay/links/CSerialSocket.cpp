#include "links/CSerialSocket.h"

#include <QPointer>
#include <QSignalBlocker>
#include <array>

CSerialSocket::CSerialSocket(QObject* parent) : QObject(parent) {
  connect(&m_socket, &QTcpSocket::connected, this, &CSerialSocket::onConnected);
  connect(&m_socket, &QTcpSocket::errorOccurred, this, &CSerialSocket::onError);
  connect(&m_socket, &QTcpSocket::readyRead, this, &CSerialSocket::onReadyRead);
  connect(&m_socket, &QTcpSocket::disconnected, this, &CSerialSocket::onDisconnected);
}

CSerialSocket::~CSerialSocket() {
  m_onConnect = nullptr;
  m_onData = nullptr;
  m_onClosed = nullptr;
  m_socket.abort();
}

void CSerialSocket::connectToHost(const QString& host, quint16 port) {
  m_connecting = true;
  m_connectedFlag = false;
  m_lostReason.clear();
  m_socket.connectToHost(host, port);
}

void CSerialSocket::close() {
  m_connecting = false;
  m_connectedFlag = false;
  const QSignalBlocker quiet(&m_socket);
  // What was written just before (the relay's port mode command, a last command) still leaves.
  if (m_socket.state() == QAbstractSocket::ConnectedState) m_socket.flush();
  m_socket.abort();
}

void CSerialSocket::onConnected() {
  m_connecting = false;
  m_connectedFlag = true;
  if (m_onConnect) {
    auto handler = m_onConnect;
    handler(0);
  }
}

void CSerialSocket::onError(QAbstractSocket::SocketError error) {
  if (m_connecting) {
    m_connecting = false;
    m_connectedFlag = true;  // the flag is set before the owner is told, also on failure
    if (m_onConnect) {
      auto handler = m_onConnect;
      handler(errorCode(error));
    }
    return;
  }
  // Errors on an established connection end in disconnected(), which the owner is told about.
  if (error != QAbstractSocket::RemoteHostClosedError) m_lostReason = m_socket.errorString();
}

void CSerialSocket::onReadyRead() {
  if (m_reading) return;
  m_reading = true;
  QPointer<CSerialSocket> self(this);
  std::array<std::uint8_t, kReadBlock> block;
  while (m_socket.bytesAvailable() > 0) {
    const qint64 n = m_socket.read(reinterpret_cast<char*>(block.data()), kReadBlock);
    if (n <= 0) break;
    if (m_onData) {
      auto handler = m_onData;
      handler(block.data(), static_cast<std::size_t>(n));
      if (!self) return;
    }
  }
  m_reading = false;
}

void CSerialSocket::onDisconnected() {
  m_connectedFlag = false;
  if (m_onClosed) {
    auto handler = m_onClosed;
    handler();
  }
}

bool CSerialSocket::write(const std::uint8_t* data, std::size_t length) {
  if (!isConnected() || !data) return false;
  if (length == 0) return true;
  return m_socket.write(reinterpret_cast<const char*>(data), static_cast<qint64>(length)) ==
         static_cast<qint64>(length);
}

bool CSerialSocket::isConnected() const {
  return m_connectedFlag && m_socket.state() == QAbstractSocket::ConnectedState;
}
