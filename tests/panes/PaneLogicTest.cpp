// The monitoring panes' logic: grid rows and formats, sky plot geometry and colours, the signal
// chart, the tracking table, the lock-out switches, the log-request schedule and the position trace.
#include <gtest/gtest.h>

#include <QDateTime>
#include <cmath>

#include "../decoding/StateTestSupport.h"
#include "panes/LogRequestSchedule.h"
#include "panes/PositionTrace.h"
#include "panes/SkyGeometry.h"
#include "panes/StateGrids.h"
#include "panes/SystemLockout.h"
#include "panes/TrackingTable.h"

using namespace statetest;

namespace {

QString valueOf(const QList<GridRow>& rows, const QString& name, bool* enabled = nullptr) {
  for (const GridRow& r : rows)
    if (r.name == name) {
      if (enabled) *enabled = r.enabled;
      return r.value;
    }
  ADD_FAILURE() << "no row " << qPrintable(name);
  return {};
}

Bytes bestPos(std::uint32_t status, std::uint32_t type, double lat, double lon, double h) {
  Bytes body(72, 0);
  gnss::le::put32(&body[0], status);
  gnss::le::put32(&body[4], type);
  std::memcpy(&body[8], &lat, 8);
  std::memcpy(&body[16], &lon, 8);
  std::memcpy(&body[24], &h, 8);
  body[64] = 14;
  body[65] = 11;
  return binaryFrame(42, body);
}

}  // namespace

TEST(StateGrids, PvtRowsInOrderWithTheirFormats) {
  CTrackManager state;
  feedBinary(state, bestPos(0, 11, 31.123456789, 121.5, 12.3456));
  feedBinary(state, satMsg({}, 1, false, 2300, 345678250));
  const auto rows = StateGrids::pvtRows(state, QDateTime(QDate(2026, 12, 13), QTime(4, 5, 6)));
  const QStringList names = {"Machine time", "GNSS time (UTC)", "GPS week", "GPS second", "Satellite tracked",
                             "Satellite used", "Solution", "Position", "Differential age", "Solution age",
                             "Latitude", "Longitude", "Altitude", "Latitude sigma", "Longitude sigma",
                             "Altitude sigma", "Horizontal speed", "Vertical speed", "Point heading"};
  ASSERT_EQ(rows.size(), names.size());
  for (int i = 0; i < names.size(); ++i) EXPECT_EQ(rows[i].name, names[i]);
  EXPECT_EQ(valueOf(rows, "Machine time"), "2026-12-13 04:05:06");
  EXPECT_EQ(valueOf(rows, "GPS week"), "2300");
  EXPECT_EQ(valueOf(rows, "GPS second"), "345678.250");  // a quarter second shows .250
  EXPECT_EQ(valueOf(rows, "Position"), "PPP");
  EXPECT_EQ(valueOf(rows, "Solution"), "SOL_COMPUTED");
  EXPECT_EQ(valueOf(rows, "Latitude"), "31.123456789 deg");
  EXPECT_EQ(valueOf(rows, "Altitude"), "12.346 m");
  EXPECT_EQ(valueOf(rows, "Satellite tracked"), "14");
  EXPECT_EQ(valueOf(rows, "Differential age"), "0.000 s");
  EXPECT_EQ(rows[18].description, "Single station heading");
}

TEST(StateGrids, StatusAndTypeTexts) {
  const struct {
    std::uint32_t type;
    const char* text;
  } types[] = {{0, "NONE"},          {1, "FIXEDPOS"},     {11, "PPP"},        {16, "SINGLE"},
               {17, "PSRDIFF"},      {32, "UNKNOWN"},     {34, "NARROW_FLOAT"}, {49, "WIDE_INT"},
               {50, "NARROW_INT"},   {51, "SUPER WIDE-LANE"}, {999, "UNKNOWN"}};
  for (const auto& t : types) EXPECT_EQ(StateGrids::positionTypeText(t.type), t.text) << t.type;
  EXPECT_EQ(StateGrids::solutionText(1), "INSUFFICIENT_OBS");
  EXPECT_EQ(StateGrids::solutionText(6), "COLD_START");
  EXPECT_EQ(StateGrids::solutionText(2), "UNKNOWN");
}

