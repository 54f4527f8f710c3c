// GPS - UTC from the leap-second table and from a received UTC message.
#include <gtest/gtest.h>

#include "gnss/LeapSeconds.h"

namespace {

gnss::GpsTime plus(gnss::GpsTime t, double seconds) { return gnss::normalised({t.week, t.sow + seconds}); }

}  // namespace

TEST(LeapSeconds, TableAroundEveryLeapSince2009) {
  struct Case {
    int year, month, day, before, after;
  };
  const Case cases[] = {{2009, 1, 1, 14, 15}, {2012, 7, 1, 15, 16}, {2015, 7, 1, 16, 17}, {2017, 1, 1, 17, 18}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month);
    // UTC midnight of the date: the last second before it and the first after it.
    const gnss::GpsTime midnightUtc = gnss::calendarToGps(c.year, c.month, c.day);
    EXPECT_EQ(gnss::leapSecondsAtUtc(plus(midnightUtc, -1.0)), c.before);
    EXPECT_EQ(gnss::leapSecondsAtUtc(midnightUtc), c.after);
    // The same instants in GPS time: the inserted second (23:59:60 UTC) still counts the old value.
    const gnss::GpsTime midnightGps = plus(midnightUtc, c.after);
    EXPECT_EQ(gnss::leapSecondsAtGps(plus(midnightGps, -1.0)), c.before);
    EXPECT_EQ(gnss::leapSecondsAtGps(midnightGps), c.after);
  }
  EXPECT_EQ(gnss::leapSecondsAtGps({0, 0.0}), 0);
  EXPECT_EQ(gnss::leapSecondsAtGps(gnss::calendarToGps(2026, 12, 13)), 18);
  EXPECT_EQ(gnss::leapSecondsAtGps(gnss::calendarToGps(2039, 3, 1)), 18);
}

TEST(LeapSeconds, ReceivedUtcMessageOverridesTheTable) {
  const gnss::GpsTime t = gnss::calendarToGps(2026, 12, 13);
  struct Case {
    const char* what;
    gnss::UtcLeapParameters p;
    gnss::GpsTime at;
    int expected;  // -1: not plausible, the table is used
  };
  // A leap second announced for the end of day 7 of week 2450 (19 s from then on).
  const gnss::UtcLeapParameters announced{18, 19, 2450, 7};
  const gnss::GpsTime effective{2451, 18.0};
  const Case cases[] = {
      {"no change announced", {18, 18, 2421, 7}, t, 18},
      {"announced, not yet in force", announced, plus(effective, -1.0), 18},
      {"announced, in force", announced, effective, 19},
      {"week of the event modulo 256", {18, 19, 2450 % 256, 7}, effective, 19},
      {"damaged count", {-5, 18, 2421, 7}, t, -1},
      {"count far from the table", {40, 40, 2421, 7}, t, -1},
  };
  for (const Case& c : cases) {
    const auto leap = gnss::leapSecondsFromUtcMessage(c.p, c.at);
    EXPECT_EQ(leap.value_or(-1), c.expected) << c.what;
  }
}
