#pragma once
// Serves the receiver's byte stream, as received, to other programs: on a raw TCP port and/or as an
// NTRIP caster (versions 1 and 2, one mount point, HTTP Basic credentials always required). Every
// client gets every byte from its start on, in order. A client whose unsent bytes would pass its
// bound is dropped (with a message): writing never waits for a client, so a slow one cannot hold up
// the receive path or the others. Runs on the interface thread, fed by the core's receive road.
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "AddressAllowList.h"
#include "IReceivedStreamListener.h"
#include "StreamClient.h"
#include "StreamServerSettings.h"

class QTcpServer;
class QTcpSocket;

class StreamServer : public QObject, public IReceivedStreamListener {
  Q_OBJECT
 public:
  // How long a caster client may take to send its request header.
  static constexpr int kRequestTimeoutMs = 10000;
  static constexpr int kCloseGraceMs = 5000;
  // Connections held at once (served or still sending their request); more are refused.
  static constexpr std::size_t kMaxClients = 64;

  explicit StreamServer(QObject* parent = nullptr);
  ~StreamServer() override;

  // Listens on the enabled ports (port 0: any free one). False with `error` set when nothing is
  // enabled, the caster lacks its mount, user or password, the allow-list is unreadable or a port
  // cannot be opened; nothing is left listening then.
  bool start(const StreamServerSettings& settings, QString* error);
  // Closes the ports and every client (unsent bytes still go out as the sockets close).
  void stop();
  bool isRunning() const;
  quint16 tcpPort() const;
  quint16 casterPort() const;

  // Clients receiving the stream now, and every byte written to clients since the start.
  int clientCount() const;
  qint64 bytesSent() const { return m_bytesSent; }
  QStringList clients() const;
  // Sockets still sending their last bytes after stop() or a refusal (a tool waits for them).
  int closingSockets() const { return *m_closing; }

  void onReceivedBytes(const std::uint8_t* data, std::size_t length) override;

 signals:
  void clientJoined(const QString& peer);
  void clientLeft(const QString& peer);
  // Refusals and drops, one line each, for the log or the console.
  void message(const QString& text);

 private:
  bool listen(QTcpServer* server, quint16 port, QString* error);
  void accept(QTcpServer* server, StreamClient::Kind kind);
  void readRequest(StreamClient* client);
  void answerAndClose(StreamClient* client, const QByteArray& answer, const QString& why);
  void join(StreamClient* client);
  // Closes after the unsent bytes, or aborts after kCloseGraceMs for a client that reads nothing.
  void closeInOrder(QTcpSocket* socket);
  // Forgets the client, reported as gone when it was streaming.
  void remove(StreamClient* client);
  StreamClient* find(const QObject* socket) const;

  StreamServerSettings m_settings;
  AddressAllowList m_allow;
  std::unique_ptr<QTcpServer> m_tcp;
  std::unique_ptr<QTcpServer> m_caster;
  std::vector<std::unique_ptr<StreamClient>> m_clients;
  qint64 m_bytesSent = 0;
  // Shared with the closing sockets, which may outlive the server.
  std::shared_ptr<int> m_closing = std::make_shared<int>(0);
};
