// The program against the receiver simulator: over TCP and over a pseudo-terminal typed as a
// serial device path, with the baud auto-detection, the statistics list, the identified receiver in
// the title, full-rate routing, and the demo mode's simulator life.
#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <map>

#include "CBrevantDisplayView.h"
#include "CMainFrame.h"
#include "DemoSimulator.h"
#include "GuiTestSupport.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "gui/MessageStatisticsModel.h"
#include "links/CLinkSetupDlg.h"
#include "links/ITimer.h"
#include "platform/ProcessPrivileges.h"

namespace {

const QString kSimulator = QStringLiteral(MELVANE_BIN_DIR "/melvane-sim");
const QString kProgram = QStringLiteral(MELVANE_BIN_DIR "/Melvane");
// The simulator's receiver as the "SI" answer names it: model, hardware code, serial number.
const QString kReceiver = QStringLiteral("Q15801-204517");

using Counts = std::map<QString, int>;

Counts countsOf(const MessageStatisticsModel* model) {
  Counts counts;
  for (int row = 0; row < model->rowCount(); ++row)
    counts[model->index(row, MessageStatisticsModel::Name).data().toString()] =
        model->index(row, MessageStatisticsModel::Count).data().toInt();
  return counts;
}

// A window with settings of its own (an ini file in a temporary folder).
class SimulatorRun : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFileInfo::exists(kSimulator)) << qPrintable(kSimulator);
    scope.filePath = folder.filePath(QStringLiteral("settings.ini"));
    work = folder.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    settings = std::make_unique<AppSettings>(scope);
    settings->setWorkFolder(work);
  }
  void TearDown() override {
    view = nullptr;
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void openFrame() {
    frame = std::make_unique<CMainFrame>(&prompt, 0, nullptr, scope);
    frame->newDocument();
    view = qobject_cast<CBrevantDisplayView*>(frame->openViewKind(CBrevantDisplayView::kViewKind));
    ASSERT_NE(view, nullptr);
  }
  MessageStatisticsModel* statistics() const { return view->statistics(); }
  // Waits until every listed message has a count above the one before.
  void expectCountsGrow(const Counts& before, int timeoutMs = 6000) {
    QElapsedTimer t;
    t.start();
    for (;;) {
      QTest::qWait(100);
      const Counts now = countsOf(statistics());
      bool grown = !before.empty();
      for (const auto& [name, count] : before) grown = grown && now.count(name) && now.at(name) > count;
      if (grown) return;
      if (t.elapsed() > timeoutMs) {
        ADD_FAILURE() << "counts did not grow";
        return;
      }
    }
  }

  QTemporaryDir folder;
  AppSettings::Scope scope;
  QString work;
  std::unique_ptr<AppSettings> settings;
  ScriptedPrompt prompt;
  std::unique_ptr<CMainFrame> frame;
  CBrevantDisplayView* view = nullptr;
  DemoSimulator simulator;
};

TEST_F(SimulatorRun, TcpLinkIdentifiesTheReceiverAndTheStatisticsGrow) {
  ASSERT_TRUE(simulator.start(kSimulator)) << qPrintable(simulator.error());
  settings->setConnectionType(1);
  settings->setTcpHost(QStringLiteral("127.0.0.1"));
  settings->setTcpPort(simulator.port());
  openFrame();

  frame->action(CMainFrame::CmdConnect)->trigger();
  QTRY_VERIFY_WITH_TIMEOUT(frame->isConnected(), 5000);
  frame->updateCommandStates();
  EXPECT_FALSE(frame->action(CMainFrame::CmdConnect)->isEnabled());
  EXPECT_TRUE(frame->action(CMainFrame::CmdDisconnect)->isEnabled());

  // The receiver's 1 Hz output shows up in the list, and the counts keep growing.
  QTRY_VERIFY_WITH_TIMEOUT(statistics()->rowCount() >= 8, 8000);
  const Counts first = countsOf(statistics());
  for (const char* name : {"GPGGA", "HEADINGA"}) EXPECT_TRUE(first.count(QString::fromLatin1(name))) << name;
  expectCountsGrow(first);

  // The identity poll's "SI" answer names the receiver in the title.
  const QString device = kReceiver + QStringLiteral(" TCP127.0.0.1:%1").arg(simulator.port());
  QTRY_COMPARE_WITH_TIMEOUT(frame->deviceText(), device, 8000);
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Melvane [") + device + QStringLiteral("] - ") + work);

  frame->action(CMainFrame::CmdDisconnect)->trigger();
  EXPECT_FALSE(frame->isConnected());
  EXPECT_EQ(frame->deviceText(), QStringLiteral("Unkown receiver"));
  EXPECT_TRUE(prompt.asked.isEmpty()) << qPrintable(prompt.asked.join(QLatin1Char('|')));
}

