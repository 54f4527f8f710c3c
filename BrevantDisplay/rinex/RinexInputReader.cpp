#include "rinex/RinexInputReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "Ketrova3/IReceiverDecode.h"
#include "gnss/COrbit.h"
#include "gnss/Geodesy.h"
#include "gnss/GpsTime.h"
#include "gnss/RinexNumber.h"
#include "rinex/ObsInputState.h"

namespace {

std::string lowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

double secondsOfWeekFromDate(int year, int month, int day, int hour, int minute, double second) {
  const std::int64_t days = gnss::daysSinceGpsEpoch(year, month, day);
  return static_cast<double>(((days % 7) + 7) % 7) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

std::string label(const std::string& line) { return line.size() > 60 ? line.substr(60) : std::string(); }

// An epoch line of RINEX 2 by its fixed columns. Event records (flags 2-5) leave their date fields
// blank, so a free-format scan would stop the file there and lose every epoch after a splice.
bool parseEpochLine(const std::string& line, int& y, int& mo, int& d, int& h, int& mi, double& s, int& flag, int& n) {
  auto field = [&](std::size_t col, std::size_t width) { return col < line.size() ? line.substr(col, width) : std::string(); };
  const std::string flagText = field(26, 3), countText = field(29, 3);
  if (flagText.find_first_not_of(' ') == std::string::npos) return false;
  flag = std::atoi(flagText.c_str());
  n = countText.find_first_not_of(' ') == std::string::npos ? 0 : std::atoi(countText.c_str());
  if (flag >= 2 && flag <= 5) {
    y = mo = d = h = mi = 0;
    s = 0.0;
    return true;
  }
  return std::sscanf(line.c_str(), "%3d%3d%3d%3d%3d%11lf%3d%3d", &y, &mo, &d, &h, &mi, &s, &flag, &n) == 8;
}

bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// The navigation data beside a RINEX observation file: the RINEX navigation file (the extension's last
// character becomes 'N', in the case of the observation name first), else the program's own raw file
// of the same name with the extension ".cnb" holding the receiver's ephemeris messages. Empty when
// there is neither.
std::string companionNavigation(const std::string& obsPath) {
  const std::string ext = std::filesystem::path(obsPath).extension().string();
  if (ext.size() < 2) return {};
  const bool lower = std::islower(static_cast<unsigned char>(obsPath.back())) != 0;
  std::string nav = obsPath;
  for (const char last : {lower ? 'n' : 'N', lower ? 'N' : 'n'}) {
    nav.back() = last;
    if (nav != obsPath && isFile(nav)) return nav;
  }
  const std::string stem = obsPath.substr(0, obsPath.size() - ext.size());
  for (const char* rawExt : {".cnb", ".CNB"})
    if (isFile(stem + rawExt)) return stem + rawExt;
  return {};
}

}  // namespace

RinexInputReader::RinexInputReader(ObsInputState& state, RecordingReaderFactory recordingReader)
    : m_s(state), m_recordingReader(std::move(recordingReader)) {}

RinexInputReader::~RinexInputReader() { close(); }

bool RinexInputReader::open() {
  close();
  m_file = std::fopen(m_s.path.c_str(), "rb");
  if (!m_file) return false;
  m_s.current.clear();
  m_s.occupationOpen = false;
  m_typesRead = false;
  return true;
}

void RinexInputReader::close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

int RinexInputReader::next(double& t) {
  if (!m_file) return kRecordEnd;
  // An epoch of a damaged time (-1) is passed over.
  int code = -1;
  while (code == -1) code = readRecord(t);
  return code;
}

void RinexInputReader::collectNavigation() {
  collectNavigationFiles();
  if (m_s.epochCount > 0) m_s.settleLeapSeconds(m_s.firstWeek, m_s.startSecond);
}

bool RinexInputReader::readLine(std::string& line) {
  line.clear();
  if (!m_file) return false;
  int c;
  bool any = false;
  while ((c = std::fgetc(m_file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c != '\r') line += static_cast<char>(c);
  }
  return any;
}

int RinexInputReader::scan(int markerNameMethod) {
  (void)markerNameMethod;
  m_file = std::fopen(m_s.path.c_str(), "rb");
  if (!m_file) return kScanCannotOpen;
  m_s.receiverNumber = "Rinex File";
  std::string line;
  bool position = false;
  while (readLine(line)) {
    if (line.size() > 100) line.resize(100);
    const std::string lab = label(line);
    if (lab.find("RINEX VERSION / TYPE") != std::string::npos) {
      if (line.size() > 20 && (line[20] == 'O' || line[20] == 'o')) {
        m_major = std::atoi(line.c_str());
        m_s.typeCode = 100 * m_major;
      } else {
        m_s.message(m_s.path + kTextNotObs);
        close();
        return kScanNotObs;
      }
    } else if (lab.find("MARKER NAME") != std::string::npos) {
      char word[64] = {};
      const std::string head = line.substr(0, 59);
      if (std::sscanf(head.c_str(), "%63s", word) == 1) {
        std::string w = word;
        const std::size_t u = w.rfind('_');
        if (u != std::string::npos) w = w.substr(u + 1);
        for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        m_s.markerName = w;
      } else {
        m_s.markerName.clear();
      }
    } else if (lab.find("REC # / TYPE / VERS") != std::string::npos) {
      m_s.receiverNumber = "Rinex File";
    } else if (lab.find("APPROX POSITION XYZ") != std::string::npos) {
      gnss::Vector3 v;
      if (std::sscanf(line.c_str(), "%lf%lf%lf", &v.x, &v.y, &v.z) == 3 &&
          std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > 6000000.0) {
        m_s.approx = gnss::cartesianToGeodetic(v);
        position = true;
      }
    } else if (lab.find("ANTENNA: DELTA H/E/N") != std::string::npos) {
      std::sscanf(line.c_str(), "%lf", &m_s.antennaHeight);
    } else if (lab.find("# / TYPES OF OBSERV") != std::string::npos) {
      if (line.substr(0, 6).find_first_not_of(' ') != std::string::npos) std::sscanf(line.substr(0, 6).c_str(), "%d", &m_types);
    } else if (lab.find("TIME OF FIRST OBS") != std::string::npos || lab.find("TIME OF LAST OBS") != std::string::npos) {
      int y, mo, d, h, mi;
      double s;
      if (std::sscanf(line.c_str(), "%d%d%d%d%d%lf", &y, &mo, &d, &h, &mi, &s) == 6) {
        const double sow = secondsOfWeekFromDate(y, mo, d, h, mi, std::floor(s));
        if (lab.find("FIRST") != std::string::npos) {
          m_s.startSecond = sow;
          m_s.startDate = static_cast<int>(gnss::daysSinceGpsEpoch(y, mo, d));
        } else {
          m_s.endSecond = sow;
        }
      }
    } else if (lab.find("END OF HEAD") != std::string::npos) {
      break;
    }
  }
  if (m_s.typeCode == 0) {  // no version line at all: not an observation file either
    m_s.message(m_s.path + kTextNotObs);
    close();
    return kScanNotObs;
  }
  // Count the epochs.
  double first = -1.0, last = 0.0;
  int firstDate = -1;
  const bool v3 = m_major >= 3;
  int y, mo, d, h, mi, n;
  double s;
  while (nextEpochLine(line, y, mo, d, h, mi, s, n)) {
    y = gnss::fullYear(y);  // two-digit years of version 2
    const double sow = secondsOfWeekFromDate(y, mo, d, h, mi, s);
    if (first < 0.0) {
      first = sow;
      firstDate = static_cast<int>(gnss::daysSinceGpsEpoch(y, mo, d));
    }
    last = sow;
    ++m_s.epochCount;
    // Version 3: one line per satellite. Version 2: one or two per satellite, and a second line
    // of the satellite list above 12.
    int skip = v3 ? n : n * (m_types > 5 ? 2 : 1);
    if (!v3 && n > 12) ++skip;
    for (int k = 0; k < skip && readLine(line); ++k) {
    }
  }
  close();
  if (m_s.epochCount > 0) {
    m_s.startSecond = first;
    m_s.endSecond = last;
    double span = last - first;
    if (span < 0) span += 604800.0;
    m_s.meanInterval = m_s.epochCount > 1 ? span / (m_s.epochCount - 1) : 0.0;
    if (m_s.startDate < 0) m_s.startDate = firstDate;
    m_s.firstWeek = firstDate >= 0 ? firstDate / 7 : 0;
  }
  if (m_s.markerName.empty()) m_s.markerName = ObsInputState::markerNameFromFileName(m_s.path, 0);
  if (m_s.markerName.empty()) return kScanNoMarker;
  std::snprintf(m_s.obsFile->pcObsFileName, sizeof m_s.obsFile->pcObsFileName, "%s", m_s.path.c_str());
  m_s.obsFile->dAntHigh = m_s.antennaHeight;
  return position ? kScanOk : kScanNoPosition;
}

bool RinexInputReader::findPositionThroughLibrary(ObsInputState& state) {
  if (!state.decode) return false;
  std::snprintf(state.obsFile->pcObsFileName, sizeof state.obsFile->pcObsFileName, "%s", state.path.c_str());
  // The library reads the same navigation data as the conversion: a RINEX navigation file or a raw file.
  std::snprintf(state.obsFile->pcNavFileName, sizeof state.obsFile->pcNavFileName, "%s", companionNavigation(state.path).c_str());
  std::int32_t r = -1;
  state.decode->iScanObsFile(state.obsFile.get(), &r);
  if (r == 0) {
    gnss::Geodetic g = gnss::cartesianToGeodetic({state.obsFile->dxyz[0], state.obsFile->dxyz[1], state.obsFile->dxyz[2]});
    g.H -= state.antennaHeight;
    state.approx = g;
  }
  return true;
}

void RinexInputReader::collectNavigationFiles() {
  const std::string navPath = companionNavigation(m_s.path);
  if (navPath.empty()) return;
  if (lowerExtension(navPath) == ".cnb") {
    // The program's own raw file: its ephemeris messages, found and decoded as in any raw input.
    if (!m_s.decode) return;
    ObsInputState raw;
    raw.decode = m_s.decode;
    raw.path = navPath;
    if (m_recordingReader(raw)->scan(0) < 0) return;
    // The receiver's GPS ephemerides carry the week in 10 bits.
    for (tag_ServerEphemeris e : raw.gpsEph) {
      e.week = static_cast<std::uint16_t>(gnss::resolveWeek(e.week, 1024, m_s.firstWeek));
      m_s.gpsEph.push_back(e);
    }
    m_s.bdsEph.insert(m_s.bdsEph.end(), raw.bdsEph.begin(), raw.bdsEph.end());
    m_s.gloEph.insert(m_s.gloEph.end(), raw.gloEph.begin(), raw.gloEph.end());
    m_s.galEph.insert(m_s.galEph.end(), raw.galEph.begin(), raw.galEph.end());
    return;
  }
  std::FILE* f = std::fopen(navPath.c_str(), "rb");
  if (!f) return;
  std::swap(f, m_file);
  std::string line;
  int version = 1;
  bool headerDone = false;
  while (readLine(line)) {
    noteNavigationHeaderLine(line);
    if (label(line).find("RINEX VERSION / TYPE") != std::string::npos) version = std::atoi(line.c_str());
    if (label(line).find("END OF HEADER") != std::string::npos) {
      headerDone = true;
      break;
    }
  }
  std::vector<std::string> lines;
  if (headerDone && version >= 3) {
    // Version 3: a record starts with its system letter and runs over the indented lines after it
    // (their number depends on the system). GPS records differ from version 2 in their first line
    // only ("G05 2009 12 18 00 00 00", four-digit year), which is rewritten to the version 2 form.
    auto take = [&] {
      if (lines.size() >= 8 && lines[0].size() >= 23 && lines[0][0] == 'G') {
        const std::string& first = lines[0];
        auto at = [&](std::size_t col, std::size_t width) { return std::atoi(first.substr(col, width).c_str()); };
        char head[32];
        std::snprintf(head, sizeof head, "%2d %02d %2d %2d %2d %2d%5.1f", at(1, 2), at(4, 4) % 100, at(9, 2),
                      at(12, 2), at(15, 2), at(18, 2), static_cast<double>(at(21, 2)));
        lines[0] = head + first.substr(23);
        tag_ServerEphemeris e{};
        if (COrbit::readGpsRecordV2(lines, false, e)) m_s.gpsEph.push_back(e);
      }
      lines.clear();
    };
    while (readLine(line)) {
      if (!line.empty() && line[0] != ' ') take();
      if (!line.empty() && (line[0] != ' ' || !lines.empty())) lines.push_back(gnss::navExponentsToE(line));
    }
    take();
  }
  const int group = version == 1 ? 7 : version == 2 ? 8 : 0;
  while (headerDone && group > 0 && readLine(line)) {
    lines.push_back(gnss::navExponentsToE(line));
    if (static_cast<int>(lines.size()) == group) {
      tag_ServerEphemeris e{};
      if (COrbit::readGpsRecordV2(lines, false, e)) m_s.gpsEph.push_back(e);
      lines.clear();
    }
  }
  std::fclose(m_file);
  m_file = f;
  // Weeks written in 10 bits belong to the roll-over period of the observations.
  for (tag_ServerEphemeris& e : m_s.gpsEph)
    e.week = static_cast<std::uint16_t>(gnss::resolveWeek(e.week, 1024, m_s.firstWeek));
}

void RinexInputReader::readTypes() {
  m_typesRead = true;
  std::FILE* f = std::fopen(m_s.path.c_str(), "rb");
  if (!f) return;
  std::swap(f, m_file);
  std::string line;
  int index = 0;
  char system = ' ';
  int rank[5] = {99, 99, 99, 99, 99};
  while (readLine(line)) {
    const std::string lab = label(line);
    if (lab.find("END OF HEAD") != std::string::npos) break;
    if (m_major >= 3) {
      // "G    8 C1C L1C ...": the system letter opens a list, 13 types a line, four columns each;
      // continuation lines leave the letter blank.
      if (lab.find("SYS / # / OBS TYPES") == std::string::npos) continue;
      if (!line.empty() && line[0] != ' ') {
        system = line[0];
        index = 0;
      }
      if (system != 'G') continue;
      for (int k = 0; k < 13; ++k) {
        const std::size_t col = 7 + 4 * static_cast<std::size_t>(k);
        if (col + 3 > line.size() || col + 3 > 60) break;
        const std::string type = line.substr(col, 3);
        if (type.find(' ') != std::string::npos) break;
        // Of several names for one observation, the earlier in its list wins, wherever it stands.
        static const std::vector<const char*> kNames[5] = {
            {"C1C"}, {"C1P", "C1W"}, {"C2P", "C2W", "C2D"}, {"L1C"}, {"L2P", "L2W", "L2D"}};
        for (int o = 0; o < 5; ++o)
          for (int r = 0; r < static_cast<int>(kNames[o].size()); ++r)
            if (type == kNames[o][static_cast<std::size_t>(r)] && r < rank[o]) {
              m_v3Pos[static_cast<std::size_t>(o)] = index;
              rank[o] = r;
            }
        ++index;
      }
      continue;
    }
    if (lab.find("# / TYPES OF OBSERV") == std::string::npos) continue;
    if (line.substr(0, 6).find_first_not_of(' ') != std::string::npos) std::sscanf(line.c_str(), "%d", &m_types);
    // Types stand in 6-column fields from column 6, nine per line; continuation lines go on counting.
    for (int k = 0; k < 9; ++k) {
      const std::size_t col = 6 + 6 * static_cast<std::size_t>(k);
      if (col + 6 > line.size() || col + 6 > 60) break;
      const std::string type = ObsInputState::trim(line.substr(col, 6));
      if (type.empty()) break;
      if (type == "C1") m_posC1 = index;
      if (type == "P1") m_posP1 = index;
      if (type == "P2") m_posP2 = index;
      if (type == "L1") m_posL1 = index;
      if (type == "L2") m_posL2 = index;
      ++index;
    }
  }
  std::fclose(m_file);
  m_file = f;
  // Skip the data file's header.
  std::string skip;
  while (readLine(skip))
    if (label(skip).find("END OF HEAD") != std::string::npos) break;
}

bool RinexInputReader::parseEpochLineV3(const std::string& line, int& y, int& mo, int& d, int& h, int& mi, double& s,
                                int& flag, int& n) {
  // "> 2026 12 13  0  7 48.0000000  0 47": '>', then fixed columns; an event record (flags 2-5)
  // may leave its date blank.
  if (line.size() < 35 || line[0] != '>') return false;
  auto number = [&](std::size_t col, std::size_t width, bool& blank) {
    const std::string text = ObsInputState::trim(line.substr(col, width));
    blank = text.empty();
    return std::atof(text.c_str());
  };
  bool blankFlag = false, blankCount = false, blank = false, anyBlank = false;
  flag = static_cast<int>(number(31, 1, blankFlag));
  n = static_cast<int>(number(32, 3, blankCount));
  if (blankFlag) return false;
  const std::size_t cols[5][2] = {{2, 4}, {7, 2}, {10, 2}, {13, 2}, {16, 2}};
  int* fields[5] = {&y, &mo, &d, &h, &mi};
  for (int k = 0; k < 5; ++k) {
    *fields[k] = static_cast<int>(number(cols[k][0], cols[k][1], blank));
    anyBlank = anyBlank || blank;
  }
  s = number(18, 11, blank);
  anyBlank = anyBlank || blank;
  if (blankCount) n = 0;
  return !anyBlank || (flag >= 2 && flag <= 5);
}

bool RinexInputReader::nextEpochLine(std::string& line, int& y, int& mo, int& d, int& h, int& mi, double& s, int& n) {
  for (;;) {
    if (!readLine(line)) return false;
    if (line.size() > 200) line.resize(200);
    int flag = 0;
    const bool ok = m_major >= 3 ? parseEpochLineV3(line, y, mo, d, h, mi, s, flag, n)
                                      : parseEpochLine(line, y, mo, d, h, mi, s, flag, n);
    if (!ok || n < 0 || n > 256) return false;
    if (flag < 2 || flag > 5) return true;
    for (int k = 0; k < n && readLine(line); ++k) {  // event records: n header lines, no observations
    }
  }
}

int RinexInputReader::readRecordV3(double& t) {
  std::string line;
  for (;;) {
    int y, mo, d, h, mi, n;
    double s;
    if (!nextEpochLine(line, y, mo, d, h, mi, s, n)) return kRecordEnd;
    t = secondsOfWeekFromDate(y, mo, d, h, mi, s);
    m_s.current.clear();
    m_s.current.t = t;
    m_s.current.week = static_cast<int>(gnss::daysSinceGpsEpoch(y, mo, d) / 7);
    for (int k = 0; k < n; ++k) {
      if (!readLine(line)) return kRecordEnd;
      // "G05" and the observations in 16-column fields from column 3. Only GPS is converted from
      // RINEX input (its output carries GPS L1 code and phase).
      if (line.size() < 3 || line[0] != 'G') continue;
      const int num = std::atoi(line.substr(1, 2).c_str());
      if (num <= 0 || num > 32) continue;
      auto field = [&](int index, bool phase) -> double {
        if (index < 0) return 0.0;
        const std::size_t col = 3 + 16 * static_cast<std::size_t>(index);
        if (col >= line.size()) return 0.0;
        const std::string text = line.substr(col, 14);
        if (ObsInputState::trim(text).empty()) return 0.0;
        const double v = std::atof(text.c_str());
        if (phase && col + 14 < line.size()) {
          const char lli = line[col + 14];
          if (lli != ' ' && ((lli - '0') % 2) != 0) return 0.0;
        }
        return v;
      };
      ObsSatellite sat;
      sat.id = static_cast<std::uint8_t>(num);
      sat.sig[kSigL1].code = field(m_v3Pos[0], false);
      sat.sig[kSigP1].code = field(m_v3Pos[1], false);
      sat.sig[kSigL2].code = field(m_v3Pos[2], false);
      sat.sig[kSigL1].phase = field(m_v3Pos[3], true);
      sat.sig[kSigL2].phase = field(m_v3Pos[4], true);
      m_s.current.sats.push_back(sat);
      m_s.maxSat = std::max<int>(m_s.maxSat, num);
    }
    if (!(t >= 0.0 && t <= 604800.0)) return -1;  // passed over: the next epoch is read
    return kRecordEpoch;
  }
}

int RinexInputReader::readRecord(double& t) {
  if (!m_typesRead) readTypes();
  if (m_major >= 3) return readRecordV3(t);
  std::string line;
  for (;;) {
    int y, mo, d, h, mi, n;
    double s;
    if (!nextEpochLine(line, y, mo, d, h, mi, s, n)) return kRecordEnd;
    y = gnss::fullYear(y);
    t = secondsOfWeekFromDate(y, mo, d, h, mi, s);
    // Satellite list: 12 per line from column 32.
    std::vector<std::pair<char, int>> list;
    std::string satLine = line;
    for (int k = 0; k < n; ++k) {
      if (k > 0 && k % 12 == 0 && !readLine(satLine)) return kRecordEnd;
      const std::size_t col = 32 + 3 * static_cast<std::size_t>(k % 12);
      char sys = col < satLine.size() ? satLine[col] : ' ';
      const int num = col + 3 <= satLine.size() ? std::atoi(satLine.substr(col + 1, 2).c_str()) : 0;
      if (sys == ' ') sys = 'G';
      list.emplace_back(sys, num);
    }
    m_s.current.clear();
    m_s.current.t = t;
    const std::int64_t days = gnss::daysSinceGpsEpoch(y, mo, d);
    m_s.current.week = static_cast<int>(days / 7);
    const int linesPerSat = m_types > 5 ? 2 : 1;
    for (const auto& [sys, num] : list) {
      std::string obs;
      for (int k = 0; k < linesPerSat; ++k) {
        std::string l;
        if (!readLine(l)) return kRecordEnd;
        l.resize(80, ' ');
        obs += l;
      }
      // GLONASS and SBAS satellites are not converted; Galileo and BDS keep their own numbers so
      // that they cannot land on a GPS satellite's number.
      int id = 0;
      if (sys == 'G') id = num;
      else if (sys == 'E') id = 70 + num;
      else if (sys == 'C') id = 140 + num;
      if (id <= 0 || id >= 200 || num <= 0) continue;
      auto field = [&](int index, bool phase) -> double {
        if (index < 0 || index >= linesPerSat * 5) return 0.0;
        const std::size_t col = static_cast<std::size_t>(index / 5) * 80 + static_cast<std::size_t>(index % 5) * 16;
        const std::string text = obs.substr(col, 14);
        if (ObsInputState::trim(text).empty()) return 0.0;
        const double v = std::atof(text.c_str());
        if (phase) {
          const char lli = obs[col + 14];
          if (lli != ' ' && ((lli - '0') % 2) != 0) return 0.0;
        }
        return v;
      };
      ObsSatellite s;
      s.id = static_cast<std::uint8_t>(id);
      s.sig[kSigL1].code = field(m_posC1, false);
      s.sig[kSigP1].code = field(m_posP1, false);
      s.sig[kSigL2].code = field(m_posP2, false);
      s.sig[kSigL1].phase = field(m_posL1, true);
      s.sig[kSigL2].phase = field(m_posL2, true);
      m_s.current.sats.push_back(s);
      m_s.maxSat = std::max<int>(m_s.maxSat, id);
    }
    if (!(t >= 0.0 && t <= 604800.0)) return -1;  // passed over: the next epoch is read
    return kRecordEpoch;
  }
}

void RinexInputReader::noteNavigationHeaderLine(const std::string& line) {
  // A column of a line that may be shorter than the format wants (empty past its end).
  auto column = [](const std::string& l, std::size_t from, std::size_t width) {
    return from < l.size() ? l.substr(from, width) : std::string();
  };
  // GPS ionosphere and UTC values of a RINEX 2 or 3 navigation header.
  const std::string l = label(line);
  auto numbers = [&](std::size_t from, std::size_t width, int n, double* out) {
    const std::string text = gnss::navExponentsToE(line);
    for (int i = 0; i < n; ++i) {
      if (from + (i + 1) * width > text.size()) return false;
      char* end = nullptr;
      const std::string field = text.substr(from + i * width, width);
      out[i] = std::strtod(field.c_str(), &end);
      if (end == field.c_str()) return false;
    }
    return true;
  };
  // Version 2 labels its lines ("ION ALPHA"), version 3 names the set in the line ("GPSA ").
  const bool alpha = l.rfind("ION ALPHA", 0) == 0 || (l.rfind("IONOSPHERIC CORR", 0) == 0 && line.rfind("GPSA", 0) == 0);
  const bool beta = l.rfind("ION BETA", 0) == 0 || (l.rfind("IONOSPHERIC CORR", 0) == 0 && line.rfind("GPSB", 0) == 0);
  const std::size_t from = line.rfind("GPS", 0) == 0 ? 5 : 2;
  if (alpha) {
    if (numbers(from, 12, 4, m_s.gpsIonoUtc.alpha)) m_s.gpsIonoUtc.valid = true;
  } else if (beta) {
    numbers(from, 12, 4, m_s.gpsIonoUtc.beta);
  } else if (l.rfind("DELTA-UTC", 0) == 0) {
    double a[2] = {};
    if (numbers(3, 19, 2, a)) {
      m_s.gpsIonoUtc.a0 = a[0];
      m_s.gpsIonoUtc.a1 = a[1];
      m_s.gpsIonoUtc.t = std::atof(column(line, 41, 9).c_str());
      m_s.gpsIonoUtc.w = std::atof(column(line, 50, 9).c_str());
    }
  } else if (l.rfind("TIME SYSTEM CORR", 0) == 0 && line.rfind("GPUT", 0) == 0) {
    double a[2] = {};
    if (numbers(5, 17, 1, a) && numbers(22, 16, 1, a + 1)) {
      m_s.gpsIonoUtc.a0 = a[0];
      m_s.gpsIonoUtc.a1 = a[1];
      m_s.gpsIonoUtc.t = std::atof(column(line, 38, 7).c_str());
      m_s.gpsIonoUtc.w = std::atof(column(line, 45, 5).c_str());
    }
  } else if (l.rfind("LEAP SECONDS", 0) == 0) {
    const int leap = std::atoi(column(line, 0, 6).c_str());
    if (leap > 0 && leap < 64) {
      m_s.leapSeconds = leap;
      m_s.leapReceived = true;
    }
  }
}
