#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "FrameHelpers.h"
#include "LinkTestSupport.h"
#include "TestDoubles.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "links/CSerialSocket.h"
#include "platform/IPrompt.h"
#include "terminal/CTermManager.h"

namespace {

// A port on 127.0.0.1 that nobody listens on.
quint16 closedPort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  const quint16 port = probe.serverPort();
  probe.close();
  return port;
}

TEST(TcpSocket, RefusedConnectReportsANonZeroCode) {
  CSerialSocket socket;
  std::vector<int> codes;
  socket.setConnectHandler([&](int code) { codes.push_back(code); });
  socket.connectToHost("127.0.0.1", closedPort());
  ASSERT_TRUE(pumpUntil([&] { return !codes.empty(); }));
  pumpFor(50);
  ASSERT_EQ(codes.size(), 1u);
  EXPECT_EQ(codes[0], CSerialSocket::errorCode(QAbstractSocket::ConnectionRefusedError));
  EXPECT_NE(codes[0], 0);
  EXPECT_TRUE(socket.connectedFlag());  // set before the owner is told, also on failure
  EXPECT_FALSE(socket.isConnected());
  EXPECT_FALSE(socket.write(reinterpret_cast<const std::uint8_t*>("x"), 1));
}

class TcpLink : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost, 0));
    QObject::connect(&server, &QTcpServer::newConnection, [this] { peer = server.nextPendingConnection(); });
    doc.onNewDocument();
    links.setConnectionType(MainFrameCore::Tcp);
    links.setTcpAddress("127.0.0.1", server.serverPort());
    links.setTcpConnectResultHandler([this](int code) { results.push_back(code); });
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  QByteArray receivedByTerminal() const {
    QByteArray all;
    for (const auto& c : doc.termManager()->chunks())
      if (!c.sent) all += c.bytes;
    return all;
  }

  QTcpServer server;
  QTcpSocket* peer = nullptr;
  StepClock clock;
  MainFrameCore core{&clock};
  CBrevantDisplayDoc doc{&core};
  FakeTimerFactory timers;
  LinkController links{&core, &timers};
  std::vector<int> results;
};

TEST_F(TcpLink, ConnectsRoutesDataBothWaysAndReportsClose) {
  ASSERT_TRUE(links.userConnect(false));
  EXPECT_FALSE(links.isConnected());  // connecting
  EXPECT_FALSE(links.connectLink());  // the socket exists already
  ASSERT_TRUE(pumpUntil([&] { return !results.empty() && peer; }));
  EXPECT_EQ(results, std::vector<int>{0});
  EXPECT_TRUE(links.isConnected());
  EXPECT_EQ(core.tcpLink(), links.tcpSocket());
  EXPECT_EQ(core.linkSuffix(), QString(" TCP127.0.0.1:%1").arg(server.serverPort()));

  // Receiver to program: into the routing.
  QByteArray data(20000, 'q');
  peer->write(data);
  ASSERT_TRUE(pumpUntil([&] { return receivedByTerminal().size() >= data.size(); }));
  EXPECT_EQ(receivedByTerminal(), data);
  for (const auto& c : doc.termManager()->chunks()) EXPECT_LE(c.bytes.size(), CSerialSocket::kReadBlock);

  // Program to receiver: a command frame.
  ASSERT_TRUE(core.sendCommand("SI"));
  QByteArray got;
  ASSERT_TRUE(pumpUntil([&] {
    got += peer->readAll();
    return got.size() >= 9;
  }));
  EXPECT_EQ(got, testframes::frame("SI", 0x18, {}));

  // With reconnecting turned off, the receiver closes: told, the flag clears, the link object stays
  // until the user disconnects (LinkHealingTest has the reconnects).
  links.setReconnectEnabled(false);
  int closed = 0;
  links.setTcpClosedHandler([&] { ++closed; });
  peer->close();
  ASSERT_TRUE(pumpUntil([&] { return closed > 0; }));
  EXPECT_EQ(closed, 1);
  EXPECT_NE(links.tcpSocket(), nullptr);
  EXPECT_FALSE(links.isConnected());
  EXPECT_FALSE(links.tcpSocket()->connectedFlag());
  EXPECT_TRUE(links.userDisconnect());
  EXPECT_EQ(links.tcpSocket(), nullptr);
  EXPECT_EQ(core.tcpLink(), nullptr);
}

TEST_F(TcpLink, RefusedConnectDeliversTheCodeAndDisconnects) {
  server.close();
  links.setTcpAddress("127.0.0.1", closedPort());
  ASSERT_TRUE(links.userConnect(false));  // the attempt started
  ASSERT_TRUE(pumpUntil([&] { return !results.empty(); }));
  EXPECT_EQ(results, std::vector<int>{CSerialSocket::errorCode(QAbstractSocket::ConnectionRefusedError)});
  // The user disconnect ran after the frame was told.
  EXPECT_EQ(links.tcpSocket(), nullptr);
  EXPECT_EQ(core.tcpLink(), nullptr);
  EXPECT_FALSE(links.identityTimer()->isActive());
  EXPECT_EQ(core.deviceText(), QString("Unkown receiver"));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  pumpFor(50);
  EXPECT_EQ(results.size(), 1u);
}

}  // namespace
