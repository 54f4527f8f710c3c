#include "rinex/CObsFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string_view>

#include "Ketrova3/IReceiverDecode.h"
#include "gnss/BinaryFrameFile.h"
#include "gnss/COrbit.h"
#include "gnss/Crc32.h"
#include "gnss/GpsTime.h"
#include "gnss/LeapSeconds.h"
#include "gnss/LittleEndian.h"
#include "gnss/RinexNumber.h"
#include "rinex/HeldEpochStore.h"
#include "rinex/HemisphereFrames.h"
#include "rinex/PseudorangeSmoother.h"

namespace le = gnss::le;

namespace {

constexpr std::size_t kBufferSize = 1 << 20;
constexpr double kMinCode = 10000000.0;
constexpr double kMaxCode = 5000000000.0;
constexpr double kMaxPhase = 1e9;

std::string lowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext;
}

bool timeStatusFine(std::uint8_t s) { return s == 160 || s == 170 || s == 180; }

double secondsOfWeekFromDate(int year, int month, int day, int hour, int minute, double second) {
  const std::int64_t days = gnss::daysSinceGpsEpoch(year, month, day);
  return static_cast<double>(((days % 7) + 7) % 7) * 86400.0 + hour * 3600.0 + minute * 60.0 + second;
}

std::string trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string label(const std::string& line) { return line.size() > 60 ? line.substr(60) : std::string(); }

// An epoch line of RINEX 2 by its fixed columns. Event records (flags 2-5) leave their date fields
// blank, so a free-format scan would stop the file there and lose every epoch after a splice.
bool parseEpochLine(const std::string& line, int& y, int& mo, int& d, int& h, int& mi, double& s, int& flag, int& n) {
  auto field = [&](std::size_t col, std::size_t width) { return col < line.size() ? line.substr(col, width) : std::string(); };
  const std::string flagText = field(26, 3), countText = field(29, 3);
  if (flagText.find_first_not_of(' ') == std::string::npos) return false;
  flag = std::atoi(flagText.c_str());
  n = countText.find_first_not_of(' ') == std::string::npos ? 0 : std::atoi(countText.c_str());
  if (flag >= 2 && flag <= 5) {
    y = mo = d = h = mi = 0;
    s = 0.0;
    return true;
  }
  return std::sscanf(line.c_str(), "%3d%3d%3d%3d%3d%11lf%3d%3d", &y, &mo, &d, &h, &mi, &s, &flag, &n) == 8;
}

bool isFile(const std::string& path) {
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(path), ec);
}

// The navigation data beside a RINEX observation file: the RINEX navigation file (the extension's last
// character becomes 'N', in the case of the observation name first), else the program's own raw file
// of the same name with the extension ".cnb" holding the receiver's ephemeris messages. Empty when
// there is neither.
std::string companionNavigation(const std::string& obsPath) {
  const std::string ext = std::filesystem::path(obsPath).extension().string();
  if (ext.size() < 2) return {};
  const bool lower = std::islower(static_cast<unsigned char>(obsPath.back())) != 0;
  std::string nav = obsPath;
  for (const char last : {lower ? 'n' : 'N', lower ? 'N' : 'n'}) {
    nav.back() = last;
    if (nav != obsPath && isFile(nav)) return nav;
  }
  const std::string stem = obsPath.substr(0, obsPath.size() - ext.size());
  for (const char* rawExt : {".cnb", ".CNB"})
    if (isFile(stem + rawExt)) return stem + rawExt;
  return {};
}

}  // namespace

CObsFile::CObsFile()
    : m_obsFile(new tagOBSFILE()), m_vorm(new tag_VormEpoch()), m_hemisphereOut(std::make_unique<tag_ServerEpoch>()) {}

CObsFile::~CObsFile() {
  close();
  delete m_obsFile;
  delete m_vorm;
}

void CObsFile::message(const std::string& text) const {
  if (m_sink) m_sink(m_sinkContext, text);
}

const char* CObsFile::ephemerisErrorText(int id) {
  switch (id) {
    case 41: return kTextGpsEphemerisError;
    case 723:
    case 792: return kTextGlonassEphemerisError;
    case 1122: return kTextGalileoEphemerisError;
    case 412: return kTextBeidouEphemerisError;
    default: return nullptr;
  }
}

int CObsFile::detectKind(const std::string& path) {
  const std::string ext = lowerExtension(path);
  if (ext == ".cnb") return KindRaw;
  if (ext.size() >= 4 && ext[3] == 'o') return KindRinex;
  return KindRaw;
}

std::string CObsFile::markerNameFromFileName(const std::string& path, int method) {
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

void CObsFile::reset() {
  close();
  IReceiverDecode* decode = m_decode;
  auto sink = m_sink;
  void* ctx = m_sinkContext;
  m_path.clear();
  m_kind = KindRaw;
  m_typeCode = 0;
  m_markerName.clear();
  m_antennaHeight = 0.0;
  m_receiverNumber.clear();
  m_receiverType.clear();
  m_receiverVersion.clear();
  m_startDate = -1;
  m_startSecond = m_endSecond = m_meanInterval = 0.0;
  m_epochCount = m_meteoA = m_meteoB = m_eventCount = 0;
  m_firstWeek = 0;
  m_maxSat = 0;
  m_approx = {};
  m_alternative = {};
  std::fill(std::begin(m_bdsI), std::end(m_bdsI), false);
  std::fill(std::begin(m_bdsQ), std::end(m_bdsQ), false);
  *m_obsFile = tagOBSFILE{};
  m_current.clear();
  m_position = {};
  m_occupation = {};
  m_occupationOpen = false;
  m_meteo = {};
  m_event = {};
  m_gpsEph.clear();
  m_bdsEph.clear();
  m_gloEph.clear();
  m_galEph.clear();
  m_gpsIonoUtc = {};
  m_leapSeconds = 0;
  m_leapReceived = false;
  m_rinexTypes = 0;
  m_posC1 = m_posP1 = m_posP2 = m_posL1 = m_posL2 = -1;
  m_rinexTypesRead = false;
  m_rinexMajor = 0;
  m_v3Pos.fill(-1);
  m_hemisphere = false;
  m_decode = decode;
  m_sink = sink;
  m_sinkContext = ctx;
}

void CObsFile::close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
  m_hemisphereFrames.reset();
  m_frames.reset();
}

int CObsFile::scan(const std::string& path, int kind, int markerNameMethod) {
  m_path = path;
  m_kind = kind;
  return kind == KindRinex ? scanRinex(markerNameMethod) : scanRaw(markerNameMethod);
}

