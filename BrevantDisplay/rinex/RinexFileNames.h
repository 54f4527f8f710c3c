#pragma once
// Names of the converted files. Short names (the default): the input's base name with ".yyO",
// ".yyN", ".yyG", ".yyC", ".yyL", ".yyM". Long names, as the IGS and national archives take them:
//   SSSSMRCCC_R_YYYYDDDHHMM_PPU_FFU_MO.rnx   observations (and _MM for meteorological data)
//   SSSSMRCCC_R_YYYYDDDHHMM_PPU_GN.rnx       navigation: GN GPS, RN GLONASS, CN BDS, EN Galileo
// with the nine-character station ID (marker name, marker and receiver number, country code), data
// source R (receiver), the start, the period the file spans (PPU) and the data frequency (FFU).
#include <array>
#include <string>

#include "gnss/GpsTime.h"

namespace RinexFileNames {

struct Station {
  std::string markerName;           // first four letters or digits, upper case
  std::string markerNumber = "00";  // marker number and receiver number, one digit each
  std::string countryCode = "XXX";  // ISO 3166 alpha-3
};

// The nine-character station ID: "SSSSMRCCC" (missing characters filled with '0' / 'X').
std::string stationId(const Station& s);
// "15M", "01H", "01D" ...: the span of the data, in the largest unit it fills; "00U" when unknown.
std::string periodField(double seconds);
// "01S", "30S", "05Z" (5 Hz), "01M" ...: the interval between epochs; "00U" when unknown.
std::string frequencyField(double intervalSeconds);

// Observation, GPS, GLONASS, BDS, Galileo navigation and meteorological names (in this order,
// as CRinexConverter::outputPaths), without a folder.
std::array<std::string, 6> longNames(const Station& s, const gnss::CalendarTime& start, double spanSeconds,
                                     double intervalSeconds);

}  // namespace RinexFileNames
