#include "gnss/GpsTime.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>

#include "gnss/GnssConstants.h"

namespace gnss {

namespace {

using namespace std::chrono;

constexpr sys_days kGpsEpoch{year{1980} / January / day{6}};

// Weeks far outside any real use are pinned so the calendar arithmetic cannot overflow
// (one million weeks is about 19000 years).
constexpr int kWeekLimit = 1000000;
// Seconds values beyond this are not moved into the week (the move could overflow the week).
constexpr double kSecondsLimit = 1.0e12;

// Date with month and day carried over, as a day count. Absurd field values are pinned first so
// that the calendar arithmetic stays inside the range of its year type.
sys_days carriedDate(int y, int m, int d) {
  const int yy = std::clamp(y, -10000, 10000);
  const int mm = std::clamp(m, -120000, 120000);
  const int dd = std::clamp(d, -3000000, 3000000);
  const year_month ym = year{yy} / January + months{static_cast<long long>(mm) - 1};
  return sys_days{ym / day{1}} + days{static_cast<long long>(dd) - 1};
}

int weekOf(std::int64_t daysSinceEpoch) {
  // Floor division so that dates before the epoch land in negative weeks.
  std::int64_t w = daysSinceEpoch / 7;
  if (daysSinceEpoch % 7 < 0) --w;
  return static_cast<int>(std::clamp<std::int64_t>(w, -kWeekLimit, kWeekLimit));
}

}  // namespace

// --- Calendar conversion -------------------------------------------------------------------------

CalendarTime gpsToCalendar(int week, double sow) {
  week = std::clamp(week, -kWeekLimit, kWeekLimit);
  CalendarTime c;
  double secondsOfWeek = sow;
  std::int64_t dayOfWeek = 0;
  if (std::isfinite(sow) && std::fabs(sow) <= kSecondsLimit) {
    const GpsTime t = normalised({week, sow});
    week = std::clamp(t.week, -kWeekLimit, kWeekLimit);
    secondsOfWeek = t.sow;
    const std::int64_t s = static_cast<std::int64_t>(secondsOfWeek);  // truncated, s >= 0
    dayOfWeek = s / 86400;
    c.hour = static_cast<int>((s % 86400) / 3600);
    c.minute = static_cast<int>(((s % 86400) - 3600 * c.hour) / 60);
    c.second = std::fabs(secondsOfWeek - 86400.0 * static_cast<double>(dayOfWeek) - 3600.0 * c.hour -
                         60.0 * c.minute);
  } else {
    c.second = sow;
  }
  const year_month_day ymd{kGpsEpoch + days{7LL * week + dayOfWeek}};
  c.year = static_cast<int>(ymd.year());
  c.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  c.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  return c;
}

CalendarTime gpsToCalendar(GpsTime t) { return gpsToCalendar(t.week, t.sow); }

CalendarTime gpsToCalendarRounded(int week, double sow, int decimals) {
  if (std::isfinite(sow) && std::fabs(sow) <= kSecondsLimit) {
    const double scale = std::pow(10.0, std::clamp(decimals, 0, 9));
    sow = std::round(sow * scale) / scale;
  }
  return gpsToCalendar(week, sow);
}

GpsTime calendarToGps(int year, int month, int day, int hour, int minute, double second) {
  const std::int64_t d = (carriedDate(year, month, day) - kGpsEpoch).count();
  const int week = weekOf(d);
  const double timeOfDay = 3600.0 * hour + 60.0 * minute + second;
  // Built from the day within the week so the fraction of a second keeps full precision.
  return normalised({week, static_cast<double>(d - 7LL * week) * kSecondsPerDay + timeOfDay});
}

GpsTime calendarToGps(const CalendarTime& c) {
  return calendarToGps(c.year, c.month, c.day, c.hour, c.minute, c.second);
}

bool isValidDate(int y, int m, int d) {
  if (m < 1 || m > 12 || d < 1 || d > 31 || y < -32767 || y > 32767) return false;
  return year_month_day{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}}
      .ok();
}

int dayOfYear(int y, int m, int d) {
  const sys_days date = carriedDate(y, m, d);
  const year_month_day ymd{date};
  return static_cast<int>((date - sys_days{ymd.year() / January / 1}).count()) + 1;
}

std::int64_t daysSinceGpsEpoch(int y, int m, int d) {
  return (carriedDate(y, m, d) - kGpsEpoch).count();
}

int fullYear(int twoDigitYear) {
  if (twoDigitYear < 0 || twoDigitYear >= 100) return twoDigitYear;
  return twoDigitYear < 80 ? 2000 + twoDigitYear : 1900 + twoDigitYear;
}

