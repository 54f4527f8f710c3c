#pragma once
// The input file scanner of a RINEX conversion: recognises the file's kind, reads its descriptive
// data (banner or header, marker name, antenna height, date, approximate position), counts its
// epochs and special records, collects its broadcast ephemerides, and then delivers its records
// one by one: observation epochs, position records, meteorological records, external events.
// Inputs: the receiver's raw files, whose range and ephemeris messages the library decodes through
// IReceiverDecode (also recordings of receivers speaking the Hemisphere binary protocol: GPS L1
// epochs of block 96, GPS ephemerides of block 95), and RINEX observation files of versions 1 to 3
// with their navigation files.
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "Ketrova3/Ketrova3Records.h"
#include "gnss/ApproxPosition.h"
#include "gnss/BinaryFrameScanner.h"
#include "gnss/COrbit.h"
#include "gnss/Geodesy.h"
#include "rinex/ObsEpochRecord.h"

struct IReceiverDecode;
class COrbit;
class HeldEpochStore;
class HemisphereFrames;
namespace gnss {
class BinaryFrameFile;
}

class CObsFile {
 public:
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
  static constexpr const char* kTextNotObs = " 不是 RINEX 格式的观测文件 !";
  static constexpr const char* kTextRangeError = "Ketrova3.dll Error (for decodeing range) !";
  static constexpr const char* kTextGpsEphemerisError = "Ketrova3.dll Error (for GPS Ephemeris)!";
  static constexpr const char* kTextGlonassEphemerisError = "Ketrova3.dll Error (for GLONASS Ephemeris)!";
  static constexpr const char* kTextGalileoEphemerisError = "Ketrova3.dll Error (for Galileo Ephemeris)!";
  static constexpr const char* kTextBeidouEphemerisError = "Ketrova3.dll Error (for BDS Ephemeris)!";
  // The text for a library failure while decoding the ephemeris message `id`; null for any other id.
  static const char* ephemerisErrorText(int id);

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

  CObsFile();
  ~CObsFile();
  CObsFile(const CObsFile&) = delete;
  CObsFile& operator=(const CObsFile&) = delete;

  void setLibrary(IReceiverDecode* decode) { m_decode = decode; }
  // Where texts for the operator go (message boxes in the program); may be empty.
  void setMessageSink(void (*sink)(void*, const std::string&), void* context) {
    m_sink = sink;
    m_sinkContext = context;
  }

  // Progress of the scan's pass over a raw file: the share read (0..1), now and then.
  void setScanProgress(void (*progress)(void*, double), void* context) {
    m_scanProgress = progress;
    m_scanProgressContext = context;
  }
  // The share of a raw file the scan or the record reading has consumed so far (0..1).
  double readFraction() const;

  static int detectKind(const std::string& path);
  // The marker name from the file name by method 0 (first 4 characters), 1 (all), 2 (all but the
  // last 4 when longer than 4); copying stops at the first character that is not a letter, digit
  // or one of "-_+.".
  static std::string markerNameFromFileName(const std::string& path, int method);
  // The full week of a Hemisphere ephemeris: its subframe carries the week modulo 1024 (which the
  // library has already made at least 1024); the week congruent modulo 1024 nearest to the week of
  // the recording's observations. Without observations (week 0 or less) the library's week stays.
  static int hemisphereEphemerisWeek(int libraryWeek, int observationWeek);

  void reset();
  // Scan by kind; see ScanResult.
  int scan(const std::string& path, int kind, int markerNameMethod = 0);
  // RINEX input scanned without a position: ask the library. False when it cannot be reached.
  bool findPositionThroughLibrary();
  // Copies the ephemerides found into the store; true when at least one.
  bool collectEphemerides(COrbit& store);

  void setMarkerName(const std::string& name) { m_markerName = name.substr(0, 60); }
  void setAntennaHeight(double h) { m_antennaHeight = h; }

