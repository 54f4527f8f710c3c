// The monitoring panes in the real main window: drawings rendered offscreen and read back by pixel,
// the PVT and time grids filled through the receive path, the lock-out switches, the curve settings
// dialog and its import, the attitude settings dialog, and the world map page in a real web view.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QDockWidget>
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QLabel>
#include <QWebEngineView>
#include <QTreeWidgetItemIterator>
#include <QHeaderView>
#include <QSplitter>
#include <QStyle>
#include <QTranslator>
#include <QMdiArea>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestInterceptor>
#include <cmath>

#include "../decoding/StateTestSupport.h"
#include "CBrevantDisplayApp.h"
#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "core/CBrevantDisplayDoc.h"
#include "gui/AttitudePainter.h"
#include "gui/CurvePainter.h"
#include "gui/MonitoringPanes.h"
#include "gui/SkyPainter.h"
#include "panes/AttitudeSmoother.h"
#include "panes/C3DAttitudeSettingsDlg.h"
#include "panes/CCurveShowSetDlg.h"
#include "panes/CMapView.h"
#include "panes/CPosWnd.h"
#include "panes/CPropertiesWnd.h"
#include "panes/CurveStore.h"
#include "panes/SkyGeometry.h"
#include "panes/SystemLockout.h"

using namespace statetest;

namespace {

QImage renderSky(const SatelliteSet& set, const SystemLockout* lockout = nullptr, QSize size = QSize(300, 600)) {
  QImage image(size, QImage::Format_RGB32);
  QPainter p(&image);
  SkyPainter::paint(p, size, set, lockout);
  return image;
}

QRgb rgbAt(const QImage& image, QPointF at) { return image.pixel(at.toPoint()) & 0xFFFFFF; }

Bytes bestPos(std::uint32_t type, double lat, double lon, double h) {
  Bytes body(72, 0);
  gnss::le::put32(&body[4], type);
  std::memcpy(&body[8], &lat, 8);
  std::memcpy(&body[16], &lon, 8);
  std::memcpy(&body[24], &h, 8);
  return binaryFrame(42, body);
}

class PaneFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    scope.filePath = folder.filePath(QStringLiteral("settings.ini"));
    frame = std::make_unique<CMainFrame>(&prompt, 0, nullptr, scope);
    frame->newDocument();
    frame->resize(1400, 900);
    frame->show();
    panes = MonitoringPanes::of(frame.get());
    ASSERT_NE(panes, nullptr);
  }
  void TearDown() override {
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void route(const Bytes& bytes) { frame->routeReceivedBytes(bytes.data(), bytes.size()); }
  CTrackManager* state() const { return frame->document()->trackManager(); }
  QString gridValue(QTreeWidget* grid, const QString& name, bool* enabled = nullptr) {
    for (QTreeWidgetItem* item : grid->findItems(name, Qt::MatchExactly | Qt::MatchRecursive)) {
      if (enabled) *enabled = !item->isDisabled();
      return item->text(1);
    }
    ADD_FAILURE() << "no row " << qPrintable(name);
    return {};
  }

  QTemporaryDir folder;
  AppSettings::Scope scope;
  ScriptedPrompt prompt;
  std::unique_ptr<CMainFrame> frame;
  MonitoringPanes* panes = nullptr;
};

}  // namespace

TEST(SkyDrawing, SatelliteDiscsLandAtTheirAzimuthAndElevation) {
  const QSize size(300, 600);
  const QRectF plot = SkyGeometry::plotSquare(size);
  for (int az : {0, 90, 180, 270})
    for (int el : {0, 45, 90}) {
      CTrackManager state;
      feedBinary(state, satMsg({{5, std::uint16_t(az), std::uint8_t(el), {{{1, 45, 0, 0}, {}, {}}}}}, 1));
      const QImage image = renderSky(state.primarySatellites(), nullptr, size);
      const QPointF at = SkyGeometry::satellitePoint(plot, az, el);
      // Below and (inside the image) above the label, inside the 24-pixel disc.
      if (at.y() >= 9) EXPECT_EQ(rgbAt(image, at - QPointF(0, 9)), 0x003472u) << az << "/" << el;
      EXPECT_EQ(rgbAt(image, at + QPointF(0, 9)), 0x003472u) << az << "/" << el;
    }
  // North up, east right: the discs themselves.
  EXPECT_NEAR(SkyGeometry::satellitePoint(plot, 90, 0).x(), plot.right(), 1e-9);
  EXPECT_NEAR(SkyGeometry::satellitePoint(plot, 0, 0).y(), plot.top(), 1e-9);
}