double CObsFile::readFraction() const {
  if (m_fileSize == 0) return 0.0;
  const std::uint64_t consumed = m_hemisphereFrames ? m_hemisphereFrames->consumed()
                                                     : m_frames ? m_frameStart + m_frames->consumed() : 0;
  return std::min(1.0, static_cast<double>(consumed) / static_cast<double>(m_fileSize));
}

// Bytes of a raw file's banner passed over before the frame search (the banner is 160 bytes, its
// end NUL padding).
constexpr std::size_t kBannerSkip = 150;

bool CObsFile::openForReading() {
  close();
  m_file = std::fopen(m_path.c_str(), "rb");
  if (!m_file) return false;
  std::error_code error;
  const auto size = std::filesystem::file_size(m_path, error);
  m_fileSize = error ? 0 : static_cast<std::uint64_t>(size);
  if (m_hemisphere) {
    // No banner: frames may start at the first byte.
    m_hemisphereFrames = std::make_unique<HemisphereFrames>(m_file, hemisphereCheck());
  } else {
    m_frameStart = 0;
    if (m_kind == KindRaw) {
      // A banner is passed over (reading resumes inside its padding); a recording without one starts
      // with its first message, which must not be skipped.
      char head[kBannerSkip] = {};
      const std::size_t n = std::fread(head, 1, sizeof head, m_file);
      const bool banner = std::string_view(head, n).find("COLLECTED DATA FILE") != std::string_view::npos;
      m_frameStart = banner ? n : 0;
      std::fseek(m_file, static_cast<long>(m_frameStart), SEEK_SET);
      m_frames = std::make_unique<gnss::BinaryFrameFile>(m_file, kRawFrameLimits, kBufferSize);
      // Range logs are most of a raw file: the library checks their CRC as it decodes them.
      m_frames->deferCrc([](std::uint16_t id) { return id == 43 || id == 140; });
    }
  }
  m_current.clear();
  m_occupationOpen = false;
  m_rinexTypesRead = false;
  return true;
}

// --- Raw files ---------------------------------------------------------------------------------

// The next frame whose CRC is right; false at the end of the file (a bad frame, or one cut off by
// the end of the file, resumes the search one byte after its first sync byte).
bool CObsFile::nextFrame(FrameView& frame) { return m_frames && m_frames->next(frame); }

bool CObsFile::decodeRange(const FrameView& frame) {
  std::int16_t result = 0;
  if (m_decode) {
    // The library clears what a message fills except the signal 6/7 arrays (and fields this
    // scanner does not read): those are cleared here, not the whole 12 kB record per frame.
    tag_VormEpoch& v = *m_vorm;
    for (double* a : {v.pdP6, v.pdL6, v.pdDoppler6, v.pdP7, v.pdL7, v.pdDoppler7}) std::fill(a, a + KETROVA_MAX_SAT, 0.0);
    for (std::uint8_t* a : {v.pbSN6, v.pbSN7}) std::fill(a, a + KETROVA_MAX_SAT, std::uint8_t{0});
    for (std::uint32_t* a : {v.pdwSlip6, v.pdwSlip7}) std::fill(a, a + KETROVA_MAX_SAT, 0u);
    v.wMsgID = le::u16(frame.data() + 4);
    try {
      m_decode->DecodeNovatelRange(frame.data(), static_cast<std::uint16_t>(frame.size()), m_vorm, &result);
    } catch (...) {
      message(kTextRangeError);
      throw;
    }
  }
  // Not accepted: a frame with a bad CRC was never a frame, and the search goes on inside it.
  if (result != 1 && m_frames) m_frames->giveBackIfBad();
  return result == 1 && timeStatusFine(frame[13]);
}

// Handles one frame; answers the record code it stands for (or -1 for a frame that is passed over).
int CObsFile::handleRawFrame(const FrameView& frame, double& t, bool scanning) {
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
        m_current.clear();
        m_current.t = m_vorm->t;
        m_current.week = m_vorm->wWeek;
        const tag_VormEpoch& v = *m_vorm;
        const int n = std::clamp(v.n, 0, KETROVA_MAX_SAT);
        for (int i = 0; i < KETROVA_MAX_SAT && static_cast<int>(m_current.sats.size()) < n + 60; ++i) {
          if (v.pbID[i] == 0 || v.pbID[i] >= 200) continue;
          ObsSatellite s;
          s.id = v.pbID[i];
          s.sig[kSigL1] = {v.pdR1[i], v.pdL1[i], v.pdDoppler1[i], v.pdwSlip1[i], v.pbSN1[i], 0};
          s.sig[kSigL2] = {v.pdP2[i], v.pdL2[i], v.pdDoppler2[i], v.pdwSlip2[i], v.pbSN2[i], 0};
          s.sig[kSigL2C] = {v.pdP2C[i], v.pdL2C[i], v.pdDoppler2C[i], v.pdwSlip2C[i], v.pbSN2C[i], 0};
          s.sig[kSigL5] = {v.pdR5[i], v.pdL5[i], v.pdDoppler5[i], v.pdwSlip5[i], v.pbSN5[i], 0};
          s.sig[kSig6] = {v.pdP6[i], v.pdL6[i], v.pdDoppler6[i], v.pdwSlip6[i], v.pbSN6[i], 0};
          s.sig[kSig7] = {v.pdP7[i], v.pdL7[i], v.pdDoppler7[i], v.pdwSlip7[i], v.pbSN7[i], 0};
          m_current.sats.push_back(s);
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
      m_position = r;
      if (r.mode == 1) {
        m_occupationOpen = true;
        m_occupation = {};
      } else {
        m_occupationOpen = false;
      }
      return kRecordPosition;
    }
    case 231:
    case 616:
      m_event.week = u32(0);
      m_event.time = f64(4) - f64(12);
      return kRecordEvent;
    case 42:
    case 172: {
      if (!m_occupationOpen || scanning) return -1;
      const std::size_t o = id == 42 ? 8 : 0;
      gnss::Geodetic g{gnss::degreesToRadians(f64(o)), gnss::degreesToRadians(f64(o + 8)), f64(o + 16)};
      if ((id == 42 && u32(0) != 0) || (g.B == 0.0 && g.L == 0.0)) return -1;  // not a computed position
      if (m_occupation.B == 0.0 && m_occupation.L == 0.0 && m_occupation.H == 0.0) {
        m_occupation = g;
      } else {
        m_occupation.B = (m_occupation.B + g.B) / 2;
        m_occupation.L = (m_occupation.L + g.L) / 2;
        m_occupation.H = (m_occupation.H + g.H) / 2;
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
      m_meteo = m;
      return id == 106 ? kRecordMeteoB : kRecordMeteoA;
    }
    default:
      return -1;
  }
}

