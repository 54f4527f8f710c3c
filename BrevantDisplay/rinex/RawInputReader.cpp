#include "rinex/RawInputReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "Ketrova3/IReceiverDecode.h"
#include "rinex/ObservedSignals.h"
#include "gnss/BinaryFrameFile.h"
#include "gnss/GpsTime.h"
#include "gnss/LeapSeconds.h"
#include "gnss/LittleEndian.h"
#include "rinex/ObsInputState.h"
#include "gnss/ApproxPosition.h"

namespace le = gnss::le;

namespace {

constexpr std::size_t kBufferSize = 1 << 20;

// Bytes of a raw file's banner passed over before the frame search (the banner is 160 bytes, its
// end NUL padding).
constexpr std::size_t kBannerSkip = 150;

bool timeStatusFine(std::uint8_t s) { return s == 160 || s == 170 || s == 180; }

}  // namespace

RawInputReader::RawInputReader(ObsInputState& state) : m_s(state), m_vorm(std::make_unique<tag_VormEpoch>()) {}

RawInputReader::~RawInputReader() { close(); }

int RawInputReader::describeFromBanner(ObsInputState& state, int markerNameMethod) {
  state.typeCode = ObsInputCodes::kRawTypeCode;
  state.obsFile->iObsType = 1;
  std::FILE* f = std::fopen(state.path.c_str(), "rb");
  if (!f) return ObsInputCodes::kScanCannotOpen;
  char head[201] = {};
  const std::size_t n = std::fread(head, 1, 200, f);
  std::fclose(f);
  const std::string banner(head, n);
  state.receiverType = "BrevantX";
  state.receiverVersion = "Q15Pro ";
  state.markerName = ObsInputState::markerNameFromFileName(state.path, markerNameMethod);
  if (banner.substr(0, 150).find("BREVANT COLLECTED DATA FILE") != std::string::npos) {
    auto field = [&](const char* key) -> std::string {
      const std::size_t p = banner.find(key);
      if (p == std::string::npos) return {};
      std::size_t e = p + std::strlen(key);
      std::size_t end = e;
      while (end < banner.size() && banner[end] != '\r' && banner[end] != '\n' && banner[end] != '\0') ++end;
      return banner.substr(e, end - e);
    };
    std::string id = ObsInputState::trim(field("ReceiverID:"));
    std::string serial;
    for (char c : id) {
      if (!std::isalnum(static_cast<unsigned char>(c)) || serial.size() >= 20) break;
      serial += c;
    }
    state.receiverNumber = serial;
    int y = 0, mo = 0, d = 0;
    if (std::sscanf(field("Date:").c_str(), "%d/%d/%d", &y, &mo, &d) == 3 && gnss::isValidDate(y, mo, d))
      state.startDate = static_cast<int>(gnss::daysSinceGpsEpoch(y, mo, d));
    double ah = 0.0;
    if (std::sscanf(field("AntHigh:").c_str(), "%lf", &ah) == 1) state.antennaHeight = ah;
    const std::string marker = ObsInputState::trim(field("MarkerName:"));
    std::string word;
    for (char c : marker) {
      if (std::isspace(static_cast<unsigned char>(c))) break;
      word += c;
    }
    if (!word.empty()) state.markerName = word.substr(0, 60);
  }
  return ObsInputCodes::kScanOk;
}

