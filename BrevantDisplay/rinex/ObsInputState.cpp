#include "rinex/ObsInputState.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iterator>

#include "gnss/LeapSeconds.h"
#include "gnss/LittleEndian.h"
#include "gnss/RinexNumber.h"

namespace le = gnss::le;

namespace {

std::string label(const std::string& line) { return line.size() > 60 ? line.substr(60) : std::string(); }

}  // namespace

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

void ObsInputState::noteIonUtcLog(const std::uint8_t* b, std::size_t length, int headerWeek, double headerSeconds) {
  // The first complete log counts, as the navigation header holds one set.
  if (gpsIonoUtc.valid || length < 104) return;
  COrbit::IonoUtcSet s;
  for (int i = 0; i < 4; ++i) {
    s.alpha[i] = le::f64(b + 8 * i);
    s.beta[i] = le::f64(b + 32 + 8 * i);
  }
  s.w = le::u32(b + 64);
  s.t = le::u32(b + 68);
  s.a0 = le::f64(b + 72);
  s.a1 = le::f64(b + 80);
  s.valid = true;
  for (double v : {s.alpha[0], s.alpha[1], s.alpha[2], s.alpha[3], s.beta[0], s.beta[1], s.beta[2], s.beta[3], s.a0, s.a1})
    if (!std::isfinite(v)) return;
  gpsIonoUtc = s;
  gnss::UtcLeapParameters p;
  p.weekLsf = static_cast<int>(le::u32(b + 88) & 0xFFFF);
  p.dayNumber = static_cast<int>(le::u32(b + 92) & 0xFF);
  p.deltaTls = le::i32(b + 96);
  p.deltaTlsf = le::i32(b + 100);
  if (const auto leap = gnss::leapSecondsFromUtcMessage(p, {headerWeek, headerSeconds})) {
    leapSeconds = *leap;
    leapReceived = true;
  }
}

void ObsInputState::noteNavigationHeaderLine(const std::string& line) {
  // A column of a line that may be shorter than the format wants (empty past its end).
  auto column = [](const std::string& l, std::size_t from, std::size_t width) {
    return from < l.size() ? l.substr(from, width) : std::string();
  };
  // GPS ionosphere and UTC values of a RINEX 2 or 3 navigation header.
  const std::string l = label(line);
  auto numbers = [&](std::size_t from, std::size_t width, int n, double* out) {
    const std::string text = gnss::navExponentsToE(line);
    for (int i = 0; i < n; ++i) {
      if (from + (i + 1) * width > text.size()) return false;
      char* end = nullptr;
      const std::string field = text.substr(from + i * width, width);
      out[i] = std::strtod(field.c_str(), &end);
      if (end == field.c_str()) return false;
    }
    return true;
  };
  // Version 2 labels its lines ("ION ALPHA"), version 3 names the set in the line ("GPSA ").
  const bool alpha = l.rfind("ION ALPHA", 0) == 0 || (l.rfind("IONOSPHERIC CORR", 0) == 0 && line.rfind("GPSA", 0) == 0);
  const bool beta = l.rfind("ION BETA", 0) == 0 || (l.rfind("IONOSPHERIC CORR", 0) == 0 && line.rfind("GPSB", 0) == 0);
  const std::size_t from = line.rfind("GPS", 0) == 0 ? 5 : 2;
  if (alpha) {
    if (numbers(from, 12, 4, gpsIonoUtc.alpha)) gpsIonoUtc.valid = true;
  } else if (beta) {
    numbers(from, 12, 4, gpsIonoUtc.beta);
  } else if (l.rfind("DELTA-UTC", 0) == 0) {
    double a[2] = {};
    if (numbers(3, 19, 2, a)) {
      gpsIonoUtc.a0 = a[0];
      gpsIonoUtc.a1 = a[1];
      gpsIonoUtc.t = std::atof(column(line, 41, 9).c_str());
      gpsIonoUtc.w = std::atof(column(line, 50, 9).c_str());
    }
  } else if (l.rfind("TIME SYSTEM CORR", 0) == 0 && line.rfind("GPUT", 0) == 0) {
    double a[2] = {};
    if (numbers(5, 17, 1, a) && numbers(22, 16, 1, a + 1)) {
      gpsIonoUtc.a0 = a[0];
      gpsIonoUtc.a1 = a[1];
      gpsIonoUtc.t = std::atof(column(line, 38, 7).c_str());
      gpsIonoUtc.w = std::atof(column(line, 45, 5).c_str());
    }
  } else if (l.rfind("LEAP SECONDS", 0) == 0) {
    const int leap = std::atoi(column(line, 0, 6).c_str());
    if (leap > 0 && leap < 64) {
      leapSeconds = leap;
      leapReceived = true;
    }
  }
}

void ObsInputState::settleLeapSeconds(int week, double sow) {
  if (!leapReceived) leapSeconds = gnss::leapSecondsAtGps({week, sow});
}
