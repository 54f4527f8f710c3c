#pragma once
// The receiver link over a TCP client connection (QTcpSocket, notifications on the interface
// thread). The owner learns the connect result with an error code (0: connected), receives each
// readable block (at most 8192 bytes at a time) and is told when the peer closes; the socket object
// stays until the owner deletes it.
#include <QAbstractSocket>
#include <QObject>
#include <QString>
#include <QTcpSocket>
#include <cstdint>
#include <functional>

#include "links/IReceiverLink.h"

class CSerialSocket : public QObject, public IReceiverLink {
  Q_OBJECT

 public:
  static constexpr qint64 kReadBlock = 8192;

  explicit CSerialSocket(QObject* parent = nullptr);
  ~CSerialSocket() override;

  // Starts an asynchronous connect; the result arrives through the connect handler.
  void connectToHost(const QString& host, quint16 port);
  // Drops the connection at once (no notification follows).
  void close();

  // Connect result: 0 when connected, else the socket error code (QAbstractSocket::SocketError
  // + 1, so that a refused connection, error 0 in Qt, is not mistaken for success).
  using ConnectHandler = std::function<void(int errorCode)>;
  using DataHandler = std::function<void(const std::uint8_t* data, std::size_t length)>;
  void setConnectHandler(ConnectHandler handler) { m_onConnect = std::move(handler); }
  void setDataHandler(DataHandler handler) { m_onData = std::move(handler); }
  void setClosedHandler(std::function<void()> handler) { m_onClosed = std::move(handler); }

  static int errorCode(QAbstractSocket::SocketError error) { return static_cast<int>(error) + 1; }

  // The connected flag: set when the connect result is known (also on failure, as the owner is told),
  // cleared when the peer closes.
  bool connectedFlag() const { return m_connectedFlag; }
  // Why an established connection ended: empty when the peer closed it in order, else the socket's
  // error text (a reset connection is a failure, not the end of the stream).
  const QString& lostReason() const { return m_lostReason; }

  // IReceiverLink: sends once (QTcpSocket queues what the system does not take at once).
  bool write(const std::uint8_t* data, std::size_t length) override;
  bool isConnected() const override;

 private:
  void onConnected();
  void onError(QAbstractSocket::SocketError error);
  void onReadyRead();
  void onDisconnected();

  QTcpSocket m_socket;
  bool m_connecting = false;
  bool m_connectedFlag = false;
  bool m_reading = false;
  ConnectHandler m_onConnect;
  DataHandler m_onData;
  std::function<void()> m_onClosed;
  QString m_lostReason;
};