int RawInputReader::scan(int markerNameMethod) {
  if (const int described = describeFromBanner(m_s, markerNameMethod); described != kScanOk) return described;

  // First pass: counts, position, ephemerides, epoch times.
  if (!open()) return kScanCannotOpen;
  m_s.observedSignalsKnown = true;
  FrameView frame;
  SPP::ApproxPosition spp;
  gnss::Geodetic sum{};
  int positions = 0;
  double firstT = -1.0, lastT = 0.0;
  int firstWeekOfEpochs = 0, lastWeekOfEpochs = 0;
  unsigned frames = 0;
  while (nextFrame(frame)) {
    if (m_s.scanProgress && (++frames & 255) == 0) m_s.scanProgress(m_s.scanProgressContext, readFraction());
    const std::uint16_t id = le::u16(frame.data() + 4);
    const std::size_t h = frame[3];
    const std::uint8_t* b = frame.data() + h;
    const std::size_t bodyLength = frame.size() - h - 4;
    const std::uint16_t headerWeek = le::u16(frame.data() + 14);
    try {
      if (id == 43 || id == 140) {
        if (!decodeRange(frame)) continue;
        ++m_s.epochCount;
        for (int k = 0; k < KETROVA_MAX_SAT; ++k) m_s.maxSat = std::max<int>(m_s.maxSat, m_vorm->pbID[k]);
        noteObservedSignals();
        const double t = m_vorm->t;
        if (firstT < 0.0) {
          firstT = t;
          firstWeekOfEpochs = m_vorm->wWeek;
        }
        lastT = t;
        lastWeekOfEpochs = m_vorm->wWeek;
        // The estimator takes no more epochs once it holds its maximum: offering it every later
        // frame would only decode each one again to be refused.
        if (id == 140 && spp.epochCount() < std::min<std::size_t>(60, SPP::kMaxEpochs))
          spp.addRangeMessage(frame.data(), frame.size());
        // BDS signals in a locked state: the receiver's BDS signals are I-component signals.
        const std::size_t recordSize = id == 140 ? 24 : 44;
        const std::size_t statusOffset = id == 140 ? 0 : 40;
        const std::int32_t count = bodyLength >= 4 ? le::i32(b) : 0;
        for (std::int32_t k = 0; k < count && 4 + (k + 1) * recordSize <= bodyLength; ++k) {
          const std::uint32_t st = le::u32(b + 4 + k * recordSize + statusOffset);
          const std::uint32_t state = st & 0x1F;
          const std::uint32_t system = (st >> 16) & 7;
          const std::uint32_t type = (st >> 21) & 0x1F;
          if (system != 4 || (state != 4 && state != 11)) continue;
          const int band = (type == 0 || type == 4) ? 0 : (type == 1 || type == 5) ? 1 : 2;
          m_s.bdsI[band] = true;
        }
      } else if (id == 8) {
        noteIonUtcLog(b, bodyLength, headerWeek, le::u32(frame.data() + 16) / 1000.0);
      } else if (id == 106) {
        ++m_s.meteoB;
      } else if (id == 108) {
        ++m_s.meteoA;
      } else if (id == 231 || id == 616) {
        ++m_s.eventCount;
      } else if ((id == 42 && bodyLength >= 36) || (id == 172 && bodyLength >= 24)) {
        const std::size_t o = id == 42 ? 8 : 0;
        double hgt = le::f64(b + o + 16);
        if (id == 42) hgt += le::f32(b + o + 24);
        const gnss::Geodetic g{gnss::degreesToRadians(le::f64(b + o)), gnss::degreesToRadians(le::f64(b + o + 8)), hgt};
        // A position the receiver could not compute (solution status not 0, or all zeros with a
        // height of minus the Earth's radius) would drag the mean thousands of kilometres away.
        if ((id == 42 && le::u32(b) != 0) || (g.B == 0.0 && g.L == 0.0)) continue;
        ++positions;
        sum.B += (g.B - sum.B) / positions;
        sum.L += (g.L - sum.L) / positions;
        sum.H += (g.H - sum.H) / positions;
      } else if (id == 41 && m_s.decode) {
        spp.addEphemerisMessage(frame.data(), frame.size());
        auto e = std::make_unique<tag_ServerEphemeris>();
        e->uMsgID = 41;
        std::uint16_t r = 0;
        m_s.decode->DecodeNovatelGpsEphemeris(frame.data(), static_cast<std::uint16_t>(frame.size()), e.get(), &r);
        if (r == 1 && e->ID != 0 &&
            std::none_of(m_s.gpsEph.begin(), m_s.gpsEph.end(), [&](const tag_ServerEphemeris& x) {
              return x.ID == e->ID && x.toe == e->toe && x.iode == e->iode && x.week == e->week;
            }))
          m_s.gpsEph.push_back(*e);
      } else if ((id == 723 || id == 792) && m_s.decode) {
        tag_VormGloEphemeris g{};
        g.uMsgID = id;
        std::uint16_t r = 0;
        m_s.decode->DecodeNovatelGlonassEphemeris(frame.data(), static_cast<std::uint16_t>(frame.size()), &g, &r);
        // Message 723 fills the record although the library answers 0 for it.
        if ((r == 1 || (id == 723 && g.uSloto != 0)) && g.uSloto != 0 &&
            std::none_of(m_s.gloEph.begin(), m_s.gloEph.end(), [&](const tag_VormGloEphemeris& x) {
              return x.uSloto == g.uSloto && x.dRefTime == g.dRefTime && x.uRefWeek == g.uRefWeek;
            }))
          m_s.gloEph.push_back(g);
      } else if (id == 1122 && m_s.decode) {
        tag_GalileoEphemeris g{};
        std::uint16_t r = 0;
        m_s.decode->DecodeNovatelGalileoEphemeris(frame.data(), static_cast<std::uint16_t>(frame.size()), &g, &r);
        if (r == 1 && std::none_of(m_s.galEph.begin(), m_s.galEph.end(), [&](const auto& x) {
              return x.first.SatID == g.SatID && x.first.IODNav == g.IODNav && x.first.T0e == g.T0e;
            }))
          m_s.galEph.emplace_back(g, headerWeek);
      } else if (id == 412 && m_s.decode) {
        auto e = std::make_unique<tag_ServerEphemeris>();
        e->uMsgID = 412;
        std::uint16_t r = 0;
        m_s.decode->DecodeCompassEphemeris(frame.data(), static_cast<std::uint16_t>(frame.size()), e.get(), &r);
        if (r == 1 && e->ID != 0 &&
            std::none_of(m_s.bdsEph.begin(), m_s.bdsEph.end(), [&](const tag_ServerEphemeris& x) {
              return x.ID == e->ID && x.toe == e->toe && x.week == e->week;
            }))
          m_s.bdsEph.push_back(*e);
      }
    } catch (...) {
      // The library failed: the range decoder has said so itself, an ephemeris decoder is named here.
      if (const char* text = ephemerisErrorText(id)) m_s.message(text);
      close();
      return kScanCannotOpen;
    }
  }
  close();
  if (m_s.epochCount > 0) m_s.settleLeapSeconds(firstWeekOfEpochs, firstT);
  if (positions > 0) m_s.approx = sum;
  if (positions == 0 || !m_s.hasApproxPosition()) {
    gnss::Vector3 p;
    if (spp.averagedPosition(p) == 1) m_s.alternative = p;
  }
  m_s.setEpochSpan(firstT, firstWeekOfEpochs, lastT, lastWeekOfEpochs);
  return kScanOk;
}

