// The stream server with real sockets on loopback: every client gets every byte in order, a
// stalled client is dropped without the others losing anything, the caster refuses wrong
// credentials with 401 and no data, and the allow-list keeps strangers out.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>
#include <vector>

#include "../common/WaitFor.h"
#include "StreamReader.h"
#include "core/MainFrameCore.h"
#include "sharing/NtripCasterProtocol.h"
#include "sharing/StreamServer.h"

using testwait::waitFor;

namespace {

constexpr qint64 kBound = 256 * 1024;
const QByteArray kUser = "u";
const QByteArray kPassword = "p w:d";

QByteArray noise(qsizetype size, quint32 seed) {
  QByteArray bytes(size, Qt::Uninitialized);
  QRandomGenerator random(seed);
  random.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
  return bytes;
}

// The payload of an HTTP/1.1 chunked body; false when the framing is broken.
bool dechunk(const QByteArray& body, QByteArray* out) {
  qsizetype at = 0;
  while (at < body.size()) {
    const qsizetype lineEnd = body.indexOf("\r\n", at);
    if (lineEnd < 0) return false;
    bool ok = false;
    const qsizetype n = body.mid(at, lineEnd - at).toLongLong(&ok, 16);
    if (!ok || lineEnd + 2 + n + 2 > body.size() || body.mid(lineEnd + 2 + n, 2) != "\r\n") return false;
    out->append(body.mid(lineEnd + 2, n));
    at = lineEnd + 2 + n + 2;
  }
  return true;
}

using Client = StreamReader;

class StreamServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.tcpEnabled = true;
    settings.tcpPort = 0;
    settings.casterEnabled = true;
    settings.casterPort = 0;
    settings.mount = QStringLiteral("M1");
    settings.user = QString::fromUtf8(kUser);
    settings.password = QString::fromUtf8(kPassword);
    settings.clientBuffer = kBound;
    settings.listenOnAllInterfaces = false;
    QObject::connect(&server, &StreamServer::message, [this](const QString& text) { messages.append(text); });
  }
  void start() {
    QString error;
    ASSERT_TRUE(server.start(settings, &error)) << error.toStdString();
  }
  QByteArray casterRequest(const QByteArray& pair, bool version2) const {
    return "GET /M1 HTTP/1.1\r\nUser-Agent: NTRIP test\r\n" +
           (version2 ? QByteArray("Ntrip-Version: Ntrip/2.0\r\n") : QByteArray()) +
           "Authorization: Basic " + pair.toBase64() + "\r\n\r\n";
  }
  // Feeds `bytes` in blocks as a port delivers them, at the pace of the clients in `pace` (as fast
  // as loopback takes them: a receiver sends far slower). `stop` ends the feed early.
  template <class Stop>
  qsizetype feed(const QByteArray& bytes, const std::vector<const Client*>& pace, Stop stop) {
    constexpr qsizetype kBlock = 8191;
    qsizetype fed = 0;
    for (; fed < bytes.size() && !stop(); fed += kBlock) {
      const qsizetype n = std::min(kBlock, bytes.size() - fed);
      server.onReceivedBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData() + fed), static_cast<std::size_t>(n));
      const qsizetype sent = fed + n;
      if (!waitFor([&] {
            for (const Client* c : pace)
              if (c->received.size() < sent - kBound / 2) return false;
            return true;
          }))
        return -1;
    }
    return std::min(fed, bytes.size());
  }
  qsizetype feed(const QByteArray& bytes, const std::vector<const Client*>& pace) {
    return feed(bytes, pace, [] { return false; });
  }

  StreamServerSettings settings;
  StreamServer server;
  QStringList messages;
};

