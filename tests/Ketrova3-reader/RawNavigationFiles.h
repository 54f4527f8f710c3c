#pragma once
// Raw navigation files built from the GPS records of a RINEX 2 navigation file, for the tests of the
// navigation input: the ephemerides encoded as LNAV subframes (the simulator's encoder) and carried
// either as the receiver's raw ephemeris messages (id 41) or as the framed records of the receiver
// generation 40.00-48.99; and observation files moved by one week roll-over, for 10-bit weeks.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "GpsSubframeEncoder.h"
#include "Ketrova3/LegacyNavFrame.h"
#include "LogFraming.h"
#include "gnss/BroadcastOrbit.h"
#include "gnss/COrbit.h"
#include "gnss/GpsTime.h"
#include "gnss/RinexNumber.h"

namespace rawnav {

// URA index of an accuracy in metres: the first table entry that is not smaller.
inline int uraIndex(double metres) {
  static const double kTable[] = {2, 3, 4, 6, 8, 12, 20, 36, 72, 150, 300, 600, 1200, 2200, 4500, 9000};
  for (int i = 0; i < 16; ++i)
    if (metres <= kTable[i]) return i;
  return 15;
}

// The GPS records of a RINEX 2 navigation file with the issue numbers and accuracy their messages carry.
inline std::vector<SkyEphemeris> readRinex(const std::string& path) {
  std::vector<SkyEphemeris> out;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line))
    if (line.find("END OF HEADER") != std::string::npos) break;
  std::vector<std::string> lines;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(gnss::navExponentsToE(line));
    if (lines.size() < 8) continue;
    tag_ServerEphemeris r{};
    if (COrbit::readGpsRecordV2(lines, false, r)) {
      SkyEphemeris s;
      s.kepler = gnss::keplerFromServerEphemeris(r);
      s.iode = r.iode;
      s.iodc = r.iodc;
      s.ura = uraIndex(r.accuracy);
      out.push_back(s);
    }
    lines.clear();
  }
  return out;
}

// Subframes 1-3 as broadcast from the frame before toe.
inline GpsSubframeEncoder::Subframes subframes(const SkyEphemeris& e) {
  const double frame = e.kepler.toe >= 30.0 ? e.kepler.toe - 30.0 : e.kepler.toe;
  return GpsSubframeEncoder::encode(e, frame);
}

// The receiver's raw ephemeris message (id 41) of each record, one after another.
inline std::vector<std::uint8_t> messages41(const std::vector<SkyEphemeris>& list) {
  std::vector<std::uint8_t> out;
  for (const SkyEphemeris& e : list) {
    const auto sf = subframes(e);
    std::vector<std::uint8_t> body;
    auto u32 = [&](std::uint32_t v) {
      for (int i = 0; i < 4; ++i) body.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    u32(static_cast<std::uint32_t>(e.kepler.prn));
    u32(static_cast<std::uint32_t>(e.kepler.week));
    u32(static_cast<std::uint32_t>(e.kepler.toe));
    body.insert(body.end(), sf.begin(), sf.end());
    const std::int64_t ms = (static_cast<std::int64_t>(e.kepler.week) * 604800 + static_cast<std::int64_t>(e.kepler.toe)) * 1000;
    LogFraming::binary(out, 41, 0, ms, body);
  }
  return out;
}

// One record of the 40.00-48.99 generation's layout: PRN byte and the three subframes.
inline std::vector<std::uint8_t> legacyRecord(const SkyEphemeris& e) {
  const auto sf = subframes(e);
  std::vector<std::uint8_t> data{static_cast<std::uint8_t>(e.kepler.prn)};
  data.insert(data.end(), sf.begin(), sf.end());
  return LegacyNavFrame::frame(data);
}

inline std::vector<std::uint8_t> legacyRecords(const std::vector<SkyEphemeris>& list) {
  std::vector<std::uint8_t> out;
  for (const SkyEphemeris& e : list) {
    const auto r = legacyRecord(e);
    out.insert(out.end(), r.begin(), r.end());
  }
  return out;
}

// A raw file banner: `title` and the version line, NUL-padded to `size` bytes.
inline std::vector<std::uint8_t> banner(const std::string& title, const std::string& version, std::size_t size) {
  std::string text = title + "\r\n" + version + "\r\n";
  text.resize(size, '\0');
  return {text.begin(), text.end()};
}

inline void writeFile(const std::string& path, const std::vector<std::uint8_t>& a,
                      const std::vector<std::uint8_t>& b = {}) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(a.data()), static_cast<std::streamsize>(a.size()));
  out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

// The same file 1024 weeks later: every epoch line's date moved by 7168 days. Orbits given for the
// moved week describe the moved sky exactly, so the position must not change.
inline std::string movedByRollover(const std::string& text) {
  std::istringstream in(text);
  std::ostringstream out;
  std::string line;
  bool body = false;
  while (std::getline(in, line)) {
    int y, mo, d, h, mi, flag, n;
    double s;
    const bool epochLine = body && line.size() > 32 && line[18] == '.' && line[32] == 'G';
    if (epochLine && std::sscanf(line.c_str(), "%3d%3d%3d%3d%3d%11lf%3d%3d", &y, &mo, &d, &h, &mi, &s, &flag, &n) == 8) {
      const gnss::GpsTime t = gnss::calendarToGps(gnss::fullYear(y), mo, d, h, mi, s);
      const gnss::CalendarTime c = gnss::gpsToCalendar(t.week + 1024, t.sow);
      char head[40];
      std::snprintf(head, sizeof head, " %02d %2d %2d %2d %2d", c.year % 100, c.month, c.day, c.hour, c.minute);
      line = head + line.substr(15);
    }
    if (line.find("TIME OF FIRST OBS") != std::string::npos || line.find("TIME OF LAST OBS") != std::string::npos)
      continue;
    if (line.find("END OF HEADER") != std::string::npos) body = true;
    out << line << '\n';
  }
  return out.str();
}

// The GPS week of every record moved by one roll-over (the subframes carry the week modulo 1024 alike).
inline std::vector<SkyEphemeris> movedByRollover(std::vector<SkyEphemeris> list) {
  for (SkyEphemeris& e : list) e.kepler.week += 1024;
  return list;
}

}  // namespace rawnav
