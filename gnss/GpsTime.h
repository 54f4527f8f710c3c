#pragma once
// GPS time (week and seconds of week), its calendar form and the week-number rules applied when
// ephemerides and receiver times are decoded and written. GPS time has no leap seconds: the
// calendar date of a GPS time is simply its day count from 1980-01-06 (proleptic Gregorian).
#include <cstdint>

namespace gnss {

// A GPS time: full week number and seconds into that week.
struct GpsTime {
  int week = 0;
  double sow = 0.0;  // seconds of week
};

// Calendar form of a GPS time (no time zone, no leap seconds).
struct CalendarTime {
  int year = 1980;
  int month = 1;
  int day = 6;
  int hour = 0;
  int minute = 0;
  double second = 0.0;  // with fraction

  // Whole seconds for integer fields. An absurd time (a damaged record) carries its seconds through
  // unchanged; converting those to int would be undefined, so they read as 0.
  int wholeSecond() const { return second >= 0.0 && second < 61.0 ? static_cast<int>(second) : 0; }
};

// --- Calendar conversion -------------------------------------------------------------------------

// Week and seconds of week to the calendar. The seconds of week are first brought into
// [0, 604800) by moving whole weeks, so a negative or oversized value still names the right
// instant. The time of day is split from the truncated seconds; the fraction stays in `second`.
// A non-finite (or absurdly large) seconds value gives the start of the week with `second` = sow.
CalendarTime gpsToCalendar(int week, double sow);
CalendarTime gpsToCalendar(GpsTime t);

// As gpsToCalendar, after rounding the seconds of week to `decimals` digits, so that a writer
// printing that many digits never shows 60 seconds (59.99999999 becomes the next minute).
CalendarTime gpsToCalendarRounded(int week, double sow, int decimals);

// Calendar to week and seconds of week (seconds in [0, 604800) for valid fields). Fields outside
// their range carry over (day 32 of January is 1 February, month 13 is January of the next year,
// hour 24 is the next day); dates before 1980-01-06 give negative weeks.
GpsTime calendarToGps(int year, int month, int day, int hour = 0, int minute = 0,
                      double second = 0.0);
GpsTime calendarToGps(const CalendarTime& c);

// Whether year/month/day is a real date of the proleptic Gregorian calendar.
bool isValidDate(int year, int month, int day);

// Day of year, 1 on 1 January (366 on 31 December of a leap year). Carries over like calendarToGps.
int dayOfYear(int year, int month, int day);

// Whole days from 1980-01-06 to the date (negative before it).
std::int64_t daysSinceGpsEpoch(int year, int month, int day);

// Two-digit years of RINEX and receiver texts: below 80 means 20yy, otherwise 19yy. Values of 100
// and above are taken as full years.
int fullYear(int twoDigitYear);

// --- Seconds since the GPS epoch -----------------------------------------------------------------

// Seconds since 1980-01-06 00:00:00 (receiver file times), without leap seconds.
double secondsSinceGpsEpoch(GpsTime t);
GpsTime gpsTimeFromSeconds(double secondsSinceEpoch);

// Seconds of week brought into [0, 604800) by moving whole weeks.
GpsTime normalised(GpsTime t);

// --- Time differences ----------------------------------------------------------------------------

// A difference of two times of week wrapped into [-302400, 302400]: above 302400 whole weeks are
// subtracted, below -302400 added (400000 becomes -204800; +-302400 stay as they are).
double wrapWeekSeconds(double dt);

// a - b in seconds, weeks included.
double timeDifference(GpsTime a, GpsTime b);

// --- Week-number rules ---------------------------------------------------------------------------

// A broadcast week number is the full week modulo 2^n (GPS 10 bits, Galileo 12, BeiDou 13). Resolved
// against a full week known from elsewhere (the receiver's message header, the observation time): the
// full week congruent to `week` modulo `modulus` nearest to `referenceWeek` (a tie takes the later one).
// Without a reference (0 or below) the week is returned as it is.
int resolveWeek(int week, int modulus, int referenceWeek);

// 10-bit week of GPS subframe 1 without any reference: below 1024 gets 1024 added (right only from
// 1999-08-22 to 2019-04-06; use fullWeekFromReference wherever a full week is known).
int fullWeekFromSubframe(int week10);

// 10-bit (or already full) GPS week resolved against the full week the receiver gives, e.g. in its
// message header; without a usable reference, fullWeekFromSubframe.
int fullWeekFromReference(int week10, int referenceWeek);

// Galileo (GST) week, 12 bits, as the continuous GPS week (GST week 0 began with GPS week 1024),
// resolved against a full GPS week.
int galileoWeekToGps(int gstWeek, int referenceGpsWeek);

// BeiDou (BDT) week, 13 bits, as the GPS week (BDT week 0 began with GPS week 1356), resolved
// against a full GPS week (without one: BDT week + 1356).
int beidouWeekToGps(int bdtWeek, int referenceGpsWeek);

// Week read from a RINEX navigation file: below 400 gets 1024 added.
int weekFromRinexNav(int week);

// Week as the navigation store keeps it: below 1024 gets 1024 added.
int storeWeek(int week);

// A BeiDou (BDT) week of a record as a GPS week: BDT week + 1356.
int bdtWeekToGps(int week);

// BDT <-> GPS time (BDT = GPS time - 14 s, BDT week = GPS week - 1356).
GpsTime gpsToBdt(GpsTime gps);
GpsTime bdtToGps(GpsTime bdt);


// The time of week at `secondsOfDay` on the day of `near`, or of the day before or after when that
// lies within half a day of it (a GLONASS tb or tk given by its time of day only).
GpsTime timeOfDayNear(GpsTime near, double secondsOfDay);

// GLONASS frame times are Moscow time: UTC seconds of day = Moscow seconds of day - 10800,
// wrapped into [0, 86400).
double moscowToUtcSecondsOfDay(double moscowSecondsOfDay);

}  // namespace gnss