TEST_F(StreamServerTest, EveryClientGetsEveryByteInOrder) {
  start();
  QStringList joined;
  QObject::connect(&server, &StreamServer::clientJoined, [&](const QString& peer) { joined.append(peer); });
  Client a(server.tcpPort()), b(server.tcpPort());
  Client v1(server.casterPort(), casterRequest(kUser + ':' + kPassword, false));
  Client v2(server.casterPort(), casterRequest(kUser + ':' + kPassword, true));
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 4; }));
  EXPECT_EQ(joined.size(), 4);
  const QByteArray data = noise(3 * 1024 * 1024, 7);
  ASSERT_EQ(feed(data, {&a, &b, &v1, &v2}), data.size());
  QByteArray chunked;
  ASSERT_TRUE(waitFor([&] {
    chunked.clear();
    return a.received.size() == data.size() && b.received.size() == data.size() && v1.body().size() == data.size() &&
           dechunk(v2.body(), &chunked) && chunked.size() == data.size();
  })) << a.received.size() << ' ' << b.received.size() << ' ' << v1.body().size() << ' ' << chunked.size() << ' '
      << messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(a.received == data);
  EXPECT_TRUE(b.received == data);
  EXPECT_TRUE(v1.received.startsWith("ICY 200 OK\r\n\r\n"));
  EXPECT_TRUE(v1.body() == data);
  EXPECT_TRUE(v2.received.startsWith("HTTP/1.1 200 OK\r\n"));
  EXPECT_TRUE(chunked == data);
  EXPECT_GE(server.bytesSent(), 4 * data.size());
  EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('\n')).toStdString();

  // A client that leaves is reported and counted out; the rest go on.
  QStringList left;
  QObject::connect(&server, &StreamServer::clientLeft, [&](const QString& peer) { left.append(peer); });
  a.socket.disconnectFromHost();
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 3; }));
  EXPECT_EQ(left.size(), 1);
  server.stop();
  EXPECT_TRUE(waitFor([&] { return b.closed && v1.closed && v2.closed; }));
  EXPECT_EQ(left.size(), 4);
}

TEST_F(StreamServerTest, StalledClientIsDroppedAndTheOthersLoseNothing) {
  start();
  Client fast(server.tcpPort());
  Client stalled(server.casterPort(), casterRequest(kUser + ':' + kPassword, false));
  // It reads its answer, then nothing more: a small buffer that nobody empties.
  stalled.socket.setReadBufferSize(1024);
  QObject::disconnect(&stalled.socket, &QTcpSocket::readyRead, nullptr, nullptr);
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 2; }));
  // Loopback's kernel buffers hold megabytes before the server's own backlog grows.
  const QByteArray data = noise(96 * 1024 * 1024, 11);
  const qsizetype fed = feed(data, {&fast}, [&] { return server.clientCount() < 2; });
  ASSERT_GT(fed, 0);
  ASSERT_LT(fed, data.size()) << "the stalled client was never dropped";
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("dropped"))) << messages.front().toStdString();
  EXPECT_EQ(server.clients(), QStringList{fast.socket.localAddress().toString() + QLatin1Char(':') +
                                          QString::number(fast.socket.localPort())});
  // The rest goes on to the remaining client.
  const QByteArray more = noise(1024 * 1024, 12);
  ASSERT_EQ(feed(more, {&fast}), more.size());
  const QByteArray all = data.left(fed) + more;
  ASSERT_TRUE(waitFor([&] { return fast.received.size() >= all.size(); }))
      << fast.received.size() << ' ' << all.size() << ' ' << messages.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(fast.received == all);
  // What the dropped client holds is the stream's beginning, unchanged.
  const QByteArray got = stalled.socket.readAll();
  EXPECT_TRUE(got.startsWith("ICY 200 OK\r\n\r\n"));
  EXPECT_TRUE(data.startsWith(got.mid(14)));
}

TEST_F(StreamServerTest, WrongCredentialsGet401AndNoData) {
  start();
  struct Case {
    const char* name;
    QByteArray request;
    QByteArray answer;
  } cases[] = {
      {"v1 wrong password", casterRequest(kUser + ":p w:x", false), NtripCasterProtocol::unauthorizedAnswer("M1", false)},
      {"v2 wrong user", casterRequest("x:" + kPassword, true), NtripCasterProtocol::unauthorizedAnswer("M1", true)},
      {"no credentials", "GET /M1 HTTP/1.0\r\n\r\n", NtripCasterProtocol::unauthorizedAnswer("M1", false)},
  };
  Client good(server.casterPort(), casterRequest(kUser + ':' + kPassword, false));
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == 1; }));
  const QByteArray data = noise(64 * 1024, 3);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    messages.clear();
    Client refused(server.casterPort(), c.request);
    // The stream flows while the refused client waits for its answer and after it.
    ASSERT_TRUE(waitFor([&] {
      server.onReceivedBytes(reinterpret_cast<const std::uint8_t*>(data.constData()), 1000);
      return refused.closed;
    }));
    EXPECT_EQ(refused.received, c.answer);
    EXPECT_EQ(server.clientCount(), 1);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.front().contains(QStringLiteral("refused")));
    EXPECT_FALSE(messages.front().contains(QString::fromUtf8(kPassword)));
  }
}

