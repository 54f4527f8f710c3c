/*
 * Builds the text of RINEX observation and meteorological headers, and of the special-event
 * records written between epochs, as lines ended by CR LF with the header label in columns 61 to
 * 80. A version index chooses both the version text and the layout: indices 0 and 1 give the
 * version 2 form, 2 and above the version 3 form. observationHeader reads the satellite systems
 * from low bits of the input mask and the observation kinds from bits 28 to 31, then joins the two
 * into type lists. The event helpers return records for the data body, and the meteorological pair
 * writes a header first and then one line per sample.
 */
#include "rinex/RinexObsHeader.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <vector>

namespace RinexObsHeader {

namespace {

// printf into a fixed buffer: vsnprintf cuts any result longer than 511 characters, so callers
// keep each line well under that.
std::string format(const char* fmt, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, fmt);
  std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return buf;
}

// Pads with spaces to the 60 data columns, or cuts longer text, so the label that follows always
// starts in column 61.
std::string pad60(std::string s) {
  s.resize(60, ' ');
  return s;
}

// Keeps each receiver field to its 20-column slot, so the three fields together fill exactly 60
// columns.
std::string first20(const std::string& s) { return s.substr(0, 20); }

// Gives 19 characters, such as "YYYYMMDD HHMMSS UTC", which fit the 20-column date field of PGM /
// RUN BY / DATE.
std::string utcStamp(std::time_t now) {
  std::tm tm{};
#ifdef _WIN32
  gmtime_s(&tm, &now);
#else
  gmtime_r(&now, &tm);
#endif
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%d %H%M%S UTC", &tm);
  return buf;
}

// Time lines state the time system as GPS, and the seconds use 12.6 columns.
std::string timeLine(const gnss::CalendarTime& c, const char* label) {
  return format("%6d%6d%6d%6d%6d%12.6lf      GPS         %s\r\n", c.year, c.month, c.day, c.hour, c.minute, c.second,
                label);
}

bool any(std::uint32_t mask, std::initializer_list<int> bits) {
  for (int b : bits)
    if (mask & (1u << b)) return true;
  return false;
}

// GPS - UTC, which a reader needs to date the GLONASS observations and ephemerides in UTC.
std::string leapLine(int leapSeconds) {
  // A count of zero or less writes no line at all.
  return leapSeconds > 0 ? format("%6d%54sLEAP SECONDS        \r\n", leapSeconds, "") : std::string();
}

}  // namespace

// Indices 0 and 1 are the version 2.10 and 2.11 forms; every other index from 2 up uses the
// version 3 layout.
bool isVersion3(int v) { return v >= 2; }

const char* versionText(int v) {
  switch (v) {
    case 0: return "     2.10           ";
    case 1: return "     2.11           ";
    case 2: return "     3.01           ";
    case 4: return "     3.03           ";
    case 5: return "     3.04           ";
    case 6: return "     3.05           ";
    // Index 3, and any index not listed, gives 3.02.
    default: return "     3.02           ";
  }
}

// Only index 3 (3.02) puts BDS B1 in band 1; every other index, 3.01 and 3.03 included, uses band
// 2.
char beidouB1Band(int v) { return v == 3 ? '1' : '2'; }

// A positive sampleSeconds wins outright. Otherwise the rate is rounded to a precision that fits
// its size: 1.4 gives 1, 0.37 gives round(3.7)/10 = 0.4, 0.037 gives round(3.7)/100 = 0.04. Values
// of 0.01 or less pass through unchanged, apart from one case: in version 3, a value near zero
// becomes 1.
double headerInterval(double r, int versionIndex, int sampleSeconds) {
  if (sampleSeconds > 0) return sampleSeconds;
  if (r > 1.0) return std::round(r);
  if (r > 0.1) return std::round(r * 10.0) / 10.0;
  if (r > 0.01) return std::round(r * 100.0) / 100.0;
  if (isVersion3(versionIndex) && r < 1e-20) return 1.0;
  return r;
}

gnss::Vector3 headerPosition(const gnss::Geodetic& approx, const gnss::Vector3& alternative) {
  gnss::Vector3 p = gnss::geodeticToCartesian(approx);
  // Treats the point (6378137, 0, 0) on the x axis as having no position.
  auto isZero = [](const gnss::Vector3& v) {
    return std::fabs(v.x - 6378137.0) < 1e-6 && std::fabs(v.y) < 1e-6 && std::fabs(v.z) < 1e-6;
  };
  // Falls back to the alternative position, and if that is also the empty point, writes all zeros.
  if (isZero(p)) p = alternative;
  if (isZero(p)) p = {};
  return p;
}

