#pragma once
// One client of the stream server: its socket, the request bytes of a caster client until its
// header is complete, and how its stream goes out (plain, or in HTTP/1.1 chunks for NTRIP 2).
#include <QByteArray>
#include <QString>
#include <QTimer>
#include <memory>

class QTcpSocket;

class StreamClient {
 public:
  enum class Kind { Tcp, Caster };
  enum class State { Request, Streaming };

  StreamClient(QTcpSocket* socket, Kind kind);
  ~StreamClient();
  StreamClient(const StreamClient&) = delete;
  StreamClient& operator=(const StreamClient&) = delete;

  QTcpSocket* socket() const { return m_socket; }
  // Hands the socket over (to close it in order); the client no longer touches it.
  QTcpSocket* releaseSocket();
  Kind kind() const { return m_kind; }
  State state() const { return m_state; }
  const QString& peer() const { return m_peer; }
  QByteArray& request() { return m_request; }
  QTimer& requestTimer() { return m_requestTimer; }

  // From now on the client gets the stream (in chunks when `chunked`).
  void startStreaming(bool chunked);
  // Queues the bytes unless the client's unsent bytes would then pass `limit`; false then, and
  // nothing is queued (the server drops the client).
  bool send(const char* data, qsizetype length, qint64 limit);
  qint64 backlog() const;
  qint64 bytesSent() const { return m_bytesSent; }
  void countSent(qint64 n) { m_bytesSent += n; }

  // "127.0.0.1:40000", "[::1]:40000".
  static QString peerText(const QTcpSocket& socket);

 private:
  QTcpSocket* m_socket;  // owned; aborted and deleted later, as this may run in one of its signals
  Kind m_kind;
  State m_state;
  QString m_peer;
  QByteArray m_request;
  QTimer m_requestTimer;
  bool m_chunked = false;
  qint64 m_bytesSent = 0;
};
