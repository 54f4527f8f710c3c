// The monitoring displays against the receiver simulator over TCP: the GPS lock-out switch end to
// end, the tracking view against the satellite messages the simulator sent, the offline curve
// import of a one-hour recording, and the attitude smoothing of the simulator's baseline truth.
#include <gtest/gtest.h>

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "CMainFrame.h"
#include "DemoSimulator.h"
#include "GuiTestSupport.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "decoding/CTrackManager.h"
#include "gnss/LittleEndian.h"
#include "gui/MonitoringPanes.h"
#include "links/ITimer.h"
#include "panes/AttitudeSmoother.h"
#include "panes/CCurveShowSetDlg.h"
#include "panes/CImagePropWnd.h"
#include "panes/CPropertiesWnd.h"
#include "panes/CTrackView.h"
#include "panes/CurveStore.h"

namespace {

const QString kSimulator = QStringLiteral(MELVANE_BIN_DIR "/melvane-sim");

// The satellite messages as they came off the link, read straight from their bytes.
struct SentSatellite {
  int code, azimuth, elevation;
  int cn0[3];
  bool tracked[3];
};

class SatelliteTap : public IMessageHook {
 public:
  void onMessage(CLogObject* m) override {
    if (m->format() != CLogObject::NovatelBinary || m->id() != 911) return;
    const std::uint8_t* b = m->bytes();
    const bool secondary = b[6] & 1;
    const std::uint8_t* body = b + 28;
    const int count = body[0];
    const int mask = body[5];
    std::vector<SentSatellite> sats;
    const std::uint8_t* e = body + 6;
    for (int i = 0; i < count; ++i) {
      SentSatellite s{e[0], gnss::le::u16(e + 1), e[3], {0, 0, 0}, {false, false, false}};
      e += 4;
      for (int slot = 0; slot < 3; ++slot)
        if (mask & (1 << slot)) {
          s.tracked[slot] = e[0] != 0;
          s.cn0[slot] = e[1];
          e += 4;
        }
      sats.push_back(s);
    }
    (secondary ? last2 : last1) = sats;
  }
  std::vector<SentSatellite> last1, last2;
};

class SimulatorPanes : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFileInfo::exists(kSimulator)) << qPrintable(kSimulator);
    scope.filePath = folder.filePath(QStringLiteral("settings.ini"));
    AppSettings settings(scope);
    settings.setWorkFolder(folder.path());
    settings.setConnectionType(1);
    settings.setTcpHost(QStringLiteral("127.0.0.1"));
  }
  void TearDown() override {
    if (frame) frame->setFrameLinks(nullptr);
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void connectTo(const QStringList& arguments, bool connect = true) {
    ASSERT_TRUE(simulator.start(kSimulator, arguments)) << qPrintable(simulator.error());
    AppSettings(scope).setTcpPort(simulator.port());
    frame = std::make_unique<CMainFrame>(&prompt, 0, nullptr, scope);
    frame->newDocument();
    frame->resize(1400, 900);
    frame->show();
    panes = MonitoringPanes::of(frame.get());
    frame->document()->logManager()->setMessageHook(&tap);
    if (!connect) return;
    frame->action(CMainFrame::CmdConnect)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(frame->isConnected(), 5000);
  }
  int systemCount(bool secondary, int system) {
    const SatelliteSet& set = frame->document()->trackManager()->satellites(secondary);
    int n = 0;
    for (int i = 0; i < set.count; ++i)
      if (CTrackManager::satelliteLabel(set.satellites[std::size_t(i)].code).at(0) ==
          QLatin1Char(system == 1 ? 'G' : 'C'))
        ++n;
    return n;
  }
  int tableCount(CTrackView* view, QChar letter) {
    int n = 0;
    for (int r = 0; r < view->filledRows(); ++r)
      if (view->item(r, 0)->text().startsWith(letter)) ++n;
    return n;
  }

  QTemporaryDir folder;
  AppSettings::Scope scope;
  ScriptedPrompt prompt;
  DemoSimulator simulator;
  SatelliteTap tap;
  std::unique_ptr<CMainFrame> frame;
  MonitoringPanes* panes = nullptr;
};

}  // namespace

