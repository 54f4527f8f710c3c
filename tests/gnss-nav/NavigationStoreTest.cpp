/*
 * Tests for COrbit, a store that keeps GPS, GLONASS, BeiDou and Galileo ephemerides, orders and
 * counts them, and writes them as RINEX navigation text, together with the gnss::navrec record
 * helpers. The version index passed to the writers selects the output: 0 gives 2.10, 1 gives 2.11,
 * 2 gives 3.01, 3 gives 3.02, 4 gives 3.03, 6 gives 3.05, and unknown indices fall back to 3.02.
 * Text is built with the fixed time kNow, so header dates are predictable. navtest::recordLines
 * keeps the record lines that follow the header, and orbitValue reads one numbered field of such a
 * line, with the column layout chosen by its last flag. writeNavigationFiles writes the same text
 * to disk through WriteHooks, which supply the clock, the message sink and the GLONASS version 2
 * writer.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <regex>
#include <stdexcept>

#include "NavStoreTestSupport.h"
#include "gnss/COrbit.h"
#include "gnss/GpsTime.h"
#include "gnss/NavigationRecords.h"

using navtest::orbitValue;
using navtest::recordLines;

namespace {

constexpr std::time_t kNow = 1781222400 + 3723;  // 2026-06-12 01:02:03 UTC

// Builds a GPS-shaped ephemeris that the BeiDou tests also use. IODE and IODC are equal and in
// range, so later consistency checks leave them alone unless a test overrides them.
tag_ServerEphemeris gpsEph(int prn, int week, double toe, double toc = -1)
{
  tag_ServerEphemeris e{};
  e.ID = static_cast<std::uint8_t>(prn);
  e.week = static_cast<std::uint16_t>(week);
  e.toe = toe;
  // A negative toc means "same as toe". An explicit 0 is kept, so gpsEph(1, 1700, 60, 0) gives toc
  // 0 and toe 60.
  e.toc = toc < 0 ? toe : toc;
  e.roota = 5153.7;
  e.es = 0.01;
  e.iode = 33;
  e.iodc = 33;
  e.accuracy = 2;
  return e;
}

// The INAV and FNAV clock terms differ in sign and size, so a test can tell which set the writer
// picked from the af0 it finds in the text.
tag_GalileoEphemeris galEph(bool inav, bool fnav)
{
  tag_GalileoEphemeris g{};
  g.SatID = 11;
  g.INAVReceived = inav ? 1 : 0;
  g.FNAVReceived = fnav ? 1 : 0;
  g.IODNav = 97;
  g.T0e = 345600;
  g.roota = 5440.6;
  g.INAVAf0 = 1.25e-4;
  g.INAVAf1 = 2.5e-12;
  g.FNAVAf0 = -3.75e-4;
  g.FNAVAf1 = -1.5e-12;
  g.SISA = 60;
  g.E1E5aBGD = 2e-9;
  g.E1E5bBGD = 3e-9;
  return g;
}

// Written files get the same header date as text built with kNow, so the two can be compared byte
// for byte.
COrbit::WriteHooks fixedClock()
{
  COrbit::WriteHooks h;
  h.now = [] { return kNow; };
  return h;
}

// The GPS and BeiDou headers of both versions without ionosphere or UTC lines.
void expectNoIonosphereOrUtcLines(const COrbit& store)
{
  // Index 0 checks the version 2 labels (ION ALPHA, DELTA-UTC). Index 3 checks the 3.02 labels,
  // which all end in CORR.
  for (int version : {0, 3})
    for (const std::string& text : {store.gpsFileText(version, kNow), store.beidouFileText(version, kNow)}) {
      EXPECT_EQ(text.find("ION ALPHA"), std::string::npos) << text;
      EXPECT_EQ(text.find("CORR"), std::string::npos) << text;
      EXPECT_EQ(text.find("DELTA-UTC"), std::string::npos) << text;
    }
}

}  // namespace

// Traced from the cases, the rule is this. An IODE outside 1..255, an IODC outside 0..1023, or any
// negative value zeroes both. Otherwise the IODC takes the IODE, so 12/44 becomes 12/12.
TEST(NavigationStore, IodeAndIodcMadeConsistent)
{
  const struct {
    int iode, iodc, expectIode, expectIodc;
  } cases[] = {{300, 12, 0, 0},     {12, 44, 12, 12},     {140, 396, 140, 140},  // a real 10-bit IODC
               {12, 1024, 0, 0},    {12, -1, 0, 0},       {-1, 5, 0, 0},
               {255, 255, 255, 255}, {256, 0, 0, 0},      {0, 9, 0, 0}};
  for (const auto& c : cases) {
    tag_ServerEphemeris e = gpsEph(1, 1700, 0);
    e.iode = c.iode;
    e.iodc = static_cast<std::int16_t>(c.iodc);
    gnss::navrec::makeIodConsistent(e);
    EXPECT_EQ(e.iode, c.expectIode) << c.iode << "/" << c.iodc;
    EXPECT_EQ(e.iodc, c.expectIodc) << c.iode << "/" << c.iodc;
  }
  // Written into the file: IODE in line 2, IODC in line 7.
  COrbit store;
  tag_ServerEphemeris e = gpsEph(3, 1700, 7200);
  e.iode = 300;
  e.iodc = 12;
  // The stored record keeps IODE 300 and IODC 12; only the written text shows the corrected pair.
  store.appendGps(e);
  const auto rec = recordLines(store.gpsFileText(0, kNow));
  EXPECT_EQ(orbitValue(rec[1], 0, false), 0.0);
  EXPECT_EQ(orbitValue(rec[6], 3, false), 0.0);
}

// The first record's week is rewritten to the other record's week only if that week is exactly one
// later and both toc and toe of the first record are below 60 s. Any other case keeps 1700, and
// the rewrite touches only the text.
TEST(NavigationStore, WeekFixAtTheStartOfTheFollowingWeek)
{
  const struct {
    const char* what;
    int otherWeek;
    double toc, toe;
    double writtenWeek;
  } cases[] = {{"weeks 1700 and 1701, toc = toe = 0", 1701, 0, 0, 1701},
               {"toc and toe 59 s", 1701, 59, 59, 1701},
               {"toe 60 s", 1701, 0, 60, 1700},
               {"toc 7200 s", 1701, 7200, 0, 1700},
               {"one week only", 1700, 0, 0, 1700},
               {"weeks two apart", 1702, 0, 0, 1700}};
  for (const auto& c : cases) {
    COrbit store;
    store.appendGps(gpsEph(1, 1700, c.toe, c.toc));
    store.appendGps(gpsEph(2, c.otherWeek, 3600));
    const auto rec = recordLines(store.gpsFileText(0, kNow));
    ASSERT_GE(rec.size(), 8u);
    // rec[5] is the sixth line of the first record, and field 2 of that line holds the week.
    EXPECT_EQ(orbitValue(rec[5], 2, false), c.writtenWeek) << c.what;
    EXPECT_EQ(store.gps()[0].record().week, 1700) << "the stored ephemeris is not changed";
  }
}

// firstWeek is the smallest week seen and lastWeek is the week of the most recent append; both are
// 0 on an empty store.
TEST(NavigationStore, WeekRangeAndCounts)
{
  COrbit store;
  EXPECT_EQ(store.firstWeek(), 0);
  // Appended out of order: firstWeek becomes 1700 although 1701 came first, and lastWeek follows
  // the later append.
  store.appendGps(gpsEph(5, 1701, 0));
  store.appendGps(gpsEph(6, 1700, 0));
  EXPECT_EQ(store.firstWeek(), 1700);
  EXPECT_EQ(store.lastWeek(), 1700);
  // 677 + 1024 = 1701.
  store.appendGps(gpsEph(7, 677, 0));  // 10-bit week: taken + 1024
  EXPECT_EQ(store.lastWeek(), 1701);
  // BeiDou weeks are counted on the GPS scale: 344 + 1356 = 1700.
  tag_ServerEphemeris bds = gpsEph(8, 344, 0);  // BDT week 344 = GPS week 1700
  EXPECT_EQ(store.appendBeidou(bds), 1);
  EXPECT_EQ(store.lastWeek(), 1700);
  tag_VormGloEphemeris glo{};
  glo.uRefWeek = 1702;
  EXPECT_EQ(store.appendGlonass(glo), 1);
  // Galileo takes its GPS week as an argument, not from the record.
  EXPECT_EQ(store.appendGalileo(galEph(true, false), 1699), 1);
  EXPECT_EQ(store.firstWeek(), 1699);
  EXPECT_EQ(store.count(COrbit::Gps), 3);
  EXPECT_EQ(store.count(COrbit::Glonass), 1);
  EXPECT_EQ(store.count(COrbit::Beidou), 1);
  EXPECT_EQ(store.count(COrbit::Galileo), 1);
  // An unknown system index counts as empty rather than failing.
  EXPECT_EQ(store.count(9), 0);
  EXPECT_EQ(store.total(), 6);
  store.clear();
  EXPECT_EQ(store.total(), 0);
  EXPECT_EQ(store.firstWeek(), 0);
}

// Insertion orders by PRN, then week, then toe. PRN 0 and PRN 201 are refused, so the valid range
// includes 1..200.
TEST(NavigationStore, InsertKeepsPrnThenTimeOrder)
{
  COrbit store;
  EXPECT_TRUE(store.insertGps(gpsEph(5, 1700, 7200)));
  EXPECT_TRUE(store.insertGps(gpsEph(3, 1700, 7200)));
  EXPECT_TRUE(store.insertGps(gpsEph(5, 1700, 0)));
  EXPECT_TRUE(store.insertGps(gpsEph(5, 1700, 7200)));  // equal toe: after the one already there
  EXPECT_TRUE(store.insertGps(gpsEph(9, 1701, 0)));
  // Refused inserts return false and leave the list unchanged, as the order check below shows.
  EXPECT_FALSE(store.insertGps(gpsEph(0, 1700, 0)));
  EXPECT_FALSE(store.insertGps(gpsEph(201, 1700, 0)));
  std::vector<std::pair<int, double>> order;
  for (const auto& e : store.gps())
    order.emplace_back(e.record().ID, e.record().toe);
  EXPECT_EQ(order, (std::vector<std::pair<int, double>>{{3, 7200}, {5, 0}, {5, 7200}, {5, 7200}, {9, 0}}));
  // Across a week end the week comes first: Sunday's ephemeris follows Saturday's.
  COrbit weeks;
  // Week 2421, toe 597600 s falls late on Saturday and week 2422, toe 0 at the start of Sunday;
  // toe alone would sort them wrongly.
  EXPECT_TRUE(weeks.insertGps(gpsEph(5, 2421, 597600)));
  EXPECT_TRUE(weeks.insertGps(gpsEph(5, 2422, 0)));
  EXPECT_TRUE(weeks.insertGps(gpsEph(5, 2421, 590400)));
  std::vector<std::pair<int, double>> times;
  for (const auto& e : weeks.gps())
    times.emplace_back(e.record().week, e.record().toe);
  EXPECT_EQ(times, (std::vector<std::pair<int, double>>{{2421, 590400}, {2421, 597600}, {2422, 0}}));
  // Only the appended end moves the week range.
  EXPECT_EQ(store.firstWeek(), 1700);
  EXPECT_EQ(store.lastWeek(), 1701);
}

// A window with stop below start wraps the week end: for [603000, 1000], t = 500 is compared as
// 500 + 604800 = 605300, which lies below 605800. The margin widens both ends, and a small
// tolerance lets 7200.1 pass a window ending at 7200 while 7200.2 fails. Negative t, start or stop
// always fails.
TEST(NavigationStore, TimeWindow)
{
  const struct {
    double t, start, stop, margin;
    bool pass;
  } cases[] = {
      {3600, 0, 7200, 0, true},          {7200.1, 0, 7200, 0, true},    {7200.2, 0, 7200, 0, false},
      {9000, 0, 7200, 7200, true},       {-1, 0, 7200, 0, false},       {100, -1, 7200, 0, false},
      {100, 0, -5, 0, false},            {604000, 603000, 1000, 0, true},  // across the week end
      {500, 603000, 1000, 0, true},      // early in the next week: t + 604800 lies below the upper end
      {1500, 603000, 1000, 0, false},
      {10, 603000, 1000, 7200, true},    // t + 604800 < 612800
      {300000, 603000, 1000, 0, false},  {1000, 3000, 5000, 1000, false}, {1999.95, 3000, 5000, 1000, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(COrbit::inTimeWindow(c.t, c.start, c.stop, c.margin), c.pass)
        << c.t << " [" << c.start << ", " << c.stop << "] +- " << c.margin;
}

TEST(NavigationStore, BeidouDatesAndLastLine)
{
  COrbit store;
  // Leap seconds L = 14 appear in the BeiDou last line below.
  store.setLeapSeconds(14);
  tag_ServerEphemeris e25 = gpsEph(25, 500, 3600);
  tag_ServerEphemeris e5 = gpsEph(5, 500, 3600);
  // PRN 25 is appended before PRN 5 and stays first; append does not sort.
  store.appendBeidou(e25);
  store.appendBeidou(e5);
  for (int version : {0, 3}) {
    const bool v3 = version == 3;
    const auto rec = recordLines(store.beidouFileText(version, kNow));
    // Two records of eight lines each.
    ASSERT_EQ(rec.size(), 16u);
    // Week 500 is GPS week 1856: 2015-08-02 (Sunday) + toc 3600 s.
    const gnss::CalendarTime c = gnss::gpsToCalendar(1856, 3600);
    EXPECT_EQ(c.year, 2015);
    char expect[64];
    if (v3)
      std::snprintf(expect, sizeof expect, "C25 %4d %02d %02d %02d %02d %02d", c.year, c.month, c.day, c.hour, c.minute, 0);
    else
      std::snprintf(expect, sizeof expect, "25 %02d %2d %2d %2d %2d %4.1f", c.year % 100, c.month, c.day, c.hour,
                    c.minute, 0.0);
    EXPECT_EQ(rec[0].substr(0, std::strlen(expect)), expect) << version;
    // PRN 25's transmission-time field is toc + L (3600 + 14), while PRN 5's is toc alone, as the
    // next expectation shows.
    EXPECT_EQ(orbitValue(rec[7], 0, v3), 3614.0) << "PRN 25: toc + L";
    EXPECT_EQ(orbitValue(rec[15], 0, v3), 3600.0) << "PRN 5: toc";
    EXPECT_EQ(orbitValue(rec[5], 2, v3), 500.0) << "week as stored";
  }
  // The stored toc stays unchanged by writing.
  EXPECT_EQ(store.beidou()[0].record().toc, 3600.0);
}

TEST(NavigationStore, BeidouVersion3TgdLineAndGpsLastLine)
{
  COrbit store;
  tag_ServerEphemeris b = gpsEph(7, 500, 0);
  b.tgd = 1.5e-9;
  b.tgd2 = -2.5e-9;
  b.iodc = 33;
  store.appendBeidou(b);
  tag_ServerEphemeris g = gpsEph(7, 1856, 0);
  g.tow = 1234;
  g.tgd = 4.5e-9;
  g.tgd2 = 6e-9;
  store.appendGps(g);
  const auto bds = recordLines(store.beidouFileText(3, kNow));
  // In 3.02 the seventh BeiDou line carries TGD1 and TGD2 in fields 2 and 3, and the eighth line
  // carries the IODC in field 1.
  EXPECT_EQ(orbitValue(bds[6], 2, true), 1.5e-9);
  EXPECT_EQ(orbitValue(bds[6], 3, true), -2.5e-9);
  EXPECT_EQ(orbitValue(bds[7], 1, true), 33.0);
  const auto gps3 = recordLines(store.gpsFileText(3, kNow));
  EXPECT_EQ(orbitValue(gps3[6], 3, true), 33.0);
  EXPECT_EQ(orbitValue(gps3[7], 0, true), 1234.0);
  // In 3.02 the GPS last line leaves the second group delay out (0.0). In 2.11 (index 1) it is
  // written as the tgd2 value.
  EXPECT_EQ(orbitValue(gps3[7], 2, true), 0.0);
  const auto gps2 = recordLines(store.gpsFileText(1, kNow));
  EXPECT_EQ(orbitValue(gps2[7], 0, false), 1234.0);
  EXPECT_EQ(orbitValue(gps2[7], 2, false), 6e-9);
}

// The data-sources value differs with which of INAV and FNAV was received. af0 comes from the INAV
// set whenever INAV is present and from FNAV only when FNAV alone was received.
TEST(NavigationStore, GalileoSourcesClockSisaAndHealth)
{
  const struct {
    bool inav, fnav;
    double sources, af0;
  } cases[] = {{false, true, 258, -3.75e-4}, {true, false, 517, 1.25e-4}, {true, true, 775, 1.25e-4}};
  for (const auto& c : cases) {
    COrbit store;
    store.appendGalileo(galEph(c.inav, c.fnav), 1856);
    for (int version : {1, 2}) {
      const bool v3 = version == 2;
      const auto rec = recordLines(store.galileoFileText(version, kNow));
      // One Galileo record is eight lines in both 2.11 and 3.02.
      ASSERT_EQ(rec.size(), 8u);
      EXPECT_EQ(orbitValue(rec[5], 1, v3), c.sources) << c.inav << c.fnav;
      EXPECT_EQ(orbitValue(rec[5], 2, v3), 1856.0);
      EXPECT_DOUBLE_EQ(orbitValue(rec[6], 0, v3), 0.7) << "SISA index 60";
      // galEph sets no transmission time, and the field is 9.999e8 in every case.
      EXPECT_EQ(orbitValue(rec[7], 0, v3), 9.999e8);
      EXPECT_EQ(orbitValue(rec[1], 0, v3), 97.0);
      // The first line's epoch ends at column 22 in version 2 ("11 yy mm dd hh mm ss.s") and at 23
      // in version 3 ("E11 yyyy mm dd hh mm ss"), where af0 begins.
      const std::size_t af0Col = v3 ? 23 : 22;
      EXPECT_EQ(std::strtod(gnss::navExponentsToE(rec[0].substr(af0Col, 19)).c_str(), nullptr), c.af0);
      EXPECT_EQ(rec[0].substr(0, 3), v3 ? "E11" : "11 ");
    }
  }
  const struct {
    int index;
    double metres;
  } sisa[] = {{0, 0}, {49, 0}, {50, 0.5}, {60, 0.7}, {74, 0.98}, {75, 1.0}, {99, 1.96},
              {100, 2.0}, {125, 6.0}, {126, -1}, {255, -1}};
  // The SISA index maps piecewise linearly. 50..74 steps 0.02 m from 0.5, 75..99 steps 0.04 m from
  // 1.0, and 100..125 steps 0.16 m from 2.0. Below 50 gives 0, and above 125 gives −1.
  for (const auto& s : sisa)
    EXPECT_NEAR(gnss::navrec::galileoSisaMetres(s.index), s.metres, 1e-12) << s.index;

  tag_GalileoEphemeris h = galEph(true, true);
  h.E1BDVS = 1;
  h.E1BHealth = 2;
  h.E5bDVS = 1;
  h.E5bHealth = 3;
  h.E5aDVS = 1;
  h.E5aHealth = 1;
  // Each signal's data-validity bit is followed by its two health bits: E1B at bits 0–2, E5a at
  // bits 3–5, E5b at bits 6–8.
  EXPECT_EQ(gnss::navrec::galileoHealthFlags(h), 1 | (2 << 1) | (1 << 6) | (3 << 7) | (1 << 3) | (1 << 4));
  h.INAVReceived = 0;
  // Without INAV only the E5a bits remain, although the E1B and E5b fields still hold values.
  EXPECT_EQ(gnss::navrec::galileoHealthFlags(h), (1 << 3) | (1 << 4));
}

// RINEX wants km, km/s and km/s^2, tb in UTC and the frame time tk in seconds of the UTC week.
TEST(NavigationStore, GlonassVersion3Record)
{
  // Distances are in km here; the 723 message below gives the same fields in metres.
  tag_VormGloEphemeris g{};
  g.uSloto = 7;
  g.uRefWeek = 1590;
  g.dRefTime = 345600 + 900;  // Thursday 00:15:00 UTC
  g.tau = 1.25e-5;
  g.gamma = 9.09e-13;
  g.dwTk = 86370;  // 23:59:30 UTC: the frame of the evening before
  g.x = 12345.6789;
  g.vx = -1.2;
  g.ax = 9.3e-10;
  g.dwHealth = 0;
  g.y = -2345.5;
  g.iFreqNumber = -4;
  g.z = 20000.25;
  g.dwAge = 3;
  // The 3.04 layout without the fourth orbit line.
  const std::string text = gnss::navrec::glonassRecordV3(g);
  const auto l = navtest::lines(text);
  ASSERT_EQ(l.size(), 4u);
  EXPECT_EQ(l[0].substr(0, 23), "R07 2010 07 01 00 15 00");
  // The clock term is written with its sign flipped: tau 1.25e-5 appears as −1.25e-5.
  EXPECT_EQ(std::strtod(gnss::navExponentsToE(l[0].substr(23, 19)).c_str(), nullptr), -1.25e-5);
  // tk is 86370 s of day, later than tb's 900 s of day, so it belongs to the day before. 345600 −
  // 86400 + 86370 = 345570.
  EXPECT_EQ(std::strtod(gnss::navExponentsToE(l[0].substr(61, 19)).c_str(), nullptr), 345600.0 - 30.0)
      << "tk in seconds of the UTC week, on the day before tb";
  EXPECT_EQ(orbitValue(l[1], 0, true), 12345.6789);
  EXPECT_EQ(orbitValue(l[2], 3, true), -4.0);
  EXPECT_EQ(orbitValue(l[3], 3, true), 3.0);
  for (const auto& line : l)
    EXPECT_EQ(line.size(), 80u) << line;

  // The receiver's decoded message: metres and a Moscow tk; the text is the same.
  tag_VormGloEphemeris m = g;
  m.uMsgID = 723;
  m.x *= 1000.0;
  m.y *= 1000.0;
  m.z *= 1000.0;
  m.vx *= 1000.0;
  m.ax *= 1000.0;
  // (86370 + 10800) % 86400 = 10770, a Moscow time of day that the writer brings back to 86370
  // UTC.
  m.dwTk = (86370 + 10800) % 86400;
  EXPECT_EQ(gnss::navrec::glonassRecordV3(m), text);
}

// RINEX 3.05 adds a fourth orbit line to a GLONASS record: status flags, delta tau, URAI, health
// flags (4X,4D19.12). Each field as the record's source allows it; what it does not hold is written as
// unknown (flag words blank, delta tau 999999999.999, URAI 15), never as a value that reads healthy.
TEST(NavigationStore, GlonassStatusLineOfVersion305)
{
  // Fields left at zero in base, such as bSatType and dwTk, are set per case below.
  tag_VormGloEphemeris base{};
  base.uSloto = 7;
  base.uRefWeek = 1590;
  base.dRefTime = 345600 + 900;
  base.x = 12345.6789;
  base.delta_tau = -2.793967723846e-9;
  base.dwFt = 3;
  base.dwHealth = 1;
  // The delta-tau value meaning "unknown"; the URAI fallback is 15.
  const double unknownTau = gnss::navrec::kGlonassUnknownDeltaTau;
  const struct {
    const char* source;
    std::uint16_t msgId;
    std::uint8_t satType;
    std::uint32_t ft;
    double deltaTau;
    double urai;
  } cases[] = {
      {"decoded message, GLONASS-M", 723, 1, 3, -2.793967723846e-9, 3.0},
      {"decoded message, GLONASS-K", 723, 2, 0, -2.793967723846e-9, 0.0},
      {"decoded message, accuracy index beyond four bits", 723, 1, 16, -2.793967723846e-9, 15.0},
      {"decoded message, plain GLONASS: no delta tau, no F_T", 723, 0, 3, unknownTau, 15.0},
      {"navigation strings: delta tau of string 4, F_T not decoded", 792, 0, 3, -2.793967723846e-9, 15.0},
      {"a record of unknown origin", 0, 1, 3, unknownTau, 15.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    tag_VormGloEphemeris e = base;
    e.uMsgID = c.msgId;
    e.bSatType = c.satType;
    e.dwFt = c.ft;
    // 10800 s in Moscow time is 0 s UTC.
    if (c.msgId == 723) {  // metres and a Moscow tk, as the receiver's message holds them
      e.x *= 1000.0;
      e.dwTk = 10800;
    }
    const auto l = navtest::lines(gnss::navrec::glonassRecordV3(e, true));
    ASSERT_EQ(l.size(), 5u);
    const std::string& orbit4 = l[4];
    ASSERT_EQ(orbit4.size(), 80u) << orbit4;
    // The fourth orbit line starts with four blanks, then four 19-character fields, 80 characters
    // in total.
    EXPECT_EQ(orbit4.substr(0, 4), "    ");
    EXPECT_EQ(orbit4.substr(4, 19), std::string(19, ' ')) << "status flags: the record holds no P, P1-P4, M bits";
    EXPECT_EQ(orbitValue(orbit4, 1, true), c.deltaTau);
    // URAI comes from F_T only for a 723 message with a non-zero satellite type. F_T 16 does not
    // fit four bits and becomes 15.
    EXPECT_EQ(orbitValue(orbit4, 2, true), c.urai);
    EXPECT_EQ(orbit4.substr(61, 19), std::string(19, ' ')) << "health flags: neither Cn nor ln is held";
    // The three lines before it are those of version 3.04, unchanged.
    EXPECT_EQ(gnss::navrec::glonassRecordV3(e, true).substr(0, 4 * 81), gnss::navrec::glonassRecordV3(e));
  }
  // A damaged delta tau (beyond the two-digit exponent) is not written as a number running across
  // the columns: it is unknown.
  tag_VormGloEphemeris bad = base;
  bad.uMsgID = 792;
  // 1e120 would need a three-digit exponent in a D19.12 field.
  bad.delta_tau = 1e120;
  const auto l = navtest::lines(gnss::navrec::glonassRecordV3(bad, true));
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(orbitValue(l[4], 1, true), unknownTau);
  EXPECT_EQ(l[4].size(), 80u);
}

TEST(NavigationStore, RecordLineWidths)
{
  COrbit store;
  // A RINEX 2 file from the shared data directory supplies more than 100 real GPS records with
  // varied values.
  navtest::loadRinex2Nav(MELVANE_SHARED_DATA "/07590920.05n", store);
  ASSERT_GT(store.count(COrbit::Gps), 100);
  // Indices 0–1 are version 2, with 79-character lines of three blanks and four fields. Indices
  // 2–3 are version 3, with 80 characters and four blanks.
  for (int version = 0; version < 4; ++version) {
    const bool v3 = version >= 2;
    for (const auto& line : recordLines(store.gpsFileText(version, kNow))) {
      ASSERT_EQ(line.size(), v3 ? 80u : 79u) << version << ": " << line;
      // Exponents must use D, never e or E, in every version.
      EXPECT_EQ(line.find('e'), std::string::npos) << line;
      EXPECT_EQ(line.find('E'), std::string::npos) << line;
    }
  }
}

// Every record line of every system against the field layout of RINEX 2.11 (I2, 1X,I2.2, 4(1X,I2),
// F5.1, 3D19.12; then 3X,4D19.12) and 3.02 (A1,I2.2, 1X,I4, 5(1X,I2.2), 3D19.12; then 4X,4D19.12).
TEST(NavigationStore, RecordsFollowTheFieldLayoutOfTheirVersion)
{
  COrbit store;
  store.appendGps(gpsEph(5, 2421, 7200));
  store.appendBeidou(gpsEph(25, 1065, 86400));
  store.appendGalileo(galEph(true, false), 2421);
  tag_VormGloEphemeris g{};
  g.uSloto = 3;
  g.uRefWeek = 2421;
  g.dRefTime = 900;
  g.x = -14556.4;
  g.dwTk = 870;
  store.appendGlonass(g);
  // Each field is 19 characters: a sign or space, one digit, a point, then 11 decimals after a
  // leading blank (v2) or 12 decimals (v3), then a D exponent with two digits.
  const std::string v2Field = "[ -]\\d\\.\\d{11}D[+-]\\d\\d";
  const std::string v3Field = "[ -]\\d\\.\\d{12}D[+-]\\d\\d";
  const std::regex v2First("\\d\\d \\d\\d( [ \\d]\\d){4} [ \\d]\\d\\.\\d( " + v2Field + "){3}");
  const std::regex v2Orbit("   ( " + v2Field + "){4}");
  const std::regex v3First("[GRCE]\\d\\d \\d{4}( \\d\\d){5}(" + v3Field + "){3}");
  const std::regex v3Orbit("    (" + v3Field + "){4}");
  // The fourth GLONASS orbit line of 3.05: flag words may be blank (unknown).
  const std::regex v3GlonassStatus("    ( {19}|" + v3Field + ")(" + v3Field + "){2}( {19}|" + v3Field + ")");
  // Empty hooks: glonassFileText needs none for version 3, since only version 2 GLONASS goes
  // through the hook.
  COrbit::WriteHooks none;
  struct File {
    std::string text;
    bool v3;
    std::size_t lines;
  };
  // GLONASS version 2 is left out here because its records come from the glonassV2 hook, not from
  // the store.
  std::vector<File> files = {{store.gpsFileText(1, kNow), false, 8}, {store.beidouFileText(1, kNow), false, 8},
                             {store.galileoFileText(1, kNow), false, 8}};
  // 3.02 and the versions after it (3.03, 3.04, 3.05) share the record layout; 3.05 adds a fourth
  // GLONASS orbit line.
  for (int version : {3, 4, 5, 6}) {
    std::string glonass3;
    ASSERT_TRUE(store.glonassFileText(version, kNow, none, glonass3));
    files.push_back({store.gpsFileText(version, kNow), true, 8});
    files.push_back({store.beidouFileText(version, kNow), true, 8});
    files.push_back({store.galileoFileText(version, kNow), true, 8});
    // Index 6 is 3.05, whose GLONASS records have a fifth line.
    files.push_back({glonass3, true, version == 6 ? 5u : 4u});
  }
  for (const auto& f : files) {
    const auto rec = recordLines(f.text);
    ASSERT_EQ(rec.size(), f.lines) << f.text;
    EXPECT_TRUE(std::regex_match(rec[0], f.v3 ? v3First : v2First)) << rec[0];
    for (std::size_t i = 1; i < rec.size(); ++i)
      EXPECT_TRUE(std::regex_match(rec[i], !f.v3 ? v2Orbit : rec[0][0] == 'R' && i == 4 ? v3GlonassStatus : v3Orbit))
          << rec[i];
  }
}

TEST(NavigationStore, HeadersByVersionAndSystem)
{
  COrbit store;
  // Leap seconds 15 give the LEAP SECONDS line; a store with none set writes no such line, as bare
  // shows below.
  store.setLeapSeconds(15);
  COrbit::IonoUtcSet gps;
  gps.valid = true;
  gps.alpha[0] = 4.657e-9;
  gps.beta[0] = 81920;
  gps.a0 = -8.38190317154e-9;
  gps.a1 = -2.13162820728e-14;
  gps.t = 503808;
  // 1590 = 6 × 256 + 54.
  gps.w = 54;  // 8-bit week: gains the high bits of the first ephemeris's week (1590 -> 1536 + 54)
  store.setGpsIonoUtc(gps);
  store.appendGps(gpsEph(1, 1590, 0));
  const auto h2 = navtest::lines(store.gpsFileText(0, kNow));
  EXPECT_EQ(h2[0], "     2.10           N: GPS NAV DATA                         RINEX VERSION / TYPE");
  EXPECT_EQ(h2[1], "Melvane                                 20260612 010203 UTC PGM / RUN BY / DATE ");
  EXPECT_EQ(h2[2], "    15                                                      LEAP SECONDS        ");
  // Version 2 has its own labels and layouts.
  EXPECT_EQ(h2[3], "    4.6570D-09  0.0000D+00  0.0000D+00  0.0000D+00          ION ALPHA           ");
  EXPECT_EQ(h2[4], "    8.1920D+04  0.0000D+00  0.0000D+00  0.0000D+00          ION BETA            ");
  // In version 2, A0 and A1 are D19.12 fields, while T and W are integers in fields of 9
  // characters.
  EXPECT_EQ(h2[5], "   -8.381903171540D-09-2.131628207280D-14   503808     1590 DELTA-UTC: A0,A1,T,W");
  EXPECT_EQ(h2[6], "                                                            END OF HEADER");
  const auto v3 = navtest::lines(store.gpsFileText(3, kNow));
  EXPECT_EQ(v3[3], "GPSA   4.6570D-09  0.0000D+00  0.0000D+00  0.0000D+00       IONOSPHERIC CORR");
  EXPECT_EQ(v3[4], "GPSB   8.1920D+04  0.0000D+00  0.0000D+00  0.0000D+00       IONOSPHERIC CORR");
  // In version 3, A0 and A1 are narrower (17 and 16 characters), and T and W follow as integers.
  EXPECT_EQ(v3[5], "GPUT -8.3819031715D-09-2.131628207D-14 503808 1590          TIME SYSTEM CORR");
  for (int i = 0; i <= 6; ++i)
    EXPECT_GE(h2[i].size(), 73u);
  const auto h3 = navtest::lines(store.gpsFileText(3, kNow));
  EXPECT_EQ(h3[0], "     3.02           N: GNSS NAV DATA    G: GPS              RINEX VERSION / TYPE");
  EXPECT_EQ(navtest::lines(store.gpsFileText(1, kNow))[0].substr(0, 20), "     2.11           ");
  EXPECT_EQ(navtest::lines(store.gpsFileText(2, kNow))[0].substr(0, 20), "     3.01           ");
  // Index 9 is unknown and writes 3.02.
  EXPECT_EQ(navtest::lines(store.gpsFileText(9, kNow))[0].substr(0, 20), "     3.02           ");

  // BeiDou: the GPS A0/A1 with T = 0 and the first BeiDou week.
  COrbit::IonoUtcSet bds;
  bds.valid = true;
  bds.alpha[1] = 1e-8;
  // A valid BeiDou set with only alpha[1] set replaces the GPS ionosphere values for BeiDou, but
  // BDUT still comes from the GPS A0/A1.
  store.setBeidouIono(bds);
  store.appendBeidou(gpsEph(6, 500, 0));
  const auto b2 = navtest::lines(store.beidouFileText(0, kNow));
  EXPECT_EQ(b2[0], "     2.10           C: COMPASS/BDS NAV DATA                 RINEX VERSION / TYPE");
  // Version 2 keeps the ION ALPHA label and layout for BeiDou too.
  EXPECT_EQ(b2[3], "    0.0000D+00  1.0000D-08  0.0000D+00  0.0000D+00          ION ALPHA           ");
  const auto b3v = navtest::lines(store.beidouFileText(3, kNow));
  // 3.01 and 3.02 label the BeiDou ionosphere lines COMA/COMB.
  EXPECT_EQ(b3v[3], "COMA   0.0000D+00  1.0000D-08  0.0000D+00  0.0000D+00       IONOSPHERIC CORR");
  // T is 0 and W is the first BeiDou week (500) while BeiDou has its own set.
  EXPECT_EQ(b3v[5], "BDUT -8.3819031715D-09-2.131628207D-14      0  500          TIME SYSTEM CORR");
  EXPECT_EQ(navtest::lines(store.beidouFileText(2, kNow))[0],
            "     3.01           N: GNSS NAV DATA    C: BeiDou/BDS       RINEX VERSION / TYPE");
  // From 3.03 on the BDS ionosphere lines are named as the format defines them.
  for (int version : {4, 5, 6}) {
    const auto b = navtest::lines(store.beidouFileText(version, kNow));
    EXPECT_EQ(b[0].substr(0, 20), COrbit::versionString(version));
    EXPECT_EQ(b[3], "BDSA   0.0000D+00  1.0000D-08  0.0000D+00  0.0000D+00       IONOSPHERIC CORR");
    EXPECT_EQ(b[4].substr(0, 5), "BDSB ");
    EXPECT_EQ(b[5], "BDUT -8.3819031715D-09-2.131628207D-14      0  500          TIME SYSTEM CORR");
  }
  EXPECT_EQ(std::string(COrbit::versionString(4)), "     3.03           ");
  EXPECT_EQ(std::string(COrbit::versionString(6)), "     3.05           ");
  EXPECT_EQ(std::string(COrbit::versionString(7)), "     3.02           ");
  // Without its own set, BeiDou takes all of the GPS set and the first BeiDou week.
  store.setBeidouIono({});
  const auto b3 = navtest::lines(store.beidouFileText(3, kNow));
  EXPECT_EQ(b3[3], "COMA   4.6570D-09  0.0000D+00  0.0000D+00  0.0000D+00       IONOSPHERIC CORR");
  EXPECT_EQ(b3[5], "BDUT -8.3819031715D-09-2.131628207D-14 503808  500          TIME SYSTEM CORR");

  // Nothing received, nothing written: zeros would say there is no ionosphere and UTC equals GPS time.
  COrbit bare;
  bare.appendGps(gpsEph(1, 1590, 0));
  bare.appendBeidou(gpsEph(6, 500, 0));
  expectNoIonosphereOrUtcLines(bare);
  for (int version : {0, 3})
    EXPECT_EQ(bare.gpsFileText(version, kNow).find("LEAP"), std::string::npos);

  store.appendGalileo(galEph(true, false), 1590);
  store.setLeapSeconds(0);
  const auto e2 = navtest::lines(store.galileoFileText(0, kNow));
  EXPECT_EQ(e2[0], "     2.10           E: GALILEO NAV DATA                     RINEX VERSION / TYPE");
  EXPECT_EQ(e2[2], "                                                            END OF HEADER       ");
  EXPECT_EQ(navtest::lines(store.galileoFileText(3, kNow))[0],
            "     3.02           N: GNSS NAV DATA    E: GALILEO          RINEX VERSION / TYPE");
}

// Ionosphere and UTC values of a damaged IONUTC log or navigation header ("1E300" as W, a 32-bit
// week, NaN) are left out of the headers: written, they ran across their columns, and a week beyond
// int made the conversion undefined. The BeiDou header then falls back as without a GPS set.
TEST(NavigationStore, DamagedIonosphereAndUtcValuesAreNotWritten)
{
  // Each case damages one value of an otherwise valid set. Any single bad value suppresses all
  // ionosphere and UTC lines of both GPS and BeiDou, in both versions.
  const struct {
    const char* what;
    void (*damage)(COrbit::IonoUtcSet&);
  } cases[] = {
      {"W 1E300", [](COrbit::IonoUtcSet& s) { s.w = 1e300; }},
      {"W -1E300", [](COrbit::IonoUtcSet& s) { s.w = -1e300; }},
      {"W of 32 bits", [](COrbit::IonoUtcSet& s) { s.w = 4294967295.0; }},
      {"T of 32 bits", [](COrbit::IonoUtcSet& s) { s.t = 4294967295.0; }},
      {"T negative", [](COrbit::IonoUtcSet& s) { s.t = -1.0; }},
      {"A0 1E300", [](COrbit::IonoUtcSet& s) { s.a0 = 1e300; }},
      {"alpha NaN", [](COrbit::IonoUtcSet& s) { s.alpha[2] = std::numeric_limits<double>::quiet_NaN(); }},
      {"beta infinite", [](COrbit::IonoUtcSet& s) { s.beta[0] = -std::numeric_limits<double>::infinity(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    COrbit::IonoUtcSet set;
    set.valid = true;
    set.alpha[0] = 4.657e-9;
    set.a0 = -8.38190317154e-9;
    set.t = 503808;
    set.w = 1590;
    c.damage(set);
    COrbit store;
    store.setGpsIonoUtc(set);
    store.appendGps(gpsEph(1, 1590, 0));
    store.appendBeidou(gpsEph(6, 500, 0));
    expectNoIonosphereOrUtcLines(store);
  }
}

TEST(NavigationStore, FilesBySelectionAndContent)
{
  QTemporaryDir dir;
  const std::filesystem::path base(dir.path().toStdString());
  // Indices are GPS (N), GLONASS (G), BeiDou (C) and Galileo (L), matching the checks below.
  const std::array<std::filesystem::path, 4> paths{base / "a.10N", base / "a.10G", base / "a.10C", base / "a.10L"};
  COrbit store;
  store.appendGps(gpsEph(1, 1590, 0));
  store.appendBeidou(gpsEph(2, 234, 0));
  store.appendGalileo(galEph(true, false), 1590);

  const struct {
    std::uint32_t selection;
    bool gps, glo, bds, gal;
  } cases[] = {{0xF0000FFFu, true, false, true, true},  // GLONASS selected, but its list is empty
               {0xF000000Fu, true, false, false, false},
               {0xF0001000u, false, false, true, false},  // BeiDou through bit 12
               {0xF0000200u, false, false, false, true},
               {0xF0000000u, false, false, false, false}};
  for (const auto& c : cases) {
    // Removing old files first makes exists() report only this run's output.
    for (const auto& p : paths)
      std::filesystem::remove(p);
    EXPECT_EQ(store.writeNavigationFiles(3, c.selection, paths, fixedClock()), COrbit::Written);
    if (c.gal) {
      EXPECT_EQ(navtest::readText(paths[3].string()), store.galileoFileText(3, kNow));
    }
    EXPECT_EQ(std::filesystem::exists(paths[0]), c.gps) << std::hex << c.selection;
    EXPECT_EQ(std::filesystem::exists(paths[1]), c.glo) << std::hex << c.selection;
    EXPECT_EQ(std::filesystem::exists(paths[2]), c.bds) << std::hex << c.selection;
    EXPECT_EQ(std::filesystem::exists(paths[3]), c.gal) << std::hex << c.selection;
  }
}

TEST(NavigationStore, FileThatCannotBeCreatedStopsTheRest)
{
  QTemporaryDir dir;
  const std::filesystem::path base(dir.path().toStdString());
  COrbit store;
  store.appendGps(gpsEph(1, 1590, 0));
  store.appendBeidou(gpsEph(2, 234, 0));
  std::vector<std::string> messages;
  COrbit::WriteHooks hooks = fixedClock();
  hooks.message = [&](const std::string& m) { messages.push_back(m); };
  // The first path lies in a directory that does not exist, so GPS, the first file written, fails
  // to open.
  const std::array<std::filesystem::path, 4> paths{base / "missing" / "a.10N", base / "a.10G", base / "a.10C",
                                                   base / "a.10L"};
  EXPECT_EQ(store.writeNavigationFiles(0, 0xFFFFFFFFu, paths, hooks), COrbit::CannotCreate);
  // Exactly one message: the failure stops the loop instead of reporting each later file.
  EXPECT_EQ(messages, std::vector<std::string>{"The RINEX file is invalid!"});
  EXPECT_FALSE(std::filesystem::exists(paths[2])) << "the following files are not written";
}

TEST(NavigationStore, GlonassVersion2ThroughTheLibraryWriter)
{
  QTemporaryDir dir;
  const std::filesystem::path base(dir.path().toStdString());
  const std::array<std::filesystem::path, 4> paths{base / "a.10N", base / "a.10G", base / "a.10C", base / "a.10L"};
  COrbit store;
  tag_VormGloEphemeris g{};
  g.uSloto = 3;
  store.appendGlonass(g);
  g.uSloto = 4;
  store.appendGlonass(g);
  COrbit::WriteHooks hooks = fixedClock();
  std::vector<std::uint16_t> sizes;
  // The hook receives a buffer and its size for each record. Returning 0 leaves that record out,
  // while non-zero appends the buffer's text.
  hooks.glonassV2 = [&](char* buffer, std::uint16_t size, const tag_VormGloEphemeris& e) {
    sizes.push_back(size);
    if (e.uSloto == 4)
      return 0;  // not written
    std::snprintf(buffer, size, "slot %u\n", e.uSloto);
    return 1;
  };
  // Index 1 gives 2.11, and selection 0x30 picks GLONASS.
  EXPECT_EQ(store.writeNavigationFiles(1, 0x30u, paths, hooks), COrbit::Written);
  const std::string text = navtest::readText(paths[1].string());
  EXPECT_EQ(navtest::lines(text)[0], "     2.11           G: GLONASS NAV DATA                     RINEX VERSION / TYPE");
  EXPECT_EQ(recordLines(text), std::vector<std::string>{"slot 3"});
  // The hook is called for both records, each time with a 400-byte buffer, even though slot 4 is
  // then skipped.
  EXPECT_EQ(sizes, (std::vector<std::uint16_t>{400, 400}));

  std::vector<std::string> messages;
  hooks.message = [&](const std::string& m) { messages.push_back(m); };
  // An exception from the hook is caught inside writeNavigationFiles, which turns it into
  // WriteFailed and a message.
  hooks.glonassV2 = [](char*, std::uint16_t, const tag_VormGloEphemeris&) -> int {
    throw std::runtime_error("library fault");
  };
  EXPECT_EQ(store.writeNavigationFiles(1, 0x30u, paths, hooks), COrbit::WriteFailed);
  EXPECT_EQ(messages, std::vector<std::string>{"Ketrova3.dll Error (for exporting RINEX)!"});
}

TEST(NavigationStore, ReadVersion2RecordsOfARealFile)
{
  COrbit store;
  // The file has more than 200 records and also sets leap seconds and a valid GPS ionosphere/UTC
  // header, checked at the end of this block.
  const int added = navtest::loadRinex2Nav(MELVANE_SHARED_DATA "/brdc1820.10n", store);
  ASSERT_GT(added, 200);
  const tag_ServerEphemeris& first = store.gps().front().record();
  // " 1 10  7  1  0  0  0.0-0.136290676892D-03 ..." 2010-07-01 is a Thursday: toc = 4 days.
  EXPECT_EQ(first.ID, 1);
  // toc is seconds of the GPS week: day 4 × 86400 = 345600.
  EXPECT_EQ(first.toc, 345600.0);
  EXPECT_EQ(first.af0, -0.136290676892e-03);
  EXPECT_EQ(first.iode, 63);
  EXPECT_EQ(first.Crs, -0.897500000000e+02);
  EXPECT_EQ(first.roota, 0.515480139732e+04);
  EXPECT_EQ(first.toe, 345600.0);
  EXPECT_EQ(first.omegaot, -0.813998192006e-08);
  EXPECT_EQ(first.week, 1590);
  EXPECT_EQ(first.accuracy, 2);
  EXPECT_EQ(first.bHealth, 63);  // PRN 1 was set unhealthy that day
  EXPECT_EQ(first.blFlag, 0);
  EXPECT_EQ(first.tgd, -0.190921127796e-07);
  EXPECT_EQ(first.iodc, 63);
  EXPECT_EQ(first.tow, 341670);
  EXPECT_EQ(store.leapSeconds(), 15);
  EXPECT_TRUE(store.gpsIonoUtc().valid);

  // Refusals: PRN 0 and above 200, too few lines, an unreadable first line.
  std::vector<std::string> rec(8, "    0.1E+01 0.2E+01 0.3E+01 0.4E+01");
  tag_ServerEphemeris e{};
  for (const char* first : {" 0 10  7  1  0  0  0.0 0.1E-03 0.0E+00 0.0E+00",
                            "-1 10  7  1  0  0  0.0 0.1E-03 0.0E+00 0.0E+00", "junk", ""}) {
    rec[0] = first;
    // The first line must start with a readable PRN in 1..200; the empty and junk lines fail too.
    EXPECT_FALSE(COrbit::readGpsRecordV2(rec, false, e)) << first;
  }
  rec[0] = "12 05  4  2  2  0  0.0 0.1E-03 0.0E+00 0.0E+00";
  // Six lines are too few; seven are accepted below as a version 1 record.
  EXPECT_FALSE(COrbit::readGpsRecordV2(std::span(rec).first(6), false, e));
  rec[5] = "    0.0E+00 0.0E+00 0.1316E+04 0.0E+00";
  ASSERT_TRUE(COrbit::readGpsRecordV2(rec, false, e));
  // 2005-04-02 02:00 is day 6 of the GPS week.
  EXPECT_EQ(e.toc, 6 * 86400.0 + 7200.0);  // 2005-04-02 is a Saturday
  EXPECT_EQ(e.week, 1316);
  // 292 + 1024 = 1316.
  rec[5] = "    0.0E+00 0.0E+00 0.292E+03 0.0E+00";  // week below 400: + 1024
  ASSERT_TRUE(COrbit::readGpsRecordV2(std::span(rec).first(7), false, e));
  EXPECT_EQ(e.week, 1316);
  EXPECT_EQ(e.tow, 0) << "version 1: no transmission time line";

  // Damaged integers are held to their fields' ranges, and the record still writes.
  rec[1] = "    0.1E+300 0.0E+00 0.0E+00 0.0E+00";
  rec[5] = "    0.0E+00 0.0E+00 -0.1E+99 nan";
  rec[6] = "    0.1E+40 -0.5E+30 0.0E+00 0.7E+09";
  rec[7] = "    -0.1E+300";
  ASSERT_TRUE(COrbit::readGpsRecordV2(rec, false, e));
  EXPECT_EQ(e.iode, std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(e.accuracy, std::numeric_limits<std::int16_t>::max());
  EXPECT_EQ(e.bHealth, 0);
  EXPECT_EQ(e.iodc, std::numeric_limits<std::int16_t>::max());
  EXPECT_EQ(e.tow, std::numeric_limits<std::int32_t>::min());
  COrbit damaged;
  damaged.appendGps(e);
  // The clamped record still writes lines of exactly 79 characters.
  for (const auto& line : recordLines(damaged.gpsFileText(0, kNow)))
    EXPECT_EQ(line.size(), 79u) << line;

  // A damaged real number or epoch second refuses the record: no field could hold it again
  // ("1.0D+300" runs across the next column, "nan" reads as no number).
  const std::vector<std::string> good(8, "    0.1E+01 0.2E+01 0.3E+01 0.4E+01");
  const struct {
    std::size_t line;
    const char* text;
  } damages[] = {
      {0, "12 05  4  2  2  0  0.0 0.1E+300 0.0E+00 0.0E+00"},  // clock bias
      {0, "12 05  4  2  2  0  0.0 0.1E-03 nan 0.0E+00"},       // clock drift
      {0, "12 05  4  2  2  0 1E13 0.1E-03 0.0E+00 0.0E+00"},   // epoch second
      {1, "    0.1E+01 -0.1E+300 0.2E+01 0.3E+01"},            // Crs
      {3, "    0.1E+01 inf 0.2E+01 0.3E+01"},                  // Cic
      {5, "    0.0E+00 0.0E+00 0.1316E+04 0.0E+00"},           // (not damaged: control)
      {6, "    0.2E+01 0.0E+00 0.1E+101 0.0E+00"},             // TGD
  };
  for (const auto& d : damages) {
    std::vector<std::string> r = good;
    // Reset to a valid first line, so only the line named by the case is damaged.
    r[0] = "12 05  4  2  2  0  0.0 0.1E-03 0.0E+00 0.0E+00";
    r[d.line] = d.text;
    SCOPED_TRACE(d.text);
    EXPECT_EQ(COrbit::readGpsRecordV2(r, false, e), d.line == 5);
  }
}

TEST(NavigationStore, RoundTripThroughEveryVersion)
{
  COrbit store;
  navtest::loadRinex2Nav(MELVANE_SHARED_DATA "/brdc1820.10n", store);
  for (int version = 0; version < 4; ++version) {
    const bool v3 = version >= 2;
    const auto rec = recordLines(store.gpsFileText(version, kNow));
    ASSERT_EQ(rec.size(), 8 * store.gps().size());
    // Every 37th record is sampled to keep the check short while spanning the whole file.
    for (std::size_t i = 0; i < store.gps().size(); i += 37) {
      const tag_ServerEphemeris& e = store.gps()[i].record();
      const std::string* l = &rec[8 * i];
      // In version 3 the PRN follows the system letter, so atoi starts one character later.
      EXPECT_EQ(std::atoi(l[0].c_str() + (v3 ? 1 : 0)), e.ID);
      // A relative tolerance of 1e-11 fits the 11 or 12 decimals that each field holds.
      EXPECT_NEAR(orbitValue(l[1], 3, v3), e.Ms0, std::fabs(e.Ms0) * 1e-11);
      EXPECT_NEAR(orbitValue(l[2], 3, v3), e.roota, e.roota * 1e-11);
      EXPECT_EQ(orbitValue(l[3], 0, v3), e.toe);
      EXPECT_NEAR(orbitValue(l[4], 3, v3), e.omegaot, std::fabs(e.omegaot) * 1e-11);
      EXPECT_EQ(orbitValue(l[5], 2, v3), e.week);
      // The source file's records have consistent IODE and IODC, so the written IODC field equals
      // the stored IODE.
      EXPECT_EQ(orbitValue(l[6], 3, v3), e.iode) << "IODC written as the IODE";
    }
  }
}
