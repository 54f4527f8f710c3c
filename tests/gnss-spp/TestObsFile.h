#pragma once
// A small reader of RINEX 2 observation files for the positioning tests only: header types,
// epoch lines with continuation lines of the satellite list, 5 observations of 16 columns per line.
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gnss/GpsTime.h"
#include "gnss/Vector3.h"

namespace testobs {

struct Sat {
  char system = 'G';
  int prn = 0;
  std::vector<double> values;  // one per header type, 0 when blank
};

struct Epoch {
  gnss::GpsTime time;
  int flag = 0;
  std::vector<Sat> sats;
};

struct ObsFile {
  std::vector<std::string> types;
  gnss::Vector3 approx;
  std::vector<Epoch> epochs;

  int typeIndex(const std::string& t) const {
    for (std::size_t i = 0; i < types.size(); ++i)
      if (types[i] == t) return static_cast<int>(i);
    return -1;
  }
};

inline int intField(const std::string& l, std::size_t col, std::size_t w) {
  return col < l.size() ? std::atoi(l.substr(col, w).c_str()) : 0;
}
inline double realField(const std::string& l, std::size_t col, std::size_t w) {
  return col < l.size() ? std::strtod(l.substr(col, w).c_str(), nullptr) : 0.0;
}

inline ObsFile readObs(const std::string& path) {
  ObsFile f;
  std::ifstream in(path);
  std::string line;
  int typeCount = 0;
  while (std::getline(in, line)) {
    if (line.find("APPROX POSITION XYZ") != std::string::npos) {
      std::istringstream s(line.substr(0, 60));
      s >> f.approx.x >> f.approx.y >> f.approx.z;
    } else if (line.find("# / TYPES OF OBSERV") != std::string::npos) {
      if (typeCount == 0) typeCount = intField(line, 0, 6);
      for (int k = 0; k < 9 && static_cast<int>(f.types.size()) < typeCount; ++k)
        f.types.push_back(line.substr(10 + 6 * k, 2));
    } else if (line.find("END OF HEADER") != std::string::npos) {
      break;
    }
  }
  while (std::getline(in, line)) {
    if (line.size() < 32) continue;
    Epoch e;
    e.time = gnss::calendarToGps(gnss::fullYear(intField(line, 1, 2)), intField(line, 4, 2),
                                 intField(line, 7, 2), intField(line, 10, 2), intField(line, 13, 2),
                                 realField(line, 15, 11));
    e.flag = intField(line, 28, 1);
    const int n = intField(line, 29, 3);
    if (e.flag >= 2) {  // event: n header or comment lines follow, no observations
      for (int k = 0; k < n && std::getline(in, line); ++k) {
      }
      continue;
    }
    std::string list = line.size() > 32 ? line.substr(32, 36) : std::string();
    for (int k = 12; k < n; k += 12) {
      std::string more;
      std::getline(in, more);
      list += more.size() > 32 ? more.substr(32, 36) : std::string();
    }
    const int linesPerSat = (typeCount + 4) / 5;
    for (int i = 0; i < n; ++i) {
      Sat s;
      if (static_cast<std::size_t>(3 * i + 2) < list.size() + 1) {
        s.system = list[3 * i] == ' ' ? 'G' : list[3 * i];
        s.prn = std::atoi(list.substr(3 * i + 1, 2).c_str());
      }
      for (int k = 0; k < linesPerSat; ++k) {
        std::string obs;
        std::getline(in, obs);
        for (int j = 0; j < 5 && static_cast<int>(s.values.size()) < typeCount; ++j)
          s.values.push_back(realField(obs, 16 * static_cast<std::size_t>(j), 14));
      }
      e.sats.push_back(s);
    }
    f.epochs.push_back(std::move(e));
  }
  return f;
}

}  // namespace testobs