TEST_F(SimulatorPanes, GpsLockoutEndToEndAndTheTrackingTable) {
  connectTo({QStringLiteral("--start"), QStringLiteral("2026-03-14 09:30:00"), QStringLiteral("--speed"),
             QStringLiteral("4")});
  auto* view = qobject_cast<CTrackView*>(frame->openViewKind(CTrackView::kViewKind));
  ASSERT_NE(view, nullptr);
  QTRY_VERIFY_WITH_TIMEOUT(tableCount(view, 'G') > 0 && !tap.last1.empty() && !tap.last2.empty(), 10000);
  EXPECT_FALSE(view->requestTimerActive());  // stopped by the first state update

  // Lock GPS out from the menu: the command goes out, GPS disappears from state, plot and table.
  ASSERT_GT(systemCount(false, 1), 0);
  frame->updateCommandStates();
  ASSERT_TRUE(frame->action(CMainFrame::CmdSkyGps)->isEnabled());
  frame->action(CMainFrame::CmdSkyGps)->trigger();
  EXPECT_TRUE(panes->lockout().isLocked(1));
  QTRY_VERIFY_WITH_TIMEOUT(systemCount(false, 1) == 0 && systemCount(true, 1) == 0, 8000);
  QTRY_COMPARE_WITH_TIMEOUT(tableCount(view, 'G'), 0, 5000);
  EXPECT_GT(systemCount(false, 3), 0);  // BDS still tracked
  EXPECT_GT(tableCount(view, 'C'), 0);
  // The sky plot has no GPS disc: its colour is only in the legend (outlined, with the red X).
  const QImage sky = panes->pane(CMainFrame::CmdSkyView)->drawingWindow()->render(QSize(300, 600));
  int gpsPixels = 0;
  for (int y = 30; y < 195; ++y)
    for (int x = 0; x < 300; ++x)
      if ((sky.pixel(x, y) & 0xFFFFFF) == 0x003472) ++gpsPixels;
  EXPECT_EQ(gpsPixels, 0);

  frame->action(CMainFrame::CmdSkyGps)->trigger();
  EXPECT_FALSE(panes->lockout().isLocked(1));
  QTRY_VERIFY_WITH_TIMEOUT(systemCount(false, 1) > 0 && tableCount(view, 'G') > 0, 8000);

  // The table against the last satellite messages the simulator sent (the link closed, so the
  // pending refill shows the very last state): primary first, then secondary, same values.
  frame->userDisconnect();
  std::vector<const SentSatellite*> listed;
  int primaryListed = 0;
  for (const auto* list : {&tap.last1, &tap.last2})
    for (const SentSatellite& s : *list) {
      const bool glonass = s.code >= 38 && s.code <= 61;
      if (!(s.cn0[0] || s.cn0[1] || (!glonass && s.cn0[2]))) continue;
      listed.push_back(&s);
      if (list == &tap.last1) ++primaryListed;
    }
  // Until the pending refill has run: the table lists the last messages' satellites.
  const auto showsTheLastState = [&] {
    if (view->filledRows() != std::min<int>(80, int(listed.size()))) return false;
    for (int r = 0; r < view->filledRows(); ++r)
      if (view->item(r, 0)->text() != CTrackManager::satelliteLabel(std::uint8_t(listed[std::size_t(r)]->code)))
        return false;
    return true;
  };
  QTRY_VERIFY_WITH_TIMEOUT(showsTheLastState(), 30000);
  ASSERT_EQ(view->filledRows(), std::min<int>(80, int(listed.size())));
  for (int r = 0; r < view->filledRows(); ++r) {
    const SentSatellite& s = *listed[std::size_t(r)];
    EXPECT_EQ(view->item(r, 0)->text(), CTrackManager::satelliteLabel(std::uint8_t(s.code))) << r;
    EXPECT_EQ(view->item(r, 1)->text().toInt(), s.azimuth) << r;
    EXPECT_EQ(view->item(r, 2)->text().toInt(), s.elevation) << r;
    for (int slot = 0; slot < 3; ++slot)
      EXPECT_EQ(view->item(r, 3 + 2 * slot)->text(), s.tracked[slot] ? QString::number(s.cn0[slot]) : QString())
          << r << " slot " << slot;
    EXPECT_EQ(view->item(r, 9)->text(), r < primaryListed ? "main" : "secondary") << r;
  }

}

