#pragma once
// The texts the conversion writes itself: observation headers (RINEX 2.10/2.11/3.01/3.02), the
// event records, and the meteorological file's header and records. Pure functions of their inputs.
#include <cstdint>
#include <ctime>
#include <string>

#include "gnss/Geodesy.h"
#include "gnss/GpsTime.h"
#include "gnss/Vector3.h"

namespace RinexObsHeader {

struct Input {
  int versionIndex = 0;            // 0 2.10, 1 2.11, 2 3.01, 3 3.02, 4 3.03, 5 3.04, 6 3.05
  std::uint32_t mask = 0;          // selection word
  int typeCode = 5500;             // the scanner's type code
  int maxSatelliteNumber = 0;      // largest satellite number in the file
  std::string markerName;
  std::string receiverNumber, receiverType, receiverVersion;
  std::string antennaName;
  gnss::Geodetic approx{};         // latitude, longitude (rad), height
  gnss::Vector3 alternative{};     // used when approx gives (6378137, 0, 0)
  double antennaHeight = 0.0;
  double interval = 0.0;           // as written on the INTERVAL line
  gnss::CalendarTime firstObs{};
  bool bdsI[3] = {}, bdsQ[3] = {};
  bool sbas = false;               // SBAS satellites present (written with GPS L1, bit 0)
  std::time_t now = 0;             // UTC time for the version 3 program line
  int leapSeconds = 0;             // GPS - UTC; a LEAP SECONDS line when above 0
};

bool isVersion3(int versionIndex);
// Type codes of RINEX observation input (100 times its major version, 1 to 3), as opposed to the
// receiver's raw files (5500).
inline bool isRinexInput(int typeCode) { return typeCode >= 100 && typeCode <= 399; }
const char* versionText(int versionIndex);  // "     2.10           " ... "     3.05           "
// The BDS B1I band digit of a version: 2 in 3.01 and from 3.03 on, 1 in 3.02 (which named B1 so).
char beidouB1Band(int versionIndex);

// The interval for the header from the file's mean interval (and a sample interval in seconds, 0
// when every epoch is kept).
double headerInterval(double meanInterval, int versionIndex, int sampleSeconds);

std::string observationHeader(const Input& in);

// Position for APPROX POSITION XYZ: approx converted, else the alternative, else zeros.
gnss::Vector3 headerPosition(const gnss::Geodetic& approx, const gnss::Vector3& alternative);

std::string eventLine(int versionIndex, const gnss::CalendarTime& c);
std::string movingAntennaEvent(int versionIndex);
struct Occupation {
  std::string markerName, markerNumber;
  gnss::Geodetic position{};
  double antennaHeight = 0.0;
  gnss::CalendarTime start{}, end{};
};
std::string newOccupation(int versionIndex, const Occupation& o);

std::string meteoHeader(int versionIndex, std::uint32_t station, const gnss::Geodetic& position, std::time_t now);
std::string meteoLine(int versionIndex, std::uint32_t date, std::uint32_t time, double pressure, double temperature,
                      int humidity);

}  // namespace RinexObsHeader
