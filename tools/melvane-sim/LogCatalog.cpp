#include "LogCatalog.h"

#include <algorithm>
#include <cctype>

#include "logs/BestPosLog.h"
#include "logs/BestVelLog.h"
#include "logs/GpggaLog.h"
#include "logs/GpgsaLog.h"
#include "logs/GpgsvLog.h"
#include "logs/GphdtLog.h"
#include "logs/GpnavLog.h"
#include "logs/GprmcLog.h"
#include "logs/GptraLog.h"
#include "logs/GpvtgLog.h"
#include "logs/GpybmLog.h"
#include "logs/GpzdaLog.h"
#include "logs/Bd2RawEphemLog.h"
#include "logs/GalEphemerisLog.h"
#include "logs/GloEphemerisLog.h"
#include "logs/GloRawEphemLog.h"
#include "logs/IonUtcLog.h"
#include "logs/RangeLog.h"
#include "logs/RawEphemLog.h"
#include "logs/HeadingLog.h"
#include "logs/SatMsgLog.h"
#include "logs/SourceListLog.h"
#include "logs/TimeLog.h"
#include "logs/VersionLog.h"

namespace {
template <typename T, typename... Args>
std::function<std::unique_ptr<LogProducer>()> make(Args... args) {
  return [=]() { return std::unique_ptr<LogProducer>(new T(args...)); };
}
}  // namespace

LogCatalog::LogCatalog() {
  m_entries = {
      {"BESTPOSB", {"BESTPOS"}, make<BestPosLog>()},
      {"BESTVELB", {"BESTVEL"}, make<BestVelLog>()},
      {"TIMEB", {"TIME"}, make<TimeLog>()},
      {"VERSIONB", {"VERSION"}, make<VersionLog>()},
      {"SATMSGB", {"SATMSG"}, make<SatMsgLog>(false)},
      {"SATMSG2B", {"SATMSG2"}, make<SatMsgLog>(true)},
      {"HEADINGA", {"HEADING"}, make<HeadingLog>()},
      {"GPGGA", {}, make<GpggaLog>()},
      {"GPNAV", {}, make<GpnavLog>()},
      {"GPTRA", {}, make<GptraLog>()},
      {"GPYBM", {}, make<GpybmLog>()},
      {"SOURCELIST", {"SOURCELISTB"}, make<SourceListLog>()},
      {"GPZDA", {}, make<GpzdaLog>()},
      {"GPRMC", {}, make<GprmcLog>()},
      {"GPVTG", {}, make<GpvtgLog>()},
      {"GPGSA", {}, make<GpgsaLog>()},
      {"GPGSV", {}, make<GpgsvLog>()},
      {"GPHDT", {}, make<GphdtLog>()},
      {"RANGEB", {"RANGE"}, make<RangeLog>(false)},
      {"RANGECMPB", {"RANGECMP"}, make<RangeLog>(true)},
      {"RANGECMPSLAVEB", {"RANGECMPSLAVE"}, make<RangeLog>(true, RangeLog::Secondary)},
      {"RAWEPHEMB", {"RAWEPHEM"}, make<RawEphemLog>()},
      {"IONUTCB", {"IONUTC"}, make<IonUtcLog>()},
      {"GLOEPHEMERIS", {"GLOEPHEMERISB"}, make<GloEphemerisLog>()},
      {"GLORAWEPHEMB", {"GLORAWEPHEM"}, make<GloRawEphemLog>()},
      {"GALEPHEMERIS", {"GALEPHEMERISB"}, make<GalEphemerisLog>()},
      // The Galileo ephemeris the program decodes is the decoded one (1122): raw requests get it too.
      {"GALRAWEPHEMB", {"GALRAWEPHEM"}, make<GalEphemerisLog>()},
      {"BD2RAWEPHEMB", {"BD2RAWEPHEM"}, make<Bd2RawEphemLog>()},
  };
}

const LogCatalog::Entry* LogCatalog::find(const std::string& name) const {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  for (const Entry& e : m_entries) {
    if (e.name == upper) return &e;
    if (std::find(e.aliases.begin(), e.aliases.end(), upper) != e.aliases.end()) return &e;
  }
  return nullptr;
}
