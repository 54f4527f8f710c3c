#include "RinexNavigationReader.h"

#include <cmath>

#include "RinexText.h"

using rinex::field;
using rinex::integer;
using rinex::label;
using rinex::number;
using rinex::trimmed;

RinexNavigationReader::RinexNavigationReader(const std::string& path) : m_lines(path) {}

bool RinexNavigationReader::fail(const std::string& why) {
  if (m_error.empty()) m_error = why;
  return false;
}

int RinexNavigationReader::orbitLines(char system) { return system == 'R' || system == 'S' ? 3 : 7; }

bool RinexNavigationReader::readHeader() {
  if (!m_lines.isOpen()) return fail("cannot open the file");
  std::string line;
  for (int n = 0; n < 5000; ++n) {
    if (!m_lines.next(line)) return fail(m_lines.error().empty() ? "the header has no END OF HEADER" : m_lines.error());
    const std::string l = label(line);
    if (n == 0) {
      bool ok = false;
      m_version = number(line, 0, 9, &ok);
      const std::string type = field(line, 20, 1);
      if (l != "RINEX VERSION / TYPE" || !ok || m_version < 2.0 || m_version >= 4.0)
        return fail("not a RINEX navigation file of version 2 or 3");
      if (m_version < 3.0) {
        if (type == "N") m_fileSystem = 'G';
        else if (type == "G") m_fileSystem = 'R';
        else if (type == "E") m_fileSystem = 'E';
        else if (type == "C") m_fileSystem = 'C';  // BeiDou, as the program's version-2 writer names it
        else return fail("not a RINEX navigation file of version 2 or 3");
      } else if (type != "N") {
        return fail("not a RINEX navigation file of version 2 or 3");
      }
      continue;
    }
    if (l == "END OF HEADER") return true;
    if (l == "LEAP SECONDS") m_leapSeconds = integer(line, 0, 6);
  }
  return fail("the header has no END OF HEADER");
}

bool RinexNavigationReader::next(rinex::NavRecord& r) {
  std::string line;
  do {
    if (!m_lines.next(line)) {
      if (!m_lines.error().empty()) return fail(m_lines.error());
      return false;
    }
  } while (trimmed(line).empty());
  const std::string where = "line " + std::to_string(m_lines.lineNumber());
  bool ok[7] = {};
  std::size_t valuesFrom = 0;
  if (m_version < 3.0) {
    r.system = m_fileSystem;
    r.prn = integer(line, 0, 2, &ok[0]);
    r.epoch.year = gnss::fullYear(integer(line, 2, 3, &ok[1]));
    r.epoch.month = integer(line, 5, 3, &ok[2]);
    r.epoch.day = integer(line, 8, 3, &ok[3]);
    r.epoch.hour = integer(line, 11, 3, &ok[4]);
    r.epoch.minute = integer(line, 14, 3, &ok[5]);
    r.epoch.second = number(line, 17, 5, &ok[6]);
    valuesFrom = 22;
  } else {
    r.system = line[0];
    r.prn = integer(line, 1, 2, &ok[0]);
    r.epoch.year = integer(line, 3, 5, &ok[1]);
    r.epoch.month = integer(line, 8, 3, &ok[2]);
    r.epoch.day = integer(line, 11, 3, &ok[3]);
    r.epoch.hour = integer(line, 14, 3, &ok[4]);
    r.epoch.minute = integer(line, 17, 3, &ok[5]);
    r.epoch.second = number(line, 20, 3, &ok[6]);
    valuesFrom = 23;
  }
  for (bool b : ok)
    if (!b) return fail(where + ": not a navigation record");
  if (r.prn <= 0 || !gnss::isValidDate(r.epoch.year, r.epoch.month, r.epoch.day) || r.epoch.hour > 23 || r.epoch.minute > 59)
    return fail(where + ": not a navigation record");
  r.values.clear();
  auto take = [&](const std::string& l, std::size_t from, int count) {
    for (int i = 0; i < count; ++i) {
      bool good = false;
      const double v = number(l, from + 19 * i, 19, &good);
      if (!good || !std::isfinite(v)) return fail("line " + std::to_string(m_lines.lineNumber()) + ": a value is not a number");
      r.values.push_back(v);
    }
    return true;
  };
  if (!take(line, valuesFrom, 3)) return false;
  const std::size_t orbitFrom = m_version < 3.0 ? 3 : 4;
  // From 3.05 a GLONASS record has a fourth orbit line (status flags, delta tau, URAI, health flags;
  // the flag words may be blank): read with the record, its values after the others.
  const int lines = orbitLines(r.system) + (r.system == 'R' && m_version > 3.045 ? 1 : 0);
  for (int k = 0; k < lines; ++k) {
    if (!m_lines.next(line)) return fail(m_lines.error().empty() ? where + ": the record is cut short" : m_lines.error());
    if (!take(line, orbitFrom, 4)) return false;
  }
  // BeiDou in a version-2 file (the program's writer) has the GPS layout: the AODC where version 3
  // has the second group delay; moved to its version-3 place.
  if (r.system == 'C' && m_version < 3.0 && r.values.size() > 28) {
    r.values[28] = r.values[26];
    r.values[26] = 0.0;
  }
  // GLONASS frame time: seconds of the UTC day in version 2, of the UTC week in version 3; kept as
  // seconds of the day.
  if (r.system == 'R' && r.values[2] >= 0.0) r.values[2] = std::fmod(r.values[2], 86400.0);
  return true;
}
