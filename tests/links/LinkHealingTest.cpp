// A receiver link that drops on its own is opened again with back-off, and what rides on it goes
// on: the receiver (melvane-sim, over TCP and over a pseudo-terminal) is killed and started again
// while the correction relay streams from RTKLIB's str2str as the caster. The simulator's capture
// of each run shows exactly what reached the receiver: the port mode commands and one unbroken
// piece of the caster's stream, never a byte twice or out of order.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "../corrections/RelayFixture.h"
#include "../corrections/Str2strCaster.h"
#include "LinkTestSupport.h"
#include "SimReceiver.h"
#include "TestDoubles.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "corrections/CorrectionRelay.h"
#include "memory/CDownloadManager.h"
#include "memory/LocalLogger.h"
#include "memory/RawFileBanner.h"

namespace {

// The receiver of every run: the same memory files (start time and seed), silent until asked.
const QStringList kReceiver = {"--no-default-logs", "--baud", "921600", "--start", "2026-12-12 12:00:00", "--seed", "3"};

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Healing : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    doc.onNewDocument();
    ASSERT_TRUE(sim.start());
    if (pty()) {
      links.setConnectionType(MainFrameCore::SerialOrUsb);
      links.setPort({AppSettings::PortChoice::Device, 0, sim.ptyPath()});
    } else {
      links.setConnectionType(MainFrameCore::Tcp);
      links.setTcpAddress(QStringLiteral("127.0.0.1"), sim.tcpPort());
    }
    links.setLinkRestoredHandler([this] { ++restored; });
    ASSERT_TRUE(links.userConnect(false));
    ASSERT_TRUE(pumpUntil([&] { return links.isConnected(); }));
  }
  void TearDown() override {
    links.closeLinks();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  bool pty() const { return GetParam(); }
  FakeTimer* healTimer() { return fake(links.reconnector().tickTimer()); }
  // The wait shown in the status pane passes, and the attempt is made.
  void waitOut() {
    clock.now += links.reconnector().secondsLeft() * 1000;
    healTimer()->tick();
  }

  QTemporaryDir dir;
  SimReceiver sim{dir.path(), kReceiver, pty() ? dir.filePath(QStringLiteral("ttyRECV")) : QString()};
  StepClock clock;
  RecordingPrompt prompt;
  MainFrameCore core{&clock, &prompt};
  CBrevantDisplayDoc doc{&core};
  FakeTimerFactory timers;
  LinkController links{&core, &timers};
  int restored = 0;
};

TEST_P(Healing, BackOffDoublesWhileTheReceiverIsAwayAndDisconnectEndsTheWait) {
  sim.kill();
  ASSERT_TRUE(pumpUntil([&] { return links.isReconnecting(); }));
  EXPECT_FALSE(links.isConnected());
  EXPECT_EQ(core.statusText(), "Reconnect in 1 s");
  // Nobody answers: 1, 2, 4 ... 64, 64 s.
  for (int wait : {1, 2, 4, 8, 16, 32, 64, 64}) {
    SCOPED_TRACE(wait);
    EXPECT_EQ(links.reconnector().secondsLeft(), wait);
    if (wait > 1) {
      clock.now += 1000;
      healTimer()->tick();
      EXPECT_EQ(core.statusText(), QStringLiteral("Reconnect in %1 s").arg(wait - 1));
    }
    waitOut();
    ASSERT_TRUE(pumpUntil([&] { return links.reconnector().isWaiting(); }));
  }
  EXPECT_EQ(restored, 0);
  ASSERT_TRUE(links.userDisconnect());
  EXPECT_FALSE(links.isReconnecting());
  EXPECT_FALSE(healTimer()->isActive());
  EXPECT_TRUE(core.statusText().isEmpty());
  // Back again, the receiver is not connected by itself after the operator's Disconnect.
  ASSERT_TRUE(sim.start());
  healTimer()->tick();
  pumpFor(200);
  EXPECT_FALSE(links.isConnected());
}

TEST_P(Healing, TheLinkComesBackAndTheBackOffStartsAgainOnceDataFlowed) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    sim.kill();
    ASSERT_TRUE(pumpUntil([&] { return links.reconnector().isWaiting(); }));
    // Data flowed on every link before the drop: always the first wait.
    EXPECT_EQ(links.reconnector().secondsLeft(), 1);
    ASSERT_TRUE(sim.start());
    waitOut();
    ASSERT_TRUE(pumpUntil([&] { return links.isConnected() && !links.isReconnecting(); }));
    EXPECT_EQ(restored, round + 1);
    EXPECT_TRUE(core.statusText().isEmpty());
    // The receiver answers over the new link.
    const std::uint64_t before = links.routeTiming().bytes;
    core.sendCommand("SI", 0);
    ASSERT_TRUE(pumpUntil([&] { return links.routeTiming().bytes > before; }));
  }
}