TEST(StateGrids, TimeRowsAddTheOffsetsAndKeepTheFraction) {
  CTrackManager state;
  // GPS 18 s, BDS absent, GLONASS 10800 s; UTC 2020-01-01 00:00:00.5.
  feedNmea(state, 238, "GPNAV,20200101,000000.50,18,,10800");
  const auto rows = StateGrids::timeRows(state, 3600);
  bool enabled = true;
  EXPECT_EQ(valueOf(rows, "GPS time", &enabled), "2020-01-01 00:00:18.500");
  EXPECT_TRUE(enabled);
  EXPECT_EQ(valueOf(rows, "GPS leap second"), "18");
  EXPECT_EQ(valueOf(rows, "BDS time", &enabled), "");
  EXPECT_FALSE(enabled);
  EXPECT_EQ(valueOf(rows, "BDS leap second", &enabled), "");
  EXPECT_FALSE(enabled);
  EXPECT_EQ(valueOf(rows, "GLO time"), "2020-01-01 03:00:00.500");
  EXPECT_EQ(valueOf(rows, "local time"), "2020-01-01 01:00:00.500");
}

TEST(StateGrids, TimeRowsEmptyBeforeAnyDateOrWithADamagedOne) {
  CTrackManager state;
  for (const GridRow& r : StateGrids::timeRows(state, 0)) EXPECT_TRUE(r.value.isEmpty()) << qPrintable(r.name);
  feedNmea(state, 238, "GPNAV,20201399,250000.00,18,4,");  // month 13, hour 25
  for (const GridRow& r : StateGrids::timeRows(state, 0)) EXPECT_TRUE(r.value.isEmpty()) << qPrintable(r.name);
}

TEST(SkyGeometry, SatellitesLandNorthUpEastRight) {
  const QSize window(300, 600);  // sky area 300 x 200: square 200, plot 190 centred at (150, 100)
  const QRectF plot = SkyGeometry::plotSquare(window);
  ASSERT_EQ(plot, QRectF(55, 5, 190, 190));
  const double R = 95;
  const struct {
    double az, el, x, y;
  } cases[] = {
      {0, 0, 150, 100 - R},   {90, 0, 150 + R, 100},  {180, 0, 150, 100 + R},  {270, 0, 150 - R, 100},
      {0, 45, 150, 100 - R / 2}, {90, 45, 150 + R / 2, 100}, {180, 45, 150, 100 + R / 2}, {270, 45, 150 - R / 2, 100},
      {0, 90, 150, 100},      {90, 90, 150, 100},     {180, 90, 150, 100},     {270, 90, 150, 100},
      // Elevations outside 0..90 stay on the plot: above 90 at the centre, below 0 on the horizon.
      {90, 200, 150, 100},    {90, -5, 150 + R, 100},
  };
  for (const auto& c : cases) {
    const QPointF p = SkyGeometry::satellitePoint(plot, c.az, c.el);
    EXPECT_NEAR(p.x(), c.x, 1e-9) << c.az << "/" << c.el;
    EXPECT_NEAR(p.y(), c.y, 1e-9) << c.az << "/" << c.el;
  }
  const QPointF nan = SkyGeometry::satellitePoint(plot, std::nan(""), std::nan(""));
  EXPECT_TRUE(plot.adjusted(-1, -1, 1, 1).contains(nan));
}

TEST(SkyGeometry, SystemAndSignalColours) {
  EXPECT_EQ(SkyGeometry::systemColour('G'), 0x003472u);
  EXPECT_EQ(SkyGeometry::systemColour('S'), 0x003472u);
  EXPECT_EQ(SkyGeometry::systemColour('R'), 0x1685A9u);
  EXPECT_EQ(SkyGeometry::systemColour('C'), 0x16A951u);
  EXPECT_EQ(SkyGeometry::systemColour('E'), 0x845A33u);
  EXPECT_EQ(SkyGeometry::signalColour(0), 0x003472u);
  EXPECT_EQ(SkyGeometry::signalColour(1), 0x1685A9u);
  EXPECT_EQ(SkyGeometry::signalColour(2), 0x16A951u);
}

