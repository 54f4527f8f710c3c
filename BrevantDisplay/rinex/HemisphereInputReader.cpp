#include "rinex/HemisphereInputReader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Ketrova3/IReceiverDecode.h"
#include "gnss/ApproxPosition.h"
#include "gnss/GpsTime.h"
#include "rinex/HemisphereFrames.h"
#include "rinex/ObsInputState.h"
#include "rinex/ObservedSignals.h"
#include "rinex/RawInputReader.h"

HemisphereInputReader::HemisphereInputReader(ObsInputState& state)
    : m_s(state), m_out(std::make_unique<tag_ServerEpoch>()) {}

HemisphereInputReader::~HemisphereInputReader() { close(); }

int HemisphereInputReader::ephemerisWeek(int libraryWeek, int observationWeek) {
  return gnss::resolveWeek(libraryWeek, 1024, observationWeek);
}

std::function<bool(std::span<const std::uint8_t>)> HemisphereInputReader::check(IReceiverDecode* decode) {
  return [decode](std::span<const std::uint8_t> frame) {
    std::int32_t intact = 0;
    if (decode) decode->CheckSumForHemisphere(frame.data(), static_cast<std::uint16_t>(frame.size()), &intact);
    return intact == 1;
  };
}

bool HemisphereInputReader::recognises(const std::string& path, IReceiverDecode* decode) {
  if (!decode) return false;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  std::vector<std::uint8_t> head(HemisphereFrames::kRecogniseBytes);
  head.resize(std::fread(head.data(), 1, head.size(), f));
  std::fclose(f);
  return HemisphereFrames::recognise(head, check(decode));
}

bool HemisphereInputReader::open() {
  close();
  if (!m_file.open(m_s.path)) return false;
  // No banner: frames may start at the first byte.
  m_frames = std::make_unique<HemisphereFrames>(m_file.get(), check(m_s.decode));
  m_s.current.clear();
  m_s.occupationOpen = false;
  return true;
}

void HemisphereInputReader::close() {
  m_frames.reset();
  m_file.close();
}

double HemisphereInputReader::readFraction() const {
  return m_frames ? m_file.fraction(m_frames->consumed()) : 0.0;
}

int HemisphereInputReader::scan(int markerNameMethod) {
  // The banner's description, as for any raw file, then the recording's own.
  if (const int described = RawInputReader::describeFromBanner(m_s, markerNameMethod); described != kScanOk)
    return described;
  m_s.typeCode = kHemisphereTypeCode;
  m_s.receiverNumber.clear();
  m_s.receiverType = "Hemisphere";
  m_s.receiverVersion.clear();
  if (!open()) return kScanCannotOpen;
  m_s.observedSignalsKnown = true;
  SPP::ApproxPosition spp;
  double firstT = -1.0, lastT = 0.0;
  int firstWeek = 0, lastWeek = 0;
  unsigned frames = 0;
  HemisphereFrames::Frame frame;
  while (m_frames->next(frame)) {
    if (m_s.scanProgress && (++frames & 255) == 0) m_s.scanProgress(m_s.scanProgressContext, readFraction());
    if (decodeFrame(frame, true) != kRecordEpoch) continue;
    ++m_s.epochCount;
    for (const ObsSatellite& s : m_s.current.sats) {
      m_s.maxSat = std::max<int>(m_s.maxSat, s.id);
      m_s.observedSignals |= ObservedSignals::of(s);
      if (s.id >= 107 && s.id <= 139) m_s.sbasSeen = true;
    }
    if (spp.epochCount() < SPP::kMaxEpochs) {
      SPP::ObservationEpoch epoch;
      epoch.time = {m_s.current.week, m_s.current.t};
      for (const ObsSatellite& s : m_s.current.sats)
        if (s.id <= 32)  // GPS: the ephemerides found are GPS ones
          epoch.satellites.push_back({s.id, s.sig[kSigL1].code, s.sig[kSigL1].phase, s.sig[kSigL1].doppler, 0.0});
      spp.addEpoch(epoch);
    }
    if (firstT < 0.0) {
      firstT = m_s.current.t;
      firstWeek = m_s.current.week;
    }
    lastT = m_s.current.t;
    lastWeek = m_s.current.week;
  }
  close();
  // The ephemerides' weeks by the observations, then each ephemeris once.
  std::vector<tag_ServerEphemeris> found;
  for (tag_ServerEphemeris e : m_s.gpsEph) {
    e.week = static_cast<std::uint16_t>(ephemerisWeek(e.week, firstWeek));
    if (std::none_of(found.begin(), found.end(), [&](const tag_ServerEphemeris& x) {
          return x.ID == e.ID && x.toe == e.toe && x.iode == e.iode && x.week == e.week;
        })) {
      found.push_back(e);
      spp.addEphemeris(gnss::keplerFromServerEphemeris(e));
    }
  }
  m_s.gpsEph = std::move(found);
  gnss::Vector3 p;
  if (spp.averagedPosition(p) == 1) m_s.alternative = p;
  m_s.setEpochSpan(firstT, firstWeek, lastT, lastWeek);
  return kScanOk;
}