TEST_F(SimulatorRun, RefusedTcpConnectionShowsTheFailureAndDisconnects) {
  quint16 closedPort = 0;
  {
    QTcpServer probe;  // a port that was free a moment ago and is closed now
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  settings->setConnectionType(1);
  settings->setTcpHost(QStringLiteral("127.0.0.1"));
  settings->setTcpPort(closedPort);
  prompt.answers = {IPrompt::AnswerOk};
  openFrame();
  EXPECT_TRUE(frame->userConnect());  // the attempt starts; the result comes later
  QTRY_COMPARE_WITH_TIMEOUT(prompt.asked.size(), 1, 5000);
  EXPECT_EQ(prompt.asked[0], QStringLiteral("Failed to connect tcp server!"));
  EXPECT_EQ(prompt.buttons[0], IPrompt::Ok);
  QTRY_VERIFY_WITH_TIMEOUT(frame->action(CMainFrame::CmdConnect)->isEnabled(), 3000);
  EXPECT_FALSE(frame->isConnected());
  EXPECT_EQ(frame->deviceText(), QStringLiteral("Unkown receiver"));
}

#ifndef Q_OS_WIN
// The simulator's serial port runs at 38400; the link is first opened at 115200 (noise only), then
// the link setup's auto-detection finds the receiver's rate and the messages flow.
TEST_F(SimulatorRun, SerialDevicePathWithBaudSearch) {
  const QString device = folder.filePath(QStringLiteral("ttyBREVANT"));
  ASSERT_TRUE(simulator.start(kSimulator, {QStringLiteral("--pty"), device, QStringLiteral("--baud"),
                                           QStringLiteral("38400")}))
      << qPrintable(simulator.error());
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(device), 5000);
  openFrame();

  // The device path is typed: pseudo-terminals are never listed.
  auto* setup = qobject_cast<CLinkSetupDlg*>(frame->openLinkSetup(false));
  ASSERT_NE(setup, nullptr);
  EXPECT_EQ(setup->portCombo()->findText(device), -1);
  setup->typeButton(0)->click();
  setup->portCombo()->setEditText(device);
  setup->baudCombo()->setCurrentIndex(6);  // 115200
  setup->okButton()->click();
  ASSERT_TRUE(frame->isConnected());
  QTRY_VERIFY_WITH_TIMEOUT(frame->linkSetupDialog() == nullptr, 3000);
  EXPECT_EQ(settings->portText(), device);
  EXPECT_EQ(settings->baudIndex(), 6);
  // Until the link has delivered two seconds of the receiver's output (as noise at this rate): the
  // size of a two-second recording of the same receiver.
  const QString twoSeconds = folder.filePath(QStringLiteral("two-seconds.cnb"));
  ASSERT_EQ(QProcess::execute(kSimulator, {QStringLiteral("--record"), twoSeconds, QStringLiteral("--duration"),
                                           QStringLiteral("2")}),
            0);
  const auto twoSecondsBytes = static_cast<std::uint64_t>(QFileInfo(twoSeconds).size());
  ASSERT_GT(twoSecondsBytes, 0u);
  QTRY_VERIFY_WITH_TIMEOUT(frame->linkController()->routeTiming().bytes >= twoSecondsBytes, 30000);
  EXPECT_LE(statistics()->rowCount(), 1) << "messages decoded at the wrong rate";

  // Auto-detection: 115200, 230400, 460800, 921600, 2400 ... 38400 (the ninth try).
  auto* search = qobject_cast<CLinkSetupDlg*>(frame->openLinkSetup(true));
  ASSERT_NE(search, nullptr);
  EXPECT_TRUE(search->searching());
  EXPECT_FALSE(search->okButton()->isEnabled());
  EXPECT_FALSE(search->applyButton()->isEnabled());
  QTRY_VERIFY_WITH_TIMEOUT(frame->linkSetupDialog() == nullptr, 9000);
  EXPECT_TRUE(frame->isConnected());
  EXPECT_EQ(frame->linkController()->baudIndex(), 4);
  EXPECT_EQ(settings->baudIndex(), 4);

  QTRY_VERIFY_WITH_TIMEOUT(statistics()->rowCount() >= 8, 8000);
  expectCountsGrow(countsOf(statistics()));
  frame->sendCommand("SI", 50);
  QTRY_COMPARE_WITH_TIMEOUT(frame->deviceText(), kReceiver + QLatin1Char(' ') + device, 5000);

  frame->userDisconnect();
  EXPECT_FALSE(frame->isConnected());
}

