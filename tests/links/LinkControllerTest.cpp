#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "../corrections/FakeCaster.h"
#include "../corrections/RelayFixture.h"
#include "FrameHelpers.h"
#include "IDocumentView.h"
#include "LinkTestSupport.h"
#include "TestDoubles.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "corrections/CorrectionRelay.h"
#include "links/BaudRateSearch.h"
#include "links/CSerialPort.h"
#include "platform/IPrompt.h"

using testframes::frame;

namespace {

class AnsweringPrompt : public IPrompt {
 public:
  Answer ask(const QString& text, Buttons) override {
    asked.push_back(text);
    return answer;
  }
  std::vector<QString> asked;
  Answer answer = AnswerOk;
};

// The receiver's side of the pty: reads command frames, answers at one rate only.
class PtyReceiver {
 public:
  explicit PtyReceiver(PtyPair& pty) : m_pty(pty) {}
  // Waits (pumping the program's events) until a frame with this code arrived; returns the count.
  int waitFor(const char* code, int frames, int timeoutMs = 3000) {
    pumpUntil([&] {
      m_seen += m_pty.read(2);
      return count(code) >= frames;
    }, timeoutMs);
    return count(code);
  }
  int count(const char* code) const { return static_cast<int>(m_seen.count(QByteArray("$$") + code)); }
  void answer(const QByteArray& f) { m_pty.write(f); }
  QByteArray seen() const { return m_seen; }

 private:
  PtyPair& m_pty;
  QByteArray m_seen;
};

class Controller : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pty.ok());
    doc.onNewDocument();
    links.setConnectionType(MainFrameCore::SerialOrUsb);
    links.setPort({AppSettings::PortChoice::Device, 0, pty.slavePath()});
  }
  void TearDown() override {
    links.closeLinks();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  FakeTimer* identity() { return fake(links.identityTimer()); }

  PtyPair pty;
  PtyReceiver receiver{pty};
  StepClock clock;
  AnsweringPrompt prompt;
  MainFrameCore core{&clock, &prompt};
  CBrevantDisplayDoc doc{&core};
  FakeTimerFactory timers;
  LinkController links{&core, &timers};
};

TEST_F(Controller, ThreeIdentityPollsWithoutAnAnswer) {
  ASSERT_TRUE(links.userConnect(false));
  EXPECT_TRUE(identity()->isActive());
  EXPECT_EQ(identity()->periodMs(), 2000);
  for (int i = 0; i < 6; ++i) identity()->tick();
  EXPECT_FALSE(identity()->isActive());
  EXPECT_EQ(links.identityPollCount(), 3);
  EXPECT_EQ(receiver.waitFor("SI", 3), 3);
  pumpFor(50);
  receiver.waitFor("SI", 4, 100);
  EXPECT_EQ(receiver.count("SI"), 3);
  EXPECT_EQ(receiver.seen(), frame("SI", 0x18, {}).repeated(3));
  // Every send waited its 50 ms on the clock (after the break sequence and the rate switch).
  EXPECT_EQ(clock.sleeps, (std::vector<int>{250, 1500, 250, 300, 50, 50, 50, 50}));
  // A new connect polls again.
  links.closeLinks();
  ASSERT_TRUE(links.userConnect(false));
  EXPECT_TRUE(identity()->isActive());
  EXPECT_EQ(links.identityPollCount(), 0);
}

TEST_F(Controller, IdentityPollStopsOnceTheReceiverIsKnown) {
  ASSERT_TRUE(links.userConnect(false));
  identity()->tick();
  ASSERT_EQ(receiver.waitFor("SI", 1), 1);
  receiver.answer(frame("SI", 0x01, "Q5 1 x"));
  ASSERT_TRUE(pumpUntil([&] { return !links.identityUnknown(); }));
  EXPECT_TRUE(core.deviceText().endsWith(" " + pty.slavePath()));
  identity()->tick();
  EXPECT_FALSE(identity()->isActive());
  pumpFor(50);
  receiver.waitFor("SI", 2, 100);
  EXPECT_EQ(receiver.count("SI"), 1);
}

// OK in the link setup dialog resets the device text, so a receiver now reached through the link
// is asked for its identity again; the menu's connect leaves the text alone.
TEST_F(Controller, SetupOkForgetsTheReceiversIdentity) {
  core.setDeviceText(QStringLiteral("Q5-000001 COM3"));
  ASSERT_TRUE(links.userConnect(true));
  EXPECT_EQ(core.deviceText(), QStringLiteral("Q5-000001 COM3"));
  links.closeLinks();
  ASSERT_TRUE(links.userConnect(false));
  EXPECT_EQ(core.deviceText(), QString::fromUtf8("未知设备"));
  EXPECT_TRUE(links.identityUnknown());
  identity()->tick();
  EXPECT_EQ(receiver.waitFor("SI", 1), 1);
}