int HemisphereInputReader::next(double& t) {
  HemisphereFrames::Frame frame;
  while (m_frames && m_frames->next(frame)) {
    const int code = decodeFrame(frame, false);
    if (code < 0) continue;
    t = m_s.current.t;
    return code;
  }
  return kRecordEnd;
}

int HemisphereInputReader::decodeFrame(std::span<const std::uint8_t> frame, bool scanning) {
  const std::uint16_t block = HemisphereFrames::blockId(frame);
  if (block != 95 && block != 96) return -1;
  if (block == 95 && !scanning) return -1;
  std::uint16_t size = 0;
  std::int32_t result = 0;
  m_s.decode->DecodeHemisphereData(frame.data(), static_cast<std::uint16_t>(frame.size()),
                                     reinterpret_cast<std::uint8_t*>(m_out.get()), &size, &result);
  if (result != 1) return -1;
  if (block == 95) {
    if (size != sizeof(tag_ServerEphemeris)) return -1;
    tag_ServerEphemeris e;
    std::memcpy(&e, m_out.get(), sizeof e);
    if (e.ID != 0) m_s.gpsEph.push_back(e);  // weeks resolved and repeats dropped at the scan's end
    return -1;
  }
  const tag_ServerEpoch& r = *m_out;
  // Week 0: the receiver does not know the time yet. Such an epoch is never written, and would
  // place neither the recording in time nor its ephemerides.
  if (size != sizeof(tag_ServerEpoch) || r.m_wWeek == 0) return -1;
  m_s.current.clear();
  m_s.current.t = r.m_t;
  m_s.current.week = static_cast<std::uint16_t>(r.m_wWeek);
  const int n = std::clamp<int>(r.m_wSat, 0, KETROVA_MAX_SAT);
  for (int i = 0; i < n; ++i) {
    // The receiver may track one satellite on two channels: the first channel's values are kept,
    // a satellite listed twice in an epoch is no valid RINEX.
    const std::uint8_t id = r.m_pbID[i];
    if (id == 0 || std::any_of(m_s.current.sats.begin(), m_s.current.sats.end(), [&](const ObsSatellite& s) { return s.id == id; }))
      continue;
    ObsSatellite s;
    s.id = id;
    s.sig[kSigL1] = {r.m_pdR1[i], r.m_pdL1[i], r.pdDoppler1[i], r.m_pwLock1[i], r.m_pbSN1[i], r.m_pbSlip1[i]};
    m_s.current.sats.push_back(s);
  }
  // A time outside the week (NaN included) is damage the checksum let through: the epoch is passed
  // over while scanning and reading alike, so that both count the same epochs.
  if (!(m_s.current.t >= 0.0 && m_s.current.t <= 604800.0)) return -1;
  return kRecordEpoch;
}