// At the simulator's full output rate (no pacing, time fifty times as fast) the interface thread
// keeps up: every received message is counted (the list equals a separate decoding of the very
// bytes the link delivered, and the 1 Hz logs stay within one epoch of each other).
TEST_F(SimulatorRun, FullRateSerialRoutingLosesNothing) {
  static constexpr const char* kStart = "2026-03-14 09:30:00";
  const QString device = folder.filePath(QStringLiteral("ttyFAST"));
  ASSERT_TRUE(simulator.start(kSimulator, {QStringLiteral("--pty"), device, QStringLiteral("--no-pace"),
                                           QStringLiteral("--speed"), QStringLiteral("50"),
                                           QStringLiteral("--start"), QString::fromLatin1(kStart)}))
      << qPrintable(simulator.error());
  QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(device), 5000);
  settings->setConnectionType(0);
  settings->setPortText(device);
  settings->setBaudIndex(6);
  openFrame();
  QByteArray received;
  LinkController* links = frame->linkController();
  links->setReceiveTap([&](const std::uint8_t* data, std::size_t n) {
    received.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
  });

  // Event-loop latency while the data pours in: a 10 ms timer's largest late start.
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, worstGapMs = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const qint64 now = clock.elapsed();
    worstGapMs = std::max(worstGapMs, now - last);
    last = now;
  });
  ASSERT_TRUE(frame->userConnect());
  // No identity poll: its "SI" answer would be the only bytes not in the recording below.
  links->identityTimer()->stop();
  links->resetRouteTiming();
  last = clock.elapsed();
  probe.start(10);
  QTest::qWait(6000);  // six seconds of data pouring in: the load under which routing is timed
  // And at least the twenty epochs checked below (a loaded machine routes fewer in six seconds).
  QTRY_VERIFY_WITH_TIMEOUT(
      [&] {
        const Counts now = countsOf(statistics());
        for (const char* name : {"GPGGA", "HEADINGA", "GPNAV", "GPTRA"}) {
          const auto it = now.find(QString::fromLatin1(name));
          if (it == now.end() || it->second < 20) return false;
        }
        return true;
      }(),
      60000);
  probe.stop();
  frame->userDisconnect();
  statistics()->flush();

  const LinkController::RouteTiming timing = links->routeTiming();
  ASSERT_GT(timing.blocks, 0u);
  std::printf("full rate: %llu bytes in %llu blocks; routing per block mean %.3f ms, max %.3f ms; "
              "largest event-loop gap %lld ms\n",
              static_cast<unsigned long long>(timing.bytes), static_cast<unsigned long long>(timing.blocks),
              double(timing.totalNs) / double(timing.blocks) / 1e6, double(timing.maxNs) / 1e6,
              static_cast<long long>(worstGapMs));
  RecordProperty("RouteBlocks", std::to_string(timing.blocks));
  RecordProperty("RouteMeanUs", std::to_string(timing.totalNs / std::int64_t(timing.blocks) / 1000));
  RecordProperty("RouteMaxUs", std::to_string(timing.maxNs / 1000));
  EXPECT_EQ(timing.bytes, static_cast<std::uint64_t>(received.size()));

  const Counts shown = countsOf(statistics());
  for (const auto& [name, count] : shown) std::printf("  %s %d\n", qPrintable(name), count);
  // The 1 Hz logs: a lost message would leave its log an epoch behind the others.
  int lowest = INT_MAX, highest = 0;
  for (const char* name : {"GPGGA", "HEADINGA", "GPNAV", "GPTRA"}) {
    const auto it = shown.find(QString::fromLatin1(name));
    ASSERT_NE(it, shown.end()) << name;
    lowest = std::min(lowest, it->second);
    highest = std::max(highest, it->second);
  }
  EXPECT_GE(lowest, 20);
  EXPECT_LE(highest - lowest, 1);

  // The link lost nothing: what arrived is one piece of the receiver's output from that start
  // (a recording of the same seed and start time).
  const QString recording = folder.filePath(QStringLiteral("full.cnb"));
  ASSERT_EQ(QProcess::execute(kSimulator, {QStringLiteral("--record"), recording, QStringLiteral("--duration"),
                                           QStringLiteral("15m"), QStringLiteral("--start"),
                                           QString::fromLatin1(kStart)}),
            0);
  QFile recorded(recording);
  ASSERT_TRUE(recorded.open(QIODevice::ReadOnly));
  const QByteArray expected = recorded.readAll();
  const qsizetype at = expected.indexOf(received);
  EXPECT_GE(at, 0) << "received " << received.size() << " bytes not found in the recording; head at "
                   << expected.indexOf(received.left(4096)) << ", tail at "
                   << expected.indexOf(received.right(4096));

  // The same bytes decoded apart from the window give the same list.
  frame.reset();
  view = nullptr;
  MainFrameCore core;
  CBrevantDisplayDoc doc(&core);
  doc.onNewDocument();
  core.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(received.constData()),
                          static_cast<std::size_t>(received.size()));
  int shownTotal = 0, decodedTotal = 0;
  for (const auto& [name, count] : shown) shownTotal += count;
  for (const auto& object : doc.logManager()->objects()) decodedTotal += static_cast<int>(object->count());
  EXPECT_EQ(shownTotal, decodedTotal);
  EXPECT_EQ(static_cast<std::size_t>(shown.size()), doc.logManager()->objects().size());
}
#endif