TEST(SkyDrawing, SystemColoursLockedLegendAndBars) {
  CTrackManager state;
  feedBinary(state, satMsg({{5, 0, 30, {{{1, 50, 0, 0}, {1, 25, 0, 0}, {}}}},
                            {40, 90, 30, {{{1, 40, 0, 0}, {}, {}}}},
                            {150, 180, 30, {{{1, 40, 0, 0}, {}, {}}}},
                            {80, 270, 30, {{{1, 40, 0, 0}, {}, {}}}}},
                           3));
  const QSize size(400, 600);
  const QRectF plot = SkyGeometry::plotSquare(size);
  SystemLockout lockout;
  lockout.toggle(SystemGps, false);
  const QImage image = renderSky(state.primarySatellites(), &lockout, size);
  const struct {
    int az;
    std::uint32_t colour;
  } discs[] = {{0, 0x003472}, {90, 0x1685A9}, {180, 0x16A951}, {270, 0x845A33}};
  for (const auto& d : discs)
    EXPECT_EQ(rgbAt(image, SkyGeometry::satellitePoint(plot, d.az, 30) - QPointF(0, 9)), d.colour) << d.az;

  // Legends: GPS (locked) top-left is an outline with a red X; GLONASS top-right is filled.
  const int d = QFontMetrics([] {
                  QFont f(QStringLiteral("Helvetica"));
                  f.setPixelSize(14);
                  return f;
                }())
                    .height() +
                5;
  const QPointF gps(d / 2.0, d / 2.0);
  EXPECT_EQ(rgbAt(image, gps - QPointF(0, d / 3.0)), 0xFFFFFFu);  // unfilled
  const QRgb centre = rgbAt(image, gps);
  EXPECT_GT(qRed(centre), 200);
  EXPECT_LT(qGreen(centre), 80);  // the red X
  // The unlocked GLONASS legend disc is filled with its colour; draw it unlocked and locked.
  SystemLockout none;
  const QImage open = renderSky(state.primarySatellites(), &none, size);
  EXPECT_EQ(rgbAt(open, gps - QPointF(0, d / 3.0)), 0x003472u);

  // Bars: slot 1 and slot 2 colours, the slot 1 bar twice as tall as slot 2 for 50 and 25 dB-Hz.
  const QRect chart = SkyGeometry::chartArea(size);
  QFont font(QStringLiteral("Helvetica"));
  font.setPixelSize(14);
  const QRectF bandsArea(chart.left(), chart.top(), chart.width(), chart.height() - QFontMetrics(font).height());
  const auto bands = SkyGeometry::chartBands(bandsArea, state.primarySatellites());
  ASSERT_FALSE(bands.isEmpty());
  const auto& bars = bands[0].satellites[0].bars;
  ASSERT_EQ(bars.size(), 2);
  EXPECT_EQ(rgbAt(image, bars[0].rect.center()), 0x003472u);
  EXPECT_EQ(rgbAt(image, bars[1].rect.center()), 0x1685A9u);
  EXPECT_NEAR(bars[0].rect.height(), 2 * bars[1].rect.height(), 1e-9);
}

TEST(SkyDrawing, DamagedSatelliteMessagesDrawInsideThePane) {
  // Zero satellites, elevations beyond 90, azimuths beyond 360: nothing outside the pane, no crash.
  CTrackManager state;
  feedBinary(state, satMsg({}, 7));
  renderSky(state.primarySatellites());
  feedBinary(state, satMsg({{5, 65535, 255, {{{1, 255, 0, 0}, {1, 255, 0, 0}, {1, 255, 0, 0}}}}}, 7));
  const QImage image = renderSky(state.primarySatellites(), nullptr, QSize(120, 90));
  EXPECT_EQ(image.size(), QSize(120, 90));
  for (QSize tiny : {QSize(1, 1), QSize(9, 30), QSize(30, 3)}) renderSky(state.primarySatellites(), nullptr, tiny);
  // An absurd satellite count in the set itself is bounded by the drawing.
  SatelliteSet broken;
  broken.count = 100000;
  renderSky(broken);
}

TEST_F(PaneFrame, PvtAndTimeGridsFollowTheReceiveRoute) {
  route(bestPos(50, 31.25, 121.5, 10.25));
  route(nmea("GPNAV,20200101,000000.50,18,,3"));
  QCoreApplication::processEvents();
  CPropertiesWnd* pvt = panes->pane(CMainFrame::CmdPvtView);
  ASSERT_NE(pvt, nullptr);
  EXPECT_EQ(pvt->titleBox()->currentText(), QStringLiteral("Brevant Receiver Utility"));
  QTreeWidget* grid = pvt->positionGrid()->grid();
  EXPECT_EQ(gridValue(grid, "Position"), "NARROW_INT");
  EXPECT_EQ(gridValue(grid, "Latitude"), "31.250000000 deg");
  EXPECT_EQ(gridValue(grid, "Altitude"), "10.250 m");
  EXPECT_EQ(pvt->positionGrid()->trace().size(), 2u);  // one fix added per update while the type is not 0
  // A double-click in the grid clears the trace.
  QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_EQ(pvt->positionGrid()->trace().size(), 0u);

  QTreeWidget* time = panes->pane(CMainFrame::CmdTimeView)->timeGrid();
  bool enabled = true;
  EXPECT_EQ(gridValue(time, "GPS time", &enabled), "2020-01-01 00:00:18.500");
  EXPECT_TRUE(enabled);
  EXPECT_EQ(gridValue(time, "BDS time", &enabled), "");
  EXPECT_FALSE(enabled);
  EXPECT_EQ(gridValue(time, "GLO leap second"), "3");
}