TEST(SkyGeometry, ChartBandsBarsScaleWithCn0) {
  CTrackManager state;
  // Two GPS, one BDS, one GLONASS with C/N0 only in slot 3 (not charted), one Galileo.
  feedBinary(state, satMsg({{5, 10, 40, {{{1, 44, 0, 0}, {1, 22, 0, 0}, {0, 0, 0, 0}}}},
                            {7, 20, 50, {{{1, 55, 0, 0}, {0, 0, 0, 0}, {1, 11, 0, 0}}}},
                            {145, 30, 60, {{{1, 40, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
                            {40, 40, 70, {{{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 30, 0, 0}}}},
                            {75, 50, 80, {{{1, 35, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}}},
                           7));
  const QRectF chart(0, 0, 600, 4 * 70);
  const auto bands = SkyGeometry::chartBands(chart, state.primarySatellites());
  ASSERT_EQ(bands.size(), 4);
  EXPECT_EQ(bands[0].system, SystemGps);
  EXPECT_EQ(bands[1].system, SystemBds);
  EXPECT_EQ(bands[2].system, SystemGlonass);
  EXPECT_EQ(bands[3].system, SystemGalileo);
  EXPECT_DOUBLE_EQ(bands[0].scale, (70.0 - 15) / 55);
  EXPECT_DOUBLE_EQ(bands[0].baseline, 70 - 15);
  ASSERT_EQ(bands[0].satellites.size(), 2);
  EXPECT_DOUBLE_EQ(bands[0].satellites[1].slot.left(), 300);  // equal shares
  const auto& g05 = bands[0].satellites[0];
  ASSERT_EQ(g05.bars.size(), 2);
  EXPECT_EQ(g05.bars[0].slot, 0);
  EXPECT_DOUBLE_EQ(g05.bars[0].rect.height(), 44 * bands[0].scale);
  EXPECT_DOUBLE_EQ(g05.bars[1].rect.height(), 22 * bands[0].scale);
  EXPECT_DOUBLE_EQ(g05.bars[0].rect.bottom(), bands[0].baseline);
  // The GLONASS satellite with only slot 3 is left out of its band, which keeps twelfths.
  EXPECT_TRUE(bands[2].satellites.isEmpty());
  for (const auto& band : bands)
    for (const auto& s : band.satellites)
      for (const auto& bar : s.bars) EXPECT_TRUE(chart.contains(bar.rect)) << qPrintable(s.label);

  // Only GPS: one band over the whole chart; a C/N0 above the scale stays inside it.
  CTrackManager gps;
  feedBinary(gps, satMsg({{3, 0, 10, {{{1, 255, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}}}, 1));
  const auto one = SkyGeometry::chartBands(chart, gps.primarySatellites());
  ASSERT_EQ(one.size(), 1);
  EXPECT_EQ(one[0].rect, chart);
  EXPECT_GE(one[0].satellites[0].bars[0].rect.top(), chart.top());
}

TEST(SkyGeometry, CornerSwitches) {
  const QSize w(300, 600);
  EXPECT_EQ(SkyGeometry::cornerSystem(w, {2, 2}), SystemGps);
  EXPECT_EQ(SkyGeometry::cornerSystem(w, {297, 5}), SystemGlonass);
  EXPECT_EQ(SkyGeometry::cornerSystem(w, {5, 195}), SystemBds);
  EXPECT_EQ(SkyGeometry::cornerSystem(w, {290, 199}), SystemGalileo);
  EXPECT_EQ(SkyGeometry::cornerSystem(w, {150, 100}), SystemNone);
  EXPECT_EQ(SkyGeometry::cornerSystem(w, {5, 250}), SystemNone);  // the chart
}

TEST(SystemLockout, TogglingSendsLockThenUnlock) {
  SystemLockout lockout;
  QList<QByteArray> sent;
  lockout.setWriter([&](const QByteArray& t) {
    sent << t;
    return true;
  });
  lockout.toggle(SystemGps);
  EXPECT_TRUE(lockout.isLocked(SystemGps));
  lockout.toggle(SystemGps);
  EXPECT_FALSE(lockout.isLocked(SystemGps));
  lockout.toggle(SystemBds);
  lockout.toggle(SystemGlonass);
  lockout.toggle(SystemGalileo);
  lockout.toggle(SystemGalileo, false);  // the Galileo corner: flag only
  EXPECT_EQ(sent, (QList<QByteArray>{"lockout gps\r\n", "unlockout gps\r\n", "lockout bd2\r\n", "lockout glonass\r\n",
                                     "lockout galileo\r\n"}));
  EXPECT_FALSE(lockout.isLocked(SystemGalileo));
  EXPECT_TRUE(lockout.toggle(9).isEmpty());
  EXPECT_FALSE(lockout.isLocked(0));
}

TEST(TrackingTable, PrimaryFirstThenSecondaryUpTo80Rows) {
  CTrackManager state;
  std::vector<Satellite> primary, secondary;
  for (int i = 0; i < 60; ++i)  // 32 GPS, 24 GLONASS, 4 BDS
    primary.push_back({std::uint8_t(i < 32 ? i + 1 : i < 56 ? 38 + (i - 32) : 141 + (i - 56)), std::uint16_t(i * 5),
                       std::uint8_t(i % 90), {{{1, std::uint8_t(30 + i % 20), 0, 3}, {0, 0, 0, 0}, {1, 40, 0, 0}}}});
  for (int i = 0; i < 30; ++i)
    secondary.push_back({std::uint8_t(i + 1), std::uint16_t(359), 45, {{{1, 41, 0, 7}, {0, 0, 0, 0}, {0, 0, 0, 0}}}});
  feedBinary(state, satMsg(primary, 7));
  feedBinary(state, satMsg(secondary, 1, true));
  const auto rows = TrackingTable::rows(state);
  ASSERT_EQ(rows.size(), 80);
  EXPECT_EQ(rows[0].cells, (QStringList{"G01", "0", "0", "30", "3", "", "", "40", "0", "main"}));
  EXPECT_EQ(rows[32].cells[0], "R01");
  EXPECT_EQ(rows[32].colour, 0x1685A9u);
  EXPECT_EQ(rows[59].cells[0], "C04");
  EXPECT_EQ(rows[60].cells, (QStringList{"G01", "359", "45", "41", "7", "", "", "", "", "secondary"}));
  EXPECT_EQ(rows[79].cells[0], "G20");  // the first 20 secondary satellites

  // Without a secondary antenna the notes are empty; a GLONASS satellite with only slot 3 is not listed.
  CTrackManager lone;
  feedBinary(lone, satMsg({{40, 1, 2, {{{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 30, 0, 0}}}},
                           {9, 1, 2, {{{0, 0, 0, 0}, {0, 0, 0, 0}, {1, 30, 0, 0}}}}},
                          7));
  const auto few = TrackingTable::rows(lone);
  ASSERT_EQ(few.size(), 1);
  EXPECT_EQ(few[0].cells[0], "G09");
  EXPECT_EQ(few[0].cells[9], "");
}

TEST(TrackingTable, ZeroSatellitesGiveNoRows) {
  CTrackManager state;
  feedBinary(state, satMsg({}, 7));
  EXPECT_TRUE(TrackingTable::rows(state).isEmpty());
}

TEST(LogRequestSchedule, RequestsAfter4_12_28ThenEvery16Ticks) {
  LogRequestSchedule schedule;
  QList<int> due;
  for (int t = 1; t <= 80; ++t)
    if (schedule.tick()) due << t;
  EXPECT_EQ(due, (QList<int>{4, 12, 28, 44, 60, 76}));
}

TEST(PositionTrace, CapacityAndRejectedPairs) {
  PositionTrace trace;
  for (int i = 0; i < 10001; ++i) trace.append(i * 1e-6, 30);
  EXPECT_EQ(trace.size(), 10000u);
  EXPECT_DOUBLE_EQ(trace.longitudes().front(), 1e-6);  // the 10001st pushed out the oldest
  trace.append(std::nan(""), 30);
  trace.append(10, INFINITY);
  trace.append(10, 91);
  trace.append(1e300, 30);
  EXPECT_EQ(trace.size(), 10000u);
}

TEST(PositionTrace, FitAndHalfWidth) {
  const QRectF area(0, 0, 300, 205);
  const QRectF sq = PositionTrace::square(area);
  EXPECT_EQ(sq, QRectF(52, 7, 196, 196));
  PositionTrace trace;
  EXPECT_FALSE(trace.fit(sq).valid);
  trace.append(121, 31);
  trace.append(121, 31);
  EXPECT_FALSE(trace.fit(sq).valid);  // identical points: only the box
  trace.append(121.001, 31.0005);
  const auto fit = trace.fit(sq);
  ASSERT_TRUE(fit.valid);
  EXPECT_NEAR(fit.scale, 196 / 0.001, 1e-6);
  const double expected = 0.001 * M_PI / 180 * 3189068.5 * std::cos(31.00025 * M_PI / 180);
  EXPECT_NEAR(fit.halfWidthMetres, expected, 1e-9);
  const QPointF newest = PositionTrace::place(sq, fit, 121.001, 31.0005);
  EXPECT_NEAR(newest.x(), sq.right(), 1e-6);
  // One spread zero: fitted by the other axis.
  PositionTrace line;
  line.append(121, 31);
  line.append(121, 31.002);
  const auto f = line.fit(sq);
  ASSERT_TRUE(f.valid);
  EXPECT_NEAR(f.scale, 196 / 0.002, 1e-6);
}
