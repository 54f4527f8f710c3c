#include "gnss/LeapSeconds.h"

#include <iterator>

#include "gnss/GnssConstants.h"

namespace gnss {

namespace {

// UTC dates from which GPS - UTC took the value beside them (IERS Bulletin C).
struct LeapEntry {
  int year, month, day, gpsMinusUtc;
};
constexpr LeapEntry kLeapTable[] = {
    {1981, 7, 1, 1},  {1982, 7, 1, 2},  {1983, 7, 1, 3},  {1985, 7, 1, 4},  {1988, 1, 1, 5},  {1990, 1, 1, 6},
    {1991, 1, 1, 7},  {1992, 7, 1, 8},  {1993, 7, 1, 9},  {1994, 7, 1, 10}, {1996, 1, 1, 11}, {1997, 7, 1, 12},
    {1999, 1, 1, 13}, {2006, 1, 1, 14}, {2009, 1, 1, 15}, {2012, 7, 1, 16}, {2015, 7, 1, 17}, {2017, 1, 1, 18},
};

double seconds(GpsTime t) { return secondsSinceGpsEpoch(t); }

// Seconds since the GPS epoch of a table date's UTC midnight, on the UTC calendar.
double utcStart(const LeapEntry& e) { return seconds(calendarToGps(e.year, e.month, e.day)); }

}  // namespace

int leapSecondsAtUtc(GpsTime utc)
{
  const double t = seconds(utc);
  int leap = 0;
  for (const LeapEntry& e : kLeapTable)
    if (t >= utcStart(e))
      leap = e.gpsMinusUtc;
  return leap;
}

int leapSecondsAtGps(GpsTime gps)
{
  // In GPS time the new count starts at the UTC midnight plus the new count itself.
  const double t = seconds(gps);
  int leap = 0;
  for (const LeapEntry& e : kLeapTable)
    if (t >= utcStart(e) + e.gpsMinusUtc)
      leap = e.gpsMinusUtc;
  return leap;
}

std::optional<int> leapSecondsFromUtcMessage(const UtcLeapParameters& p, GpsTime gps)
{
  const int table = leapSecondsAtGps(gps);
  // A count can only grow, and never by much beyond what the table knows.
  auto plausible = [&](int v) { return v >= table - 1 && v <= table + 8; };
  if (!plausible(p.deltaTls))
    return std::nullopt;
  if (p.deltaTlsf == p.deltaTls || !plausible(p.deltaTlsf) || p.dayNumber < 1 || p.dayNumber > 7)
    return p.deltaTls;
  // The week of the event may be sent modulo 256: take the one nearest the time asked about.
  const int week = p.weekLsf < 256 ? resolveWeek(p.weekLsf, 256, gps.week) : p.weekLsf;
  const double effective = static_cast<double>(week) * kSecondsPerWeek + p.dayNumber * 86400.0 + p.deltaTls;
  return seconds(gps) >= effective ? p.deltaTlsf : p.deltaTls;
}

}  // namespace gnss