TEST_F(StreamServerTest, SourceTableNeedsNoCredentials) {
  start();
  Client table(server.casterPort(), "GET / HTTP/1.0\r\n\r\n");
  ASSERT_TRUE(waitFor([&] { return table.closed; }));
  EXPECT_EQ(table.received, NtripCasterProtocol::sourceTableAnswer(QStringLiteral("M1"), false));
  Client malformed(server.casterPort(), "HELLO\r\n\r\n");
  ASSERT_TRUE(waitFor([&] { return malformed.closed; }));
  EXPECT_TRUE(malformed.received.startsWith("HTTP/1.0 400"));
  EXPECT_EQ(server.clientCount(), 0);
}

TEST_F(StreamServerTest, AddressesOutsideTheAllowListAreRefused) {
  settings.allowList = {QStringLiteral("10.0.0.0/8")};
  start();
  Client raw(server.tcpPort());
  Client caster(server.casterPort(), casterRequest(kUser + ':' + kPassword, false));
  ASSERT_TRUE(waitFor([&] { return raw.closed && caster.closed; }));
  EXPECT_TRUE(raw.received.isEmpty());
  EXPECT_TRUE(caster.received.isEmpty());
  EXPECT_EQ(messages.size(), 2);
  EXPECT_EQ(server.clientCount(), 0);

  settings.allowList = {QStringLiteral("127.0.0.0/8")};
  start();
  Client allowed(server.tcpPort());
  EXPECT_TRUE(waitFor([&] { return server.clientCount() == 1; }));
}

TEST_F(StreamServerTest, HoldsABoundedNumberOfConnections) {
  start();
  std::vector<std::unique_ptr<Client>> held;
  for (std::size_t i = 0; i < StreamServer::kMaxClients; ++i)
    held.push_back(std::make_unique<Client>(i % 2 ? server.tcpPort() : server.casterPort()));  // half still silent
  ASSERT_TRUE(waitFor([&] { return server.clientCount() == static_cast<int>(StreamServer::kMaxClients / 2); }));
  Client extra(server.tcpPort());
  ASSERT_TRUE(waitFor([&] { return extra.closed; }));
  ASSERT_EQ(messages.size(), 1);
  EXPECT_TRUE(messages.front().contains(QStringLiteral("refused")));
  held.front().reset();  // one silent caster client goes: room for one more
  ASSERT_TRUE(waitFor([&] {
    Client next(server.tcpPort());
    return waitFor([&] { return server.clientCount() > static_cast<int>(StreamServer::kMaxClients / 2) || next.closed; }, 2000) &&
           !next.closed;
  }));
}

TEST_F(StreamServerTest, RefusesSettingsItCannotServe) {
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::LocalHost, 0));
  const struct {
    const char* name;
    std::function<void(StreamServerSettings&)> change;
  } cases[] = {
      {"nothing enabled", [](StreamServerSettings& s) { s.tcpEnabled = s.casterEnabled = false; }},
      {"no mount", [](StreamServerSettings& s) { s.mount = QStringLiteral("  "); }},
      {"no password", [](StreamServerSettings& s) { s.password.clear(); }},
      {"no user", [](StreamServerSettings& s) { s.user.clear(); }},
      {"colon in user", [](StreamServerSettings& s) { s.user = QStringLiteral("a:b"); }},
      {"bad allow-list", [](StreamServerSettings& s) { s.allowList = {QStringLiteral("nowhere")}; }},
      {"port taken", [&](StreamServerSettings& s) { s.casterPort = taken.serverPort(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StreamServerSettings s = settings;
    c.change(s);
    QString error;
    EXPECT_FALSE(server.start(s, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(server.isRunning());  // nothing left listening, the TCP port included
  }
}

// The frame core hands every received block to its stream listeners first, with or without a
// document to decode it.
TEST(StreamListeners, SeeEveryBlockAsReceived) {
  struct Tap : IReceivedStreamListener {
    QByteArray seen;
    void onReceivedBytes(const std::uint8_t* data, std::size_t length) override {
      seen.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    }
  } tap;
  MainFrameCore frame;
  frame.addStreamListener(&tap);
  frame.addStreamListener(&tap);  // once only
  const QByteArray block("\xaa\x44\x12 some bytes", 14);
  frame.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(block.constData()), static_cast<std::size_t>(block.size()));
  EXPECT_EQ(tap.seen, block);
  frame.removeStreamListener(&tap);
  frame.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(block.constData()), static_cast<std::size_t>(block.size()));
  EXPECT_EQ(tap.seen, block);
}

}  // namespace