TEST_F(PaneFrame, PositionTypeZeroAndDamagedPositionsLeaveTheTraceAlone) {
  route(bestPos(0, 31, 121, 0));
  route(bestPos(16, std::nan(""), 121, 0));
  route(bestPos(16, 1e300, -1e300, 0));
  CPropertiesWnd* pvt = panes->pane(CMainFrame::CmdPvtView);
  EXPECT_EQ(pvt->positionGrid()->trace().size(), 0u);
  route(bestPos(16, 31, 121, 0));
  route(bestPos(16, 31.00001, 121.00001, 0));
  EXPECT_EQ(pvt->positionGrid()->trace().size(), 2u);
  QImage image(300, 300, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  CPosWnd::paintTrace(p, QRectF(0, 0, 300, 300), pvt->positionGrid()->trace());
  p.end();
  // The newest point carries the orange-red plus at the square's top-right corner.
  const QRectF sq = PositionTrace::square(QRectF(0, 0, 300, 300));
  EXPECT_EQ(rgbAt(image, sq.topRight() + QPointF(-3, 0)), 0xFF461Fu);
}

TEST_F(PaneFrame, SkyCornerAndMenuSwitches) {
  FakeLinks links;
  frame->setFrameLinks(&links);
  CImagePropWnd* sky = panes->pane(CMainFrame::CmdSkyView)->drawingWindow();
  ASSERT_NE(sky, nullptr);
  // The sky area's bottom-right corner (the upper third, or the left half in a wide pane).
  const QPoint galileo = SkyGeometry::skyArea(sky->size()).bottomRight() - QPoint(2, 2);
  // Not connected: a click does nothing.
  QTest::mouseClick(sky, Qt::LeftButton, {}, galileo);
  EXPECT_FALSE(panes->lockout().isLocked(SystemGalileo));
  links.connected = true;
  // The Galileo corner toggles the legend only (no link to write to here, nothing is sent anyway).
  QTest::mouseClick(sky, Qt::LeftButton, {}, galileo);
  EXPECT_TRUE(panes->lockout().isLocked(SystemGalileo));
  QTest::mouseClick(sky, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_TRUE(panes->lockout().isLocked(SystemGps));
  frame->updateCommandStates();
  EXPECT_FALSE(frame->action(CMainFrame::CmdSkyGps)->isChecked());  // checked while not locked out
  frame->action(CMainFrame::CmdSkyGps)->trigger();
  EXPECT_FALSE(panes->lockout().isLocked(SystemGps));
  EXPECT_TRUE(frame->action(CMainFrame::CmdSkyGps)->isChecked());
  frame->setFrameLinks(nullptr);
}

TEST_F(PaneFrame, CurveSettingsDialogOptionBitsAndSeries) {
  auto* dialog = qobject_cast<CCurveShowSetDlg*>(frame->curveSettingsDialog());
  ASSERT_NE(dialog, nullptr);
  CurveStore& store = CurveStore::instance();
  store.setOffline(false);
  // Satellites of the primary antenna: G05 with slots 1 and 3, G07 with slot 1.
  route(satMsg({{5, 10, 40, {{{1, 44, 0, 0}, {}, {1, 30, 0, 0}}}}, {7, 20, 50, {{{1, 40, 0, 0}, {}, {}}}}}, 7));
  dialog->findChild<QAbstractButton*>(QStringLiteral("Radio1104"))->click();
  EXPECT_EQ(store.kind(), CurveStore::KindPrimary);
  dialog->findChild<QAbstractButton*>(QStringLiteral("Radio1108"))->click();
  EXPECT_EQ(store.options(), CurveStore::kDefaultOptions);
  EXPECT_EQ(CurvePainter::seriesCount(store), 3);  // G05 L1 and L5, G07 L1
  dialog->findChild<QAbstractButton*>(QStringLiteral("Check1107"))->click();  // L5/B3 off
  EXPECT_EQ(store.options() & CurveStore::OptL5, 0u);
  EXPECT_EQ(CurvePainter::seriesCount(store), 2);
  dialog->findChild<QAbstractButton*>(QStringLiteral("Radio1106"))->click();  // elevation
  EXPECT_EQ(store.options() & (CurveStore::OptCn0 | CurveStore::OptElevation), unsigned(CurveStore::OptElevation));
  EXPECT_EQ(CurvePainter::seriesCount(store), 2);  // one line per satellite
  EXPECT_FALSE(dialog->findChild<QAbstractButton*>(QStringLiteral("Check1099"))->isEnabled());
  dialog->findChild<QAbstractButton*>(QStringLiteral("Radio1112"))->click();  // WAAS: nothing drawn
  EXPECT_EQ(CurvePainter::seriesCount(store), 0);
  dialog->findChild<QAbstractButton*>(QStringLiteral("Radio1101"))->click();  // position
  EXPECT_FALSE(dialog->findChild<QAbstractButton*>(QStringLiteral("Radio1108"))->isEnabled());
  // The curve pane draws every kind without failing, also into a tiny window.
  for (int kind : {0, 1, 3, 4, 5}) {
    store.setKind(kind);
    for (QSize size : {QSize(400, 300), QSize(20, 20)}) {
      QImage image(size, QImage::Format_RGB32);
      QPainter p(&image);
      CurvePainter::paint(p, size, store);
    }
  }
  store.setKind(0);
  store.setOptions(CurveStore::kDefaultOptions);
}

TEST_F(PaneFrame, AttitudeSettingsDialogRulesAndRefusals) {
  CBrevantDisplayDoc* doc = frame->document();
  C3DAttitudeSettingsDlg* dialog = panes->openAttitudeSettings(false);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->windowTitle(), QString("Attitude Settings"));
  EXPECT_FALSE(dialog->threeAntennaBox()->isEnabled());
  EXPECT_FALSE(dialog->edit(1005)->isEnabled());
  dialog->enableBox()->click();
  EXPECT_TRUE(dialog->threeAntennaBox()->isEnabled());
  EXPECT_FALSE(dialog->edit(1009)->isEnabled());  // baseline angle only in three-antenna mode
  dialog->threeAntennaBox()->click();
  EXPECT_TRUE(dialog->edit(1009)->isEnabled());
  EXPECT_TRUE(dialog->edit(1008)->isEnabled());
  EXPECT_FALSE(dialog->edit(1010)->isEnabled());
  dialog->saveBox()->click();
  EXPECT_TRUE(dialog->edit(1010)->isEnabled());
  EXPECT_TRUE(dialog->browseButton()->isEnabled());
  // Clearing the first box clears and disables the others.
  dialog->enableBox()->click();
  EXPECT_FALSE(dialog->threeAntennaBox()->isChecked());
  EXPECT_FALSE(dialog->saveBox()->isChecked());
  dialog->enableBox()->click();

  // Out of range: refused, the dialog stays open.
  dialog->edit(1006)->setText(QStringLiteral("400"));
  prompt.answers = {IPrompt::AnswerOk};
  dialog->accept();
  EXPECT_EQ(prompt.asked.size(), 1);
  EXPECT_TRUE(dialog->isVisible());
  dialog->edit(1006)->setText(QStringLiteral("1.5"));
  dialog->edit(1005)->setText(QStringLiteral("abc"));
  dialog->accept();
  EXPECT_EQ(prompt.asked.size(), 2);
  dialog->edit(1005)->setText(QStringLiteral("5"));
  // A file that cannot be opened: the error box, saving stays on without a file.
  dialog->saveBox()->click();
  dialog->edit(1010)->setText(folder.filePath(QStringLiteral("missing/folder/a.txt")));
  dialog->accept();
  ASSERT_EQ(prompt.asked.size(), 3);
  EXPECT_EQ(prompt.asked[2], QStringLiteral("Failed to open smoothed attitude data file!"));
  const AttitudeSmoother::Settings& s = doc->attitudeSmoother()->settings();
  EXPECT_TRUE(s.enabled);
  EXPECT_EQ(s.window, 5);
  EXPECT_DOUBLE_EQ(s.headingCorrection, 1.5);
  EXPECT_TRUE(s.save);
  EXPECT_FALSE(doc->attitudeSmoother()->fileOpen());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(AttitudeDrawing, IndicatorValuesAndRollText) {
  CTrackManager state;
  AttitudeSmoother smoother;
  // No heading solution, processing off: the track over ground, pitch and roll 0.
  Bytes vel(44, 0);
  const double track = 77.5;
  std::memcpy(&vel[24], &track, 8);
  feedBinary(state, binaryFrame(99, vel));
  auto v = AttitudePainter::values(state, &smoother);
  EXPECT_DOUBLE_EQ(v.heading, 77.5);
  EXPECT_DOUBLE_EQ(v.pitch, 0);
  EXPECT_DOUBLE_EQ(v.roll, 0);
  EXPECT_FALSE(v.showHeading2);
  EXPECT_DOUBLE_EQ(AttitudePainter::shownRoll(-30 + 360), -30);
  EXPECT_DOUBLE_EQ(AttitudePainter::shownRoll(200), -160);
  EXPECT_DOUBLE_EQ(AttitudePainter::shownRoll(std::nan("")), 0);
  for (QSize size : {QSize(300, 600), QSize(40, 40), QSize(1, 1)}) {
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    AttitudePainter::paint(p, size, state, &smoother);
  }
}

namespace {

// Records every request the page makes that does not stay on this machine's files.
class RemoteRequests : public QWebEngineUrlRequestInterceptor {
 public:
  void interceptRequest(QWebEngineUrlRequestInfo& info) override {
    const QUrl url = info.requestUrl();
    if (url.scheme() != QLatin1String("file") && url.scheme() != QLatin1String("data") &&
        url.scheme() != QLatin1String("qrc"))
      remote << url.toString();
  }
  QStringList remote;
};

QVariant evaluate(CMapView* view, const QString& script) {
  QVariant result;
  bool done = false;
  view->page()->runJavaScript(script, [&](const QVariant& v) {
    result = v;
    done = true;
  });
  for (int waited = 0; !done && waited < 5000; waited += 10) QTest::qWait(10);
  EXPECT_TRUE(done) << qPrintable(script);
  return result;
}

}  // namespace

TEST_F(PaneFrame, WorldMapFollowsThePositionOffline) {
  const QString page = QStringLiteral(MELVANE_BIN_DIR "/map.view/index.html");
  ASSERT_TRUE(QFileInfo::exists(page)) << qPrintable(page);
  ASSERT_TRUE(QFileInfo::exists(QStringLiteral(MELVANE_BIN_DIR "/map.view/leaflet/leaflet.js")));
  RemoteRequests requests;
  QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(&requests);
  auto* map = new CMapView(frame->document(), page);
  map->resize(600, 400);
  map->show();
  // Before the page has loaded, state updates make no script call.
  route(bestPos(16, 1, 2, 3));
  QCoreApplication::processEvents();
  EXPECT_EQ(map->scriptCalls(), 0);
  QTRY_VERIFY_WITH_TIMEOUT(map->pageReady(), 15000);
  // Leaflet and the country outlines came from the page's own folder.
  EXPECT_EQ(evaluate(map, QStringLiteral("typeof L")).toString(), "object");
  EXPECT_GT(evaluate(map, QStringLiteral("WORLD.features.length")).toInt(), 150);
  // Outlines crossing the 180° meridian (Russia, Fiji, Antarctica) draw no line across the map.
  EXPECT_EQ(evaluate(map, QStringLiteral("seamJumps()")).toInt(), 0);

  route(bestPos(16, 31.25, 121.5, 3));
  QCoreApplication::processEvents();
  route(bestPos(50, -33.865143, 151.2099, 3));
  QCoreApplication::processEvents();
  // The second call waits for the 200 ms between calls.
  QTRY_COMPARE_WITH_TIMEOUT(map->scriptCalls(), 2, 5000);
  QTRY_COMPARE_WITH_TIMEOUT(evaluate(map, QStringLiteral("trackLength()")).toInt(), 2, 5000);
  const QVariantList at = evaluate(map, QStringLiteral("markerPosition()")).toList();
  ASSERT_EQ(at.size(), 2);
  EXPECT_NEAR(at[0].toDouble(), 151.2099, 1e-6);
  EXPECT_NEAR(at[1].toDouble(), -33.865143, 1e-6);
  // A NaN position is no place: the marker stays.
  route(bestPos(16, std::nan(""), std::nan(""), 0));
  QCoreApplication::processEvents();
  EXPECT_EQ(evaluate(map, QStringLiteral("trackLength()")).toInt(), 2);
  // A burst of updates (a fast receiver): one call per 200 ms at most, carrying the latest position.
  QTest::qWait(250);
  const int before = map->scriptCalls();
  QElapsedTimer burst;
  burst.start();
  for (int i = 1; i <= 50; ++i) {
    route(bestPos(16, -33.0 + i * 0.01, 151.0, 3));
    QCoreApplication::processEvents();
  }
  const qint64 took = burst.elapsed();
  QTRY_COMPARE_WITH_TIMEOUT(evaluate(map, QStringLiteral("markerPosition()")).toList().value(1).toDouble(), -32.5, 5000);
  EXPECT_LE(map->scriptCalls() - before, 2 + took / CMapView::kMinCallIntervalMs) << took << " ms";
  EXPECT_EQ(CMapView::positionCall(121.5, 31.25), "updateFeaturePosition('121.500000','31.250000')");
  EXPECT_TRUE(requests.remote.isEmpty()) << qPrintable(requests.remote.join(' '));
  delete map;
  QWebEngineProfile::defaultProfile()->setUrlRequestInterceptor(nullptr);
}

// A map that cannot be shown says why in its place, and the rest of the program goes on: a missing
// page, a web engine whose process dies, an engine that cannot start at all (no engine is made then,
// since making one would end the program).
TEST_F(PaneFrame, WorldMapThatCannotShowSaysWhyAndTheProgramGoesOn) {
  const auto expectShowsWhy = [](CMapView* map, const char* words) {
    QTRY_VERIFY_WITH_TIMEOUT(!map->failure().isEmpty(), 15000);
    EXPECT_TRUE(map->failureLabel()->isVisible());
    EXPECT_TRUE(map->failureLabel()->text().contains(map->failure()));
    EXPECT_TRUE(map->failure().contains(QLatin1String(words))) << qPrintable(map->failure());
    EXPECT_FALSE(map->pageReady());
  };
  const QString missing = folder.filePath(QStringLiteral("map.view/index.html"));
  auto* map = new CMapView(frame->document(), missing);
  map->resize(500, 300);
  map->show();
  expectShowsWhy(map, "missing");
  EXPECT_TRUE(map->failure().contains(QDir::toNativeSeparators(missing)));
  route(bestPos(16, 31.25, 121.5, 3));
  QCoreApplication::processEvents();
  EXPECT_EQ(map->scriptCalls(), 0);
  delete map;

  // The page's process dies (a crash here): the view says so; updates make no calls to a dead page.
  map = new CMapView(frame->document(), QStringLiteral(MELVANE_BIN_DIR "/map.view/index.html"));
  map->resize(500, 300);
  map->show();
  QTRY_VERIFY_WITH_TIMEOUT(map->pageReady(), 15000);
  EXPECT_TRUE(map->failure().isEmpty());
  EXPECT_FALSE(map->failureLabel()->isVisible());
  map->webView()->load(QUrl(QStringLiteral("chrome://crash")));
  expectShowsWhy(map, "process ended");
  const int calls = map->scriptCalls();
  route(bestPos(16, 31.25, 121.5, 3));
  QCoreApplication::processEvents();
  EXPECT_EQ(map->scriptCalls(), calls);
  delete map;

  // No engine can start: none is made.
  const QByteArray kept = qgetenv("QTWEBENGINEPROCESS_PATH");
  qputenv("QTWEBENGINEPROCESS_PATH", folder.filePath(QStringLiteral("no/QtWebEngineProcess")).toLocal8Bit());
  EXPECT_FALSE(CMapView::engineUnavailableReason().isEmpty());
  map = new CMapView(frame->document(), QStringLiteral(MELVANE_BIN_DIR "/map.view/index.html"));
  if (kept.isEmpty()) qunsetenv("QTWEBENGINEPROCESS_PATH");
  else qputenv("QTWEBENGINEPROCESS_PATH", kept);
  map->resize(500, 300);
  map->show();
  EXPECT_EQ(map->webView(), nullptr);
  EXPECT_EQ(map->page(), nullptr);
  expectShowsWhy(map, "helper program");
  EXPECT_TRUE(map->setTileUrl(QStringLiteral("https://tiles.example/{z}/{x}/{y}.png")));
  route(bestPos(16, 31.25, 121.5, 3));
  QCoreApplication::processEvents();
  EXPECT_EQ(map->scriptCalls(), 0);
  delete map;
  // The program goes on: the panes still follow the receiver.
  EXPECT_EQ(gridValue(panes->pane(CMainFrame::CmdPvtView)->positionGrid()->grid(), "Latitude"), "31.250000000 deg");
  EXPECT_TRUE(CMapView::engineUnavailableReason().isEmpty());
}

namespace {

// A tile server on loopback: answers every request with a one-pixel PNG and keeps the paths asked.
class TileServer : public QTcpServer {
 public:
  TileServer() {
    connect(this, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = nextPendingConnection()) {
        connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray request = s->readAll();
          const QList<QByteArray> words = request.left(request.indexOf('\r')).split(' ');
          if (words.size() >= 2) paths << QString::fromLatin1(words[1]);
          const QByteArray png = QByteArray::fromBase64(
              "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==");
          s->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " + QByteArray::number(png.size()) +
                   "\r\nConnection: close\r\n\r\n" + png);
          s->disconnectFromHost();
        });
        connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
      }
    });
  }
  QStringList paths;
};

}  // namespace

