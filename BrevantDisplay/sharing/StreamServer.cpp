/*
 * Serves received bytes to clients on a raw TCP listener, a caster listener, or both. Each
 * accepted socket passes the allow-list and the kMaxClients cap, then lives in a StreamClient in
 * m_clients. Raw TCP clients are announced at once. Caster clients must send a request header
 * within kRequestTimeoutMs, which readRequest parses and decides on, and each refusal goes through
 * answerAndClose. onReceivedBytes copies every chunk to the streaming clients and drops any that
 * fall behind. Every socket leaving the server goes through closeInOrder, which detaches it and
 * counts it in the shared m_closing counter until it is destroyed.
 */
#include "StreamServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>

#include "NtripCasterProtocol.h"

StreamServer::StreamServer(QObject* parent) : QObject(parent) {}

StreamServer::~StreamServer() { stop(); }

bool StreamServer::start(const StreamServerSettings& settings, QString* error) {
  // Calling stop() first means a restart never keeps old listeners or clients, and every failure
  // below ends in stop() too, so a false return leaves nothing listening.
  stop();
  QString why;
  AddressAllowList allow;
  // The first failing check sets `why`, and the allow-list is parsed only after every earlier
  // check has passed, into a local copy that is adopted on success.
  if (!settings.tcpEnabled && !settings.casterEnabled) {
    why = tr("Neither the TCP port nor the caster is enabled.");
  } else if (settings.casterEnabled && settings.mount.trimmed().isEmpty()) {
    why = tr("The caster needs a mount point.");
  } else if (settings.casterEnabled && (settings.user.isEmpty() || settings.password.isEmpty())) {
    why = tr("The caster needs a user and a password.");
  } else if (settings.casterEnabled && settings.user.contains(QLatin1Char(':'))) {
    why = tr("The user name cannot contain ':'.");
  } else {
    allow.parse(settings.allowList, &why);
  }
  if (why.isEmpty()) {
    // m_settings must be set before listen(), which reads listenOnAllInterfaces from it.
    m_settings = settings;
    m_settings.mount = settings.mount.trimmed();
    m_allow = allow;
    if (settings.tcpEnabled) {
      m_tcp = std::make_unique<QTcpServer>();
      // A failed listen leaves `why` set, so the caster is skipped and the failure path below
      // closes the TCP listener again.
      if (!listen(m_tcp.get(), settings.tcpPort, &why)) m_tcp.reset();
      else connect(m_tcp.get(), &QTcpServer::newConnection, this, [this] { accept(m_tcp.get(), StreamClient::Kind::Tcp); });
    }
    if (why.isEmpty() && settings.casterEnabled) {
      m_caster = std::make_unique<QTcpServer>();
      if (!listen(m_caster.get(), settings.casterPort, &why)) m_caster.reset();
      else connect(m_caster.get(), &QTcpServer::newConnection, this, [this] { accept(m_caster.get(), StreamClient::Kind::Caster); });
    }
  }
  if (!why.isEmpty()) {
    stop();
    if (error) *error = why;
    return false;
  }
  // The byte total restarts only on a successful start.
  m_bytesSent = 0;
  return true;
}

bool StreamServer::listen(QTcpServer* server, quint16 port, QString* error) {
  const QHostAddress where = m_settings.listenOnAllInterfaces ? QHostAddress(QHostAddress::Any)
                                                             : QHostAddress(QHostAddress::LocalHost);
  // Port 0 picks a free port; tcpPort() and casterPort() report the real one.
  if (server->listen(where, port)) return true;
  *error = tr("Cannot listen on port %1: %2").arg(port).arg(server->errorString());
  return false;
}

void StreamServer::stop() {
  // Sockets close after their unsent bytes have gone; each deletes itself once closed.
  std::vector<std::unique_ptr<StreamClient>> clients;
  // Moving the clients out first leaves m_clients empty, so find() matches nothing while the
  // sockets are handed off.
  clients.swap(m_clients);
  for (auto& client : clients) {
    // clientLeft is emitted only for clients in the Streaming state.
    if (client->state() == StreamClient::State::Streaming) emit clientLeft(client->peer());
    closeInOrder(client->releaseSocket());
  }
  m_tcp.reset();
  m_caster.reset();
}