TEST(DemoSimulator, StartsOnAFreeLoopbackPortAndStops) {
  DemoSimulator simulator;
  ASSERT_TRUE(simulator.start(kSimulator)) << qPrintable(simulator.error());
  EXPECT_EQ(simulator.host(), QStringLiteral("127.0.0.1"));
  EXPECT_NE(simulator.port(), 0);
  EXPECT_TRUE(simulator.running());
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, simulator.port());
  EXPECT_TRUE(client.waitForConnected(3000));
  EXPECT_TRUE(client.waitForReadyRead(3000));  // the receiver talks at once
  simulator.stop();
  EXPECT_FALSE(simulator.running());

  DemoSimulator missing;
  EXPECT_FALSE(missing.start(QDir(MELVANE_BIN_DIR).filePath(QStringLiteral("no-such-simulator"))));
  EXPECT_FALSE(missing.error().isEmpty());
}

// The program's --demo: the simulator beside it is started, connected to with the demo's own
// settings (the user's store is not written), and gone when the program ends.
TEST(Demo, RunsTheBundledSimulatorAndLeavesNoProcessBehind) {
  ASSERT_TRUE(QFileInfo::exists(kProgram));
  QTemporaryDir home;
  const QString config = home.filePath(QStringLiteral("config/Brevant Solution"));
  ASSERT_TRUE(QDir().mkpath(config));
  const QString userFile = config + QStringLiteral("/Melvane.conf");
  const QByteArray userSettings("[General]\nLanguage=0\nConnectionType=0\nPortOfMonitor=COM7\nPathOfZET=" +
                                home.filePath(QStringLiteral("work")).toUtf8() + "\n");
  {
    QFile f(userFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(userSettings);
  }
  QProcess program;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  program.setProcessEnvironment(env);
  const QString shot = home.filePath(QStringLiteral("demo.png"));
  program.start(kProgram, {QStringLiteral("--demo"), QStringLiteral("--screenshot"), shot, QStringLiteral("--wait"),
                           QStringLiteral("3000"), QStringLiteral("--feed-bytes"), QStringLiteral("0")});
  ASSERT_TRUE(program.waitForFinished(60000));
  const QString out = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_EQ(program.exitCode(), 0) << qPrintable(out) << qPrintable(QString::fromUtf8(program.readAllStandardError()));
  EXPECT_TRUE(QFileInfo(shot).size() > 0);
  const QRegularExpressionMatch m =
      QRegularExpression(QStringLiteral("demo receiver (\\d+) listening tcp 127\\.0\\.0\\.1:(\\d+)")).match(out);
  ASSERT_TRUE(m.hasMatch()) << qPrintable(out);
#ifdef Q_OS_LINUX
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/proc/") + m.captured(1))) << "simulator left running";
#endif
  QFile f(userFile);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), userSettings);
}

