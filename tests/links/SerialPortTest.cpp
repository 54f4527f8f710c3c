#include <gtest/gtest.h>

#include <QByteArray>
#include <array>
#include <atomic>
#include <thread>

#include "LinkTestSupport.h"
#include "TestDoubles.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "links/CSerialPort.h"
#include "platform/IPrompt.h"
#include "terminal/CTermManager.h"

namespace {

class RecordingPrompt : public IPrompt {
 public:
  Answer ask(const QString& text, Buttons) override {
    texts.push_back(text);
    return answer;
  }
  std::vector<QString> texts;
  Answer answer = AnswerOk;
};

// A port on the slave side of a pty, collecting what it hands over.
class SerialPortOnPty : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    port.setArrivalHandler([this](CMyPort* p) {
      std::array<std::uint8_t, CMyPort::kRingSize> block;
      const std::size_t n = p->drain(block.data());
      received.append(reinterpret_cast<const char*>(block.data()), static_cast<qsizetype>(n));
    });
  }
  void openAndStart(char parity = 'N') {
    ASSERT_TRUE(port.open(pty.slavePath(), 115200, parity, 8, 1));
    ASSERT_TRUE(port.start());
  }
  bool sendToPeer(const QByteArray& bytes) {
    if (!port.write(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())))
      return false;
    QByteArray got;
    pumpUntil([&] {
      got += pty.read(5);
      return got.size() >= bytes.size();
    });
    return got == bytes;
  }

  PtyPair pty;
  StepClock clock;
  RecordingPrompt prompt;
  CSerialPort port{&clock, &prompt};
  QByteArray received;
};

TEST_F(SerialPortOnPty, BytesBothWays) {
  openAndStart();
  EXPECT_TRUE(port.isConnected());
  EXPECT_EQ(port.baud(), 115200);
  ASSERT_TRUE(pty.write("from the receiver\r\n"));
  EXPECT_TRUE(pumpUntil([&] { return received.size() >= 19; }));
  EXPECT_EQ(received, QByteArray("from the receiver\r\n"));
  EXPECT_TRUE(sendToPeer("log bestposb ontime 1\r\n"));
  // Modem lines the pseudo-terminal does not have raised no error box.
  EXPECT_TRUE(prompt.texts.empty());
  EXPECT_EQ(port.errorBoxCount(), 0);
}

TEST_F(SerialPortOnPty, EmptyWriteQueuesNothing) {
  openAndStart();
  EXPECT_TRUE(port.write(nullptr, 0));
  // The peer's next bytes are exactly the next write: the empty one put nothing before them.
  EXPECT_TRUE(sendToPeer("next"));
}

TEST_F(SerialPortOnPty, InputWaitingInTheDriverSurvivesAWrite) {
  openAndStart();
  const QByteArray incoming(300, 'r');
  ASSERT_TRUE(pty.write(incoming));
  ASSERT_TRUE(pty.waitUnreadAtSlave(incoming.size()));  // the bytes now wait in the driver, unread
  EXPECT_TRUE(sendToPeer("SI command"));
  EXPECT_TRUE(pumpUntil([&] { return received.size() >= incoming.size(); }));
  EXPECT_EQ(received, incoming);
}

// The baud search hands over what waits in the driver before it purges the port, so an answer
// that has arrived is never thrown away by the next try.
TEST_F(SerialPortOnPty, WaitingInputIsDeliveredBeforeAPurge) {
  openAndStart();
  ASSERT_TRUE(pty.write("KC answer"));
  ASSERT_TRUE(pty.waitUnreadAtSlave(9));  // in the driver, no event handled yet
  port.deliverWaiting();
  EXPECT_EQ(received, QByteArray("KC answer"));
  port.purge();
  // The next bytes from the peer follow the answer directly: it was not delivered twice.
  ASSERT_TRUE(pty.write("next"));
  EXPECT_TRUE(pumpUntil([&] { return received.size() >= 13; }));
  EXPECT_EQ(received, QByteArray("KC answernext"));
}

TEST_F(SerialPortOnPty, BaudChangesAreAccepted) {
  openAndStart();
  for (long rate : {2400L, 9600L, 38400L, 115200L, 460800L, 921600L}) {
    SCOPED_TRACE(rate);
    EXPECT_TRUE(port.setBaud(static_cast<qint32>(rate)));
    EXPECT_EQ(pty.slaveBaud(), rate);
  }
  EXPECT_TRUE(port.setBaud(250000));  // any rate
  EXPECT_EQ(port.baud(), 250000);
  EXPECT_TRUE(prompt.texts.empty());
  EXPECT_TRUE(sendToPeer("still talking"));
}

TEST_F(SerialPortOnPty, BreakSequenceRunsOnTheClock) {
  openAndStart();
  port.sendBreakSequence();
  EXPECT_EQ(clock.sleeps, (std::vector<int>{250, 1500, 250, 300}));
  EXPECT_TRUE(pty.read(20).isEmpty());  // the peer sees no bytes
  EXPECT_TRUE(sendToPeer("after break"));
}

TEST_F(SerialPortOnPty, RefusedSettingShowsOneBoxAndThePortStaysUsable) {
  openAndStart('E');  // a pseudo-terminal takes no parity
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_TRUE(prompt.texts[0].startsWith(QString("Warning: SetCommState() failed with this error:\n")));
  EXPECT_TRUE(prompt.texts[0].contains(pty.slavePath()));
  EXPECT_TRUE(port.isOpen());
  EXPECT_TRUE(sendToPeer("usable"));
  ASSERT_TRUE(pty.write("back"));
  EXPECT_TRUE(pumpUntil([&] { return received == "back"; }));
}