bool StreamServer::isRunning() const { return m_tcp || m_caster; }
quint16 StreamServer::tcpPort() const { return m_tcp ? m_tcp->serverPort() : 0; }
quint16 StreamServer::casterPort() const { return m_caster ? m_caster->serverPort() : 0; }

// Caster clients still sending their request count against kMaxClients but not here.
int StreamServer::clientCount() const {
  return static_cast<int>(std::count_if(m_clients.begin(), m_clients.end(), [](const auto& c) {
    return c->state() == StreamClient::State::Streaming;
  }));
}

QStringList StreamServer::clients() const {
  QStringList out;
  for (const auto& c : m_clients)
    if (c->state() == StreamClient::State::Streaming) out.append(c->peer());
  return out;
}

void StreamServer::accept(QTcpServer* server, StreamClient::Kind kind) {
  // One newConnection signal can stand for several pending sockets, so all of them are drained.
  while (QTcpSocket* socket = server->nextPendingConnection()) {
    if (!m_allow.allows(socket->peerAddress())) {
      emit message(tr("Client %1 refused: its address is not allowed").arg(StreamClient::peerText(*socket)));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    if (m_clients.size() >= kMaxClients) {
      emit message(tr("Client %1 refused: %2 clients are connected already").arg(StreamClient::peerText(*socket)).arg(kMaxClients));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    // Qt parents accepted sockets to their QTcpServer; detaching keeps a closing socket alive when
    // stop() resets the listener.
    socket->setParent(nullptr);
    m_clients.push_back(std::make_unique<StreamClient>(socket, kind));
    StreamClient* client = m_clients.back().get();
    connect(socket, &QTcpSocket::bytesWritten, this, [this, client](qint64 n) {
      client->countSent(n);
      m_bytesSent += n;
    });
    // These lookups go by socket, not by a captured client, so a signal that arrives after the
    // client was forgotten does nothing.
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
      if (StreamClient* c = find(socket)) remove(c);
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
      if (StreamClient* c = find(socket)) readRequest(c);
    });
    if (kind == StreamClient::Kind::Tcp) {
      join(client);
    } else {
      connect(&client->requestTimer(), &QTimer::timeout, this, [this, socket] {
        if (StreamClient* c = find(socket))
          answerAndClose(c, NtripCasterProtocol::badRequestAnswer(), tr("no request within %1 s").arg(kRequestTimeoutMs / 1000));
      });
      client->requestTimer().start(kRequestTimeoutMs);
      // Bytes already buffered would raise no new readyRead, so they are read here.
      if (socket->bytesAvailable() > 0) readRequest(client);  // the request came with the connection
    }
  }
}

void StreamServer::readRequest(StreamClient* client) {
  QTcpSocket* socket = client->socket();
  if (client->state() == StreamClient::State::Streaming) {
    // Draining keeps incoming bytes from piling up in the socket's buffer.
    socket->readAll();  // a version 1 client may send its position; nobody here wants it
    return;
  }
  // The held request never grows past kMaxHeader + 1 bytes; anything beyond stays unread in the
  // socket.
  client->request() += socket->read(NtripCasterProtocol::kMaxHeader + 1 - client->request().size());
  NtripCasterProtocol::Request request;
  qsizetype headerLength = 0;
  switch (NtripCasterProtocol::parse(client->request(), &request, &headerLength)) {
    // Incomplete waits for the next readyRead or for the request timer.
    case NtripCasterProtocol::Parse::Incomplete:
      return;
    case NtripCasterProtocol::Parse::Malformed:
      answerAndClose(client, NtripCasterProtocol::badRequestAnswer(), tr("not an NTRIP request"));
      return;
    case NtripCasterProtocol::Parse::Complete:
      break;
  }
  const bool v2 = request.version2;
  switch (NtripCasterProtocol::decide(request, m_settings.mount, m_settings.user.toUtf8(), m_settings.password.toUtf8())) {
    case NtripCasterProtocol::Decision::SourceTable:
      // An empty reason answers without logging a refusal.
      answerAndClose(client, NtripCasterProtocol::sourceTableAnswer(m_settings.mount, v2), {});
      return;
    case NtripCasterProtocol::Decision::NotFound:
      answerAndClose(client, NtripCasterProtocol::notFoundAnswer(v2), tr("no mount point \"%1\"").arg(request.mount));
      return;
    case NtripCasterProtocol::Decision::Unauthorized:
      answerAndClose(client, NtripCasterProtocol::unauthorizedAnswer(m_settings.mount, v2),
                     request.hasCredentials ? tr("wrong user or password") : tr("no user and password"));
      return;
    case NtripCasterProtocol::Decision::Stream:
      break;
  }
  // The answer is written before streaming starts, so it comes before any stream bytes.
  socket->write(NtripCasterProtocol::streamAnswer(v2));
  client->startStreaming(v2);
  join(client);
}