// How many of a picture's pixels (every second one each way) are darker than `grey`.
int samplesDarkerThan(const QImage& image, int grey) {
  int dark = 0;
  for (int y = 0; y < image.height(); y += 2)
    for (int x = 0; x < image.width(); x += 2) dark += qGray(image.pixel(x, y)) < grey;
  return dark;
}

// The program's screenshot run with every pane, view and the world map (--panes), in a home of its
// own; `change` adjusts the environment. Returns the run's log (standard error).
struct PanesRun {
  QTemporaryDir home;
  QString panes;
  QProcess::ExitStatus status = QProcess::CrashExit;
  int code = -1;
  QByteArray log;
};
void runWithPanes(PanesRun& run, const std::function<void(QProcessEnvironment&)>& change) {
  ASSERT_TRUE(QFileInfo::exists(kProgram));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), run.home.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  // The web engine frees one of its own objects by a base without a virtual destructor.
  env.insert(QStringLiteral("ASAN_OPTIONS"),
             env.value(QStringLiteral("ASAN_OPTIONS")) + QStringLiteral(":new_delete_type_mismatch=0"));
  change(env);
  QProcess program;
  program.setProcessEnvironment(env);
  run.panes = run.home.filePath(QStringLiteral("panes"));
  ASSERT_TRUE(QDir().mkpath(run.panes));
  program.start(kProgram, {QStringLiteral("--screenshot"), run.home.filePath(QStringLiteral("main.png")),
                           QStringLiteral("--panes"), run.panes});
  ASSERT_TRUE(program.waitForFinished(120000));
  run.log = program.readAllStandardError();
  run.status = program.exitStatus();
  run.code = program.exitCode();
}

// Started by the administrator (root: many field laptops and build machines), the program opens the
// world map's web engine, which cannot sandbox itself there, without being ended by it.
TEST(Program, OpensTheWorldMapWhenStartedByTheAdministrator) {
  if (!runsAsSystemAdministrator()) GTEST_SKIP() << "needs the administrator";
  PanesRun run;
  runWithPanes(run, [](QProcessEnvironment& env) {
    env.remove(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"));  // as a user's desktop starts it
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
  });
  EXPECT_EQ(run.status, QProcess::NormalExit);
  EXPECT_EQ(run.code, 0) << run.log.constData();
  // The map was drawn: its picture is not blank.
  EXPECT_GT(samplesDarkerThan(QImage(QDir(run.panes).filePath(QStringLiteral("map-view.png"))), 240), 1000);
  // The log says that the engine runs unprotected.
  EXPECT_TRUE(run.log.contains("web engine runs without its sandbox")) << run.log.constData();
}

// A machine where the web engine cannot start (its helper program missing, which ends a program
// the moment it makes an engine): the program opens the world map all the same, the map says why
// it cannot be shown, and the program carries on to its end.
TEST(Program, GoesOnWhenTheWorldMapsWebEngineCannotStart) {
  PanesRun run;
  runWithPanes(run, [&run](QProcessEnvironment& env) {
    env.insert(QStringLiteral("QTWEBENGINEPROCESS_PATH"), run.home.filePath(QStringLiteral("gone/QtWebEngineProcess")));
  });
  EXPECT_EQ(run.status, QProcess::NormalExit);
  EXPECT_EQ(run.code, 0) << run.log.constData();
  EXPECT_TRUE(run.log.contains("world map: The web engine cannot start")) << run.log.constData();
  // The map's place shows the reason: a picture with text on it, not an empty one.
  EXPECT_GT(samplesDarkerThan(QImage(QDir(run.panes).filePath(QStringLiteral("map-view.png"))), 100), 50);
}

}  // namespace
