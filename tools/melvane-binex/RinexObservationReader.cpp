/*
 * Parses RINEX 2 and 3 observation files into epochs keyed by version-3 observation codes.
 * readHeader must run first. It reads the version, the descriptive fields, the type lists and the
 * GLONASS frequency numbers, and for version 2 it builds one code list per system with
 * codeOfVersion2Type. next skips blank lines and unkept epochs and hands each epoch line to
 * readEpochV2 or readEpochV3. Both read values through readValues, and when the first observation
 * is given in BDT, next shifts every epoch.
 */
#include "RinexObservationReader.h"

#include <algorithm>
#include <cmath>

#include "RinexText.h"

using rinex::field;
using rinex::integer;
using rinex::label;
using rinex::number;
using rinex::trimmed;

RinexObservationReader::RinexObservationReader(const std::string& path) : m_lines(path) {}

// Keeps only the first message, so a specific reason is not replaced by a caller's more general
// one.
bool RinexObservationReader::fail(const std::string& why) {
  if (m_error.empty()) m_error = why;
  return false;
}

namespace {
bool hasType(const std::vector<std::string>& types, const char* t) {
  return std::find(types.begin(), types.end(), t) != types.end();
}
}  // namespace

std::string RinexObservationReader::codeOfVersion2Type(char system, const std::string& type,
                                                       const std::vector<std::string>& all) {
  // Returns an empty string for any type with no code. The empty entry keeps its place in the
  // list, so value positions still match the file's columns.
  if (type.size() != 2) return {};
  char kind = type[0];
  const char band = type[1];
  // Version 2 has no columns of their own for Galileo E5b and BeiDou B2: the program's RINEX 2
  // writer puts them in L2/P2 (and BeiDou B1 in C1/L1), which is how they are read here.
  if (system == 'E' && band == '2') return std::string(1, kind == 'P' ? 'C' : kind) + "7X";
  if (system == 'C' && band == '2') return std::string(1, kind == 'P' ? 'C' : kind) + "7I";
  if (system == 'C' && band == '1' && kind != 'P') return std::string(1, kind) + "1I";
  // P codes map only for GPS (P1 to "C1W") and GLONASS (P2 to "C2P"); every other system drops
  // them.
  if (kind == 'P') {
    if (system == 'G' && (band == '1' || band == '2')) return std::string("C") + band + 'W';
    if (system == 'R' && (band == '1' || band == '2')) return std::string("C") + band + 'P';
    return {};
  }
  if (kind != 'C' && kind != 'L' && kind != 'D' && kind != 'S') return {};
  char attribute = 0;
  // Phase, Doppler and strength go with the code of their band that the file has: C/A on L1 when
  // C1 is there, else the P code; the P code on L2 when P2 is there, else the civil code.
  auto paired = [&](char civil, char precise, bool preferPrecise) {
    const std::string c = std::string("C") + band, p = std::string("P") + band;
    const bool hasC = hasType(all, c.c_str()), hasP = hasType(all, p.c_str());
    if (kind == 'C') return civil;
    if (preferPrecise) return hasP || !hasC ? precise : civil;
    return hasC || !hasP ? civil : precise;
  };
  switch (system) {
    case 'G':
      if (band == '1') attribute = paired('C', 'W', false);
      else if (band == '2') attribute = paired('X', 'W', true);
      else if (band == '5') attribute = 'X';
      break;
    case 'R':
      if (band == '1') attribute = paired('C', 'P', false);
      else if (band == '2') attribute = paired('C', 'P', true);
      break;
    case 'E':
      if (band == '1' || band == '5' || band == '6' || band == '7' || band == '8') attribute = 'X';
      break;
    case 'S':
      if (band == '1') attribute = 'C';
      else if (band == '5') attribute = 'X';
      break;
    default:
      break;
  }
  if (!attribute) return {};
  return std::string(1, kind) + band + attribute;
}