void RawInputReader::noteObservedSignals() {
  const tag_VormEpoch& v = *m_vorm;
  using ObservedSignals::present;
  auto has = [](int k, const double* code, const double* phase, const double* doppler, const std::uint8_t* sn) {
    return present(code[k]) || present(phase[k]) || present(doppler[k]) || sn[k] != 0;
  };
  for (int k = 0; k < KETROVA_MAX_SAT; ++k) {
    const int id = v.pbID[k];
    if (id == 0 || id >= 200) continue;
    std::uint32_t& seen = m_s.observedSignals;
    if (has(k, v.pdR1, v.pdL1, v.pdDoppler1, v.pbSN1)) seen |= ObservedSignals::bit(id, kSigL1);
    if (has(k, v.pdP2, v.pdL2, v.pdDoppler2, v.pbSN2)) seen |= ObservedSignals::bit(id, kSigL2);
    if (has(k, v.pdP2C, v.pdL2C, v.pdDoppler2C, v.pbSN2C)) seen |= ObservedSignals::bit(id, kSigL2C);
    if (has(k, v.pdR5, v.pdL5, v.pdDoppler5, v.pbSN5)) seen |= ObservedSignals::bit(id, kSigL5);
    if (has(k, v.pdP6, v.pdL6, v.pdDoppler6, v.pbSN6)) seen |= ObservedSignals::bit(id, kSig6);
    if (has(k, v.pdP7, v.pdL7, v.pdDoppler7, v.pbSN7)) seen |= ObservedSignals::bit(id, kSig7);
  }
}

bool RawInputReader::open() {
  close();
  if (!m_file.open(m_s.path)) return false;
  std::FILE* file = m_file.get();
  // A banner is passed over (reading resumes inside its padding); a recording without one starts
  // with its first message, which must not be skipped.
  char head[kBannerSkip] = {};
  const std::size_t n = std::fread(head, 1, sizeof head, file);
  const bool banner = std::string_view(head, n).find("COLLECTED DATA FILE") != std::string_view::npos;
  m_frameStart = banner ? n : 0;
  std::fseek(file, static_cast<long>(m_frameStart), SEEK_SET);
  m_frames = std::make_unique<gnss::BinaryFrameFile>(file, kRawFrameLimits, kBufferSize);
  // Range logs are most of a raw file: the library checks their CRC as it decodes them.
  m_frames->deferCrc([](std::uint16_t id) { return id == 43 || id == 140; });
  m_s.current.clear();
  m_s.occupationOpen = false;
  return true;
}

