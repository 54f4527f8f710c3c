#pragma once
// GPS - UTC (the leap seconds): one table for the library and the program, and the rule that lets a
// received UTC message (GPS IONUTC) take precedence over it. GLONASS ephemerides are dated in UTC and
// RINEX headers carry the count, so a wrong value misdates every GLONASS record by whole seconds.
#include <optional>

#include "gnss/GpsTime.h"

namespace gnss {

// GPS - UTC in seconds at a GPS time, from the table of announced leap seconds (0 before the first
// one in 1981; the last value stays in force after the last table entry).
int leapSecondsAtGps(GpsTime gps);

// The same for a UTC time given as week and seconds of week of the UTC calendar.
int leapSecondsAtUtc(GpsTime utc);

// The UTC parameters of a broadcast UTC message (GPS subframe 4 page 18, or the receiver's IONUTC
// log): the current count, the future count and when it takes effect (end of day `dayNumber`, 1 =
// Sunday, of week `weekLsf`, which may be given modulo 256).
struct UtcLeapParameters {
  int deltaTls = 0;
  int deltaTlsf = 0;
  int weekLsf = 0;
  int dayNumber = 0;
};

// GPS - UTC at a GPS time by a received UTC message: the future count once its effective time has
// passed, the current count before. Nothing when the message's values are not plausible (negative or
// beyond the table's reach by more than a few seconds).
std::optional<int> leapSecondsFromUtcMessage(const UtcLeapParameters& p, GpsTime gps);

}  // namespace gnss