TEST_F(Controller, AutoRefreshSendsStatusIdentityAndFileListFromTheMenuOnly) {
  int cleared = 0;
  links.setClearFileListHandler([&] { ++cleared; });
  links.setAutoRefresh(1);
  ASSERT_TRUE(links.userConnect(false));
  EXPECT_EQ(cleared, 1);
  receiver.waitFor("ST", 1, 100);
  EXPECT_TRUE(receiver.seen().isEmpty());
  links.closeLinks();
  ASSERT_TRUE(links.userConnect(true));
  EXPECT_EQ(cleared, 3);
  receiver.waitFor("FM", 1);
  EXPECT_EQ(receiver.seen(), frame("ST", 0x18, QByteArray(1, '\0')) + frame("SI", 0x18, {}) + frame("FM", 0x18, {}));
}

TEST_F(Controller, DisconnectCancelledWhileLoggingLeavesEverythingAsItWas) {
  bool logging = true;
  int correctionStops = 0;
  links.setLoggingActiveQuery([&] { return logging; });
  links.setStopCorrectionHandler([&] { ++correctionStops; });
  ASSERT_TRUE(links.userConnect(false));
  prompt.answer = IPrompt::AnswerCancel;
  EXPECT_FALSE(links.userDisconnect());
  ASSERT_EQ(prompt.asked.size(), 1u);
  EXPECT_EQ(prompt.asked[0], QString("Close connection disregarding raw data logging?"));
  EXPECT_TRUE(links.isConnected());
  EXPECT_TRUE(identity()->isActive());
  EXPECT_EQ(correctionStops, 0);

  prompt.answer = IPrompt::AnswerOk;
  EXPECT_TRUE(links.userDisconnect());
  EXPECT_FALSE(links.isConnected());
  EXPECT_FALSE(identity()->isActive());
  EXPECT_EQ(correctionStops, 1);
  EXPECT_EQ(core.deviceText(), QString("Unkown receiver"));
  EXPECT_TRUE(links.identityUnknown());
  EXPECT_EQ(core.serialLink(), nullptr);
}

// Runs the search against a receiver that answers "KC" only at one rate; returns the rates at
// which it saw the command. With lateFirst its first answer is held back until the search has
// already moved on to the next rate (a loaded machine or a slow receiver).
std::vector<long> runSearch(BaudRateSearch& search, PtyPair& pty, PtyReceiver& receiver, MainFrameCore& core,
                            long answerRate, bool lateFirst = false) {
  std::vector<long> rates;
  bool held = false;
  auto answer = [&] {
    receiver.answer(frame("KC", 0x01, QByteArray(1, '\xAA')));
    pumpUntil([&] { return core.baudDetectResult() == 1; });
  };
  search.start();
  for (int i = 0; i < 30 && search.running(); ++i) {
    fake(search.timer())->tick();
    if (!search.running()) break;
    // A confirmation may wait a period without sending.
    if (receiver.waitFor("KC", static_cast<int>(rates.size()) + 1) <= static_cast<int>(rates.size())) continue;
    rates.push_back(pty.slaveBaud());
    if (held) {
      held = false;
      answer();
    }
    if (rates.back() == answerRate) {
      if (lateFirst) {
        lateFirst = false;
        held = true;
      } else {
        answer();
      }
    }
  }
  return rates;
}

TEST_F(Controller, BaudSearchFindsTheReceiversRateWrappingAfter921600) {
  links.setBaudIndex(6);
  ASSERT_TRUE(links.userConnect(false));
  EXPECT_EQ(pty.slaveBaud(), 115200);
  core.setBaudDetectResult(1);  // left from an earlier search: must not end this one
  BaudRateSearch search(&links);
  std::vector<int> indices;
  int finished = -1;
  search.setIndexChangedHandler([&](int i) { indices.push_back(i); });
  search.setFinishedHandler([&](bool found) { finished = found; });
  const auto rates = runSearch(search, pty, receiver, core, 38400);
  EXPECT_EQ(fake(search.timer())->periodMs(), 500);
  // The answer at 38400 is confirmed by asking that rate once more.
  EXPECT_EQ(rates, (std::vector<long>{115200, 230400, 460800, 921600, 2400, 4800, 9600, 19200, 38400, 38400}));
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(search.running());
  // The setting and the combo name the rate the receiver answered at.
  EXPECT_EQ(links.baudIndex(), 4);
  ASSERT_FALSE(indices.empty());
  EXPECT_EQ(indices.back(), 4);
  EXPECT_NE(links.serialPort(), nullptr);
  EXPECT_EQ(pty.slaveBaud(), 38400);
}