TEST_P(Healing, TurnedOffTheLinkStaysDown) {
  links.setReconnectEnabled(false);
  sim.kill();
  ASSERT_TRUE(pumpUntil([&] { return !links.isConnected(); }));
  pumpFor(100);
  EXPECT_FALSE(links.isReconnecting());
  EXPECT_FALSE(healTimer()->isActive());
}

// The relay resumes once the receiver is back: each run of the receiver gets the port mode
// commands and then an unbroken piece of the caster's stream; what the caster sent while the
// receiver was away reaches nobody (stale corrections are of no use).
TEST_P(Healing, TheRelayGoesOnWithNoByteTwiceOrOutOfOrder) {
  if (QStandardPaths::findExecutable(QStringLiteral("str2str")).isEmpty()) GTEST_SKIP() << "str2str missing";
  const QByteArray stream = str2str::recording();
  ASSERT_GT(stream.size(), 50000);
  str2str::Str2str caster(true);
  ASSERT_TRUE(caster.started());
  AnsweringChooser chooser;
  chooser.login = {QStringLiteral("GLO1"), QStringLiteral("usr"), QStringLiteral("pwd")};
  CorrectionRelay* relay = links.correctionRelay();
  relay->setSourceTableChooser(&chooser);
  CorrectionSourceSettings s;
  s.host = QStringLiteral("127.0.0.1");
  s.port = caster.port();
  s.ntrip = true;
  relay->connectSource(s);
  ASSERT_TRUE(pumpUntil([&] { return relay->isStreaming(); }));
  EXPECT_EQ(relay->state(), CorrectionRelay::State::Streaming);

  const QByteArray head = CorrectionRelay::ntripModeCommand() + CorrectionRelay::autoModeCommand();
  const QByteArray first = stream.left(20000), away = stream.mid(20000, 10000), second = stream.mid(30000, 25000);
  ASSERT_TRUE(caster.feed(first));
  ASSERT_TRUE(pumpUntil([&] { return sim.captured(1).size() >= head.size() + first.size(); }, 15000));
  EXPECT_EQ(sim.captured(1), head + first);

  sim.kill();
  ASSERT_TRUE(pumpUntil([&] { return links.isReconnecting() && relay->waitingForReceiver(); }));
  EXPECT_EQ(relay->state(), CorrectionRelay::State::WaitingForReceiver);
  EXPECT_FALSE(relay->hasSocket());
  ASSERT_TRUE(caster.feed(away));
  ASSERT_TRUE(sim.start());
  waitOut();
  ASSERT_TRUE(pumpUntil([&] { return links.isConnected() && relay->isStreaming(); }));
  ASSERT_TRUE(caster.feed(second));
  ASSERT_TRUE(pumpUntil([&] { return sim.captured(2).size() >= head.size() + second.size(); }, 15000));
  pumpFor(100);
  EXPECT_EQ(sim.captured(2), head + second);
  EXPECT_EQ(chooser.calls, 1);  // the saved request, no second source table
  EXPECT_EQ(relay->bytesSent(), static_cast<std::uint64_t>(first.size() + second.size()));
  EXPECT_TRUE(prompt.texts.empty());
}

// The operator's Disconnect and Connect: the relay waits and then starts again by itself.
TEST_P(Healing, TheRelayStartsAgainAfterTheOperatorsDisconnectAndConnect) {
  if (QStandardPaths::findExecutable(QStringLiteral("str2str")).isEmpty()) GTEST_SKIP() << "str2str missing";
  const QByteArray stream = str2str::recording();
  str2str::Str2str caster(true);
  ASSERT_TRUE(caster.started());
  AnsweringChooser chooser;
  chooser.login = {QStringLiteral("GLO1"), QStringLiteral("usr"), QStringLiteral("pwd")};
  CorrectionRelay* relay = links.correctionRelay();
  relay->setSourceTableChooser(&chooser);
  CorrectionSourceSettings s;
  s.host = QStringLiteral("127.0.0.1");
  s.port = caster.port();
  s.ntrip = true;
  relay->connectSource(s);
  ASSERT_TRUE(pumpUntil([&] { return relay->isStreaming(); }));
  // The port mode command that followed the caster's answer reaches the receiver first.
  const QByteArray head = CorrectionRelay::ntripModeCommand() + CorrectionRelay::autoModeCommand();
  ASSERT_TRUE(pumpUntil([&] { return sim.captured(1).size() >= head.size(); }));
  ASSERT_TRUE(links.userDisconnect());
  EXPECT_TRUE(relay->waitingForReceiver());
  EXPECT_FALSE(relay->hasSocket());
  ASSERT_TRUE(links.userConnect(false));
  ASSERT_TRUE(pumpUntil([&] { return links.isConnected() && relay->isStreaming(); }));
  const QByteArray piece = stream.left(15000);
  ASSERT_TRUE(caster.feed(piece));
  // Over TCP the simulator sees one connection per connect; a pseudo-terminal is one run.
  const QByteArray expected = head + head + piece;
  ASSERT_TRUE(pumpUntil([&] { return sim.captured(1).size() >= expected.size(); }, 15000))
      << sim.captured(1).size() << " of " << expected.size() << ": " << sim.captured(1).left(200).toStdString();
  EXPECT_EQ(sim.captured(1), expected);
  EXPECT_EQ(chooser.calls, 1);
}

