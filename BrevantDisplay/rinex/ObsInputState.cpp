#include "rinex/ObsInputState.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iterator>

#include "gnss/LeapSeconds.h"

ObsInputState::ObsInputState() : obsFile(std::make_unique<tagOBSFILE>()) {}

ObsInputState::~ObsInputState() = default;

std::string ObsInputState::markerNameFromFileName(const std::string& path, int method) {
  std::string stem = std::filesystem::path(path).stem().string();
  if (method == 0)
    stem = stem.substr(0, 4);
  else if (method == 2 && stem.size() > 4)
    stem = stem.substr(0, stem.size() - 4);
  std::string out;
  for (char c : stem) {
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '+' || c == '.')) break;
    out += c;
  }
  return out;
}

std::string ObsInputState::trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

void ObsInputState::clear() {
  path.clear();
  kind = ObsInputCodes::KindRaw;
  typeCode = 0;
  markerName.clear();
  antennaHeight = 0.0;
  receiverNumber.clear();
  receiverType.clear();
  receiverVersion.clear();
  startDate = -1;
  startSecond = endSecond = meanInterval = 0.0;
  epochCount = meteoA = meteoB = eventCount = 0;
  firstWeek = 0;
  maxSat = 0;
  approx = {};
  alternative = {};
  std::fill(std::begin(bdsI), std::end(bdsI), false);
  std::fill(std::begin(bdsQ), std::end(bdsQ), false);
  observedSignals = 0;
  observedSignalsKnown = false;
  sbasSeen = false;
  *obsFile = tagOBSFILE{};
  current.clear();
  position = {};
  occupation = {};
  occupationOpen = false;
  meteo = {};
  event = {};
  gpsEph.clear();
  bdsEph.clear();
  gloEph.clear();
  galEph.clear();
  gpsIonoUtc = {};
  leapSeconds = 0;
  leapReceived = false;
}

void ObsInputState::message(const std::string& text) const {
  if (sink) sink(sinkContext, text);
}

void ObsInputState::setEpochSpan(double firstT, int firstEpochWeek, double lastT, int lastEpochWeek) {
  if (epochCount > 0) {
    startSecond = firstT;
    endSecond = lastT;
    firstWeek = firstEpochWeek;
    const double span = (lastEpochWeek - firstEpochWeek) * 604800.0 + (lastT - firstT);
    meanInterval = epochCount > 1 ? span / (epochCount - 1) : 0.0;
    if (startDate < 0) startDate = firstEpochWeek * 7 + static_cast<int>(firstT / 86400.0);
  }
  obsFile->lStartTime = static_cast<decltype(obsFile->lStartTime)>(startSecond);
  obsFile->lEndTime = static_cast<decltype(obsFile->lEndTime)>(endSecond);
  obsFile->fSampleSpan = static_cast<decltype(obsFile->fSampleSpan)>(meanInterval);
  obsFile->dAntHigh = antennaHeight;
}

void ObsInputState::settleLeapSeconds(int week, double sow) {
  if (!leapReceived) leapSeconds = gnss::leapSecondsAtGps({week, sow});
}