std::string observationHeader(const Input& in) {
  std::string h;
  const std::uint32_t m = in.mask;
  // Mask bits 0-3 are GPS signals, 4-5 GLONASS, 6-8 and 12-14 BDS, and 9-11 Galileo; bits 28-31
  // choose the observation kinds C, L, S and D.
  const bool gps = any(m, {0, 1, 2, 3}), glo = any(m, {4, 5}), bds = any(m, {6, 7, 8, 12, 13, 14}),
             gal = any(m, {9, 10, 11});
  // SBAS is listed only when the caller asks for it and GPS L1 (bit 0) is present, because it
  // reuses that signal.
  const bool sbas = in.sbas && any(m, {0});
  const gnss::Vector3 pos = headerPosition(in.approx, in.alternative);
  const std::string rec = format("%-20s%-20s%-20s", first20(in.receiverNumber).c_str(), first20(in.receiverType).c_str(),
                                 first20(in.receiverVersion).c_str());
  const std::string ant = format("%20s%-20s%20s", "", in.antennaName.substr(0, 20).c_str(), "");
  if (!isVersion3(in.versionIndex)) {
    const char* sys;
    // For version 2, a maximum satellite number of 32 or less forces the GPS system letter,
    // whatever the other mask bits say.
    if (sbas) sys = "M (MIXED)           ";
    else if (in.maxSatelliteNumber <= 32 || (gps && !glo && !bds && !gal)) sys = "G (GPS)             ";
    else if (glo && !gps && !bds && !gal) sys = "R (GLONASS)         ";
    else if (bds && !gps && !glo && !gal) sys = "C (COMPASS)         ";
    else sys = "M (MIXED)           ";
    h += format("%sOBSERVATION DATA    %sRINEX VERSION / TYPE\r\n", versionText(in.versionIndex), sys);
    h += "Quorix" + std::string(54, ' ') + "PGM / RUN BY / DATE \r\n";
    h += format("%-60sMARKER NAME         \r\n", in.markerName.c_str());
    h += std::string(60, ' ') + "OBSERVER / AGENCY   \r\n";
    h += rec + "REC # / TYPE / VERS \r\n";
    h += ant + "ANT # / TYPE        \r\n";
    h += format("%14.4lf%14.4lf%14.4lf                  APPROX POSITION XYZ \r\n", pos.x, pos.y, pos.z);
    h += format("%14.4f        0.0000        0.0000                  ANTENNA: DELTA H/E/N\r\n", in.antennaHeight);
    // For this range of type codes, each kind is listed once per band whose signals are present.
    // The P2 code follows the C kind bit, so at most eight types are written, and 8 × 6 = 48
    // columns fit the 54 available.
    if (in.typeCode >= 5000 && in.typeCode <= 5999) {
      h += pad60("     1     1") + "WAVELENGTH FACT L1/2\r\n";
      std::string list;
      int n = 0;
      auto add = [&](const char* t, int bit) {
        if (m & (1u << bit)) {
          list += format("%6s", t);
          ++n;
        }
      };
      if (any(m, {0, 4, 6, 9})) {
        add("C1", 28); add("L1", 29); add("S1", 30); add("D1", 31);
      }
      if (any(m, {1, 2, 5, 7, 10})) {
        add("L2", 29); add("S2", 30); add("D2", 31); add("P2", 28);
      }
      h += format("%6d%-54s%-20s\r\n", n, list.c_str(), "# / TYPES OF OBSERV");
    } else if (isRinexInput(in.typeCode)) {
      h += pad60("     1     1") + "WAVELENGTH FACT L1/2\r\n";
      h += pad60("     2    C1    L1") + "# / TYPES OF OBSERV \r\n";
    }
    h += format("%10.3lf", in.interval) + std::string(50, ' ') + "INTERVAL            \r\n";
    h += timeLine(in.firstObs, "TIME OF FIRST OBS   ");
    h += leapLine(in.leapSeconds);
    h += std::string(60, ' ') + "END OF HEADER       \r\n";
    return h;
  }

  h += format("%sO: GNSS OBS DATA    %sRINEX VERSION / TYPE\r\n", versionText(in.versionIndex), "M: Mixed            ");
  h += format("%-40s%-20sPGM / RUN BY / DATE \r\n", "Melvane", utcStamp(in.now).c_str());
  h += format("%-60sMARKER NAME         \r\n", in.markerName.c_str());
  h += format("%-20s%-40s%s\r\n", "GEODETIC", "", "MARKER TYPE");
  h += format("%20s%20s%20sOBSERVER / AGENCY   \r\n", "", "", "");
  h += rec + "REC # / TYPE / VERS \r\n";
  h += ant + "ANT # / TYPE        \r\n";
  h += format("%14.4lf%14.4lf%14.4lf%18sAPPROX POSITION XYZ \r\n", pos.x, pos.y, pos.z, "");
  h += format("%14.4f%14.4lf%14.4lf%18sANTENNA: DELTA H/E/N\r\n", in.antennaHeight, 0.0, 0.0, "");

  // Each present signal is crossed with each selected kind, so GPS with bits 0 and 3 and kinds C
  // and L gives C1C L1C C5I L5I. After 13 types the list goes on to a continuation line that
  // starts with six blanks: 16 types give one line of 13 and one of 3.
  auto group = [&](char sys, const std::vector<std::pair<int, std::string>>& signals) {
    std::vector<std::string> types;
    for (const auto& [bit, code] : signals) {
      if (!(m & (1u << bit))) continue;
      const char band = code[0], attr = code[1];
      const char kinds[4] = {'C', 'L', 'S', 'D'};
      for (int k = 0; k < 4; ++k)
        if (m & (1u << (28 + k))) types.push_back(std::string(1, kinds[k]) + band + attr);
    }
    std::string text = format("%c%5d", sys, static_cast<int>(types.size()));
    for (std::size_t i = 0; i < types.size(); ++i) {
      if (i > 0 && i % 13 == 0) {
        h += pad60(text) + "SYS / # / OBS TYPES \r\n";
        text = "      ";
      }
      text += " " + types[i];
    }
    h += pad60(text) + "SYS / # / OBS TYPES \r\n";
  };
  if (gps) group('G', {{0, "1C"}, {1, "2P"}, {2, "2X"}, {3, "5I"}});
  if (glo) group('R', {{4, "1C"}, {5, "2C"}});
  if (gal) group('E', {{9, "1X"}, {10, "7X"}, {11, "5X"}});
  if (bds) {
    auto attr = [&](int b) { return in.bdsI[b] && !in.bdsQ[b] ? 'I' : (in.bdsQ[b] && !in.bdsI[b] ? 'Q' : 'X'); };
    const char b1 = beidouB1Band(in.versionIndex);
    // The BDS-3 signals got their codes in 3.04 (B1C 1X, B2a 5X, B2b 7Z, data and pilot together);
    // earlier versions keep the receiver family's own names.
    const bool bds3Codes = in.versionIndex >= 5;
    group('C', {{6, std::string(1, b1) + attr(0)}, {7, std::string("7") + attr(1)}, {8, std::string("6") + attr(2)},
                {12, bds3Codes ? "1X" : "1C"}, {13, bds3Codes ? "5X" : "2A"}, {14, bds3Codes ? "7Z" : "2B"}});
  }
  if (sbas) group('S', {{0, "1C"}});
  h += format("%10.3lf%50sINTERVAL\r\n", in.interval, "");
  h += timeLine(in.firstObs, "TIME OF FIRST OBS   ");
  // Phase-shift lines name the signals with no correction value, one line per signal in the
  // systems present.
  auto shift60 = [&](const char* text) { h += pad60(text) + "SYS / PHASE SHIFT   \r\n"; };
  if (gps) { shift60("G L1C "); shift60("G L2P "); shift60("G L5I "); }
  if (glo) { shift60("R L1C "); shift60("R L2C "); }
  if (bds) {
    shift60(beidouB1Band(in.versionIndex) == '1' ? "C L1I " : "C L2I ");
    shift60("C L7I ");
    shift60("C L6I ");
  }
  if (gal) { shift60("E L1B "); shift60("E L7I "); shift60("E L5I "); }
  if (sbas) shift60("S L1C ");
  if (glo) {
    static const int kFreq[24] = {1, -4, 5, 6, 1, -4, 5, 6, -2, -7, 0, -1, -2, -7, 0, -1, 4, -3, 3, 2, 4, -3, 3, 2};
    // Three lines of eight slots each, 24 in all; only the first line carries the count, and line
    // l covers slots l×8+1 to l×8+8, so l = 1 covers R09 to R16.
    for (int l = 0; l < 3; ++l) {
      std::string text = l == 0 ? format("%3d", 24) : "   ";
      for (int s = l * 8 + 1; s <= l * 8 + 8; ++s) text += format(" R%02d%3d", s, kFreq[s - 1]);
      h += pad60(text) + "GLONASS SLOT / FRQ #\r\n";
    }
    // The code and phase biases are all written as zero.
    h += pad60(format(" C1C %8.3f C1P %8.3f C2C %8.3f C2P %8.3f", 0.0, 0.0, 0.0, 0.0)) + "GLONASS COD/PHS/BIS\r\n";
  }
  h += leapLine(in.leapSeconds);
  h += std::string(60, ' ') + "COMMENT\r\n";
  h += format("%60sEND OF HEADER       \r\n", "");
  return h;
}