// The receiver is killed in the middle of a block download and of local logging and started
// again: the download resumes from its last good block and the file equals the receiver's own;
// logging goes on in the same file (the log commands are sent again to the restarted receiver).
TEST_P(Healing, LocalLoggingAndABlockDownloadGoOn) {
  const QString work = dir.filePath(QStringLiteral("work"));
  ASSERT_TRUE(QDir().mkpath(work));
  core.setWorkFolder(work);
  FileDownloader& files = doc.downloadManager()->files();
  files.setWatchdogTimer(links.downloadWatchdogTimer());
  files.setLinkControl([this] { return links.isConnected(); }, [this] { links.reopenLink(); });
  LocalLogger logger([this](const QByteArray& text) {
    return core.writeRaw(reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<int>(text.size()));
  });
  // As the window wires them: told after the link's own notification.
  const auto lost = [&] { QTimer::singleShot(0, [&] { files.onLinkLost(); }); };
  links.setTcpClosedHandler(lost);
  links.setLinkLostHandler(lost);
  links.setLinkRestoredHandler([&] {
    ++restored;
    QTimer::singleShot(0, [&] {
      files.onLinkRestored();
      logger.linkRestored();
    });
  });

  // The receiver identifies itself and lists its memory; the largest file is fetched in blocks.
  core.sendCommand("SI", 0);
  ASSERT_TRUE(pumpUntil([&] { return doc.downloadManager()->identification().valid; }));
  files.refreshDirectory();
  ASSERT_TRUE(pumpUntil([&] { return !files.directory().files().empty(); }, 15000));
  const CZhdFile* big = nullptr;
  for (const CZhdFile& f : files.directory().files())
    if (!f.deleted && f.hasStationData && (!big || f.size > big->size)) big = &f;
  ASSERT_NE(big, nullptr);
  const std::uint32_t id = big->id;

  LocalLogger::Options options;
  options.folder = dir.filePath(QStringLiteral("log"));
  ASSERT_TRUE(QDir().mkpath(options.folder));
  options.logs = {QStringLiteral("bestposb"), QStringLiteral("timeb")};
  options.intervalCode = 1;
  options.serial = doc.downloadManager()->identification().serial;
  doc.logManager()->setMessageHook(&logger);
  ASSERT_EQ(logger.start(options), LocalLogger::StartResult::Started);
  ASSERT_TRUE(pumpUntil([&] { return !logger.currentFile().isEmpty(); }, 15000));
  ASSERT_EQ(files.download({id}, FileDownloader::Mode::Block), 1);
  ASSERT_TRUE(pumpUntil([&] { return files.directory().find(id)->downloaded > 8192; }, 30000));

  sim.kill();
  ASSERT_TRUE(pumpUntil([&] { return links.reconnector().isWaiting(); }));
  const qsizetype loggedBefore = readFile(logger.currentFile()).count(QByteArray("\xAA\x44\x12", 3));
  const std::int64_t fetchedBefore = files.directory().find(id)->downloaded;
  EXPECT_LT(fetchedBefore, static_cast<std::int64_t>(big->size));
  ASSERT_TRUE(sim.start());
  waitOut();
  ASSERT_TRUE(pumpUntil([&] { return !files.busy(); }, 120000));
  const CZhdFile* done = files.directory().find(id);
  EXPECT_EQ(done->status, CZhdFile::Completed) << files.lastMessage().toStdString();
  EXPECT_GE(files.counters().linkLosses, 1);
  // The receiver's own copy of the file.
  const QString want = dir.filePath(QStringLiteral("want.bin"));
  QStringList dump = kReceiver;
  dump << "--dump-file" << QStringLiteral("%1,%2").arg(id).arg(want);
  ASSERT_EQ(QProcess::execute(QStringLiteral(MELVANE_BIN_DIR "/melvane-sim"), dump), 0);
  EXPECT_TRUE(readFile(files.targetPath(*done)).mid(RawFileBanner::kSize) == readFile(want));

  // Logging went on in the same file: the restarted receiver was asked for the logs again.
  ASSERT_TRUE(pumpUntil([&] {
    return readFile(logger.currentFile()).count(QByteArray("\xAA\x44\x12", 3)) >= loggedBefore + 4;
  }, 15000));
  EXPECT_EQ(logger.runFiles().size(), 1);
  EXPECT_TRUE(sim.captured(2).contains(logger.logCommandText()));
  logger.stop();
  doc.logManager()->setMessageHook(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Links, Healing, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Pty" : "Tcp"; });

}  // namespace