TEST_F(SimulatorPanes, HeadingOfTheBaselineTruthAcrossNorth) {
  for (const double truth : {123.4, 0.0}) {
    SCOPED_TRACE(truth);
    connectTo({QStringLiteral("--baseline"), QStringLiteral("2.5,%1,1.5").arg(truth), QStringLiteral("--speed"),
               QStringLiteral("10")});
    AttitudeSmoother* smoother = frame->document()->attitudeSmoother();
    AttitudeSmoother::Settings s;
    s.enabled = true;
    s.window = 2;
    s.save = true;
    s.path = folder.filePath(QStringLiteral("attitude-%1.txt").arg(truth));
    ASSERT_TRUE(smoother->apply(s));
    // The computer clock drives the window: wait for two averages.
    QTRY_VERIFY_WITH_TIMEOUT(QFile(s.path).size() > 0, 15000);
    const double h = smoother->smoothedHeading();
    const double off = std::fabs(std::remainder(h - truth, 360.0));
    std::printf("baseline truth %.2f: smoothed heading %.4f, pitch %.4f\n", truth, h, smoother->smoothedPitch());
    EXPECT_LT(off, 0.1) << h;
    EXPECT_NEAR(smoother->smoothedPitch(), 1.5, 0.1);
    QFile f(s.path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QList<QByteArray> fields = f.readLine().split(',');
    ASSERT_EQ(fields.size(), 7);
    EXPECT_TRUE(fields[0].endsWith('Z'));
    EXPECT_TRUE(fields[6].endsWith("\r\n"));
    frame->setFrameLinks(nullptr);
    frame.reset();
    simulator.stop();
  }
}

TEST_F(SimulatorPanes, OneHourRecordingImportKeepsTheWindowPainting) {
  const QString recording = folder.filePath(QStringLiteral("hour.cnb"));
  QProcess sim;
  sim.start(kSimulator, {QStringLiteral("--record"), recording, QStringLiteral("--duration"), QStringLiteral("1h"),
                         QStringLiteral("--start"), QStringLiteral("2026-03-14 09:30:00")});
  ASSERT_TRUE(sim.waitForFinished(240000));
  ASSERT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().constData();

  scope.filePath = folder.filePath(QStringLiteral("settings.ini"));
  frame = std::make_unique<CMainFrame>(&prompt, 0, nullptr, scope);
  frame->newDocument();
  frame->resize(1400, 900);
  frame->show();
  panes = MonitoringPanes::of(frame.get());
  auto* dialog = qobject_cast<CCurveShowSetDlg*>(frame->curveSettingsDialog());
  ASSERT_NE(dialog, nullptr);
  dialog->show();
  dialog->offlineBox()->click();
  EXPECT_TRUE(CurveStore::instance().offline());
  dialog->setPath(recording);
  ASSERT_TRUE(dialog->processButton()->isEnabled());

  // Count the curve pane's repaints and the longest event-loop pause while the import runs.
  CImagePropWnd* curves = panes->pane(CMainFrame::CmdCurveView)->drawingWindow();
  struct PaintCounter : QObject {
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
      if (e->type() == QEvent::Paint) ++paints;
      return false;
    }
  } counter;
  curves->installEventFilter(&counter);
  ASSERT_TRUE(dialog->startImport());
  EXPECT_FALSE(dialog->startImport());  // busy: refused with a message
  EXPECT_EQ(dialog->lastMessage(), QStringLiteral("An import is already running."));
  QElapsedTimer loop;
  loop.start();
  qint64 longest = 0, last = 0;
  QStringList progress;
  while (dialog->importRunning() && loop.elapsed() < 120000) {
    QTest::qWait(20);
    longest = std::max(longest, loop.elapsed() - last);
    last = loop.elapsed();
    if (progress.isEmpty() || progress.last() != dialog->progressText()) progress << dialog->progressText();
  }
  QTRY_COMPARE_WITH_TIMEOUT(dialog->lastMessage(), QStringLiteral("Import finished."), 5000);
  if (progress.last() != dialog->progressText()) progress << dialog->progressText();
  EXPECT_GE(counter.paints, 2) << "the pane was not repainted during the import";
  // The label follows the import on a 300 ms timer: an import lasting a few of its periods shows a
  // value between the start and 100%; a fast machine may finish before the first one.
  const auto between = std::count_if(progress.cbegin(), progress.cend(), [](const QString& t) {
    return t.endsWith(QLatin1Char('%')) && t != QLatin1String("0.00%") && t != QLatin1String("100.00%");
  });
  if (loop.elapsed() > 2000) EXPECT_GE(between, 1) << qPrintable(progress.join(' '));
  EXPECT_EQ(dialog->progressText(), QStringLiteral("100.00%"));
  std::printf("import: %lld ms, longest event-loop pause %lld ms, %d repaints\n",
              static_cast<long long>(loop.elapsed()), static_cast<long long>(longest), counter.paints);
  CurveStore::instance().read([](const CurveStore::Data& d) {
    EXPECT_EQ(d.primary.size(), 3600u);  // one snapshot a second, unlimited offline
    EXPECT_EQ(d.secondary.size(), 3600u);
    EXPECT_EQ(d.navigation.size(), 3600u);
    EXPECT_FALSE(d.systems[0].empty());
  });
  curves->removeEventFilter(&counter);
  dialog->offlineBox()->click();
  EXPECT_FALSE(CurveStore::instance().offline());
}