// The optional online tile layer: off unless set; only http(s) URLs are taken, quoted safely into
// the page's script; once set, the page asks the tile server for tiles.
TEST_F(PaneFrame, WorldMapTileLayerIsOptional) {
  EXPECT_EQ(CMapView::tileLayerCall(QStringLiteral("http://a/{z}/'\"\\\n")),
            QStringLiteral("setTileLayer(\"http://a/{z}/'\\\"\\\\\\n\")"));
  TileServer server;
  ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
  auto* map = new CMapView(frame->document(), QStringLiteral(MELVANE_BIN_DIR "/map.view/index.html"));
  for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "ftp://tiles.example/{z}/{x}/{y}.png", "http://"})
    EXPECT_FALSE(map->setTileUrl(QString::fromLatin1(refused))) << refused;
  ASSERT_TRUE(map->setTileUrl(QStringLiteral("http://127.0.0.1:%1/{z}/{x}/{y}.png").arg(server.serverPort())));
  map->resize(400, 300);
  map->show();
  QTRY_VERIFY_WITH_TIMEOUT(map->pageReady(), 15000);
  QTRY_VERIFY_WITH_TIMEOUT(!server.paths.isEmpty(), 10000);
  static const QRegularExpression tile(QStringLiteral("^/\\d+/\\d+/\\d+\\.png$"));
  for (const QString& path : server.paths) EXPECT_TRUE(tile.match(path).hasMatch()) << qPrintable(path);
  // Taken off again: the page keeps its own outlines.
  EXPECT_TRUE(map->setTileUrl(QString()));
  QTRY_COMPARE_WITH_TIMEOUT(evaluate(map, QStringLiteral("tiles === null")).toBool(), true, 5000);
  delete map;
}