// --- Seconds since the GPS epoch -----------------------------------------------------------------

double secondsSinceGpsEpoch(GpsTime t) {
  return static_cast<double>(t.week) * kSecondsPerWeek + t.sow;
}

GpsTime gpsTimeFromSeconds(double secondsSinceEpoch) { return normalised({0, secondsSinceEpoch}); }

GpsTime normalised(GpsTime t) {
  if (!std::isfinite(t.sow) || std::fabs(t.sow) > kSecondsLimit) return t;
  const double w = std::floor(t.sow / kSecondsPerWeek);
  t.sow -= w * kSecondsPerWeek;
  // Counted wide and held to the range of int: an absurd week of damaged input must not overflow.
  std::int64_t week = std::int64_t{t.week} + static_cast<std::int64_t>(w);
  // Rounding can leave a tiny negative value just below a week boundary at exactly 604800.
  if (t.sow >= kSecondsPerWeek) {
    t.sow -= kSecondsPerWeek;
    ++week;
  }
  if (t.sow < 0.0) t.sow = 0.0;
  t.week = static_cast<int>(std::clamp<std::int64_t>(week, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
  return t;
}

// --- Time differences ----------------------------------------------------------------------------

double wrapWeekSeconds(double dt) {
  if (dt > kHalfWeek) {
    dt -= std::ceil((dt - kHalfWeek) / kSecondsPerWeek) * kSecondsPerWeek;
  } else if (dt < -kHalfWeek) {
    dt += std::ceil((-kHalfWeek - dt) / kSecondsPerWeek) * kSecondsPerWeek;
  }
  return dt;
}

double timeDifference(GpsTime a, GpsTime b) {
  return static_cast<double>(a.week - b.week) * kSecondsPerWeek + (a.sow - b.sow);
}

// --- Week-number rules ---------------------------------------------------------------------------

int fullWeekFromSubframe(int week10) { return week10 < 1024 ? week10 + 1024 : week10; }

int resolveWeek(int week, int modulus, int referenceWeek) {
  if (referenceWeek <= 0 || modulus <= 0) return week;
  const int r = ((week % modulus) + modulus) % modulus;
  // The candidate at or below the reference, and the one after it.
  const int below = referenceWeek - (((referenceWeek - r) % modulus) + modulus) % modulus;
  const int above = below + modulus;
  // No week before the start of the time scale: near its start the later candidate is meant.
  return (referenceWeek - below) < (above - referenceWeek) && below >= 0 ? below : above;
}

int fullWeekFromReference(int week10, int referenceWeek) {
  return referenceWeek > 0 ? resolveWeek(week10, 1024, referenceWeek) : fullWeekFromSubframe(week10);
}

int galileoWeekToGps(int gstWeek, int referenceGpsWeek) {
  return referenceGpsWeek > 0 ? resolveWeek(gstWeek + 1024, 4096, referenceGpsWeek) : gstWeek + 1024;
}

int beidouWeekToGps(int bdtWeek, int referenceGpsWeek) {
  return referenceGpsWeek > 0 ? resolveWeek(bdtWeek + kBdtWeekOffset, 8192, referenceGpsWeek)
                              : bdtWeek + kBdtWeekOffset;
}

int weekFromRinexNav(int week) { return week < 400 ? week + 1024 : week; }

int storeWeek(int week) { return week < 1024 ? week + 1024 : week; }

int bdtWeekToGps(int week) { return week + kBdtWeekOffset; }

GpsTime gpsToBdt(GpsTime gps) {
  return normalised({gps.week - kBdtWeekOffset, gps.sow - kBdtSecondsBehindGps});
}

GpsTime bdtToGps(GpsTime bdt) {
  return normalised({bdt.week + kBdtWeekOffset, bdt.sow + kBdtSecondsBehindGps});
}

GpsTime timeOfDayNear(GpsTime near, double secondsOfDay) {
  near = normalised(near);
  double t = std::floor(near.sow / kSecondsPerDay) * kSecondsPerDay + secondsOfDay;
  if (t - near.sow > kSecondsPerDay / 2)
    t -= kSecondsPerDay;
  else if (near.sow - t > kSecondsPerDay / 2)
    t += kSecondsPerDay;
  return normalised({near.week, t});
}

double moscowToUtcSecondsOfDay(double moscowSecondsOfDay) {
  double t = moscowSecondsOfDay - kMoscowMinusUtc;
  if (!std::isfinite(t)) return t;
  t = std::fmod(t, kSecondsPerDay);
  if (t < 0.0) t += kSecondsPerDay;
  if (t >= kSecondsPerDay) t = 0.0;  // -tiny + 86400 rounds up to 86400
  return t;
}

}  // namespace gnss