  // Reading (after a successful scan).
  bool openForReading();
  int readNextRecord(double& t);
  bool acceptEpoch(double t);
  // The current epoch: satellites with at least one value, cleaned by acceptEpoch.
  void decodeEpoch(ObsEpochRecord& out) const;
  void close();

  // Smooths the pseudoranges of held epochs over a window of n epochs; the diagnostic log is
  // rewritten at `logPath` (empty: no log).
  static void smooth(HeldEpochStore& epochs, int n, const std::string& logPath);

  // Accessors.
  int kind() const { return m_kind; }
  int typeCode() const { return m_typeCode; }
  const std::string& path() const { return m_path; }
  const std::string& markerName() const { return m_markerName; }
  double antennaHeight() const { return m_antennaHeight; }
  const std::string& receiverNumber() const { return m_receiverNumber; }
  const std::string& receiverType() const { return m_receiverType; }
  const std::string& receiverVersion() const { return m_receiverVersion; }
  int startDate() const { return m_startDate; }  // days since 1980-01-06, -1 unknown
  double startSecond() const { return m_startSecond; }
  double endSecond() const { return m_endSecond; }
  double meanInterval() const { return m_meanInterval; }
  int epochCount() const { return m_epochCount; }
  int meteoCountA() const { return m_meteoA; }
  int meteoCountB() const { return m_meteoB; }
  int eventCount() const { return m_eventCount; }
  int firstWeek() const { return m_firstWeek; }
  // GPS - UTC of the file's time (0 before the scan).
  int leapSeconds() const { return m_leapSeconds; }
  // The largest satellite number seen by the scan (decides the version 2 system text).
  int maxSatelliteNumber() const { return m_maxSat; }
  bool hasApproxPosition() const { return m_approx.B != 0.0 || m_approx.L != 0.0 || m_approx.H != 0.0; }
  const gnss::Geodetic& approxPosition() const { return m_approx; }
  const gnss::Vector3& alternativePosition() const { return m_alternative; }
  void setApproxPosition(const gnss::Geodetic& g) { m_approx = g; }
  void setAlternativePosition(const gnss::Vector3& v) { m_alternative = v; }
  // Per BDS band (0 B1, 1 B2, 2 B3): whether I / Q component signals were seen.
  bool bdsI(int band) const { return m_bdsI[band]; }
  bool bdsQ(int band) const { return m_bdsQ[band]; }
  void setBdsFlags(int band, bool i, bool q) { m_bdsI[band] = i; m_bdsQ[band] = q; }
  const PositionRecord& positionRecord() const { return m_position; }
  const gnss::Geodetic& occupationPosition() const { return m_occupation; }
  bool occupationOpen() const { return m_occupationOpen; }
  const MeteoRecord& meteoRecord() const { return m_meteo; }
  const EventRecord& eventRecord() const { return m_event; }
  // The week of the current epoch record.
  int currentWeek() const { return m_current.week; }

 private:
  // A frame inside the read buffer; valid until the next call of nextFrame.
  using FrameView = std::span<const std::uint8_t>;

  int scanRaw(int markerNameMethod);
  int scanRinex(int markerNameMethod);
  bool nextFrame(FrameView& frame);
  int handleRawFrame(const FrameView& frame, double& t, bool scanning);
  bool decodeRange(const FrameView& frame);
  int readRinexRecord(double& t);
  void readRinexTypes();
  // Version 3 input: the epoch line's fields by column; false for a line that is not one.
  static bool parseEpochLineV3(const std::string& line, int& y, int& mo, int& d, int& h, int& mi, double& s,
                               int& flag, int& n);
  int readRinexRecordV3(double& t);
  // The next observation epoch line of RINEX input, event records passed over; false at the end.
  bool nextRinexEpochLine(std::string& line, int& y, int& mo, int& d, int& h, int& mi, double& s, int& n);
  void collectRinexNavigation();
  // The end of a raw file's scan: start, end and mean interval from the first and last epoch.
  void setEpochSpan(double firstT, int firstWeek, double lastT, int lastWeek);
  // Hemisphere recordings: recognition by the file's first bytes, the scan, the next record, and
  // one frame through the library (epochs into the current epoch record; ephemerides, while
  // scanning, into the scan's list). Answers the record code, or -1 for a frame passed over.
  bool isHemisphereRecording() const;
  std::function<bool(std::span<const std::uint8_t>)> hemisphereCheck() const;
  int scanHemisphere();
  int readHemisphereRecord(double& t);
  int decodeHemisphereFrame(std::span<const std::uint8_t> frame, bool scanning);
  void message(const std::string& text) const;

