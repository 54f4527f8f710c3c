#pragma once
// One TCP connection to the correction source and the state of the exchange on it. The owner
// gets its connect (with an error flag), close and receive notifications, always on the
// interface thread; a notification never arrives after the socket was destroyed.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <functional>
#include <memory>

class QTcpSocket;

class CRTCMSocket {
 public:
  // Reads are at most this long per notification.
  static constexpr qsizetype kMaxRead = 8190;

  struct Handlers {
    std::function<void(bool failed)> connected;
    std::function<void()> closed;
    std::function<void(const QByteArray& block)> received;
  };

  CRTCMSocket(const QString& host, quint16 port, bool ntrip, bool sendGga, Handlers handlers);
  ~CRTCMSocket();
  CRTCMSocket(const CRTCMSocket&) = delete;
  CRTCMSocket& operator=(const CRTCMSocket&) = delete;

  // Starts the asynchronous connect.
  void open();
  bool send(const QByteArray& bytes);
  // Shuts the connection without notifications.
  void close();

  const QString& host() const { return m_host; }
  quint16 port() const { return m_port; }
  bool isConnected() const { return m_connected; }
  bool ntrip() const { return m_ntrip; }
  bool sendGga() const { return m_sendGga; }
  bool tableReceived() const { return m_tableReceived; }
  void setTableReceived(bool value) { m_tableReceived = value; }
  bool streaming() const { return m_streaming; }
  void setStreaming(bool value) { m_streaming = value; }
  // Bytes relayed from this connection (the back-off starts again after data has flowed).
  std::size_t relayedBytes() const { return m_relayed; }
  void addRelayedBytes(std::size_t count) { m_relayed += count; }

 private:
  // Reads everything available; false when a handler destroyed this object.
  bool drain();

  QString m_host;
  quint16 m_port;
  bool m_ntrip;
  bool m_sendGga;
  bool m_connected = false;
  bool m_tableReceived = false;
  bool m_streaming = false;
  bool m_closing = false;
  std::size_t m_relayed = 0;
  Handlers m_handlers;
  QTcpSocket* m_socket;
  // Cleared by the destructor: a handler may destroy the socket it is called from.
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