void RawInputReader::close() {
  m_frames.reset();
  m_file.close();
}

double RawInputReader::readFraction() const {
  return m_frames ? m_file.fraction(m_frameStart + m_frames->consumed()) : 0.0;
}

int RawInputReader::next(double& t) {
  if (!m_file.get()) return kRecordEnd;
  FrameView frame;
  while (nextFrame(frame)) {
    int code = -1;
    try {
      code = handleRawFrame(frame, t, false);
    } catch (...) {
      return kRecordEnd;
    }
    if (code >= 0) return code;
  }
  return kRecordEnd;
}

// The next frame whose CRC is right; false at the end of the file (a bad frame, or one cut off by
// the end of the file, resumes the search one byte after its first sync byte).
bool RawInputReader::nextFrame(FrameView& frame) { return m_frames && m_frames->next(frame); }

bool RawInputReader::decodeRange(const FrameView& frame) {
  std::int16_t result = 0;
  if (m_s.decode) {
    // The library clears what a message fills except the signal 6/7 arrays (and fields this
    // scanner does not read): those are cleared here, not the whole 12 kB record per frame.
    tag_VormEpoch& v = *m_vorm;
    for (double* a : {v.pdP6, v.pdL6, v.pdDoppler6, v.pdP7, v.pdL7, v.pdDoppler7}) std::fill(a, a + KETROVA_MAX_SAT, 0.0);
    for (std::uint8_t* a : {v.pbSN6, v.pbSN7}) std::fill(a, a + KETROVA_MAX_SAT, std::uint8_t{0});
    for (std::uint32_t* a : {v.pdwSlip6, v.pdwSlip7}) std::fill(a, a + KETROVA_MAX_SAT, 0u);
    v.wMsgID = le::u16(frame.data() + 4);
    try {
      m_s.decode->DecodeNovatelRange(frame.data(), static_cast<std::uint16_t>(frame.size()), m_vorm.get(), &result);
    } catch (...) {
      m_s.message(kTextRangeError);
      throw;
    }
  }
  // Not accepted: a frame with a bad CRC was never a frame, and the search goes on inside it.
  if (result != 1 && m_frames) m_frames->giveBackIfBad();
  // A secondary antenna's ranges (bit 0 of the header's message type set) belong to another point:
  // the observation file holds the primary antenna's epochs only. Only bit 0 tells: real recordings
  // carry other bits in that byte (0x02 in every frame of a 2009 recording) for the primary antenna.
  const bool primaryAntenna = (frame[6] & 0x01) == 0;
  return result == 1 && timeStatusFine(frame[13]) && primaryAntenna;
}

