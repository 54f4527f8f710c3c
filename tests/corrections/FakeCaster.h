#pragma once
// A small NTRIP caster on 127.0.0.1 for the relay tests: answers the source-table request with a
// given table (then closes), a mount-point request with "ICY 200 OK" for the right credentials or
// "HTTP/1.0 401 Unauthorized"; keeps what every connection sent; can be killed and restarted on
// the same port, made to close every connection at once, or to answer with a text of the test's.
#include <QByteArray>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>
#include <vector>

class FakeCaster {
 public:
  enum class Mode { Caster, AcceptAndClose, PlainSource };

  FakeCaster() { start(); }
  ~FakeCaster() { kill(); }

  bool start() {
    m_server = std::make_unique<QTcpServer>();
    if (!m_server->listen(QHostAddress::LocalHost, m_port)) return false;
    m_port = m_server->serverPort();
    QObject::connect(m_server.get(), &QTcpServer::newConnection, m_server.get(), [this] {
      while (QTcpSocket* s = m_server->nextPendingConnection()) accept(s);
    });
    return true;
  }
  // Closes the listening socket and every connection, as a killed process would.
  void kill() {
    for (auto& c : m_clients)
      if (c.socket) c.socket->abort();
    m_stream = nullptr;
    m_server.reset();
  }
  quint16 port() const { return m_port; }

  // Sends to the connection that is streaming; returns the bytes sent (0 without one).
  qsizetype send(const QByteArray& bytes) {
    if (!m_stream || m_stream->state() != QAbstractSocket::ConnectedState) return 0;
    m_stream->write(bytes);
    m_stream->flush();
    return bytes.size();
  }
  bool streaming() const { return m_stream && m_stream->state() == QAbstractSocket::ConnectedState; }

  Mode mode = Mode::Caster;
  QByteArray table = "SOURCETABLE 200 OK\r\nContent-Type: text/plain\r\n\r\n"
                     "STR;MNTB;B;RTCM 3.2;1004;2;GPS;NET;DEU;50.1;8.6;1;0;gen;none;B;N;9600;\r\n"
                     "STR;MNTA;A;RTCM 3.0;1004;2;GPS;NET;DEU;50.1;8.6;1;0;gen;none;B;N;4800;\r\n"
                     "ENDSOURCETABLE\r\n";
  QByteArray credentials = QByteArray("usr:pa ss:wd").toBase64();
  // When set: the answer to every mount-point request (instead of the usual ones).
  QByteArray answerOverride;
  // Stream bytes sent with the acceptance line, in the same write.
  QByteArray greeting;
  int connections = 0;
  std::vector<QByteArray> requests;  // everything each connection sent, by connection
  QByteArray received() const {
    QByteArray all;
    for (const QByteArray& r : requests) all += r;
    return all;
  }

 private:
  struct Client {
    QPointer<QTcpSocket> socket;
  };

  void accept(QTcpSocket* s) {
    ++connections;
    const std::size_t index = requests.size();
    requests.emplace_back();
    m_clients.push_back({s});
    if (mode == Mode::AcceptAndClose) {
      s->abort();
      return;
    }
    if (mode == Mode::PlainSource) {
      m_stream = s;
      return;
    }
    auto answered = std::make_shared<bool>(false);
    QObject::connect(s, &QTcpSocket::readyRead, s, [this, s, index, answered] {
      requests[index] += s->readAll();
      // One answer per connection, once the request's header lines are complete.
      if (*answered || !requests[index].contains("\r\n\r\n")) return;
      *answered = true;
      answer(s, requests[index]);
    });
  }

  void answer(QTcpSocket* s, const QByteArray& request) {
    if (request.startsWith("GET / ")) {
      s->write(table);
      s->flush();
      s->disconnectFromHost();
      return;
    }
    if (!answerOverride.isEmpty()) {
      s->write(answerOverride);
      s->flush();
      return;
    }
    if (!request.contains("Authorization: Basic " + credentials + "\r\n")) {
      s->write("HTTP/1.0 401 Unauthorized\r\n");
      s->flush();
      s->disconnectFromHost();
      return;
    }
    s->write("ICY 200 OK\r\n" + greeting);
    s->flush();
    m_stream = s;
  }

  std::unique_ptr<QTcpServer> m_server;
  quint16 m_port = 0;
  std::vector<Client> m_clients;
  QPointer<QTcpSocket> m_stream;
};