// The full output rate with every pane shown and both views open: the window routes every message
// (its counts equal a separate decoding of the bytes the link delivered). The event-loop gap is
// printed; its limit belongs to the release build's bench (bench_gui_panes), not to this one.
TEST_F(SimulatorPanes, FullRateWithEveryDisplayOpenLosesNothing) {
  connectTo({QStringLiteral("--no-pace"), QStringLiteral("--speed"), QStringLiteral("50")}, false);
  QByteArray received;
  frame->linkController()->setReceiveTap([&](const std::uint8_t* data, std::size_t n) {
    received.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(n));
  });
  for (int command : CMainFrame::kPaneCommands) frame->pane(command)->show();
  QElapsedTimer clock;
  clock.start();
  qint64 last = 0, worst = 0;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    worst = std::max(worst, clock.elapsed() - last);
    last = clock.elapsed();
  });
  ASSERT_TRUE(frame->userConnect());
  QTRY_VERIFY_WITH_TIMEOUT(frame->isConnected(), 5000);
  frame->linkController()->identityTimer()->stop();
  last = clock.elapsed();
  probe.start(10);
  // The panes alone, then with the tracking view, then with the world map opening as well.
  qint64 gaps[3] = {0, 0, 0};
  for (int phase = 0; phase < 3; ++phase) {
    if (phase == 1) frame->openViewKind(CTrackView::kViewKind);
    if (phase == 2) frame->openViewKind(21);
    worst = 0;
    last = clock.elapsed();
    QTest::qWait(3000);
    gaps[phase] = worst;
  }
  probe.stop();
  frame->userDisconnect();
  worst = std::max({gaps[0], gaps[1], gaps[2]});
  std::printf("largest event-loop gap: panes %lld ms, with the tracking view %lld ms, with the map %lld ms\n",
              static_cast<long long>(gaps[0]), static_cast<long long>(gaps[1]), static_cast<long long>(gaps[2]));
  std::int64_t shown = 0;
  for (const auto& object : frame->document()->logManager()->objects()) shown += object->count();
  MainFrameCore core;
  CBrevantDisplayDoc doc(&core);
  doc.onNewDocument();
  core.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(received.constData()),
                          static_cast<std::size_t>(received.size()));
  std::int64_t decoded = 0;
  for (const auto& object : doc.logManager()->objects()) decoded += object->count();
  std::printf("full rate with all displays: %lld bytes, %lld messages routed, %lld decoded apart; "
              "largest event-loop gap %lld ms\n",
              static_cast<long long>(received.size()), static_cast<long long>(shown),
              static_cast<long long>(decoded), static_cast<long long>(worst));
  EXPECT_GT(decoded, 100);
  EXPECT_EQ(shown, decoded);
}
