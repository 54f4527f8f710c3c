#pragma once
// What the converter reads from RINEX files, independent of the file's version: observation
// epochs with version-3 observation codes ("C1C", "L2W"), and navigation records as the numbers of
// their lines. Times are GPS time.
#include <map>
#include <string>
#include <vector>

#include "gnss/GpsTime.h"

namespace rinex {

struct ObsValue {
  double value = 0.0;
  int lli = 0;  // loss-of-lock indicator, 0-7
  int ssi = 0;  // signal strength indicator, 0-9
};

struct ObsSatellite {
  char system = 'G';  // G R E C (J S ... are read and left out of BINEX)
  int prn = 0;
  std::map<std::string, ObsValue> values;  // present observations by version-3 code
};

struct ObsEpoch {
  gnss::CalendarTime time;  // GPS time
  int flag = 0;
  std::vector<ObsSatellite> satellites;
};

// The observation header fields the converter carries over.
struct ObsHeader {
  double version = 0.0;
  std::string marker, receiver, antenna, position, delta;  // the 60 data columns of those lines
  std::map<char, std::vector<std::string>> types;           // version-3 codes by system
  std::map<int, int> glonassFrequency;                      // slot -> frequency number
  double interval = 0.0;
};

// One broadcast record: system, satellite, epoch (toc, in the system's time as the file gives it)
// and every number of its lines after the epoch (3 clock values, then 4 per orbit line).
struct NavRecord {
  char system = 'G';
  int prn = 0;
  gnss::CalendarTime epoch;
  std::vector<double> values;
};

}  // namespace rinex