void StreamServer::answerAndClose(StreamClient* client, const QByteArray& answer, const QString& why) {
  if (!why.isEmpty()) emit message(tr("Client %1 refused: %2").arg(client->peer(), why));
  // The socket is released before erase so that destroying the StreamClient leaves it alive to
  // send the queued answer; `client` must still be in m_clients.
  QTcpSocket* socket = client->releaseSocket();
  socket->write(answer);
  m_clients.erase(std::find_if(m_clients.begin(), m_clients.end(), [client](const auto& c) { return c.get() == client; }));
  closeInOrder(socket);
}

void StreamServer::closeInOrder(QTcpSocket* socket) {
  // Out of the server's hands: the socket deletes itself once its unsent bytes have gone.
  socket->disconnect(this);
  // disconnect(this) above cuts every connection to this server, so a later disconnected signal
  // cannot reach remove(). The counter is shared by pointer, so the destroyed handler stays valid
  // even if the server is gone first.
  ++*m_closing;
  connect(socket, &QObject::destroyed, [closing = m_closing] { --*closing; });
  // A socket that is already unconnected has nothing to flush and is deleted right away.
  if (socket->state() == QAbstractSocket::UnconnectedState) {
    socket->deleteLater();
    return;
  }
  QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  // The timer is parented to the socket, so it dies with a socket that closed in time; otherwise
  // it aborts a peer that reads nothing for kCloseGraceMs.
  QTimer::singleShot(kCloseGraceMs, socket, [socket] {
    socket->abort();
    socket->deleteLater();
  });
  socket->disconnectFromHost();
}

void StreamServer::join(StreamClient* client) { emit clientJoined(client->peer()); }

void StreamServer::remove(StreamClient* client) {
  const auto at = std::find_if(m_clients.begin(), m_clients.end(), [client](const auto& c) { return c.get() == client; });
  if (at == m_clients.end()) return;
  // Both values are taken before erase, which destroys the client.
  const bool streaming = client->state() == StreamClient::State::Streaming;
  const QString peer = client->peer();
  m_clients.erase(at);  // the socket goes later: this may run inside one of its signals
  if (streaming) emit clientLeft(peer);
}

StreamClient* StreamServer::find(const QObject* socket) const {
  for (const auto& c : m_clients)
    if (c->socket() == socket) return c.get();
  return nullptr;
}

void StreamServer::onReceivedBytes(const std::uint8_t* data, std::size_t length) {
  if (!data || length == 0 || m_clients.empty()) return;
  // Drops wait until after the loop, because remove() erases from m_clients, which the loop is
  // walking.
  std::vector<StreamClient*> behind;
  for (const auto& c : m_clients) {
    if (c->state() != StreamClient::State::Streaming) continue;
    // send reports false once the client's unsent bytes would pass clientBuffer.
    if (!c->send(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length), m_settings.clientBuffer))
      behind.push_back(c.get());
  }
  for (StreamClient* c : behind) {
    emit message(tr("Client %1 dropped: it fell more than %2 KiB behind")
                     .arg(c->peer())
                     .arg(m_settings.clientBuffer / 1024));
    remove(c);
  }
}