std::string eventLine(int v, const gnss::CalendarTime& c) {
  if (!isVersion3(v))
    return format(" %02d%3d%3d%3d%3d%11.7lf%3d%3d\r\n", c.year % 100, c.month, c.day, c.hour, c.minute, c.second, 5, 0);
  return format("> %04d%3d%3d%3d%3d%11.7lf%3d%3d\r\n", c.year, c.month, c.day, c.hour, c.minute, c.second, 5, 0);
}

std::string movingAntennaEvent(int v) {
  // Flag 2 followed by one record, so exactly one COMMENT line must follow it.
  std::string s = isVersion3(v) ? ">" + std::string(30, ' ') + "2  1" : "                            2  1" + std::string(48, ' ');
  return s + "\r\n  *** START MOVING ANTENNA ! ***                            COMMENT             \r\n";
}

std::string newOccupation(int v, const Occupation& o) {
  // Flag 3 followed by 7 header records: the lines added below come to exactly seven, so adding or
  // removing a line means changing this count too.
  std::string s = isVersion3(v) ? ">" + std::string(30, ' ') + "3  7" : "                            3  7" + std::string(48, ' ');
  s += "\r\n";
  s += format("%-60sMARKER NAME         \r\n", o.markerName.c_str());
  s += format("%-60sMARKER NUMBER       \r\n", o.markerNumber.c_str());
  gnss::Vector3 p = gnss::geodeticToCartesian(o.position);
  // Only x is cleared here, and y and z are already near zero in this case, so an empty position
  // is written as zeros.
  if (std::fabs(p.x - 6378137.0) < 1e-6 && std::fabs(p.y) < 1e-6 && std::fabs(p.z) < 1e-6) p.x = 0.0;
  s += format("%14.4lf%14.4lf%14.4lf                  APPROX POSITION XYZ \r\n", p.x, p.y, p.z);
  s += format("%14.4f        0.0000        0.0000                  ANTENNA: DELTA H/E/N\r\n", o.antennaHeight);
  s += timeLine(o.start, "TIME OF FIRST OBS   ");
  s += timeLine(o.end, "TIME OF LAST OBS    ");
  s += "  *** NEW SITE OCCUPATION FOLLOWS ! ***                     COMMENT             \r\n";
  return s;
}

