#include "rinex/RinexFileNames.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

namespace RinexFileNames {

namespace {

// `text` upper-cased, letters and digits only, cut or filled with `fill` to `n` characters.
std::string field(const std::string& text, std::size_t n, char fill, int (*keep)(int)) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (out.size() == n) break;
    if (u < 128 && keep(u)) out += static_cast<char>(std::toupper(u));
  }
  out.resize(n, fill);
  return out;
}

std::string twoDigits(long long n, char unit) {
  char text[8];
  std::snprintf(text, sizeof text, "%02lld%c", std::clamp(n, 0LL, 99LL), unit);
  return text;
}

}  // namespace

std::string stationId(const Station& s) {
  return field(s.markerName, 4, '0', std::isalnum) + field(s.markerNumber, 2, '0', std::isdigit) +
         field(s.countryCode, 3, 'X', std::isalpha);
}

std::string periodField(double seconds) {
  if (!(seconds > 0.0)) return "00U";
  if (seconds >= 86400.0 * 365.0) return twoDigits(std::llround(seconds / (86400.0 * 365.0)), 'Y');
  if (seconds >= 86400.0) return twoDigits(std::llround(seconds / 86400.0), 'D');
  if (seconds >= 3600.0) {
    const long long hours = std::llround(seconds / 3600.0);
    return hours >= 24 ? "01D" : twoDigits(hours, 'H');
  }
  const long long minutes = std::max(1LL, std::llround(seconds / 60.0));
  return minutes >= 60 ? "01H" : twoDigits(minutes, 'M');
}

std::string frequencyField(double interval) {
  if (!(interval > 0.0)) return "00U";
  if (interval < 1.0) return twoDigits(std::max(1LL, std::llround(1.0 / interval)), 'Z');
  if (interval < 60.0) return twoDigits(std::llround(interval), 'S');
  if (interval < 3600.0) return twoDigits(std::llround(interval / 60.0), 'M');
  if (interval < 86400.0) return twoDigits(std::llround(interval / 3600.0), 'H');
  return twoDigits(std::llround(interval / 86400.0), 'D');
}

std::array<std::string, 6> longNames(const Station& s, const gnss::CalendarTime& start, double span, double interval) {
  char time[16];
  std::snprintf(time, sizeof time, "%04d%03d%02d%02d", std::clamp(start.year, 0, 9999),
                std::clamp(gnss::dayOfYear(start.year, start.month, start.day), 0, 999), std::clamp(start.hour, 0, 99),
                std::clamp(start.minute, 0, 99));
  const std::string head = stationId(s) + "_R_" + time + "_" + periodField(span) + "_";
  const std::string frequency = frequencyField(interval) + "_";
  return {head + frequency + "MO.rnx", head + "GN.rnx", head + "RN.rnx",
          head + "CN.rnx",             head + "EN.rnx", head + frequency + "MM.rnx"};
}

}  // namespace RinexFileNames
