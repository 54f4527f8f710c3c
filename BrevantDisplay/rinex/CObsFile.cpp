/*
 * Holds the state shared with the per-kind reader. scan picks the reader for the given kind. After
 * that, openForReading, readNextRecord, acceptEpoch and decodeEpoch deliver one record at a time
 * through that state. collectEphemerides copies the scanned ephemerides into an orbit store. reset
 * closes the reader and clears the state so that another file can be scanned.
 */
#include "rinex/CObsFile.h"

#include <cmath>

#include "rinex/HeldEpochStore.h"
#include "rinex/HemisphereInputReader.h"
#include "rinex/ObsInputSelector.h"
#include "rinex/PseudorangeSmoother.h"
#include "rinex/RinexInputReader.h"

namespace {

// acceptEpoch sets code values outside 10 000 000 to 5 000 000 000, and phases above 1e9 in
// magnitude, to 0 instead of rejecting the whole epoch.
constexpr double kMinCode = 10000000.0;
constexpr double kMaxCode = 5000000000.0;
constexpr double kMaxPhase = 1e9;

}  // namespace

CObsFile::CObsFile() = default;

CObsFile::~CObsFile() { close(); }

int CObsFile::detectKind(const std::string& path) { return ObsInputSelector::kindOf(path); }

std::string CObsFile::markerNameFromFileName(const std::string& path, int method) {
  return ObsInputState::markerNameFromFileName(path, method);
}

int CObsFile::hemisphereEphemerisWeek(int libraryWeek, int observationWeek) {
  return HemisphereInputReader::ephemerisWeek(libraryWeek, observationWeek);
}

void CObsFile::reset() {
  close();
  m_reader.reset();
  m_s.clear();
}

int CObsFile::scan(const std::string& path, int kind, int markerNameMethod) {
  m_s.path = path;
  m_s.kind = kind;
  // The path and kind must be in the state before select, because the reader is chosen from them.
  m_reader = ObsInputSelector::select(m_s);
  return m_reader->scan(markerNameMethod);
}

bool CObsFile::findPositionThroughLibrary() { return RinexInputReader::findPositionThroughLibrary(m_s); }

bool CObsFile::collectEphemerides(COrbit& store) {
  // Without a reader no navigation is collected, but any ephemerides already in the state are
  // still copied.
  if (m_reader) m_reader->collectNavigation();
  int added = 0;
  for (const auto& e : m_s.gpsEph) added += store.insertGps(e) ? 1 : 0;
  for (const auto& e : m_s.bdsEph) added += store.appendBeidou(e) ? 1 : 0;
  for (auto g : m_s.gloEph) {
    // A GLONASS reference time was put into UTC with the leap seconds known to the library; the
    // receiver's own UTC log has the last word.
    if (m_s.leapReceived && g.uSlipSecond != 0 && g.uSlipSecond != m_s.leapSeconds) {
      // Worked: a record with uSlipSecond 17, when the receiver logged 18, gets dRefTime += 17 −
      // 18 = −1 and uSlipSecond 18. A uSlipSecond of 0 is left as it is.
      g.dRefTime += static_cast<int>(g.uSlipSecond) - m_s.leapSeconds;
      g.uSlipSecond = static_cast<std::uint16_t>(m_s.leapSeconds);
    }
    added += store.appendGlonass(g) ? 1 : 0;
  }
  store.setLeapSeconds(m_s.leapSeconds);
  if (m_s.gpsIonoUtc.valid) store.setGpsIonoUtc(m_s.gpsIonoUtc);
  // Only the first BeiDou ephemeris whose ionosphere set is valid supplies the store's BeiDou
  // ionosphere.
  for (const auto& e : m_s.bdsEph) {
    if (!e.bIonoValid) continue;
    COrbit::IonoUtcSet s;
    for (int i = 0; i < 4; ++i) {
      s.alpha[i] = e.alpha[i];
      s.beta[i] = e.beita[i];
    }
    s.valid = true;
    store.setBeidouIono(s);
    break;
  }
  for (const auto& e : m_s.galEph) added += store.appendGalileo(e.first, e.second) ? 1 : 0;
  return added > 0;
}

// --- Reading -----------------------------------------------------------------------------------

int CObsFile::readNextRecord(double& t) {
  t = 0.0;
  return m_reader ? m_reader->next(t) : kRecordEnd;
}

bool CObsFile::acceptEpoch(double t) {
  // No second of the week (NaN from a damaged epoch line): nothing to round.
  if (!(t >= 0.0 && t <= 604800.0)) return false;
  // Worked: t = 345600.0004 rounds to 345600.000. It is 4e-4 s away from that value, so the epoch
  // is skipped. Only times within 5 µs of a whole millisecond pass.
  const double rounded = static_cast<int>(t * 1000 + 0.1) / 1000.0;
  if (std::fabs(t - rounded) > 5e-6) return false;
  auto cleanCode = [](double& v) {
    if (v < kMinCode || v > kMaxCode) v = 0.0;
  };
  auto cleanPhase = [](double& v) {
    if (std::fabs(v) > kMaxPhase) v = 0.0;
  };
  for (ObsSatellite& s : m_s.current.sats) {
    cleanCode(s.sig[kSigL1].code);
    cleanCode(s.sig[kSigP1].code);
    cleanCode(s.sig[kSigL2].code);
    cleanCode(s.sig[kSigL5].code);
    cleanPhase(s.sig[kSigL1].phase);
    cleanPhase(s.sig[kSigL2].phase);
    cleanPhase(s.sig[kSigL5].phase);
  }
  return true;
}

void CObsFile::decodeEpoch(ObsEpochRecord& out) const {
  out.t = m_s.current.t;
  out.week = m_s.current.week;
  out.sats.clear();
  for (const ObsSatellite& s : m_s.current.sats) {
    // Satellite ids of 0 or 200 and above are left out, as are satellites whose signals are all
    // empty.
    if (s.id == 0 || s.id >= 200) continue;
    bool any = false;
    for (const ObsSignal& g : s.sig) any = any || !g.empty();
    if (any) out.sats.push_back(s);
  }
  // An epoch with 60 or more satellites cannot be passed to the writer and counts as empty.
  if (out.sats.size() >= static_cast<std::size_t>(KETROVA_MAX_SAT)) out.sats.clear();
}

// --- Smoothing ---------------------------------------------------------------------------------

void CObsFile::smooth(HeldEpochStore& epochs, int n, const std::string& logPath) {
  PseudorangeSmoother smoother(epochs, n);
  ObsEpochRecord e;
  for (std::size_t i = 0; i < epochs.size(); ++i) {
    epochs.get(i, e);
    smoother.addEpoch(e);
  }
  smoother.finish(logPath);
}