bool RinexObservationReader::readHeader() {
  if (!m_lines.isOpen()) return fail("cannot open the file");
  std::string line;
  bool first = true;
  std::string timeSystem;
  char v3System = 0;
  int glonassLeft = 0;
  // At most 5000 header lines are read; a file with no END OF HEADER within them is refused.
  for (int n = 0; n < 5000; ++n) {
    if (!m_lines.next(line)) return fail(m_lines.error().empty() ? "the header has no END OF HEADER" : m_lines.error());
    const std::string l = label(line);
    if (first) {
      first = false;
      bool ok = false;
      m_header.version = number(line, 0, 9, &ok);
      if (l != "RINEX VERSION / TYPE" || !ok || field(line, 20, 1) != "O" || m_header.version < 2.0 || m_header.version >= 4.0)
        return fail("not a RINEX observation file of version 2 or 3");
      continue;
    }
    if (l == "END OF HEADER") break;
    if (l == "MARKER NAME") m_header.marker = field(line, 0, 60);
    else if (l == "REC # / TYPE / VERS") m_header.receiver = field(line, 0, 60);
    else if (l == "ANT # / TYPE") m_header.antenna = field(line, 0, 60);
    else if (l == "APPROX POSITION XYZ") m_header.position = field(line, 0, 60);
    else if (l == "ANTENNA: DELTA H/E/N") m_header.delta = field(line, 0, 60);
    else if (l == "INTERVAL") m_header.interval = number(line, 0, 10);
    else if (l == "TIME OF FIRST OBS") timeSystem = trimmed(field(line, 48, 3));
    else if (l == "# / TYPES OF OBSERV" && m_header.version < 3.0) {
      // Up to nine types per line at columns 10 + 6i; continuation lines carry the same label, so
      // they simply append.
      for (int i = 0; i < 9; ++i) {
        const std::string t = trimmed(field(line, 10 + 6 * i, 2));
        if (!t.empty()) m_typesV2.push_back(t);
      }
    } else if (l == "SYS / # / OBS TYPES" && m_header.version >= 3.0) {
      // A blank first column marks a continuation of the previous system's list.
      if (line[0] != ' ') v3System = line[0];
      if (!v3System) return fail("observation types without a system");
      for (int i = 0; i < 13; ++i) {
        const std::string t = trimmed(field(line, 7 + 4 * i, 3));
        if (!t.empty()) m_header.types[v3System].push_back(t);
      }
    } else if (l == "GLONASS SLOT / FRQ #") {
      // The count on the first line sets how many pairs remain, and continuation lines read until
      // it reaches 0. Entries that are not "Rnn" with a readable number are passed over but still
      // count.
      if (glonassLeft <= 0) glonassLeft = integer(line, 0, 3);
      for (int i = 0; i < 8 && glonassLeft > 0; ++i, --glonassLeft) {
        const std::string sat = field(line, 4 + 7 * i, 3);
        bool ok = false;
        const int frq = integer(line, 8 + 7 * i, 2, &ok);
        if (sat.size() == 3 && sat[0] == 'R' && ok) m_header.glonassFrequency[std::atoi(sat.c_str() + 1)] = frq;
      }
    }
  }
  if (m_header.version < 3.0) {
    if (m_typesV2.empty()) return fail("the header names no observation types");
    // The same version-2 list is translated for each system, so index i in m_typesV2 is index i in
    // every system's list.
    for (char s : {'G', 'R', 'E', 'C', 'S'}) {
      std::vector<std::string>& codes = m_header.types[s];
      for (const std::string& t : m_typesV2) codes.push_back(codeOfVersion2Type(s, t, m_typesV2));
    }
  } else if (m_header.types.empty()) {
    return fail("the header names no observation types");
  }
  // Every epoch of a file with a BDT first-observation time is moved by this amount in next.
  if (timeSystem == "BDT") m_timeOffset = 14.0;
  return true;
}

