#pragma once
// The input file scanner of a RINEX conversion: recognises the file's kind, reads its descriptive
// data (banner or header, marker name, antenna height, date, approximate position), counts its
// epochs and special records, collects its broadcast ephemerides, and then delivers its records
// one by one: observation epochs, position records, meteorological records, external events.
// Inputs: the receiver's raw files, whose range and ephemeris messages the library decodes through
// IReceiverDecode (also recordings of receivers speaking the Hemisphere binary protocol: GPS L1
// epochs of block 96, GPS ephemerides of block 95), and RINEX observation files of versions 1 to 3
// with their navigation files. Each kind has its reader (ObsInputSelector picks it); this class
// holds what the conversion reads: the description, the current epoch and the ephemerides.
#include <memory>
#include <string>

#include "gnss/COrbit.h"
#include "gnss/Geodesy.h"
#include "rinex/IObsInputReader.h"
#include "rinex/ObsEpochRecord.h"
#include "rinex/ObsInputCodes.h"
#include "rinex/ObsInputState.h"

struct IReceiverDecode;
class COrbit;
class HeldEpochStore;

class CObsFile : public ObsInputCodes {
 public:
  CObsFile();
  ~CObsFile();
  CObsFile(const CObsFile&) = delete;
  CObsFile& operator=(const CObsFile&) = delete;

  void setLibrary(IReceiverDecode* decode) { m_s.decode = decode; }
  // Where texts for the operator go (message boxes in the program); may be empty.
  void setMessageSink(void (*sink)(void*, const std::string&), void* context) {
    m_s.sink = sink;
    m_s.sinkContext = context;
  }

  // Progress of the scan's pass over a raw file: the share read (0..1), now and then.
  void setScanProgress(void (*progress)(void*, double), void* context) {
    m_s.scanProgress = progress;
    m_s.scanProgressContext = context;
  }
  // The share of a raw file the scan or the record reading has consumed so far (0..1).
  double readFraction() const { return m_reader ? m_reader->readFraction() : 0.0; }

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

  void setMarkerName(const std::string& name) { m_s.markerName = name.substr(0, 60); }
  void setAntennaHeight(double h) { m_s.antennaHeight = h; }

  // Reading (after a successful scan).
  bool openForReading() { return m_reader && m_reader->open(); }
  int readNextRecord(double& t);
  bool acceptEpoch(double t);
  // The current epoch: satellites with at least one value, cleaned by acceptEpoch.
  void decodeEpoch(ObsEpochRecord& out) const;
  void close() {
    if (m_reader) m_reader->close();
  }

  // Smooths the pseudoranges of held epochs over a window of n epochs; the diagnostic log is
  // rewritten at `logPath` (empty: no log).
  static void smooth(HeldEpochStore& epochs, int n, const std::string& logPath);

  // Accessors.
  int kind() const { return m_s.kind; }
  int typeCode() const { return m_s.typeCode; }
  const std::string& path() const { return m_s.path; }
  const std::string& markerName() const { return m_s.markerName; }
  double antennaHeight() const { return m_s.antennaHeight; }
  const std::string& receiverNumber() const { return m_s.receiverNumber; }
  const std::string& receiverType() const { return m_s.receiverType; }
  const std::string& receiverVersion() const { return m_s.receiverVersion; }
  int startDate() const { return m_s.startDate; }  // days since 1980-01-06, -1 unknown
  double startSecond() const { return m_s.startSecond; }
  double endSecond() const { return m_s.endSecond; }
  double meanInterval() const { return m_s.meanInterval; }
  int epochCount() const { return m_s.epochCount; }
  int meteoCountA() const { return m_s.meteoA; }
  int meteoCountB() const { return m_s.meteoB; }
  int eventCount() const { return m_s.eventCount; }
  int firstWeek() const { return m_s.firstWeek; }
  // GPS - UTC of the file's time (0 before the scan).
  int leapSeconds() const { return m_s.leapSeconds; }
  // The largest satellite number seen by the scan (decides the version 2 system text).
  int maxSatelliteNumber() const { return m_s.maxSat; }
  bool hasApproxPosition() const { return m_s.hasApproxPosition(); }
  const gnss::Geodetic& approxPosition() const { return m_s.approx; }
  const gnss::Vector3& alternativePosition() const { return m_s.alternative; }
  void setApproxPosition(const gnss::Geodetic& g) { m_s.approx = g; }
  void setAlternativePosition(const gnss::Vector3& v) { m_s.alternative = v; }
  // Per BDS band (0 B1, 1 B2, 2 B3): whether I / Q component signals were seen.
  bool bdsI(int band) const { return m_s.bdsI[band]; }
  bool bdsQ(int band) const { return m_s.bdsQ[band]; }
  void setBdsFlags(int band, bool i, bool q) {
    m_s.bdsI[band] = i;
    m_s.bdsQ[band] = q;
  }
  // The signal bits of the selection word the scan saw with a value, and whether the input's reader
  // looks for them (RINEX input does not: it converts GPS L1 only).
  std::uint32_t observedSignals() const { return m_s.observedSignals; }
  bool observedSignalsKnown() const { return m_s.observedSignalsKnown; }
  // Whether SBAS satellites occur (they travel with GPS L1 and get their own type list).
  bool sbasSeen() const { return m_s.sbasSeen; }
  const PositionRecord& positionRecord() const { return m_s.position; }
  const gnss::Geodetic& occupationPosition() const { return m_s.occupation; }
  bool occupationOpen() const { return m_s.occupationOpen; }
  const MeteoRecord& meteoRecord() const { return m_s.meteo; }
  const EventRecord& eventRecord() const { return m_s.event; }
  // The week of the current epoch record.
  int currentWeek() const { return m_s.current.week; }

 private:
  ObsInputState m_s;
  std::unique_ptr<IObsInputReader> m_reader;  // the input's reader, from the scan on
};