int CObsFile::scanRaw(int markerNameMethod) {
  m_typeCode = kRawTypeCode;
  m_obsFile->iObsType = 1;
  std::FILE* f = std::fopen(m_path.c_str(), "rb");
  if (!f) return kScanCannotOpen;
  char head[201] = {};
  const std::size_t n = std::fread(head, 1, 200, f);
  std::fclose(f);
  const std::string banner(head, n);
  m_receiverType = "BrevantX";
  m_receiverVersion = "Q15Pro ";
  m_markerName = markerNameFromFileName(m_path, markerNameMethod);
  if (banner.substr(0, 150).find("BREVANT COLLECTED DATA FILE") != std::string::npos) {
    auto field = [&](const char* key) -> std::string {
      const std::size_t p = banner.find(key);
      if (p == std::string::npos) return {};
      std::size_t e = p + std::strlen(key);
      std::size_t end = e;
      while (end < banner.size() && banner[end] != '\r' && banner[end] != '\n' && banner[end] != '\0') ++end;
      return banner.substr(e, end - e);
    };
    std::string id = trim(field("ReceiverID:"));
    std::string serial;
    for (char c : id) {
      if (!std::isalnum(static_cast<unsigned char>(c)) || serial.size() >= 20) break;
      serial += c;
    }
    m_receiverNumber = serial;
    int y = 0, mo = 0, d = 0;
    if (std::sscanf(field("Date:").c_str(), "%d/%d/%d", &y, &mo, &d) == 3 && gnss::isValidDate(y, mo, d))
      m_startDate = static_cast<int>(gnss::daysSinceGpsEpoch(y, mo, d));
    double ah = 0.0;
    if (std::sscanf(field("AntHigh:").c_str(), "%lf", &ah) == 1) m_antennaHeight = ah;
    const std::string marker = trim(field("MarkerName:"));
    std::string word;
    for (char c : marker) {
      if (std::isspace(static_cast<unsigned char>(c))) break;
      word += c;
    }
    if (!word.empty()) m_markerName = word.substr(0, 60);
  }

  if (isHemisphereRecording()) return scanHemisphere();

  // First pass: counts, position, ephemerides, epoch times.
  if (!openForReading()) return kScanCannotOpen;
  FrameView frame;
  SPP::ApproxPosition spp;
  gnss::Geodetic sum{};
  int positions = 0;
  double firstT = -1.0, lastT = 0.0;
  int firstWeekOfEpochs = 0, lastWeekOfEpochs = 0;
  unsigned frames = 0;
  while (nextFrame(frame)) {
    if (m_scanProgress && (++frames & 255) == 0) m_scanProgress(m_scanProgressContext, readFraction());
    const std::uint16_t id = le::u16(frame.data() + 4);
    const std::size_t h = frame[3];
    const std::uint8_t* b = frame.data() + h;
    const std::size_t bodyLength = frame.size() - h - 4;
    const std::uint16_t headerWeek = le::u16(frame.data() + 14);
    try {
      if (id == 43 || id == 140) {
        if (!decodeRange(frame)) continue;
        ++m_epochCount;
        for (int k = 0; k < KETROVA_MAX_SAT; ++k) m_maxSat = std::max<int>(m_maxSat, m_vorm->pbID[k]);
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
          m_bdsI[band] = true;
        }
      } else if (id == 8) {
        noteIonUtcLog(b, bodyLength, headerWeek, le::u32(frame.data() + 16) / 1000.0);
      } else if (id == 106) {
        ++m_meteoB;
      } else if (id == 108) {
        ++m_meteoA;
      } else if (id == 231 || id == 616) {
        ++m_eventCount;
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
      } else if (id == 41 && m_decode) {
        spp.addEphemerisMessage(frame.data(), frame.size());
        auto e = std::make_unique<tag_ServerEphemeris>();
        e->uMsgID = 41;
        std::uint16_t r = 0;
        m_decode->DecodeNovatelGpsEphemeris(frame.data(), static_cast<std::uint16_t>(frame.size()), e.get(), &r);
        if (r == 1 && e->ID != 0 &&
            std::none_of(m_gpsEph.begin(), m_gpsEph.end(), [&](const tag_ServerEphemeris& x) {
              return x.ID == e->ID && x.toe == e->toe && x.iode == e->iode && x.week == e->week;
            }))
          m_gpsEph.push_back(*e);
      } else if ((id == 723 || id == 792) && m_decode) {
        tag_VormGloEphemeris g{};
        g.uMsgID = id;
        std::uint16_t r = 0;
        m_decode->DecodeNovatelGlonassEphemeris(frame.data(), static_cast<std::uint16_t>(frame.size()), &g, &r);
        // Message 723 fills the record although the library answers 0 for it.
        if ((r == 1 || (id == 723 && g.uSloto != 0)) && g.uSloto != 0 &&
            std::none_of(m_gloEph.begin(), m_gloEph.end(), [&](const tag_VormGloEphemeris& x) {
              return x.uSloto == g.uSloto && x.dRefTime == g.dRefTime && x.uRefWeek == g.uRefWeek;
            }))
          m_gloEph.push_back(g);
      } else if (id == 1122 && m_decode) {
        tag_GalileoEphemeris g{};
        std::uint16_t r = 0;
        m_decode->DecodeNovatelGalileoEphemeris(frame.data(), static_cast<std::uint16_t>(frame.size()), &g, &r);
        if (r == 1 && std::none_of(m_galEph.begin(), m_galEph.end(), [&](const auto& x) {
              return x.first.SatID == g.SatID && x.first.IODNav == g.IODNav && x.first.T0e == g.T0e;
            }))
          m_galEph.emplace_back(g, headerWeek);
      } else if (id == 412 && m_decode) {
        auto e = std::make_unique<tag_ServerEphemeris>();
        e->uMsgID = 412;
        std::uint16_t r = 0;
        m_decode->DecodeCompassEphemeris(frame.data(), static_cast<std::uint16_t>(frame.size()), e.get(), &r);
        if (r == 1 && e->ID != 0 &&
            std::none_of(m_bdsEph.begin(), m_bdsEph.end(), [&](const tag_ServerEphemeris& x) {
              return x.ID == e->ID && x.toe == e->toe && x.week == e->week;
            }))
          m_bdsEph.push_back(*e);
      }
    } catch (...) {
      // The library failed: the range decoder has said so itself, an ephemeris decoder is named here.
      if (const char* text = ephemerisErrorText(id)) message(text);
      close();
      return kScanCannotOpen;
    }
  }
  close();
  if (m_epochCount > 0) settleLeapSeconds(firstWeekOfEpochs, firstT);
  if (positions > 0) m_approx = sum;
  if (positions == 0 || !hasApproxPosition()) {
    gnss::Vector3 p;
    if (spp.averagedPosition(p) == 1) m_alternative = p;
  }
  setEpochSpan(firstT, firstWeekOfEpochs, lastT, lastWeekOfEpochs);
  return kScanOk;
}