// Fields are 16 columns wide: 14 for the value, then one LLI and one SSI digit, clamped at 0. For
// example, from = 3 and index 2 start at column 35, counting from 0. Reading stops at the end of
// the line, and blank fields, exact zeros and empty codes are passed over.
bool RinexObservationReader::readValues(const std::string& line, std::size_t from, const std::vector<std::string>& codes,
                                        std::size_t firstIndex, rinex::ObsSatellite& sat) {
  for (std::size_t i = firstIndex; i < codes.size(); ++i) {
    const std::size_t col = from + (i - firstIndex) * 16;
    if (col >= line.size()) break;
    bool ok = false;
    const std::string text = trimmed(field(line, col, 14));
    if (text.empty()) continue;
    const double v = number(line, col, 14, &ok);
    if (!ok || !std::isfinite(v)) return fail("line " + std::to_string(m_lines.lineNumber()) + ": a value is not a number");
    if (v == 0.0 || codes[i].empty()) continue;
    rinex::ObsValue& o = sat.values[codes[i]];
    o.value = v;
    o.lli = std::max(0, integer(line, col + 14, 1));
    o.ssi = std::max(0, integer(line, col + 15, 1));
  }
  return true;
}

bool RinexObservationReader::checkEpochLine(rinex::ObsEpoch& epoch, bool fieldsRead, int nsat, bool& keep, bool& event) {
  const std::string where = "line " + std::to_string(m_lines.lineNumber());
  if (!fieldsRead || nsat < 0 || nsat > 999) return fail(where + ": not an epoch line");
  // Flags 0 and 1 are kept; flags 2-5 skip their nsat following lines; any other flag is read in
  // full and then dropped by next.
  keep = epoch.flag <= 1;
  // Events (flags 2-5) are followed by `nsat` header lines: passed over.
  event = epoch.flag >= 2 && epoch.flag <= 5;
  std::string line;
  if (event) {
    for (int i = 0; i < nsat; ++i)
      if (!m_lines.next(line)) return fail(where + ": the event's records are cut short");
    return true;
  }
  // Seconds must lie in [0, 61).
  if (!gnss::isValidDate(epoch.time.year, epoch.time.month, epoch.time.day) || epoch.time.hour > 23 ||
      epoch.time.minute > 59 || epoch.time.second < 0 || epoch.time.second >= 61)
    return fail(where + ": the epoch time is not a time");
  return true;
}

bool RinexObservationReader::readEpochV2(const std::string& first, rinex::ObsEpoch& epoch, bool& keep) {
  bool ok[7] = {};
  epoch.time.year = gnss::fullYear(integer(first, 0, 3, &ok[0]));
  epoch.time.month = integer(first, 3, 3, &ok[1]);
  epoch.time.day = integer(first, 6, 3, &ok[2]);
  epoch.time.hour = integer(first, 9, 3, &ok[3]);
  epoch.time.minute = integer(first, 12, 3, &ok[4]);
  epoch.time.second = number(first, 15, 11, &ok[5]);
  epoch.flag = integer(first, 28, 1, &ok[6]);
  bool nok = false;
  const int nsat = integer(first, 29, 3, &nok);
  const std::string where = "line " + std::to_string(m_lines.lineNumber());
  bool event = false;
  if (!checkEpochLine(epoch, std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) && nok, nsat, keep, event))
    return false;
  if (event) return true;
  std::string line;
  std::vector<std::string> ids;
  std::string satLine = first;
  for (int i = 0; i < nsat; ++i) {
    // Twelve satellite ids fit on a line from column 32; the 13th, 25th and so on are read from
    // the next line at the same columns.
    if (i > 0 && i % 12 == 0 && !m_lines.next(satLine)) return fail(where + ": the satellite list is cut short");
    ids.push_back(field(satLine, 32 + 3 * (i % 12), 3));
  }
  // ceil(types / 5) lines per satellite: 7 types take 2 lines.
  const std::size_t perSat = (m_typesV2.size() + 4) / 5;
  epoch.satellites.clear();
  for (const std::string& id : ids) {
    rinex::ObsSatellite sat;
    // A blank system letter is read as GPS.
    sat.system = id.size() == 3 && id[0] != ' ' ? id[0] : 'G';
    sat.prn = integer(id, 1, 2);
    const auto codes = m_header.types.find(sat.system);
    // k * 5 is the type index the k-th line starts with. Lines of a satellite whose system has no
    // list are still read, so the file position stays in step.
    for (std::size_t k = 0; k < perSat; ++k) {
      if (!m_lines.next(line)) return fail("line " + std::to_string(m_lines.lineNumber()) + ": the epoch is cut short");
      if (codes != m_header.types.end() && !readValues(line, 0, codes->second, k * 5, sat)) return false;
    }
    // Each line holds five values: readValues reads on to the end of the line only.
    if (codes != m_header.types.end() && sat.prn > 0) epoch.satellites.push_back(std::move(sat));
  }
  return true;
}

