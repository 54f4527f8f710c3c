// 10-bit GPS weeks resolved against the week of the observations: the congruent week nearest to it,
// in every roll-over period, not a fixed +1024.
#include <gtest/gtest.h>

#include "gnss/GpsTime.h"

TEST(GpsWeekRollover, TenBitWeekTakesTheCongruentWeekNearestTheObservations) {
  struct Case {
    int week, reference, expected;
  };
  const Case cases[] = {
      {292, 1316, 1316},    // 2005, second period
      {1316, 1316, 1316},   // a full week stays
      {100, 2148, 2148},    // 2021, third period: +1024 would be wrong by 1024 weeks
      {1124, 2148, 2148},   // a week someone already took +1024
      {1023, 2048, 2047},   // ephemeris of the week before the roll-over
      {0, 2047, 2048},      // ephemeris of the week after it
      {500, 300, 500},      // first period
      {1000, 10, 1000},     // nearest would be negative: the first period
      {512, 1024, 1536},    // midway: the later one
      {-1, 1024, 1023},     // a negative week is read modulo 1024 too
      {292, 0, 292},        // no reference: as given
      {292, -5, 292},
  };
  for (const Case& c : cases)
    EXPECT_EQ(gnss::resolveWeek(c.week, 1024, c.reference), c.expected) << c.week << " against " << c.reference;
}
