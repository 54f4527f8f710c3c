// Calendar conversion, time-difference wrapping and week rules of GPS time. Expected dates were
// worked out independently (day counts from 1980-01-06 with an ordinary date library).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "gnss/GpsTime.h"

namespace {

using gnss::CalendarTime;
using gnss::GpsTime;

struct CalendarCase {
  const char* what;
  int week;
  double sow;
  CalendarTime expected;
};

const CalendarCase kCalendarCases[] = {
    {"GPS epoch", 0, 0.0, {1980, 1, 6, 0, 0, 0.0}},
    {"last half second of week 1563", 1563, 604799.5, {2009, 12, 26, 23, 59, 59.5}},
    {"last second before the first roll-over", 1023, 604799.0, {1999, 8, 21, 23, 59, 59.0}},
    {"first roll-over", 1024, 0.0, {1999, 8, 22, 0, 0, 0.0}},
    {"second roll-over", 2048, 0.0, {2019, 4, 7, 0, 0, 0.0}},
    {"2000 is a leap year (29 Feb)", 1051, 172800.0, {2000, 2, 29, 0, 0, 0.0}},
    {"2000-03-01", 1051, 259200.0, {2000, 3, 1, 0, 0, 0.0}},
    {"2100 is not a leap year (28 Feb)", 6269, 0.0, {2100, 2, 28, 0, 0, 0.0}},
    {"2100: 28 Feb is followed by 1 Mar", 6269, 86400.0, {2100, 3, 1, 0, 0, 0.0}},
    {"last day of leap year 2004", 1303, 432000.0, {2004, 12, 31, 0, 0, 0.0}},
    {"day of the broadcast file", 1590, 345600.0, {2010, 7, 1, 0, 0, 0.0}},
    {"receiver recording", 1562, 515220.0, {2009, 12, 18, 23, 7, 0.0}},
    {"fraction of a second kept", 1590, 345600.0 + 3723.25, {2010, 7, 1, 1, 2, 3.25}},
    {"seconds of week 604800 is the next week", 1023, 604800.0, {1999, 8, 22, 0, 0, 0.0}},
    {"negative seconds belong to the previous week", 1, -0.5, {1980, 1, 12, 23, 59, 59.5}},
    {"seconds of more than one week", 0, 2.0 * 604800.0 + 60.0, {1980, 1, 20, 0, 1, 0.0}},
};

void PrintTo(const CalendarCase& c, std::ostream* os) { *os << c.what; }

class GpsCalendar : public testing::TestWithParam<CalendarCase> {};

TEST_P(GpsCalendar, WeekAndSecondsToCalendarAndBack) {
  const CalendarCase& c = GetParam();
  const CalendarTime t = gnss::gpsToCalendar(c.week, c.sow);
  EXPECT_EQ(t.year, c.expected.year);
  EXPECT_EQ(t.month, c.expected.month);
  EXPECT_EQ(t.day, c.expected.day);
  EXPECT_EQ(t.hour, c.expected.hour);
  EXPECT_EQ(t.minute, c.expected.minute);
  EXPECT_NEAR(t.second, c.expected.second, 1e-9);

  // Back to GPS time: the same instant, with the seconds of week in [0, 604800).
  const GpsTime back = gnss::calendarToGps(t);
  EXPECT_GE(back.sow, 0.0);
  EXPECT_LT(back.sow, 604800.0);
  EXPECT_NEAR(gnss::timeDifference(back, {c.week, c.sow}), 0.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Cases, GpsCalendar, testing::ValuesIn(kCalendarCases),
                         [](const testing::TestParamInfo<CalendarCase>& i) {
                           return "Case" + std::to_string(i.index);
                         });

TEST(GpsCalendarRules, CalendarToGpsCarriesFieldsOver) {
  struct Case {
    int y, m, d, h, mi;
    double s;
    int week;
    double sow;
  } cases[] = {
      {2000, 2, 30, 0, 0, 0.0, 1051, 259200.0},      // 30 Feb 2000 is 1 Mar
      {2099, 14, 28, 0, 0, 0.0, 6269, 0.0},          // month 14 of 2099 is Feb 2100
      {2010, 6, 30, 24, 0, 0.0, 1590, 345600.0},     // hour 24 is the next day
      {1980, 1, 5, 23, 59, 59.0, -1, 604799.0},      // before the epoch: negative week
      {2010, 7, 1, 0, 0, 0.1234567, 1590, 345600.1234567},
  };
  for (const Case& c : cases) {
    const GpsTime t = gnss::calendarToGps(c.y, c.m, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(t.week, c.week) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_NEAR(t.sow, c.sow, 1e-9) << c.y << "-" << c.m << "-" << c.d;
  }
}

TEST(GpsCalendarRules, DayOfYearAndValidDates) {
  EXPECT_EQ(gnss::dayOfYear(2004, 12, 31), 366);
  EXPECT_EQ(gnss::dayOfYear(2000, 12, 31), 366);
  EXPECT_EQ(gnss::dayOfYear(2100, 12, 31), 365);
  EXPECT_EQ(gnss::dayOfYear(2010, 7, 1), 182);  // brdc1820.10n
  EXPECT_EQ(gnss::dayOfYear(1980, 1, 6), 6);
  EXPECT_EQ(gnss::dayOfYear(2001, 1, 1), 1);

  EXPECT_TRUE(gnss::isValidDate(2000, 2, 29));
  EXPECT_FALSE(gnss::isValidDate(2100, 2, 29));
  EXPECT_FALSE(gnss::isValidDate(2010, 13, 1));
  EXPECT_FALSE(gnss::isValidDate(2010, 4, 31));
  EXPECT_FALSE(gnss::isValidDate(2010, 4, 0));

  EXPECT_EQ(gnss::daysSinceGpsEpoch(1980, 1, 6), 0);
  EXPECT_EQ(gnss::daysSinceGpsEpoch(1999, 8, 22), 1024 * 7);
  EXPECT_EQ(gnss::daysSinceGpsEpoch(1980, 1, 5), -1);

  EXPECT_EQ(gnss::fullYear(10), 2010);
  EXPECT_EQ(gnss::fullYear(79), 2079);
  EXPECT_EQ(gnss::fullYear(80), 1980);
  EXPECT_EQ(gnss::fullYear(99), 1999);
  EXPECT_EQ(gnss::fullYear(2005), 2005);
}

TEST(GpsCalendarRules, RoundedConversionNeverShowsSixtySeconds) {
  const CalendarTime plain = gnss::gpsToCalendar(1500, 59.99999999);
  EXPECT_EQ(plain.minute, 0);
  EXPECT_GT(plain.second, 59.9999999);

  const CalendarTime rounded = gnss::gpsToCalendarRounded(1500, 59.99999999, 7);
  EXPECT_EQ(rounded.minute, 1);
  EXPECT_DOUBLE_EQ(rounded.second, 0.0);

  // The very end of a week rounds into the next week's first day.
  const CalendarTime endOfWeek = gnss::gpsToCalendarRounded(1023, 604799.99999999, 7);
  EXPECT_EQ(endOfWeek.day, 22);
  EXPECT_EQ(endOfWeek.hour, 0);
}

TEST(GpsCalendarRules, NonFiniteSecondsDoNotCrash) {
  const CalendarTime t = gnss::gpsToCalendar(1024, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(t.year, 1999);
  EXPECT_EQ(t.month, 8);
  EXPECT_EQ(t.day, 22);
  EXPECT_TRUE(std::isnan(t.second));
  const CalendarTime huge = gnss::gpsToCalendar(1024, 1e300);
  EXPECT_EQ(huge.day, 22);
  const CalendarTime farWeek = gnss::gpsToCalendar(65535, 0.0);  // largest 16-bit week
  EXPECT_EQ(farWeek.year, 3236);
}

TEST(GpsCalendarRules, AbsurdFieldsStayDefined) {
  // Values a damaged file could carry: no overflow, no crash (the build runs with UBSan).
  constexpr int kMax = std::numeric_limits<int>::max();
  constexpr int kMin = std::numeric_limits<int>::min();
  const GpsTime a = gnss::calendarToGps(kMax, kMax, kMax, kMax, kMax, 1e300);
  const GpsTime b = gnss::calendarToGps(kMin, kMin, kMin, kMin, kMin, -1e300);
  EXPECT_LE(std::abs(a.week), 1000000);
  EXPECT_LE(std::abs(b.week), 1000000);
  EXPECT_GE(gnss::dayOfYear(kMax, kMax, kMax), 1);
  EXPECT_LE(gnss::dayOfYear(kMin, kMin, kMin), 366);
  const CalendarTime c = gnss::gpsToCalendar(kMin, -1e11);
  EXPECT_GE(c.month, 1);
  EXPECT_LE(c.month, 12);
  // Weeks at the ends of int with seconds that move them on (a damaged week field of a message).
  const GpsTime up = gnss::normalised({kMax, 4294967.295});
  EXPECT_EQ(up.week, kMax);
  EXPECT_NEAR(up.sow, 4294967.295 - 7 * 604800.0, 1e-6);
  EXPECT_EQ(gnss::normalised({kMin, -1.0}).week, kMin);
  EXPECT_EQ(gnss::normalised({kMax, 604800.0}).week, kMax);
}

TEST(GpsSeconds, SecondsSinceEpochRoundTrip) {
  EXPECT_DOUBLE_EQ(gnss::secondsSinceGpsEpoch({0, 0.0}), 0.0);
  EXPECT_DOUBLE_EQ(gnss::secondsSinceGpsEpoch({1024, 10.0}), 1024.0 * 604800.0 + 10.0);
  const GpsTime t = gnss::gpsTimeFromSeconds(1562.0 * 604800.0 + 515220.0);
  EXPECT_EQ(t.week, 1562);
  EXPECT_DOUBLE_EQ(t.sow, 515220.0);
  const GpsTime before = gnss::gpsTimeFromSeconds(-1.0);
  EXPECT_EQ(before.week, -1);
  EXPECT_DOUBLE_EQ(before.sow, 604799.0);
  const GpsTime n = gnss::normalised({10, 604800.0});
  EXPECT_EQ(n.week, 11);
  EXPECT_DOUBLE_EQ(n.sow, 0.0);
}

TEST(GpsTimeDifference, WrapsIntoHalfAWeek) {
  struct Case {
    double in, out;
  } cases[] = {
      {0.0, 0.0},           {302400.0, 302400.0},    {-302400.0, -302400.0},
      {302400.5, -302399.5}, {-302400.5, 302399.5},  {400000.0, -204800.0},
      {-400000.0, 204800.0}, {604800.0, 0.0},        {-604799.0, 1.0},
      {1209600.0 + 5.0, 5.0}, {907200.0, 302400.0},  {7200.0, 7200.0},
  };
  for (const Case& c : cases) EXPECT_DOUBLE_EQ(gnss::wrapWeekSeconds(c.in), c.out) << c.in;
  EXPECT_TRUE(std::isnan(gnss::wrapWeekSeconds(std::numeric_limits<double>::quiet_NaN())));
  EXPECT_DOUBLE_EQ(gnss::timeDifference({1591, 10.0}, {1590, 604790.0}), 20.0);
}

TEST(GpsWeekRules, RollOverAndSystemWeeks) {
  EXPECT_EQ(gnss::fullWeekFromSubframe(700), 1724);
  EXPECT_EQ(gnss::fullWeekFromSubframe(0), 1024);
  EXPECT_EQ(gnss::fullWeekFromSubframe(1023), 2047);
  EXPECT_EQ(gnss::fullWeekFromSubframe(1562), 1562);

  EXPECT_EQ(gnss::fullWeekFromReference(538, 1562), 1562);
  EXPECT_EQ(gnss::fullWeekFromReference(538, 1023), 538);
  EXPECT_EQ(gnss::fullWeekFromReference(0, 1024), 1024);

  EXPECT_EQ(gnss::weekFromRinexNav(566), 566);
  EXPECT_EQ(gnss::weekFromRinexNav(399), 1423);
  EXPECT_EQ(gnss::weekFromRinexNav(1590), 1590);

  EXPECT_EQ(gnss::storeWeek(566), 1590);
  EXPECT_EQ(gnss::storeWeek(1023), 2047);
  EXPECT_EQ(gnss::storeWeek(1024), 1024);

  EXPECT_EQ(gnss::bdtWeekToGps(500), 1856);
  EXPECT_EQ(gnss::bdtWeekToGps(0), 1356);
  // BDT weeks pass 1356 in 2032: they are still BDT weeks.
  EXPECT_EQ(gnss::bdtWeekToGps(1400), 2756);
}

// A broadcast week is the full week modulo 2^n; the full week nearest the receiver's own week is meant.
TEST(GpsWeekRules, BroadcastWeeksResolvedAgainstTheReceiversWeek) {
  struct Case {
    const char* what;
    int broadcast, reference, full;
  };
  const Case gps[] = {
      {"2026: 10-bit 373 in week 2421", 373, 2421, 2421},
      {"2009 recording", 538, 1562, 1562},
      {"last week before the 1999 roll-over", 1023, 1023, 1023},
      {"first week after it", 0, 1024, 1024},
      {"header one week ahead of the subframe", 1023, 1024, 1023},
      {"subframe already in the new week", 0, 1023, 1024},
      {"last week before the 2019 roll-over", 1023, 2047, 2047},
      {"first week after it", 0, 2048, 2048},
      {"2019 roll-over, header in the old week", 0, 2047, 2048},
      {"last week before the 2038 roll-over", 1023, 3071, 3071},
      {"first week after it", 0, 3072, 3072},
      {"2039", 100, 3172, 3172},
      {"half way: a tie goes to the later week", 512, 2048, 2560},
      {"no reference: the week as sent", 373, 0, 1397},
  };
  for (const Case& c : gps) EXPECT_EQ(gnss::fullWeekFromReference(c.broadcast, c.reference), c.full) << c.what;

  // Galileo: 12-bit GST week, week 0 = GPS week 1024; BeiDou: 13-bit BDT week, week 0 = GPS week 1356.
  const Case galileo[] = {
      {"2026", 1397, 2421, 2421}, {"12-bit roll-over in 2078", 0, 5120, 5120}, {"one week early", 4095, 5120, 5119}};
  for (const Case& c : galileo) EXPECT_EQ(gnss::galileoWeekToGps(c.broadcast, c.reference), c.full) << c.what;
  const Case beidou[] = {{"2026", 1065, 2421, 2421}, {"2039, past BDT week 1356", 1816, 3172, 3172},
                         {"week boundary, BDT 14 s behind", 1064, 2421, 2420}, {"no reference", 500, 0, 1856}};
  for (const Case& c : beidou) EXPECT_EQ(gnss::beidouWeekToGps(c.broadcast, c.reference), c.full) << c.what;

  // The UTC reference week of the ionosphere/UTC set may come modulo 256.
  EXPECT_EQ(gnss::resolveWeek(200, 256, 2421), 2504);
  EXPECT_EQ(gnss::resolveWeek(100, 256, 2421), 2404);
}

TEST(GpsWeekRules, BeidouTimeIsFourteenSecondsBehind) {
  const GpsTime bdt = gnss::gpsToBdt({1856, 10.0});
  EXPECT_EQ(bdt.week, 499);
  EXPECT_DOUBLE_EQ(bdt.sow, 604796.0);  // crosses back into the previous BDT week
  const GpsTime gps = gnss::bdtToGps(bdt);
  EXPECT_EQ(gps.week, 1856);
  EXPECT_DOUBLE_EQ(gps.sow, 10.0);
}

TEST(GpsWeekRules, MoscowTimeToUtcDay) {
  EXPECT_DOUBLE_EQ(gnss::moscowToUtcSecondsOfDay(2 * 3600 + 15 * 60 + 30), 83730.0);
  EXPECT_DOUBLE_EQ(gnss::moscowToUtcSecondsOfDay(10800.0), 0.0);
  EXPECT_DOUBLE_EQ(gnss::moscowToUtcSecondsOfDay(86399.0), 75599.0);
  EXPECT_DOUBLE_EQ(gnss::moscowToUtcSecondsOfDay(0.0), 75600.0);
}

}  // namespace
