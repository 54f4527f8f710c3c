#pragma once
// What the observation input readers and the conversion share: the kinds of input, the record codes
// a reader delivers, the scan results, the type codes and texts, and the special records (position,
// meteorological, external event) a raw file carries.
#include <cstdint>

#include "gnss/BinaryFrameScanner.h"

struct ObsInputCodes {
  enum Kind { KindRaw = 1, KindRinex = 2 };
  enum RecordCode {
    kRecordEnd = 0,
    kRecordEpoch = 40001,
    kRecordPosition = 40022,
    kRecordMeteoB = 40023,
    kRecordMeteoA = 40024,
    kRecordEvent = 40025
  };
  enum ScanResult { kScanOk = 0, kScanNoPosition = 2, kScanNotObs = -4, kScanCannotOpen = -5, kScanNoMarker = -6 };
  static constexpr int kRawTypeCode = 5500;
  // Raw files: the receiver's binary logs with headers of 20 bytes or more and bodies of at most
  // 8092 bytes.
  static constexpr gnss::FrameLimits kRawFrameLimits{255 + 8092 + 4, 20, 255, 8092};
  // Hemisphere recordings: a raw-file type code of their own; they carry GPS L1 only, so the
  // conversion keeps of the selection word the GPS L1 signal and the observation kinds.
  static constexpr int kHemisphereTypeCode = 5600;
  static constexpr std::uint32_t kHemisphereSignals = 0xF0000001u;
  static constexpr const char* kTextNotObs = " is not a RINEX observation file!";
  static constexpr const char* kTextRangeError = "Ketrova3.dll Error (for decodeing range) !";
  static constexpr const char* kTextGpsEphemerisError = "Ketrova3.dll Error (for GPS Ephemeris)!";
  static constexpr const char* kTextGlonassEphemerisError = "Ketrova3.dll Error (for GLONASS Ephemeris)!";
  static constexpr const char* kTextGalileoEphemerisError = "Ketrova3.dll Error (for Galileo Ephemeris)!";
  static constexpr const char* kTextBeidouEphemerisError = "Ketrova3.dll Error (for BDS Ephemeris)!";
  // The text for a library failure while decoding the ephemeris message `id`; null for any other id.
  static const char* ephemerisErrorText(int id) {
    switch (id) {
      case 41: return kTextGpsEphemerisError;
      case 723:
      case 792: return kTextGlonassEphemerisError;
      case 1122: return kTextGalileoEphemerisError;
      case 412: return kTextBeidouEphemerisError;
      default: return nullptr;
    }
  }

  // The receiver's position/segment record (message 153).
  struct PositionRecord {
    char markerNumber[9] = {};
    char markerName[33] = {};
    float antennaHeight = 0.0f;
    std::uint32_t startWeek = 0, endWeek = 0, startMs = 0, endMs = 0;
    std::uint32_t mode = 0;
  };
  // A meteorological record (forms A and B share these fields).
  struct MeteoRecord {
    std::uint32_t date = 0, time = 0, station = 0;
    double temperature = 0.0, pressure = 0.0;
    int humidity = 0;
  };
  struct EventRecord {
    std::uint32_t week = 0;
    double time = 0.0;  // first time value minus the second
  };
};
