// The tools' link opener against a real peer on loopback TCP: what the peer sends reaches the data
// handler whole, what the frame writes reaches the peer, the peer's close is told, and a link that
// cannot be opened says why.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <memory>

#include "MainFrameCore.h"
#include "ToolLink.h"

namespace {

void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_tools";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

class ToolLinkTcp : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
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

  MainFrameCore frame;
  link.attachTo(frame);
  EXPECT_EQ(frame.connectionType(), MainFrameCore::Tcp);
  const QByteArray command("SI\r\n");
  ASSERT_TRUE(frame.writeRaw(reinterpret_cast<const std::uint8_t*>(command.constData()), int(command.size())));
  QByteArray atPeer;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        atPeer += peer->readAll();
        return atPeer.size() >= command.size();
      },
      10000));
  EXPECT_EQ(atPeer, command);

  int closed = 0;
  link.setClosedHandler([&closed] { ++closed; });
  peer->disconnectFromHost();
  ASSERT_TRUE(QTest::qWaitFor([&] { return closed > 0; }, 10000));
  EXPECT_FALSE(link.isUp());
  EXPECT_EQ(closed, 1);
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
  ensureApplication();
  ToolLink link([](const std::uint8_t*, std::size_t) {});
  LinkAddress address;
  address.device = QStringLiteral("/no/such/serial-device");
  QString error;
  EXPECT_FALSE(link.open(address, 1000, &error));
  EXPECT_EQ(error, QStringLiteral("cannot open /no/such/serial-device"));
  EXPECT_FALSE(link.isUp());
}

}  // namespace
