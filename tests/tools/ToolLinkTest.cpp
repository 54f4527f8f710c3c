// The tools' link opener against real peers, loopback TCP and (POSIX) a pseudo-terminal as the
// receiver's serial port: what the peer sends reaches the data handler whole, what the frame writes
// reaches the peer, the peer's close is told, the rate a serial device ends at (given, or the
// program's start with the break sequence that melvane-log uses), and a link that cannot be opened
// says why.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <functional>
#include <memory>

#if defined(__unix__) || defined(__APPLE__)
#define TOOL_LINK_PTY 1
#include "LinkTestSupport.h"
#endif

#include "core/MainFrameCore.h"
#include "ToolLink.h"
#include "ToolsTestSupport.h"

namespace {

// The frame core given the link writes a command; `peerRead` returns what the peer has read so far.
void expectFrameWritesReachPeer(const ToolLink& link, int connectionType, const std::function<QByteArray()>& peerRead) {
  MainFrameCore frame;
  link.attachTo(frame);
  EXPECT_EQ(frame.connectionType(), connectionType);
  const QByteArray command("SI\r\n");
  ASSERT_TRUE(frame.writeRaw(reinterpret_cast<const std::uint8_t*>(command.constData()), int(command.size())));
  // The links write from the event loop: keep it running while the peer reads.
  QByteArray atPeer;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        atPeer += peerRead();
        return atPeer.size() >= command.size();
      },
      10000));
  EXPECT_EQ(atPeer, command);
}

class ToolLinkTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureToolsTestApplication();
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    address.tcp = true;
    address.host = QStringLiteral("127.0.0.1");
    address.port = server.serverPort();
  }
  // Opens the link and takes the server's side of the connection.
  void open() {
    QString error;
    ASSERT_TRUE(link.open(address, 10000, &error)) << qPrintable(error);
    EXPECT_TRUE(error.isEmpty());
    EXPECT_TRUE(link.isUp());
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 10000));
    peer.reset(server.nextPendingConnection());
  }

  QTcpServer server;
  LinkAddress address;
  QByteArray received;
  ToolLink link{[this](const std::uint8_t* d, std::size_t n) {
    received.append(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n));
  }};
  std::unique_ptr<QTcpSocket> peer;
};

TEST_F(ToolLinkTcp, CarriesBothWaysAndTellsThePeersClose) {
  ASSERT_NO_FATAL_FAILURE(open());
  QByteArray sent(50000, '\0');  // more than one socket read
  for (int i = 0; i < sent.size(); ++i) sent[i] = static_cast<char>(i * 7 + i / 256);
  peer->write(sent);
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() >= sent.size(); }, 10000)) << received.size();
  EXPECT_EQ(received, sent);

  expectFrameWritesReachPeer(link, MainFrameCore::Tcp, [&] { return peer->readAll(); });

  int closed = 0;
  link.setClosedHandler([&closed] { ++closed; });
  peer->disconnectFromHost();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed > 0; }, 10000));
  EXPECT_FALSE(link.isUp());
  EXPECT_EQ(closed, 1);
}

// With reconnecting on, a peer that closes is connected to again (after the first wait of 1 s) and
// the frame the link was given writes over the new connection.
TEST_F(ToolLinkTcp, ReconnectsAfterThePeersCloseAndTheFrameWritesOverTheNewLink) {
  ASSERT_NO_FATAL_FAILURE(open());
  MainFrameCore frame;
  link.attachTo(frame);
  link.setReconnect(true);
  int restored = 0;
  QString text;
  link.setRestoredHandler([&restored] { ++restored; });
  link.setReconnectTextHandler([&text](const QString& t) { text = t; });
  peer->disconnectFromHost();
  ASSERT_TRUE(QTest::qWaitFor([&] { return link.isReconnecting(); }, 10000));
  EXPECT_EQ(text, "Reconnect in 1 s");
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 10000));
  std::unique_ptr<QTcpSocket> again(server.nextPendingConnection());
  ASSERT_TRUE(QTest::qWaitFor([&] { return restored == 1; }, 10000));
  EXPECT_TRUE(link.isUp());
  EXPECT_FALSE(link.isReconnecting());
  const QByteArray command("SI\r\n");
  ASSERT_TRUE(frame.writeRaw(reinterpret_cast<const std::uint8_t*>(command.constData()), int(command.size())));
  QByteArray atPeer;
  EXPECT_TRUE(QTest::qWaitFor([&] {
    atPeer += again->readAll();
    return atPeer.size() >= command.size();
  }, 10000));
  EXPECT_EQ(atPeer, command);
  again->write("back");
  ASSERT_TRUE(QTest::qWaitFor([&] { return received.endsWith("back"); }, 10000));
}

TEST_F(ToolLinkTcp, ARefusedConnectionNamesTheAddress) {
  const quint16 port = address.port;
  server.close();  // nobody listens there now
  QString error;
  EXPECT_FALSE(link.open(address, 10000, &error));
  EXPECT_EQ(error, QStringLiteral("cannot connect to 127.0.0.1:%1: connection refused").arg(port));
  EXPECT_FALSE(link.isUp());
}

TEST(ToolLinkSerial, ADeviceThatCannotBeOpenedIsNamed) {
  ensureToolsTestApplication();
  ToolLink link([](const std::uint8_t*, std::size_t) {});
  LinkAddress address;
  address.device = QStringLiteral("/no/such/serial-device");
  QString error;
  EXPECT_FALSE(link.open(address, 1000, &error));
  EXPECT_EQ(error, QStringLiteral("cannot open /no/such/serial-device"));
  EXPECT_FALSE(link.isUp());
}

#ifdef TOOL_LINK_PTY
struct Start {
  const char* text;
  ToolLink::SerialStart start;
  long rate;
};

class ToolLinkPty : public ::testing::TestWithParam<Start> {};

TEST_P(ToolLinkPty, EndsAtItsRateAndCarriesBothWays) {
  ensureToolsTestApplication();
  PtyPair pty;
  ASSERT_TRUE(pty.ok());
  LinkAddress address;
  QString error;
  ASSERT_TRUE(LinkAddress::parse(pty.slavePath() + QString::fromLatin1(GetParam().text), &address, &error, 921600))
      << qPrintable(error);
  QByteArray received;
  ToolLink link([&received](const std::uint8_t* d, std::size_t n) {
    received.append(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n));
  });
  ASSERT_TRUE(link.open(address, 1000, &error, GetParam().start)) << qPrintable(error);
  EXPECT_TRUE(link.isUp());
  EXPECT_EQ(pty.slaveBaud(), GetParam().rate);

  const QByteArray answer("$GPGGA,fix*00\r\n");
  ASSERT_TRUE(pty.write(answer));
  ASSERT_TRUE(pumpUntil([&] { return received.size() >= answer.size(); }, 10000));
  EXPECT_EQ(received, answer);

  expectFrameWritesReachPeer(link, MainFrameCore::SerialOrUsb, [&pty] { return pty.read(10); });

  int closed = 0;
  link.setClosedHandler([&closed] { ++closed; });
  pty.closeMaster();
  EXPECT_TRUE(pumpUntil([&] { return closed > 0; }, 10000));
}

INSTANTIATE_TEST_SUITE_P(Starts, ToolLinkPty,
                         ::testing::Values(Start{"@9600", ToolLink::SerialStart::AtRate, 9600},
                                           Start{"", ToolLink::SerialStart::AtRate, 921600},  // the caller's default
                                           Start{"@230400", ToolLink::SerialStart::BreakThenRate, 230400},
                                           Start{"", ToolLink::SerialStart::BreakThenRate, 921600}));
#endif

}  // namespace