TEST(SerialPort, OpeningAMissingPortFailsWithoutABox) {
  RecordingPrompt prompt;
  StepClock clock;
  CSerialPort port(&clock, &prompt);
  EXPECT_FALSE(port.open("/dev/no-such-port-here"));
  EXPECT_FALSE(port.open(CSerialPort::comPortName(42)));
  EXPECT_FALSE(port.isConnected());
  EXPECT_FALSE(port.write(reinterpret_cast<const std::uint8_t*>("x"), 1));
  EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(SerialPortOnPty, PeerHangUpIsReportedOnceAsLost) {
  openAndStart();
  int lost = 0;
  port.setLostHandler([&] { ++lost; });
  pty.closeMaster();
  ASSERT_TRUE(pumpUntil([&] { return lost > 0; }));
  pumpFor(100);  // no second report
  EXPECT_EQ(lost, 1);
  EXPECT_FALSE(port.isOpen());
  EXPECT_FALSE(port.write(reinterpret_cast<const std::uint8_t*>("x"), 1));
  EXPECT_TRUE(prompt.texts.empty());
}

// Through the controller: connect, break, rate switch, and every byte into the frame's routing.
class SerialLinkInFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    doc.onNewDocument();
    links.setPort({AppSettings::PortChoice::Device, 0, pty.slavePath()});
    links.setConnectionType(MainFrameCore::SerialOrUsb);
  }
  void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  PtyPair pty;
  StepClock clock;
  RecordingPrompt prompt;
  MainFrameCore core{&clock, &prompt};
  CBrevantDisplayDoc doc{&core};
  FakeTimerFactory timers;
  LinkController links{&core, &timers};
};

TEST_F(SerialLinkInFrame, ConnectBreaksThenSwitchesToTheBaudIndex) {
  links.setBaudIndex(9);
  ASSERT_TRUE(links.connectLink());
  EXPECT_TRUE(links.isConnected());
  EXPECT_EQ(core.serialLink(), links.serialPort());
  EXPECT_EQ(clock.sleeps, (std::vector<int>{250, 1500, 250, 300, 50}));
  EXPECT_EQ(pty.slaveBaud(), 921600);
  EXPECT_EQ(core.linkSuffix(), " " + pty.slavePath());
  // A baud index outside the table becomes 9.
  links.closeLinks();
  links.setBaudIndex(12);
  ASSERT_TRUE(links.connectLink());
  EXPECT_EQ(links.baudIndex(), 9);
}

TEST_F(SerialLinkInFrame, MegabyteBurstArrivesCompleteAndInOrder) {
  links.setBaudIndex(9);
  QByteArray tapped;
  std::size_t largest = 0;
  links.setReceiveTap([&](const std::uint8_t* d, std::size_t n) {
    tapped.append(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n));
    largest = std::max(largest, n);
  });
  ASSERT_TRUE(links.connectLink());
  // Letters only, so no decoder takes a frame out of the stream.
  QByteArray burst(1 << 20, '\0');
  for (qsizetype i = 0; i < burst.size(); ++i) burst[i] = static_cast<char>('a' + (i * 7 + i / 26) % 26);
  std::thread peer([&] { pty.write(burst); });
  const bool complete = pumpUntil([&] { return tapped.size() >= burst.size(); }, 30000);
  peer.join();
  ASSERT_TRUE(complete) << tapped.size();
  EXPECT_EQ(tapped.size(), burst.size());
  EXPECT_TRUE(tapped == burst);
  EXPECT_LE(largest, CMyPort::kMaxDrain);
  // The blocks reached the routing: the terminal holds the end of the burst.
  QByteArray terminal;
  for (const auto& c : doc.termManager()->chunks())
    if (!c.sent) terminal += c.bytes;
  ASSERT_FALSE(terminal.isEmpty());
  EXPECT_TRUE(burst.endsWith(terminal));
}

TEST_F(SerialLinkInFrame, HangUpClosesTheLinkOnce) {
  int lost = 0;
  links.setLinkLostHandler([&] { ++lost; });
  ASSERT_TRUE(links.connectLink());
  pty.closeMaster();
  ASSERT_TRUE(pumpUntil([&] { return lost > 0; }));
  pumpFor(100);  // no second report
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(links.serialPort(), nullptr);
  EXPECT_EQ(core.serialLink(), nullptr);
  EXPECT_FALSE(links.isConnected());
  EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(SerialLinkInFrame, DisconnectWhileABlockIsBeingRoutedIsSafe) {
  int blocks = 0;
  links.setReceiveTap([&](const std::uint8_t*, std::size_t) {
    if (++blocks == 1) {
      EXPECT_TRUE(links.userDisconnect());  // the port delivering this block goes
    }
  });
  ASSERT_TRUE(links.connectLink());
  ASSERT_TRUE(pty.write(QByteArray(2000, 'z')));  // fits the pseudo-terminal's buffer
  ASSERT_TRUE(pumpUntil([&] { return blocks > 0; }));
  pumpFor(100);  // no block after the disconnect
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(blocks, 1);
  EXPECT_EQ(links.serialPort(), nullptr);
  EXPECT_FALSE(links.isConnected());
  // And the link can be opened again.
  ASSERT_TRUE(links.connectLink());
  EXPECT_TRUE(links.isConnected());
}

TEST_F(SerialLinkInFrame, MissingPortFailsQuietly) {
  links.setPort({AppSettings::PortChoice::Device, 0, "/dev/no-such-port-here"});
  EXPECT_FALSE(links.connectLink());
  EXPECT_EQ(links.serialPort(), nullptr);
  EXPECT_FALSE(links.isConnected());
  EXPECT_TRUE(prompt.texts.empty());
}

}  // namespace