// --- Room for the panes -------------------------------------------------------------------------

namespace {

// Whether every name of a grid shows in full: each name's cell is wider than its text, and the
// name column lies inside the grid's visible width.
void expectNamesInFull(QTreeWidget* grid, const char* which) {
  ASSERT_TRUE(grid->isVisible()) << which;
  const QFontMetrics fm(grid->font());
  const int margin = 2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1);
  int names = 0;
  for (QTreeWidgetItemIterator it(grid); *it; ++it) {
    const QRect cell = grid->visualItemRect(*it);
    const QRect nameCell(cell.left(), cell.top(), grid->header()->sectionViewportPosition(0) +
                                                      grid->header()->sectionSize(0) - cell.left(), cell.height());
    EXPECT_GE(nameCell.width(), fm.horizontalAdvance((*it)->text(0)) + margin)
        << which << ": " << qPrintable((*it)->text(0));
    ++names;
  }
  EXPECT_GE(names, 8) << which;
  EXPECT_LE(grid->header()->sectionViewportPosition(0) + grid->header()->sectionSize(0), grid->viewport()->width())
      << which;
}

}  // namespace

// The default layout at the two common screen sizes, in both languages: the sky plot at least
// 240 pixels high, and every name of the PVT and time grids in full.
TEST(PaneLayout, DefaultLayoutGivesTheSkyPlotAndTheGridNamesRoom) {
  for (int language : {0, 1})
    for (const QSize size : {QSize(1366, 768), QSize(1920, 1080)}) {
      SCOPED_TRACE(language ? "Chinese" : "English");
      SCOPED_TRACE(qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
      QTranslator program, toolkit;
      if (language) ASSERT_TRUE(CBrevantDisplayApp::loadChinese(program, toolkit));
      QTemporaryDir folder;
      AppSettings::Scope scope;
      scope.filePath = folder.filePath(QStringLiteral("settings.ini"));
      ScriptedPrompt prompt;
      CMainFrame frame(&prompt, language, nullptr, scope);
      frame.newDocument();
      frame.resize(size);
      frame.show();
      QTest::qWait(50);
      const Bytes fix = bestPos(50, -33.865143, 151.2099, 10.25);
      frame.routeReceivedBytes(fix.data(), fix.size());
      const Bytes time = nmea("GPNAV,20200101,000000.50,18,,3");
      frame.routeReceivedBytes(time.data(), time.size());
      QCoreApplication::processEvents();
      MonitoringPanes* panes = MonitoringPanes::of(&frame);
      ASSERT_NE(panes, nullptr);

      CImagePropWnd* sky = panes->pane(CMainFrame::CmdSkyView)->drawingWindow();
      ASSERT_TRUE(sky->isVisible());
      EXPECT_GE(SkyGeometry::plotSquare(sky->size()).height(), 240) << sky->width() << "x" << sky->height();
      expectNamesInFull(panes->pane(CMainFrame::CmdPvtView)->positionGrid()->grid(), "PVT");
      expectNamesInFull(panes->pane(CMainFrame::CmdTimeView)->timeGrid(), "time");
      // Every pane is open, and the message list keeps a usable share of the window.
      for (int command : CMainFrame::kPaneCommands) EXPECT_TRUE(CMainFrame::isOpen(frame.pane(command))) << command;
      EXPECT_GE(frame.documentArea()->height(), 200);
      frame.close();
      if (language) {
        QCoreApplication::removeTranslator(&program);
        QCoreApplication::removeTranslator(&toolkit);
      }
    }
}

// The user's arrangement (closed panes, pane sizes, the PVT grid's split) is there again at the
// next start; "Reset Layout" brings the default back.
TEST_F(PaneFrame, LayoutIsKeptPerUserAndResetBringsTheDefaultBack) {
  frame->resize(1366, 768);
  QTest::qWait(50);
  QDockWidget* sky = frame->pane(CMainFrame::CmdSkyView);
  QDockWidget* time = frame->pane(CMainFrame::CmdTimeView);
  const int defaultSkyHeight = sky->height();
  const int defaultTimeHeight = time->height();
  ASSERT_TRUE(frame->pane(CMainFrame::CmdTimeView)->isVisible());
  frame->action(CMainFrame::CmdTimeView)->trigger();  // closed
  frame->resizeDocks({sky}, {defaultSkyHeight - 60}, Qt::Vertical);
  auto* split = frame->findChild<QSplitter*>(QStringLiteral("PvtSplitter"));
  ASSERT_NE(split, nullptr);
  split->setSizes({100, 250});
  QCoreApplication::processEvents();
  const int userSkyHeight = sky->height();
  const QList<int> userSplit = split->sizes();
  ASSERT_LT(userSkyHeight, defaultSkyHeight);
  ASSERT_TRUE(frame->close());
  frame.reset();

  frame = std::make_unique<CMainFrame>(&prompt, 0, nullptr, scope);
  frame->newDocument();
  frame->resize(1366, 768);
  frame->show();
  QTest::qWait(50);
  sky = frame->pane(CMainFrame::CmdSkyView);
  time = frame->pane(CMainFrame::CmdTimeView);
  EXPECT_FALSE(CMainFrame::isOpen(time));
  EXPECT_FALSE(frame->action(CMainFrame::CmdTimeView)->isChecked());
  EXPECT_NEAR(sky->height(), userSkyHeight, 2);
  split = frame->findChild<QSplitter*>(QStringLiteral("PvtSplitter"));
  EXPECT_EQ(split->sizes(), userSplit);

  auto* reset = frame->findChild<QAction*>(QStringLiteral("ResetLayout"));
  ASSERT_NE(reset, nullptr);
  reset->trigger();
  QCoreApplication::processEvents();
  EXPECT_TRUE(time->isVisible());
  EXPECT_TRUE(frame->action(CMainFrame::CmdTimeView)->isChecked());
  EXPECT_NEAR(sky->height(), defaultSkyHeight, 2);
  EXPECT_NEAR(time->height(), defaultTimeHeight, 2);
  EXPECT_EQ(frame->dockWidgetArea(frame->pane(CMainFrame::CmdPvtView)), Qt::RightDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(sky), Qt::BottomDockWidgetArea);
  EXPECT_EQ(frame->dockWidgetArea(frame->shortcutsBar()), Qt::LeftDockWidgetArea);
}

// Forty and more satellites on the plot: the discs shrink, and every label has a place of its own
// that covers no other label (and almost never another satellite's disc).
TEST(SkyDrawing, CrowdedSkyKeepsEveryLabelReadable) {
  // A sky of 60 satellites (the most a message carries) spread as four constellations are, with
  // close pairs and a cluster near the zenith.
  std::vector<Satellite> sats;
  std::uint32_t seed = 12345;
  const auto next = [&seed](int range) {
    seed = seed * 1103515245u + 12345u;
    return int((seed >> 16) % std::uint32_t(range));
  };
  const std::uint8_t firstCode[] = {1, 38, 71, 141};  // GPS, GLONASS, Galileo, BDS
  for (int i = 0; i < 54; ++i)
    sats.push_back({std::uint8_t(firstCode[i % 4] + i / 4), std::uint16_t(next(360)), std::uint8_t(5 + next(80)),
                    {{{1, 45, 0, 0}, {1, 40, 0, 0}, {}}}});
  for (int i = 0; i < 3; ++i) {  // close pairs, 3 degrees apart
    sats.push_back({std::uint8_t(20 + i), std::uint16_t(100 + 60 * i), 40, {{{1, 45, 0, 0}, {}, {}}}});
    sats.push_back({std::uint8_t(160 + i), std::uint16_t(103 + 60 * i), 41, {{{1, 45, 0, 0}, {}, {}}}});
  }
  CTrackManager state;
  feedBinary(state, satMsg(sats, 3));
  const SatelliteSet& set = state.primarySatellites();
  ASSERT_EQ(set.count, 60);

  QFont small;
  small.setPixelSize(10);
  const QFontMetricsF fm(small);
  const auto labelSize = [&fm](const QString& l) { return QSizeF(fm.horizontalAdvance(l) + 2, fm.height()); };
  EXPECT_EQ(SkyGeometry::discDiameter(20), 24);
  EXPECT_LT(SkyGeometry::discDiameter(40), SkyGeometry::discDiameter(20));
  EXPECT_LT(SkyGeometry::discDiameter(60), SkyGeometry::discDiameter(40));
  // The smallest sky plot the default layout gives (1366 x 768) and a tall narrow pane.
  for (const QSize size : {QSize(590, 290), QSize(300, 900)}) {
    SCOPED_TRACE(size.width());
    const QRectF plot = SkyGeometry::plotSquare(size);
    const QRectF area(SkyGeometry::skyArea(size));
    const QVector<SkyGeometry::Marker> markers = SkyGeometry::markers(plot, area, set, labelSize);
    ASSERT_EQ(markers.size(), 60);
    int overDiscs = 0;
    for (int i = 0; i < markers.size(); ++i) {
      const SkyGeometry::Marker& m = markers[i];
      EXPECT_LT(m.disc.width(), 24);
      ASSERT_FALSE(m.labelRect.isNull()) << qPrintable(m.label) << " has no place";
      EXPECT_TRUE(area.contains(m.labelRect)) << qPrintable(m.label);
      for (int j = 0; j < markers.size(); ++j) {
        if (j == i) continue;
        EXPECT_FALSE(m.labelRect.intersects(markers[j].labelRect))
            << qPrintable(m.label) << " over the label " << qPrintable(markers[j].label);
        overDiscs += m.labelRect.intersects(markers[j].disc);
      }
    }
    // In the thickest cluster a label may have to touch a neighbour's disc; hardly ever.
    EXPECT_LE(overDiscs, 2);
  }
  // Drawn: a label beside its disc in the system's colour, at the place the geometry chose.
  const auto near = [](QRgb pixel, std::uint32_t colour) {  // text is antialiased
    return std::abs(qRed(pixel) - int(colour >> 16)) + std::abs(qGreen(pixel) - int((colour >> 8) & 0xFF)) +
               std::abs(qBlue(pixel) - int(colour & 0xFF)) < 90;
  };
  const QSize size(590, 290);
  const QImage image = renderSky(set, nullptr, size);
  int coloured = 0;
  for (const SkyGeometry::Marker& m : SkyGeometry::markers(SkyGeometry::plotSquare(size),
                                                           QRectF(SkyGeometry::skyArea(size)), set, labelSize)) {
    if (m.labelInside) continue;
    bool ink = false;
    for (int x = int(m.labelRect.left()); x < int(m.labelRect.right()) && !ink; ++x)
      for (int y = int(m.labelRect.top()); y < int(m.labelRect.bottom()) && !ink; ++y)
        ink = near(image.pixel(x, y), SkyGeometry::systemColour(m.label.at(0)));
    coloured += ink;
  }
  EXPECT_GE(coloured, 50);
}