void CObsFile::setEpochSpan(double firstT, int firstWeek, double lastT, int lastWeek) {
  if (m_epochCount > 0) {
    m_startSecond = firstT;
    m_endSecond = lastT;
    m_firstWeek = firstWeek;
    const double span = (lastWeek - firstWeek) * 604800.0 + (lastT - firstT);
    m_meanInterval = m_epochCount > 1 ? span / (m_epochCount - 1) : 0.0;
    if (m_startDate < 0) m_startDate = firstWeek * 7 + static_cast<int>(firstT / 86400.0);
  }
  m_obsFile->lStartTime = static_cast<decltype(m_obsFile->lStartTime)>(m_startSecond);
  m_obsFile->lEndTime = static_cast<decltype(m_obsFile->lEndTime)>(m_endSecond);
  m_obsFile->fSampleSpan = static_cast<decltype(m_obsFile->fSampleSpan)>(m_meanInterval);
  m_obsFile->dAntHigh = m_antennaHeight;
}

void CObsFile::noteIonUtcLog(const std::uint8_t* b, std::size_t length, int headerWeek, double headerSeconds) {
  // The first complete log counts, as the navigation header holds one set.
  if (m_gpsIonoUtc.valid || length < 104) return;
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
  m_gpsIonoUtc = s;
  gnss::UtcLeapParameters p;
  p.weekLsf = static_cast<int>(le::u32(b + 88) & 0xFFFF);
  p.dayNumber = static_cast<int>(le::u32(b + 92) & 0xFF);
  p.deltaTls = le::i32(b + 96);
  p.deltaTlsf = le::i32(b + 100);
  if (const auto leap = gnss::leapSecondsFromUtcMessage(p, {headerWeek, headerSeconds})) {
    m_leapSeconds = *leap;
    m_leapReceived = true;
  }
}

void CObsFile::noteNavigationHeaderLine(const std::string& line) {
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
    if (numbers(from, 12, 4, m_gpsIonoUtc.alpha)) m_gpsIonoUtc.valid = true;
  } else if (beta) {
    numbers(from, 12, 4, m_gpsIonoUtc.beta);
  } else if (l.rfind("DELTA-UTC", 0) == 0) {
    double a[2] = {};
    if (numbers(3, 19, 2, a)) {
      m_gpsIonoUtc.a0 = a[0];
      m_gpsIonoUtc.a1 = a[1];
      m_gpsIonoUtc.t = std::atof(column(line, 41, 9).c_str());
      m_gpsIonoUtc.w = std::atof(column(line, 50, 9).c_str());
    }
  } else if (l.rfind("TIME SYSTEM CORR", 0) == 0 && line.rfind("GPUT", 0) == 0) {
    double a[2] = {};
    if (numbers(5, 17, 1, a) && numbers(22, 16, 1, a + 1)) {
      m_gpsIonoUtc.a0 = a[0];
      m_gpsIonoUtc.a1 = a[1];
      m_gpsIonoUtc.t = std::atof(column(line, 38, 7).c_str());
      m_gpsIonoUtc.w = std::atof(column(line, 45, 5).c_str());
    }
  } else if (l.rfind("LEAP SECONDS", 0) == 0) {
    const int leap = std::atoi(column(line, 0, 6).c_str());
    if (leap > 0 && leap < 64) {
      m_leapSeconds = leap;
      m_leapReceived = true;
    }
  }
}

void CObsFile::settleLeapSeconds(int week, double sow) {
  if (!m_leapReceived) m_leapSeconds = gnss::leapSecondsAtGps({week, sow});
}