std::string meteoHeader(int v, std::uint32_t station, const gnss::Geodetic& position, std::time_t now) {
  std::string s = format("%sMETEOROLOGICAL DATA                     RINEX VERSION / TYPE\r\n", versionText(v));
  s += format("%-40s%-20sPGM / RUN BY / DATE \r\n", "Melvane", utcStamp(now).c_str());
  s += format("%-60sMARKER NAME         \r\n", std::to_string(station).c_str());
  // Three fixed types are declared, and meteoLine writes its three values in that order: pressure,
  // temperature, humidity.
  s += "     3    PR    TD    HR                                    # / TYPES OF OBSERV\r\n";
  gnss::Vector3 p = gnss::geodeticToCartesian(position);
  if (std::fabs(p.x - 6378137.0) < 1e-6 && std::fabs(p.y) < 1e-6 && std::fabs(p.z) < 1e-6) p.x = 0.0;
  s += format("%14.4lf%14.4lf%14.4lf%14.4lf PR SENSOR POS XYZ/H\r\n", p.x, p.y, p.z, position.H);
  s += std::string(60, ' ') + "END OF HEADER" + std::string(6, ' ') + "\r\n";
  return s;
}

// date is packed as YYYYMMDD and time as HHMMSS, so a time of 93045 gives hour 9, minute 30,
// second 45. Version 2 keeps only the last two digits of the year.
std::string meteoLine(int v, std::uint32_t date, std::uint32_t time, double pressure, double temperature, int humidity) {
  int year = static_cast<int>(date / 10000);
  if (!isVersion3(v)) year %= 100;
  return format(" %d %2d %2d %2d %2d %2d %6.1lf %6.1lf %4d\r\n", year, static_cast<int>((date / 100) % 100),
                static_cast<int>(date % 100), static_cast<int>(time / 10000), static_cast<int>((time / 100) % 100),
                static_cast<int>(time % 100), pressure, temperature, humidity);
}

}  // namespace RinexObsHeader