bool RinexObservationReader::readEpochV3(const std::string& first, rinex::ObsEpoch& epoch, bool& keep) {
  bool ok[7] = {};
  // The year sits in columns 2-5, after the '>' that the check below demands.
  epoch.time.year = integer(first, 2, 4, &ok[0]);
  epoch.time.month = integer(first, 6, 3, &ok[1]);
  epoch.time.day = integer(first, 9, 3, &ok[2]);
  epoch.time.hour = integer(first, 12, 3, &ok[3]);
  epoch.time.minute = integer(first, 15, 3, &ok[4]);
  epoch.time.second = number(first, 18, 11, &ok[5]);
  epoch.flag = integer(first, 31, 1, &ok[6]);
  bool nok = false;
  const int nsat = integer(first, 32, 3, &nok);
  bool event = false;
  if (!checkEpochLine(epoch, first[0] == '>' && std::all_of(std::begin(ok), std::end(ok), [](bool b) { return b; }) && nok,
                      nsat, keep, event))
    return false;
  if (event) return true;
  std::string line;
  epoch.satellites.clear();
  for (int i = 0; i < nsat; ++i) {
    if (!m_lines.next(line)) return fail("line " + std::to_string(m_lines.lineNumber()) + ": the epoch is cut short");
    rinex::ObsSatellite sat;
    // Each satellite takes one line with values from column 3. A system with no list, or a PRN not
    // above 0, is skipped after its line has already been consumed.
    sat.system = line.empty() ? ' ' : line[0];
    sat.prn = integer(line, 1, 2);
    const auto codes = m_header.types.find(sat.system);
    if (codes == m_header.types.end() || sat.prn <= 0) continue;
    if (!readValues(line, 3, codes->second, 0, sat)) return false;
    epoch.satellites.push_back(std::move(sat));
  }
  return true;
}

bool RinexObservationReader::next(rinex::ObsEpoch& epoch) {
  std::string line;
  // Loops until a kept epoch is found or reading ends.
  for (;;) {
    if (!m_lines.next(line)) {
      if (!m_lines.error().empty()) return fail(m_lines.error());
      return false;
    }
    if (trimmed(line).empty()) continue;
    bool keep = false;
    const bool ok = m_header.version < 3.0 ? readEpochV2(line, epoch, keep) : readEpochV3(line, epoch, keep);
    if (!ok) return false;
    if (!keep) continue;
    // The shift is added in GPS seconds of the week and normalised before converting back to
    // calendar time.
    if (m_timeOffset != 0.0) {
      gnss::GpsTime t = gnss::calendarToGps(epoch.time);
      t.sow += m_timeOffset;
      epoch.time = gnss::gpsToCalendar(gnss::normalised(t));
    }
    return true;
  }
}
