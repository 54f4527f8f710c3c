/*
 * Writes parsed observation and navigation data out as RINEX 3.02 text. Each header line is its
 * data padded or cut to 60 columns, followed by the label. Epochs write their values in the order
 * of the header's type lists, so observationHeader and observationEpoch must be given the same
 * header. GLONASS frame times, which the reader keeps as seconds of the day, are turned back into
 * seconds of the week on output.
 */
#include "RinexNormalWriter.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "RinexNavigationReader.h"
#include "gnss/RinexNumber.h"

namespace {
// Cutting to 60 columns makes the label always start at column 61.
void line(std::ostream& out, const std::string& data, const char* label) {
  std::string d = data.substr(0, 60);
  d.resize(60, ' ');
  out << d << label << '\n';
}

// snprintf cuts any output longer than 255 characters.
std::string format(const char* fmt, auto... args) {
  char buf[256];
  std::snprintf(buf, sizeof buf, fmt, args...);
  return buf;
}
}  // namespace

void RinexNormalWriter::observationHeader(std::ostream& out, const rinex::ObsHeader& h, const gnss::CalendarTime& t) {
  line(out, "     3.02           OBSERVATION DATA    M", "RINEX VERSION / TYPE");
  line(out, "melvane-binex       Melvane", "PGM / RUN BY / DATE");
  line(out, h.marker.empty() ? std::string("UNKNOWN") : h.marker, "MARKER NAME");
  if (!h.receiver.empty()) line(out, h.receiver, "REC # / TYPE / VERS");
  if (!h.antenna.empty()) line(out, h.antenna, "ANT # / TYPE");
  line(out, h.position.empty() ? format("%14.4f%14.4f%14.4f", 0.0, 0.0, 0.0) : h.position, "APPROX POSITION XYZ");
  line(out, h.delta.empty() ? format("%14.4f%14.4f%14.4f", 0.0, 0.0, 0.0) : h.delta, "ANTENNA: DELTA H/E/N");
  // Empty codes stand for version-2 types with no version-3 code and are left out. Lists of more
  // than 13 codes continue on lines that start with six blanks.
  for (const auto& [system, all] : h.types) {
    std::vector<std::string> codes;
    for (const std::string& c : all)
      if (!c.empty()) codes.push_back(c);
    if (codes.empty()) continue;
    // For example "G   15" for 15 GPS types.
    std::string text = format("%c  %3d", system, static_cast<int>(codes.size()));
    for (std::size_t i = 0; i < codes.size(); ++i) {
      if (i > 0 && i % 13 == 0) {
        line(out, text, "SYS / # / OBS TYPES");
        text = "      ";
      }
      text += ' ' + codes[i];
    }
    line(out, text, "SYS / # / OBS TYPES");
  }
  if (h.interval > 0.0) line(out, format("%10.3f", h.interval), "INTERVAL");
  line(out, format("%6d%6d%6d%6d%6d%13.7f     GPS", t.year, t.month, t.day, t.hour, t.minute, t.second), "TIME OF FIRST OBS");
  // Eight slot and frequency pairs go on each line; the count appears only at the start of the
  // first line.
  if (!h.glonassFrequency.empty()) {
    std::string text = format("%3d ", static_cast<int>(h.glonassFrequency.size()));
    int n = 0;
    for (const auto& [slot, k] : h.glonassFrequency) {
      if (n > 0 && n % 8 == 0) {
        line(out, text, "GLONASS SLOT / FRQ #");
        text = "    ";
      }
      text += format("R%02d %2d ", slot, k);
      ++n;
    }
    line(out, text, "GLONASS SLOT / FRQ #");
  }
  line(out, "", "END OF HEADER");
}

void RinexNormalWriter::observationEpoch(std::ostream& out, const rinex::ObsHeader& h, const rinex::ObsEpoch& e) {
  out << format("> %4d %02d %02d %02d %02d%11.7f  %d%3d\n", e.time.year, e.time.month, e.time.day, e.time.hour,
                e.time.minute, e.time.second, e.flag, static_cast<int>(e.satellites.size()));
  for (const rinex::ObsSatellite& s : e.satellites) {
    std::string text = format("%c%02d", s.system, s.prn);
    const auto codes = h.types.find(s.system);
    if (codes != h.types.end())
      for (const std::string& c : codes->second) {
        if (c.empty()) continue;
        const auto v = s.values.find(c);
        if (v == s.values.end()) {
          text += std::string(16, ' ');
          continue;
        }
        text += format("%14.3f", v->second.value);
        // LLI and SSI are single digits: 0 writes a blank, and larger values keep only their last
        // digit.
        text += v->second.lli > 0 ? static_cast<char>('0' + v->second.lli % 10) : ' ';
        text += v->second.ssi > 0 ? static_cast<char>('0' + v->second.ssi % 10) : ' ';
      }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    out << text << '\n';
  }
}

void RinexNormalWriter::navigationHeader(std::ostream& out, int leapSeconds) {
  line(out, "     3.02           N: GNSS NAV DATA    M: MIXED", "RINEX VERSION / TYPE");
  line(out, "melvane-binex       Melvane", "PGM / RUN BY / DATE");
  // Written only when positive; 0 leaves the line out.
  if (leapSeconds > 0) line(out, format("%6d", leapSeconds), "LEAP SECONDS");
  line(out, "", "END OF HEADER");
}

void RinexNormalWriter::navigationRecord(std::ostream& out, const rinex::NavRecord& r) {
  auto num = [](double v) { return gnss::rinexNavNumber("%19.12E", v); };
  std::vector<double> values = r.values;
  if (r.system == 'R' && values.size() > 2) {
    // Frame time: seconds of the UTC day become seconds of the UTC week, on the day of the epoch
    // (the day before when the frame time lies more than half a day after the epoch's time of day).
    const gnss::GpsTime t = gnss::calendarToGps(r.epoch);
    double dayStart = std::floor(t.sow / 86400.0) * 86400.0;
    const double tod = t.sow - dayStart;
    // Example: epoch at sow 100,800 (day start 86,400, time of day 14,400) and frame time 84,000.
    // The difference 69,600 is above 43,200, so the day before is used and the result is 0 +
    // 84,000 = 84,000. Adding 604,800 keeps the result positive when dayStart goes below 0.
    if (values[2] - tod > 43200.0) dayStart -= 86400.0;
    if (values[2] - tod < -43200.0) dayStart += 86400.0;
    values[2] = std::fmod(dayStart + values[2] + 604800.0, 604800.0);
  }
  out << format("%c%02d %04d %02d %02d %02d %02d %02d", r.system, r.prn, r.epoch.year, r.epoch.month, r.epoch.day,
                r.epoch.hour, r.epoch.minute, r.epoch.wholeSecond());
  for (std::size_t i = 0; i < 3 && i < values.size(); ++i) out << num(values[i]);
  out << '\n';
  // The line count comes from orbitLines, so GLONASS writes three orbit lines and values beyond
  // index 14 are not written; a missing value takes 19 blanks.
  const int lines = RinexNavigationReader::orbitLines(r.system);
  for (int k = 0; k < lines; ++k) {
    out << "    ";
    for (int j = 0; j < 4; ++j) {
      const std::size_t i = 3 + 4 * k + j;
      out << (i < values.size() ? num(values[i]) : std::string(19, ' '));
    }
    out << '\n';
  }
}
