#pragma once
// The description of an observation input that its reader fills and the conversion reads: the
// descriptive data (kind, marker, antenna height, receiver, date, span, counts, approximate
// position), the current record (epoch, position, meteorological and event records), and the
// ephemerides, ionosphere/UTC parameters and leap seconds found. It also carries the library and
// where texts for the operator and the scan's progress go. It outlives the reader that fills it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Ketrova3/Ketrova3Records.h"
#include "gnss/COrbit.h"
#include "gnss/Geodesy.h"
#include "rinex/ObsEpochRecord.h"
#include "rinex/ObsInputCodes.h"

struct IReceiverDecode;

class ObsInputState {
 public:
  ObsInputState();
  ~ObsInputState();
  ObsInputState(const ObsInputState&) = delete;
  ObsInputState& operator=(const ObsInputState&) = delete;

  // The marker name from the file name by method 0 (first 4 characters), 1 (all), 2 (all but the
  // last 4 when longer than 4); copying stops at the first character that is not a letter, digit
  // or one of "-_+.".
  static std::string markerNameFromFileName(const std::string& path, int method);
  // `s` without leading and trailing white space (header fields of banners and RINEX files).
  static std::string trim(const std::string& s);

  // Everything found or read back to its start; the library, the sink and the progress stay.
  void clear();
  void message(const std::string& text) const;
  bool hasApproxPosition() const { return approx.B != 0.0 || approx.L != 0.0 || approx.H != 0.0; }
  // The end of a scan: start, end and mean interval from the first and last epoch.
  void setEpochSpan(double firstT, int firstEpochWeek, double lastT, int lastEpochWeek);
  // GPS - UTC from the leap-second table at this time, unless given by the data.
  void settleLeapSeconds(int week, double sow);

  IReceiverDecode* decode = nullptr;
  void (*sink)(void*, const std::string&) = nullptr;
  void* sinkContext = nullptr;
  void (*scanProgress)(void*, double) = nullptr;
  void* scanProgressContext = nullptr;

  std::string path;
  int kind = ObsInputCodes::KindRaw;
  int typeCode = 0;
  std::string markerName;
  double antennaHeight = 0.0;
  std::string receiverNumber, receiverType, receiverVersion;
  int startDate = -1;  // days since 1980-01-06, -1 unknown
  double startSecond = 0.0, endSecond = 0.0, meanInterval = 0.0;
  int epochCount = 0, meteoA = 0, meteoB = 0, eventCount = 0;
  int firstWeek = 0;
  int maxSat = 0;
  gnss::Geodetic approx{};
  gnss::Vector3 alternative{};
  bool bdsI[3] = {}, bdsQ[3] = {};
  // The selection-word signal bits the scan saw with a value (ObservedSignals); only readers that
  // look at every epoch while scanning know them.
  std::uint32_t observedSignals = 0;
  bool observedSignalsKnown = false;
  bool sbasSeen = false;  // SBAS satellites (written with GPS L1)
  std::unique_ptr<tagOBSFILE> obsFile;  // descriptive record shared with the library's reader

  ObsEpochRecord current;
  ObsInputCodes::PositionRecord position;
  gnss::Geodetic occupation{};
  bool occupationOpen = false;
  ObsInputCodes::MeteoRecord meteo;
  ObsInputCodes::EventRecord event;

  std::vector<tag_ServerEphemeris> gpsEph, bdsEph;
  std::vector<tag_VormGloEphemeris> gloEph;
  std::vector<std::pair<tag_GalileoEphemeris, int>> galEph;
  // Ionosphere and UTC parameters (the receiver's first IONUTC log, or a RINEX navigation header) and
  // GPS - UTC: from that log or header when given, else from the leap-second table at the first epoch.
  COrbit::IonoUtcSet gpsIonoUtc;
  int leapSeconds = 0;
  bool leapReceived = false;
};