// Handles one frame; answers the record code it stands for (or -1 for a frame that is passed over).
int RawInputReader::handleRawFrame(const FrameView& frame, double& t, bool scanning) {
  const std::uint16_t id = le::u16(frame.data() + 4);
  const std::size_t h = frame[3];
  const std::uint8_t* b = frame.data() + h;
  const std::size_t bodyLength = frame.size() - h - 4;
  auto f32 = [&](std::size_t o) { return o + 4 <= bodyLength ? static_cast<double>(le::f32(b + o)) : 0.0; };
  auto f64 = [&](std::size_t o) { return o + 8 <= bodyLength ? le::f64(b + o) : 0.0; };
  auto u32 = [&](std::size_t o) { return o + 4 <= bodyLength ? le::u32(b + o) : 0u; };
  auto u16 = [&](std::size_t o) { return o + 2 <= bodyLength ? le::u16(b + o) : std::uint16_t(0); };
  switch (id) {
    case 43:
    case 140: {
      if (!decodeRange(frame)) return -1;
      t = m_vorm->t;
      // A damaged time (NaN included) costs this epoch only, never the rest of the file.
      if (!(t >= 0.0 && t <= 604800.0)) return -1;
      if (!scanning) {
        m_s.current.clear();
        m_s.current.t = m_vorm->t;
        m_s.current.week = m_vorm->wWeek;
        const tag_VormEpoch& v = *m_vorm;
        const int n = std::clamp(v.n, 0, KETROVA_MAX_SAT);
        for (int i = 0; i < KETROVA_MAX_SAT && static_cast<int>(m_s.current.sats.size()) < n + 60; ++i) {
          if (v.pbID[i] == 0 || v.pbID[i] >= 200) continue;
          ObsSatellite s;
          s.id = v.pbID[i];
          s.sig[kSigL1] = {v.pdR1[i], v.pdL1[i], v.pdDoppler1[i], v.pdwSlip1[i], v.pbSN1[i], 0};
          s.sig[kSigL2] = {v.pdP2[i], v.pdL2[i], v.pdDoppler2[i], v.pdwSlip2[i], v.pbSN2[i], 0};
          s.sig[kSigL2C] = {v.pdP2C[i], v.pdL2C[i], v.pdDoppler2C[i], v.pdwSlip2C[i], v.pbSN2C[i], 0};
          s.sig[kSigL5] = {v.pdR5[i], v.pdL5[i], v.pdDoppler5[i], v.pdwSlip5[i], v.pbSN5[i], 0};
          s.sig[kSig6] = {v.pdP6[i], v.pdL6[i], v.pdDoppler6[i], v.pdwSlip6[i], v.pbSN6[i], 0};
          s.sig[kSig7] = {v.pdP7[i], v.pdL7[i], v.pdDoppler7[i], v.pdwSlip7[i], v.pbSN7[i], 0};
          m_s.current.sats.push_back(s);
        }
      }
      return kRecordEpoch;
    }
    case 153: {
      PositionRecord r;
      if (bodyLength >= 92) {
        std::memcpy(r.markerNumber, b + 4, 8);
        std::memcpy(r.markerName, b + 12, 32);
        r.antennaHeight = le::f32(b + 48);
        r.startWeek = le::u32(b + 68);
        r.endWeek = le::u32(b + 72);
        r.startMs = le::u32(b + 76);
        r.endMs = le::u32(b + 80);
        r.mode = le::u32(b + 88);
      }
      m_s.position = r;
      if (r.mode == 1) {
        m_s.occupationOpen = true;
        m_s.occupation = {};
      } else {
        m_s.occupationOpen = false;
      }
      return kRecordPosition;
    }
    case 231:
    case 616:
      m_s.event.week = u32(0);
      m_s.event.time = f64(4) - f64(12);
      return kRecordEvent;
    case 42:
    case 172: {
      if (!m_s.occupationOpen || scanning) return -1;
      const std::size_t o = id == 42 ? 8 : 0;
      gnss::Geodetic g{gnss::degreesToRadians(f64(o)), gnss::degreesToRadians(f64(o + 8)), f64(o + 16)};
      if ((id == 42 && u32(0) != 0) || (g.B == 0.0 && g.L == 0.0)) return -1;  // not a computed position
      if (m_s.occupation.B == 0.0 && m_s.occupation.L == 0.0 && m_s.occupation.H == 0.0) {
        m_s.occupation = g;
      } else {
        m_s.occupation.B = (m_s.occupation.B + g.B) / 2;
        m_s.occupation.L = (m_s.occupation.L + g.L) / 2;
        m_s.occupation.H = (m_s.occupation.H + g.H) / 2;
      }
      return -1;
    }
    case 106:
    case 108: {
      MeteoRecord m;
      m.date = u32(2);
      m.time = u32(6);
      m.station = u32(10);
      m.temperature = f32(14);
      if (id == 106) {
        m.humidity = u16(18);
        m.pressure = f32(20);
      } else {
        m.humidity = u16(34);
        m.pressure = f32(42);
      }
      m_s.meteo = m;
      return id == 106 ? kRecordMeteoB : kRecordMeteoA;
    }
    default:
      return -1;
  }
}

void RawInputReader::noteIonUtcLog(const std::uint8_t* b, std::size_t length, int headerWeek, double headerSeconds) {
  // The first complete log counts, as the navigation header holds one set.
  if (m_s.gpsIonoUtc.valid || length < 104) return;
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
  m_s.gpsIonoUtc = s;
  gnss::UtcLeapParameters p;
  p.weekLsf = static_cast<int>(le::u32(b + 88) & 0xFFFF);
  p.dayNumber = static_cast<int>(le::u32(b + 92) & 0xFF);
  p.deltaTls = le::i32(b + 96);
  p.deltaTlsf = le::i32(b + 100);
  if (const auto leap = gnss::leapSecondsFromUtcMessage(p, {headerWeek, headerSeconds})) {
    m_s.leapSeconds = *leap;
    m_s.leapReceived = true;
  }
}