TEST_F(Controller, BaudSearchCreditsALateAnswerToTheRateThatWasAsked) {
  links.setBaudIndex(2);
  ASSERT_TRUE(links.userConnect(false));
  BaudRateSearch search(&links);
  int finished = -1;
  search.setFinishedHandler([&](bool found) { finished = found; });
  const auto rates = runSearch(search, pty, receiver, core, 38400, true);
  // The late answer arrives while 57600 is being asked: 57600 is asked again and stays silent,
  // then 38400 is asked again and answers.
  EXPECT_EQ(rates, (std::vector<long>{9600, 19200, 38400, 57600, 57600, 38400}));
  EXPECT_EQ(finished, 1);
  EXPECT_EQ(links.baudIndex(), 4);
  EXPECT_EQ(pty.slaveBaud(), 38400);
}

TEST_F(Controller, BaudSearchGivesUpAfterElevenTries) {
  links.setBaudIndex(5);
  ASSERT_TRUE(links.userConnect(false));
  BaudRateSearch search(&links);
  int finished = -1;
  search.setFinishedHandler([&](bool found) { finished = found; });
  const auto rates = runSearch(search, pty, receiver, core, 0);
  // The eleventh try closes the port in the same tick, so the receiver sees ten of them.
  EXPECT_EQ(search.tries(), 11);
  ASSERT_EQ(rates.size(), 10u);
  EXPECT_EQ(rates.front(), 57600);
  EXPECT_EQ(rates[4], 921600);
  EXPECT_EQ(rates[5], 2400);
  EXPECT_EQ(rates[9], 38400);
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(core.baudDetectResult(), -1);
  EXPECT_EQ(links.serialPort(), nullptr);
  EXPECT_EQ(core.serialLink(), nullptr);
}

TEST_F(Controller, BaudSearchWithoutALinkStopsAtOnce) {
  BaudRateSearch search(&links);
  int finished = -1;
  search.setFinishedHandler([&](bool found) { finished = found; });
  search.start();
  fake(search.timer())->tick();
  EXPECT_EQ(finished, 0);
  EXPECT_FALSE(search.running());
}

TEST_F(Controller, LinkSetupApplyStoresTheChoice) {
  QTemporaryDir dir;
  AppSettings::Scope scope;
  scope.filePath = dir.filePath("s.ini");
  AppSettings settings(scope);
  LinkController::LinkSetupChoice choice;
  choice.connectionType = 0;
  choice.portText = "COM12 - USB Serial Port";
  choice.baudIndex = 6;
  links.applyLinkSetup(choice, settings);
  EXPECT_EQ(links.port().comNumber, 12);
  EXPECT_EQ(core.comNumber(), 12);
  EXPECT_EQ(links.baudIndex(), 6);
  EXPECT_EQ(settings.portText(), choice.portText);
  EXPECT_EQ(settings.readString(AppSettings::kBaudRateOfMonitor), QString("115200"));
  EXPECT_EQ(settings.connectionType(), 0);

  choice.connectionType = 1;
  choice.tcpHost = "192.168.1.5";
  choice.tcpPort = 5018;
  links.applyLinkSetup(choice, settings);
  EXPECT_EQ(core.connectionType(), 1);
  EXPECT_EQ(settings.tcpHost(), choice.tcpHost);
  EXPECT_EQ(settings.tcpPort(), 5018);
  EXPECT_EQ(settings.connectionType(), 1);

  choice.connectionType = 3;
  choice.replayPath = "/data/x.cnb";
  choice.replaySpeed = 20;
  links.applyLinkSetup(choice, settings);
  EXPECT_EQ(links.replaySpeed(), 20);
  EXPECT_EQ(settings.connectionType(), 3);
  EXPECT_EQ(settings.tcpHost(), choice.tcpHost);  // replay is kept in the frame only

  // Loading the settings back gives the same frame state; an unknown type is serial.
  settings.setConnectionType(2);
  links.loadSettings(settings);
  EXPECT_EQ(core.connectionType(), 0);
  EXPECT_EQ(links.port().comNumber, 12);
  EXPECT_EQ(links.baudIndex(), 6);
  EXPECT_EQ(links.replaySpeed(), 4);
}