bool CObsFile::collectEphemerides(COrbit& store) {
  if (m_kind == KindRinex) {
    collectRinexNavigation();
    if (m_epochCount > 0) settleLeapSeconds(m_firstWeek, m_startSecond);
  }
  int added = 0;
  for (const auto& e : m_gpsEph) added += store.insertGps(e) ? 1 : 0;
  for (const auto& e : m_bdsEph) added += store.appendBeidou(e) ? 1 : 0;
  for (auto g : m_gloEph) {
    // A GLONASS reference time was put into UTC with the leap seconds known to the library; the
    // receiver's own UTC log has the last word.
    if (m_leapReceived && g.uSlipSecond != 0 && g.uSlipSecond != m_leapSeconds) {
      g.dRefTime += static_cast<int>(g.uSlipSecond) - m_leapSeconds;
      g.uSlipSecond = static_cast<std::uint16_t>(m_leapSeconds);
    }
    added += store.appendGlonass(g) ? 1 : 0;
  }
  store.setLeapSeconds(m_leapSeconds);
  if (m_gpsIonoUtc.valid) store.setGpsIonoUtc(m_gpsIonoUtc);
  for (const auto& e : m_bdsEph) {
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
  for (const auto& e : m_galEph) added += store.appendGalileo(e.first, e.second) ? 1 : 0;
  return added > 0;
}

// --- Reading -----------------------------------------------------------------------------------

int CObsFile::readNextRecord(double& t) {
  t = 0.0;
  if (!m_file) return kRecordEnd;
  if (m_kind == KindRinex) {
    // An epoch of a damaged time (-1) is passed over.
    int code = -1;
    while (code == -1) code = readRinexRecord(t);
    return code;
  }
  if (m_hemisphere) return readHemisphereRecord(t);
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

bool CObsFile::acceptEpoch(double t) {
  // No second of the week (NaN from a damaged epoch line): nothing to round.
  if (!(t >= 0.0 && t <= 604800.0)) return false;
  const double rounded = static_cast<int>(t * 1000 + 0.1) / 1000.0;
  if (std::fabs(t - rounded) > 5e-6) return false;
  auto cleanCode = [](double& v) {
    if (v < kMinCode || v > kMaxCode) v = 0.0;
  };
  auto cleanPhase = [](double& v) {
    if (std::fabs(v) > kMaxPhase) v = 0.0;
  };
  for (ObsSatellite& s : m_current.sats) {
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
  out.t = m_current.t;
  out.week = m_current.week;
  out.sats.clear();
  for (const ObsSatellite& s : m_current.sats) {
    if (s.id == 0 || s.id >= 200) continue;
    bool any = false;
    for (const ObsSignal& g : s.sig) any = any || !g.empty();
    if (any) out.sats.push_back(s);
  }
  // An epoch with 60 or more satellites cannot be passed to the writer and counts as empty.
  if (out.sats.size() >= static_cast<std::size_t>(KETROVA_MAX_SAT)) out.sats.clear();
}

// --- Hemisphere recordings ----------------------------------------------------------------------

int CObsFile::hemisphereEphemerisWeek(int libraryWeek, int observationWeek) {
  return gnss::resolveWeek(libraryWeek, 1024, observationWeek);
}

std::function<bool(std::span<const std::uint8_t>)> CObsFile::hemisphereCheck() const {
  IReceiverDecode* decode = m_decode;
  return [decode](std::span<const std::uint8_t> frame) {
    std::int32_t intact = 0;
    if (decode) decode->CheckSumForHemisphere(frame.data(), static_cast<std::uint16_t>(frame.size()), &intact);
    return intact == 1;
  };
}

bool CObsFile::isHemisphereRecording() const {
  if (!m_decode) return false;
  std::FILE* f = std::fopen(m_path.c_str(), "rb");
  if (!f) return false;
  std::vector<std::uint8_t> head(HemisphereFrames::kRecogniseBytes);
  head.resize(std::fread(head.data(), 1, head.size(), f));
  std::fclose(f);
  return HemisphereFrames::recognise(head, hemisphereCheck());
}

int CObsFile::decodeHemisphereFrame(std::span<const std::uint8_t> frame, bool scanning) {
  const std::uint16_t block = HemisphereFrames::blockId(frame);
  if (block != 95 && block != 96) return -1;
  if (block == 95 && !scanning) return -1;
  std::uint16_t size = 0;
  std::int32_t result = 0;
  m_decode->DecodeHemisphereData(frame.data(), static_cast<std::uint16_t>(frame.size()),
                                 reinterpret_cast<std::uint8_t*>(m_hemisphereOut.get()), &size, &result);
  if (result != 1) return -1;
  if (block == 95) {
    if (size != sizeof(tag_ServerEphemeris)) return -1;
    tag_ServerEphemeris e;
    std::memcpy(&e, m_hemisphereOut.get(), sizeof e);
    if (e.ID != 0) m_gpsEph.push_back(e);  // weeks resolved and repeats dropped at the scan's end
    return -1;
  }
  const tag_ServerEpoch& r = *m_hemisphereOut;
  // Week 0: the receiver does not know the time yet. Such an epoch is never written, and would
  // place neither the recording in time nor its ephemerides.
  if (size != sizeof(tag_ServerEpoch) || r.m_wWeek == 0) return -1;
  m_current.clear();
  m_current.t = r.m_t;
  m_current.week = static_cast<std::uint16_t>(r.m_wWeek);
  const int n = std::clamp<int>(r.m_wSat, 0, KETROVA_MAX_SAT);
  for (int i = 0; i < n; ++i) {
    // The receiver may track one satellite on two channels: the first channel's values are kept,
    // a satellite listed twice in an epoch is no valid RINEX.
    const std::uint8_t id = r.m_pbID[i];
    if (id == 0 || std::any_of(m_current.sats.begin(), m_current.sats.end(), [&](const ObsSatellite& s) { return s.id == id; }))
      continue;
    ObsSatellite s;
    s.id = id;
    s.sig[kSigL1] = {r.m_pdR1[i], r.m_pdL1[i], r.pdDoppler1[i], r.m_pwLock1[i], r.m_pbSN1[i], r.m_pbSlip1[i]};
    m_current.sats.push_back(s);
  }
  // A time outside the week (NaN included) is damage the checksum let through: the epoch is passed
  // over while scanning and reading alike, so that both count the same epochs.
  if (!(m_current.t >= 0.0 && m_current.t <= 604800.0)) return -1;
  return kRecordEpoch;
}

int CObsFile::scanHemisphere() {
  m_hemisphere = true;
  m_typeCode = kHemisphereTypeCode;
  m_receiverNumber.clear();
  m_receiverType = "Hemisphere";
  m_receiverVersion.clear();
  if (!openForReading()) return kScanCannotOpen;
  SPP::ApproxPosition spp;
  double firstT = -1.0, lastT = 0.0;
  int firstWeek = 0, lastWeek = 0;
  unsigned frames = 0;
  HemisphereFrames::Frame frame;
  while (m_hemisphereFrames->next(frame)) {
    if (m_scanProgress && (++frames & 255) == 0) m_scanProgress(m_scanProgressContext, readFraction());
    if (decodeHemisphereFrame(frame, true) != kRecordEpoch) continue;
    ++m_epochCount;
    for (const ObsSatellite& s : m_current.sats) m_maxSat = std::max<int>(m_maxSat, s.id);
    if (spp.epochCount() < SPP::kMaxEpochs) {
      SPP::ObservationEpoch epoch;
      epoch.time = {m_current.week, m_current.t};
      for (const ObsSatellite& s : m_current.sats)
        epoch.satellites.push_back({s.id, s.sig[kSigL1].code, s.sig[kSigL1].phase, s.sig[kSigL1].doppler, 0.0});
      spp.addEpoch(epoch);
    }
    if (firstT < 0.0) {
      firstT = m_current.t;
      firstWeek = m_current.week;
    }
    lastT = m_current.t;
    lastWeek = m_current.week;
  }
  close();
  // The ephemerides' weeks by the observations, then each ephemeris once.
  std::vector<tag_ServerEphemeris> found;
  for (tag_ServerEphemeris e : m_gpsEph) {
    e.week = static_cast<std::uint16_t>(hemisphereEphemerisWeek(e.week, firstWeek));
    if (std::none_of(found.begin(), found.end(), [&](const tag_ServerEphemeris& x) {
          return x.ID == e.ID && x.toe == e.toe && x.iode == e.iode && x.week == e.week;
        })) {
      found.push_back(e);
      spp.addEphemeris(gnss::keplerFromServerEphemeris(e));
    }
  }
  m_gpsEph = std::move(found);
  gnss::Vector3 p;
  if (spp.averagedPosition(p) == 1) m_alternative = p;
  setEpochSpan(firstT, firstWeek, lastT, lastWeek);
  return kScanOk;
}

int CObsFile::readHemisphereRecord(double& t) {
  HemisphereFrames::Frame frame;
  while (m_hemisphereFrames && m_hemisphereFrames->next(frame)) {
    const int code = decodeHemisphereFrame(frame, false);
    if (code < 0) continue;
    t = m_current.t;
    return code;
  }
  return kRecordEnd;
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

// --- RINEX observation input -------------------------------------------------------------------

bool CObsFile::readLine(std::string& line) {
  line.clear();
  if (!m_file) return false;
  int c;
  bool any = false;
  while ((c = std::fgetc(m_file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c != '\r') line += static_cast<char>(c);
  }
  return any;
}

int CObsFile::scanRinex(int markerNameMethod) {
  (void)markerNameMethod;
  m_file = std::fopen(m_path.c_str(), "rb");
  if (!m_file) return kScanCannotOpen;
  m_receiverNumber = "Rinex File";
  std::string line;
  bool position = false;
  while (readLine(line)) {
    if (line.size() > 100) line.resize(100);
    const std::string lab = label(line);
    if (lab.find("RINEX VERSION / TYPE") != std::string::npos) {
      if (line.size() > 20 && (line[20] == 'O' || line[20] == 'o')) {
        m_rinexMajor = std::atoi(line.c_str());
        m_typeCode = 100 * m_rinexMajor;
      } else {
        message(m_path + kTextNotObs);
        close();
        return kScanNotObs;
      }
    } else if (lab.find("MARKER NAME") != std::string::npos) {
      char word[64] = {};
      const std::string head = line.substr(0, 59);
      if (std::sscanf(head.c_str(), "%63s", word) == 1) {
        std::string w = word;
        const std::size_t u = w.rfind('_');
        if (u != std::string::npos) w = w.substr(u + 1);
        for (char& c : w) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        m_markerName = w;
      } else {
        m_markerName.clear();
      }
    } else if (lab.find("REC # / TYPE / VERS") != std::string::npos) {
      m_receiverNumber = "Rinex File";
    } else if (lab.find("APPROX POSITION XYZ") != std::string::npos) {
      gnss::Vector3 v;
      if (std::sscanf(line.c_str(), "%lf%lf%lf", &v.x, &v.y, &v.z) == 3 &&
          std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z) > 6000000.0) {
        m_approx = gnss::cartesianToGeodetic(v);
        position = true;
      }
    } else if (lab.find("ANTENNA: DELTA H/E/N") != std::string::npos) {
      std::sscanf(line.c_str(), "%lf", &m_antennaHeight);
    } else if (lab.find("# / TYPES OF OBSERV") != std::string::npos) {
      if (line.substr(0, 6).find_first_not_of(' ') != std::string::npos) std::sscanf(line.substr(0, 6).c_str(), "%d", &m_rinexTypes);
    } else if (lab.find("TIME OF FIRST OBS") != std::string::npos || lab.find("TIME OF LAST OBS") != std::string::npos) {
      int y, mo, d, h, mi;
      double s;
      if (std::sscanf(line.c_str(), "%d%d%d%d%d%lf", &y, &mo, &d, &h, &mi, &s) == 6) {
        const double sow = secondsOfWeekFromDate(y, mo, d, h, mi, std::floor(s));
        if (lab.find("FIRST") != std::string::npos) {
          m_startSecond = sow;
          m_startDate = static_cast<int>(gnss::daysSinceGpsEpoch(y, mo, d));
        } else {
          m_endSecond = sow;
        }
      }
    } else if (lab.find("END OF HEAD") != std::string::npos) {
      break;
    }
  }
  if (m_typeCode == 0) {  // no version line at all: not an observation file either
    message(m_path + kTextNotObs);
    close();
    return kScanNotObs;
  }
  // Count the epochs.
  double first = -1.0, last = 0.0;
  int firstDate = -1;
  const bool v3 = m_rinexMajor >= 3;
  int y, mo, d, h, mi, n;
  double s;
  while (nextRinexEpochLine(line, y, mo, d, h, mi, s, n)) {
    y = gnss::fullYear(y);  // two-digit years of version 2
    const double sow = secondsOfWeekFromDate(y, mo, d, h, mi, s);
    if (first < 0.0) {
      first = sow;
      firstDate = static_cast<int>(gnss::daysSinceGpsEpoch(y, mo, d));
    }
    last = sow;
    ++m_epochCount;
    // Version 3: one line per satellite. Version 2: one or two per satellite, and a second line
    // of the satellite list above 12.
    int skip = v3 ? n : n * (m_rinexTypes > 5 ? 2 : 1);
    if (!v3 && n > 12) ++skip;
    for (int k = 0; k < skip && readLine(line); ++k) {
    }
  }
  close();
  if (m_epochCount > 0) {
    m_startSecond = first;
    m_endSecond = last;
    double span = last - first;
    if (span < 0) span += 604800.0;
    m_meanInterval = m_epochCount > 1 ? span / (m_epochCount - 1) : 0.0;
    if (m_startDate < 0) m_startDate = firstDate;
    m_firstWeek = firstDate >= 0 ? firstDate / 7 : 0;
  }
  if (m_markerName.empty()) m_markerName = markerNameFromFileName(m_path, 0);
  if (m_markerName.empty()) return kScanNoMarker;
  std::snprintf(m_obsFile->pcObsFileName, sizeof m_obsFile->pcObsFileName, "%s", m_path.c_str());
  m_obsFile->dAntHigh = m_antennaHeight;
  return position ? kScanOk : kScanNoPosition;
}

bool CObsFile::findPositionThroughLibrary() {
  if (!m_decode) return false;
  std::snprintf(m_obsFile->pcObsFileName, sizeof m_obsFile->pcObsFileName, "%s", m_path.c_str());
  // The library reads the same navigation data as the conversion: a RINEX navigation file or a raw file.
  std::snprintf(m_obsFile->pcNavFileName, sizeof m_obsFile->pcNavFileName, "%s", companionNavigation(m_path).c_str());
  std::int32_t r = -1;
  m_decode->iScanObsFile(m_obsFile, &r);
  if (r == 0) {
    gnss::Geodetic g = gnss::cartesianToGeodetic({m_obsFile->dxyz[0], m_obsFile->dxyz[1], m_obsFile->dxyz[2]});
    g.H -= m_antennaHeight;
    m_approx = g;
  }
  return true;
}

void CObsFile::collectRinexNavigation() {
  const std::string navPath = companionNavigation(m_path);
  if (navPath.empty()) return;
  if (lowerExtension(navPath) == ".cnb") {
    // The program's own raw file: its ephemeris messages, found and decoded as in any raw input.
    CObsFile raw;
    raw.setLibrary(m_decode);
    if (!m_decode || raw.scan(navPath, KindRaw) < 0) return;
    // The receiver's GPS ephemerides carry the week in 10 bits.
    for (tag_ServerEphemeris e : raw.m_gpsEph) {
      e.week = static_cast<std::uint16_t>(gnss::resolveWeek(e.week, 1024, m_firstWeek));
      m_gpsEph.push_back(e);
    }
    m_bdsEph.insert(m_bdsEph.end(), raw.m_bdsEph.begin(), raw.m_bdsEph.end());
    m_gloEph.insert(m_gloEph.end(), raw.m_gloEph.begin(), raw.m_gloEph.end());
    m_galEph.insert(m_galEph.end(), raw.m_galEph.begin(), raw.m_galEph.end());
    return;
  }
  std::FILE* f = std::fopen(navPath.c_str(), "rb");
  if (!f) return;
  std::swap(f, m_file);
  std::string line;
  int version = 1;
  bool headerDone = false;
  while (readLine(line)) {
    noteNavigationHeaderLine(line);
    if (label(line).find("RINEX VERSION / TYPE") != std::string::npos) version = std::atoi(line.c_str());
    if (label(line).find("END OF HEADER") != std::string::npos) {
      headerDone = true;
      break;
    }
  }
  std::vector<std::string> lines;
  if (headerDone && version >= 3) {
    // Version 3: a record starts with its system letter and runs over the indented lines after it
    // (their number depends on the system). GPS records differ from version 2 in their first line
    // only ("G05 2009 12 18 00 00 00", four-digit year), which is rewritten to the version 2 form.
    auto take = [&] {
      if (lines.size() >= 8 && lines[0].size() >= 23 && lines[0][0] == 'G') {
        const std::string& first = lines[0];
        auto at = [&](std::size_t col, std::size_t width) { return std::atoi(first.substr(col, width).c_str()); };
        char head[32];
        std::snprintf(head, sizeof head, "%2d %02d %2d %2d %2d %2d%5.1f", at(1, 2), at(4, 4) % 100, at(9, 2),
                      at(12, 2), at(15, 2), at(18, 2), static_cast<double>(at(21, 2)));
        lines[0] = head + first.substr(23);
        tag_ServerEphemeris e{};
        if (COrbit::readGpsRecordV2(lines, false, e)) m_gpsEph.push_back(e);
      }
      lines.clear();
    };
    while (readLine(line)) {
      if (!line.empty() && line[0] != ' ') take();
      if (!line.empty() && (line[0] != ' ' || !lines.empty())) lines.push_back(gnss::navExponentsToE(line));
    }
    take();
  }
  const int group = version == 1 ? 7 : version == 2 ? 8 : 0;
  while (headerDone && group > 0 && readLine(line)) {
    lines.push_back(gnss::navExponentsToE(line));
    if (static_cast<int>(lines.size()) == group) {
      tag_ServerEphemeris e{};
      if (COrbit::readGpsRecordV2(lines, false, e)) m_gpsEph.push_back(e);
      lines.clear();
    }
  }
  std::fclose(m_file);
  m_file = f;
  // Weeks written in 10 bits belong to the roll-over period of the observations.
  for (tag_ServerEphemeris& e : m_gpsEph)
    e.week = static_cast<std::uint16_t>(gnss::resolveWeek(e.week, 1024, m_firstWeek));
}

void CObsFile::readRinexTypes() {
  m_rinexTypesRead = true;
  std::FILE* f = std::fopen(m_path.c_str(), "rb");
  if (!f) return;
  std::swap(f, m_file);
  std::string line;
  int index = 0;
  char system = ' ';
  int rank[5] = {99, 99, 99, 99, 99};
  while (readLine(line)) {
    const std::string lab = label(line);
    if (lab.find("END OF HEAD") != std::string::npos) break;
    if (m_rinexMajor >= 3) {
      // "G    8 C1C L1C ...": the system letter opens a list, 13 types a line, four columns each;
      // continuation lines leave the letter blank.
      if (lab.find("SYS / # / OBS TYPES") == std::string::npos) continue;
      if (!line.empty() && line[0] != ' ') {
        system = line[0];
        index = 0;
      }
      if (system != 'G') continue;
      for (int k = 0; k < 13; ++k) {
        const std::size_t col = 7 + 4 * static_cast<std::size_t>(k);
        if (col + 3 > line.size() || col + 3 > 60) break;
        const std::string type = line.substr(col, 3);
        if (type.find(' ') != std::string::npos) break;
        // Of several names for one observation, the earlier in its list wins, wherever it stands.
        static const std::vector<const char*> kNames[5] = {
            {"C1C"}, {"C1P", "C1W"}, {"C2P", "C2W", "C2D"}, {"L1C"}, {"L2P", "L2W", "L2D"}};
        for (int o = 0; o < 5; ++o)
          for (int r = 0; r < static_cast<int>(kNames[o].size()); ++r)
            if (type == kNames[o][static_cast<std::size_t>(r)] && r < rank[o]) {
              m_v3Pos[static_cast<std::size_t>(o)] = index;
              rank[o] = r;
            }
        ++index;
      }
      continue;
    }
    if (lab.find("# / TYPES OF OBSERV") == std::string::npos) continue;
    if (line.substr(0, 6).find_first_not_of(' ') != std::string::npos) std::sscanf(line.c_str(), "%d", &m_rinexTypes);
    // Types stand in 6-column fields from column 6, nine per line; continuation lines go on counting.
    for (int k = 0; k < 9; ++k) {
      const std::size_t col = 6 + 6 * static_cast<std::size_t>(k);
      if (col + 6 > line.size() || col + 6 > 60) break;
      const std::string type = trim(line.substr(col, 6));
      if (type.empty()) break;
      if (type == "C1") m_posC1 = index;
      if (type == "P1") m_posP1 = index;
      if (type == "P2") m_posP2 = index;
      if (type == "L1") m_posL1 = index;
      if (type == "L2") m_posL2 = index;
      ++index;
    }
  }
  std::fclose(m_file);
  m_file = f;
  // Skip the data file's header.
  std::string skip;
  while (readLine(skip))
    if (label(skip).find("END OF HEAD") != std::string::npos) break;
}

bool CObsFile::parseEpochLineV3(const std::string& line, int& y, int& mo, int& d, int& h, int& mi, double& s,
                                int& flag, int& n) {
  // "> 2026 12 13  0  7 48.0000000  0 47": '>', then fixed columns; an event record (flags 2-5)
  // may leave its date blank.
  if (line.size() < 35 || line[0] != '>') return false;
  auto number = [&](std::size_t col, std::size_t width, bool& blank) {
    const std::string text = trim(line.substr(col, width));
    blank = text.empty();
    return std::atof(text.c_str());
  };
  bool blankFlag = false, blankCount = false, blank = false, anyBlank = false;
  flag = static_cast<int>(number(31, 1, blankFlag));
  n = static_cast<int>(number(32, 3, blankCount));
  if (blankFlag) return false;
  const std::size_t cols[5][2] = {{2, 4}, {7, 2}, {10, 2}, {13, 2}, {16, 2}};
  int* fields[5] = {&y, &mo, &d, &h, &mi};
  for (int k = 0; k < 5; ++k) {
    *fields[k] = static_cast<int>(number(cols[k][0], cols[k][1], blank));
    anyBlank = anyBlank || blank;
  }
  s = number(18, 11, blank);
  anyBlank = anyBlank || blank;
  if (blankCount) n = 0;
  return !anyBlank || (flag >= 2 && flag <= 5);
}

bool CObsFile::nextRinexEpochLine(std::string& line, int& y, int& mo, int& d, int& h, int& mi, double& s, int& n) {
  for (;;) {
    if (!readLine(line)) return false;
    if (line.size() > 200) line.resize(200);
    int flag = 0;
    const bool ok = m_rinexMajor >= 3 ? parseEpochLineV3(line, y, mo, d, h, mi, s, flag, n)
                                      : parseEpochLine(line, y, mo, d, h, mi, s, flag, n);
    if (!ok || n < 0 || n > 256) return false;
    if (flag < 2 || flag > 5) return true;
    for (int k = 0; k < n && readLine(line); ++k) {  // event records: n header lines, no observations
    }
  }
}

int CObsFile::readRinexRecordV3(double& t) {
  std::string line;
  for (;;) {
    int y, mo, d, h, mi, n;
    double s;
    if (!nextRinexEpochLine(line, y, mo, d, h, mi, s, n)) return kRecordEnd;
    t = secondsOfWeekFromDate(y, mo, d, h, mi, s);
    m_current.clear();
    m_current.t = t;
    m_current.week = static_cast<int>(gnss::daysSinceGpsEpoch(y, mo, d) / 7);
    for (int k = 0; k < n; ++k) {
      if (!readLine(line)) return kRecordEnd;
      // "G05" and the observations in 16-column fields from column 3. Only GPS is converted from
      // RINEX input (its output carries GPS L1 code and phase).
      if (line.size() < 3 || line[0] != 'G') continue;
      const int num = std::atoi(line.substr(1, 2).c_str());
      if (num <= 0 || num > 32) continue;
      auto field = [&](int index, bool phase) -> double {
        if (index < 0) return 0.0;
        const std::size_t col = 3 + 16 * static_cast<std::size_t>(index);
        if (col >= line.size()) return 0.0;
        const std::string text = line.substr(col, 14);
        if (trim(text).empty()) return 0.0;
        const double v = std::atof(text.c_str());
        if (phase && col + 14 < line.size()) {
          const char lli = line[col + 14];
          if (lli != ' ' && ((lli - '0') % 2) != 0) return 0.0;
        }
        return v;
      };
      ObsSatellite sat;
      sat.id = static_cast<std::uint8_t>(num);
      sat.sig[kSigL1].code = field(m_v3Pos[0], false);
      sat.sig[kSigP1].code = field(m_v3Pos[1], false);
      sat.sig[kSigL2].code = field(m_v3Pos[2], false);
      sat.sig[kSigL1].phase = field(m_v3Pos[3], true);
      sat.sig[kSigL2].phase = field(m_v3Pos[4], true);
      m_current.sats.push_back(sat);
      m_maxSat = std::max<int>(m_maxSat, num);
    }
    if (!(t >= 0.0 && t <= 604800.0)) return -1;  // passed over: the next epoch is read
    return kRecordEpoch;
  }
}

int CObsFile::readRinexRecord(double& t) {
  if (!m_rinexTypesRead) readRinexTypes();
  if (m_rinexMajor >= 3) return readRinexRecordV3(t);
  std::string line;
  for (;;) {
    int y, mo, d, h, mi, n;
    double s;
    if (!nextRinexEpochLine(line, y, mo, d, h, mi, s, n)) return kRecordEnd;
    y = gnss::fullYear(y);
    t = secondsOfWeekFromDate(y, mo, d, h, mi, s);
    // Satellite list: 12 per line from column 32.
    std::vector<std::pair<char, int>> list;
    std::string satLine = line;
    for (int k = 0; k < n; ++k) {
      if (k > 0 && k % 12 == 0 && !readLine(satLine)) return kRecordEnd;
      const std::size_t col = 32 + 3 * static_cast<std::size_t>(k % 12);
      char sys = col < satLine.size() ? satLine[col] : ' ';
      const int num = col + 3 <= satLine.size() ? std::atoi(satLine.substr(col + 1, 2).c_str()) : 0;
      if (sys == ' ') sys = 'G';
      list.emplace_back(sys, num);
    }
    m_current.clear();
    m_current.t = t;
    const std::int64_t days = gnss::daysSinceGpsEpoch(y, mo, d);
    m_current.week = static_cast<int>(days / 7);
    const int linesPerSat = m_rinexTypes > 5 ? 2 : 1;
    for (const auto& [sys, num] : list) {
      std::string obs;
      for (int k = 0; k < linesPerSat; ++k) {
        std::string l;
        if (!readLine(l)) return kRecordEnd;
        l.resize(80, ' ');
        obs += l;
      }
      // GLONASS and SBAS satellites are not converted; Galileo and BDS keep their own numbers so
      // that they cannot land on a GPS satellite's number.
      int id = 0;
      if (sys == 'G') id = num;
      else if (sys == 'E') id = 70 + num;
      else if (sys == 'C') id = 140 + num;
      if (id <= 0 || id >= 200 || num <= 0) continue;
      auto field = [&](int index, bool phase) -> double {
        if (index < 0 || index >= linesPerSat * 5) return 0.0;
        const std::size_t col = static_cast<std::size_t>(index / 5) * 80 + static_cast<std::size_t>(index % 5) * 16;
        const std::string text = obs.substr(col, 14);
        if (trim(text).empty()) return 0.0;
        const double v = std::atof(text.c_str());
        if (phase) {
          const char lli = obs[col + 14];
          if (lli != ' ' && ((lli - '0') % 2) != 0) return 0.0;
        }
        return v;
      };
      ObsSatellite s;
      s.id = static_cast<std::uint8_t>(id);
      s.sig[kSigL1].code = field(m_posC1, false);
      s.sig[kSigP1].code = field(m_posP1, false);
      s.sig[kSigL2].code = field(m_posP2, false);
      s.sig[kSigL1].phase = field(m_posL1, true);
      s.sig[kSigL2].phase = field(m_posL2, true);
      m_current.sats.push_back(s);
      m_maxSat = std::max<int>(m_maxSat, id);
    }
    if (!(t >= 0.0 && t <= 604800.0)) return -1;  // passed over: the next epoch is read
    return kRecordEpoch;
  }
}