  IReceiverDecode* m_decode = nullptr;
  void (*m_sink)(void*, const std::string&) = nullptr;
  void* m_sinkContext = nullptr;
  void (*m_scanProgress)(void*, double) = nullptr;
  void* m_scanProgressContext = nullptr;

  std::string m_path;
  int m_kind = KindRaw;
  int m_typeCode = 0;
  std::string m_markerName;
  double m_antennaHeight = 0.0;
  std::string m_receiverNumber, m_receiverType, m_receiverVersion;
  int m_startDate = -1;
  double m_startSecond = 0.0, m_endSecond = 0.0, m_meanInterval = 0.0;
  int m_epochCount = 0, m_meteoA = 0, m_meteoB = 0, m_eventCount = 0;
  int m_firstWeek = 0;
  int m_maxSat = 0;
  gnss::Geodetic m_approx{};
  gnss::Vector3 m_alternative{};
  bool m_bdsI[3] = {}, m_bdsQ[3] = {};
  tagOBSFILE* m_obsFile = nullptr;  // descriptive record shared with the library's reader

  // Reading state.
  std::FILE* m_file = nullptr;
  std::unique_ptr<gnss::BinaryFrameFile> m_frames;  // raw files
  std::uint64_t m_fileSize = 0, m_frameStart = 0;    // for the progress of raw files
  tag_VormEpoch* m_vorm = nullptr;
  // Hemisphere recordings: the frame search while reading, and the library's output record (an
  // epoch, or an ephemeris in its first bytes).
  bool m_hemisphere = false;
  std::unique_ptr<HemisphereFrames> m_hemisphereFrames;
  std::unique_ptr<tag_ServerEpoch> m_hemisphereOut;
  ObsEpochRecord m_current;
  PositionRecord m_position;
  gnss::Geodetic m_occupation{};
  bool m_occupationOpen = false;
  MeteoRecord m_meteo;
  EventRecord m_event;

  // Ephemerides found by the scan.
  std::vector<tag_ServerEphemeris> m_gpsEph, m_bdsEph;
  std::vector<tag_VormGloEphemeris> m_gloEph;
  std::vector<std::pair<tag_GalileoEphemeris, int>> m_galEph;
  // Ionosphere and UTC parameters (the receiver's first IONUTC log, or a RINEX navigation header) and
  // GPS - UTC: from that log or header when given, else from the leap-second table at the first epoch.
  COrbit::IonoUtcSet m_gpsIonoUtc;
  int m_leapSeconds = 0;
  bool m_leapReceived = false;
  void noteIonUtcLog(const std::uint8_t* body, std::size_t length, int headerWeek, double headerSeconds);
  void noteNavigationHeaderLine(const std::string& line);
  void settleLeapSeconds(int week, double sow);

  // RINEX input.
  int m_rinexTypes = 0;
  int m_posC1 = -1, m_posP1 = -1, m_posP2 = -1, m_posL1 = -1, m_posL2 = -1;
  bool m_rinexTypesRead = false;
  int m_rinexMajor = 0;  // the input's RINEX version, whole part
  // Version 3 input: where the GPS types taken stand in the GPS type list (-1: not there), in the
  // order C1 (C1C), P1 (C1P, C1W), P2 (C2P, C2W, C2D), L1 (L1C), L2 (L2P, L2W, L2D).
  std::array<int, 5> m_v3Pos{-1, -1, -1, -1, -1};
  std::string m_lineBuffer;
  bool readLine(std::string& line);
};