// Timers 9 and 10 run the correction relay: corrections from a caster reach the receiver's serial
// port (the pty), timer 9 shows their rate and reconnects a quiet caster stream after twenty
// ticks, timer 10 uploads the GGA buffer, and the user disconnect pauses the relay.
TEST_F(Controller, TimersNineAndTenRunTheCorrectionRelay) {
  // A connect from outside the menu sends nothing: every byte the receiver gets below is the relay's.
  ASSERT_TRUE(links.userConnect(false));
  FakeCaster caster;
  AnsweringChooser chooser;
  CorrectionRelay* relay = links.correctionRelay();
  ASSERT_NE(relay, nullptr);
  relay->setSourceTableChooser(&chooser);
  std::vector<QString> rates;
  links.correctionWatch().setRateTextHandler([&](const QString& t) { rates.push_back(t); });
  CorrectionSourceSettings s;
  s.host = "127.0.0.1";
  s.port = caster.port();
  s.ntrip = true;
  s.sendGga = true;
  relay->connectSource(s);
  FakeTimer* timer9 = fake(links.correctionRateTimer());
  FakeTimer* timer10 = fake(links.ggaUploadTimer());
  EXPECT_TRUE(timer9->isActive());
  EXPECT_EQ(timer9->periodMs(), 1000);
  ASSERT_TRUE(pumpUntil([&] { return relay->isStreaming(); }));
  EXPECT_TRUE(timer10->isActive());
  EXPECT_EQ(timer10->periodMs(), 5000);

  QByteArray block(4000, '\0');
  for (int i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  caster.send(block);
  QByteArray atReceiver;
  const QByteArray expected = CorrectionRelay::ntripModeCommand() + CorrectionRelay::autoModeCommand() + block;
  pumpUntil([&] {
    atReceiver += pty.read(5);
    return atReceiver.size() >= expected.size();
  });
  EXPECT_EQ(atReceiver, expected);
  timer9->tick();
  EXPECT_EQ(rates.back(), "Diff 4000 B/S");

  const QByteArray gga = "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76";
  core.ggaUploadBuffer().onSentence(gga.constData(), static_cast<std::size_t>(gga.size()));
  timer10->tick();
  ASSERT_TRUE(pumpUntil([&] { return caster.requests.back().endsWith(gga); }));

  // The rate tick above was the first quiet second of twenty.
  for (int i = 0; i < 18; ++i) timer9->tick();
  pumpFor(20);
  EXPECT_EQ(caster.connections, 2);
  timer9->tick();
  EXPECT_EQ(rates.back(), "Reconnect ...");
  ASSERT_TRUE(pumpUntil([&] { return caster.connections == 3 && relay->isStreaming(); }));

  // The user disconnect closes the source and leaves the relay waiting for the receiver link.
  ASSERT_TRUE(links.userDisconnect());
  EXPECT_TRUE(relay->waitingForReceiver());
  EXPECT_FALSE(relay->hasSocket());
  EXPECT_FALSE(timer10->isActive());
  const int connections = caster.connections;
  for (int i = 0; i < 30; ++i) timer9->tick();
  pumpFor(50);
  EXPECT_EQ(caster.connections, connections);
}

}  // namespace

namespace {

// Timer 9 through the controller: rate pane every tick, and with the reconnect flag set twenty
// ticks without correction data reconnect the source exactly once.
TEST_F(Controller, TwentyTimer9TicksWithoutDataGiveExactlyOneReconnect) {
  CorrectionRateWatch& watch = links.correctionWatch();
  bool sourceConnected = true;
  int reconnects = 0;
  std::vector<QString> rates;
  watch.setSourceConnectedQuery([&] { return sourceConnected; });
  watch.setRateTextHandler([&](const QString& t) { rates.push_back(t); });
  watch.setReconnectHandler([&] { ++reconnects; });
  links.correctionRateTimer()->start(LinkController::kCorrectionRatePeriodMs);
  FakeTimer* timer9 = fake(links.correctionRateTimer());

  // Without the flag nothing reconnects, however long it stays quiet.
  for (int i = 0; i < 25; ++i) timer9->tick();
  EXPECT_EQ(reconnects, 0);

  watch.setReconnectEnabled(true);
  watch.addCorrectionBytes(300);
  timer9->tick();
  EXPECT_EQ(rates.back(), QStringLiteral("Diff 300 B/S"));
  EXPECT_EQ(watch.byteCount(), 0u);
  // Data on tick 19 restarts the count: no reconnect yet.
  for (int i = 0; i < 17; ++i) timer9->tick();
  watch.addCorrectionBytes(1);
  for (int i = 0; i < 19; ++i) timer9->tick();
  EXPECT_EQ(reconnects, 0);
  EXPECT_EQ(watch.tickCount(), 19);
  timer9->tick();  // the twentieth quiet tick
  EXPECT_EQ(reconnects, 1);
  EXPECT_EQ(rates.back(), QStringLiteral("Reconnect ..."));
  EXPECT_EQ(watch.tickCount(), 0);
  for (int i = 0; i < 19; ++i) timer9->tick();
  EXPECT_EQ(reconnects, 1);

  sourceConnected = false;
  watch.setReconnectEnabled(false);
  timer9->tick();
  EXPECT_EQ(rates.back(), QStringLiteral("Diff 0 B/S"));
}

}  // namespace
