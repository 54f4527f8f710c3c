#include "gnss/COrbit.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

#include "gnss/GnssConstants.h"
#include "gnss/GpsTime.h"
#include "gnss/NavigationRecords.h"
#include "gnss/RinexNumber.h"

namespace {

constexpr double kWeek = 604800.0;

// A number of a navigation file as an integer field: held to the field's range (NaN gives 0), so a
// damaged file can never make the conversion undefined.
template <class T>
T integer(double v)
{
  if (!std::isfinite(v))
    return 0;
  const double lo = static_cast<double>(std::numeric_limits<T>::min());
  const double hi = static_cast<double>(std::numeric_limits<T>::max());
  return static_cast<T>(std::clamp(v, lo, hi));
}

// The version index of RINEX 3.05, whose GLONASS records have a fourth orbit line.
constexpr int kVersion305 = 6;

bool isVersion3(int versionIndex)
{
  return std::strstr(COrbit::versionString(versionIndex), "3.") != nullptr;
}

// "%Y%m%d %H%M%S UTC" of a UTC clock reading.
std::string programDate(std::time_t now)
{
  using namespace std::chrono;
  const sys_seconds t{seconds{static_cast<long long>(now)}};
  const sys_days day = floor<days>(t);
  const year_month_day ymd{day};
  const hh_mm_ss hms{t - day};
  char text[32];
  std::snprintf(text, sizeof text, "%04d%02u%02u %02d%02d%02d UTC", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                static_cast<int>(hms.seconds().count()));
  return text;
}

// The ionosphere and time-correction lines of a navigation header, with the labels of the version:
// version 3 names the system in the line ("GPSA", "GPUT"), version 2 has its own labels.
std::string ionoLines(bool version3, const char* alphaLabel, const char* betaLabel, const char* utcLabel,
                      const COrbit::IonoUtcSet& s)
{
  auto n12 = [](double v) { return gnss::rinexNavNumber("%12.4lE", v); };
  const std::string alpha = n12(s.alpha[0]) + n12(s.alpha[1]) + n12(s.alpha[2]) + n12(s.alpha[3]);
  const std::string beta = n12(s.beta[0]) + n12(s.beta[1]) + n12(s.beta[2]) + n12(s.beta[3]);
  char tail[64];
  if (!version3) {
    std::snprintf(tail, sizeof tail, "%9d%9d DELTA-UTC: A0,A1,T,W\n", static_cast<int>(s.t), static_cast<int>(s.w));
    return "  " + alpha + "          ION ALPHA           \n" + "  " + beta + "          ION BETA            \n" + "   "
           + gnss::rinexNavNumber("%19.12lE", s.a0) + gnss::rinexNavNumber("%19.12lE", s.a1) + tail;
  }
  std::string out = std::string(alphaLabel) + " " + alpha + "       IONOSPHERIC CORR\n";
  out += std::string(betaLabel) + " " + beta + "       IONOSPHERIC CORR\n";
  std::snprintf(tail, sizeof tail, "%7d%5d          TIME SYSTEM CORR\n", static_cast<int>(s.t), static_cast<int>(s.w));
  out += std::string(utcLabel) + " " + gnss::rinexNavNumber("%17.10lE", s.a0) + gnss::rinexNavNumber("%16.9lE", s.a1)
         + tail;
  return out;
}

// Whether a set of ionospheric and UTC values can be written in the header's fixed columns: numbers
// finite and with a two-digit exponent, T a second of the week, W a week of 16 bits. A set read from
// a damaged log or header line is left out rather than written across its columns.
bool ionoUtcWritable(const COrbit::IonoUtcSet& s)
{
  if (!s.valid)
    return false;
  for (double v : {s.alpha[0], s.alpha[1], s.alpha[2], s.alpha[3], s.beta[0], s.beta[1], s.beta[2], s.beta[3], s.a0, s.a1})
    if (!gnss::rinexNavNumberFits(v))
      return false;
  return s.t >= 0.0 && s.t < kWeek && s.w >= 0.0 && s.w < 65536.0;
}

}  // namespace

// --- Filling -------------------------------------------------------------------------------------

void COrbit::noteWeek(int week)
{
  week = gnss::storeWeek(week);
  if (m_firstWeek == 0 || week < m_firstWeek)
    m_firstWeek = week;
  m_lastWeek = week;
}

int COrbit::appendGps(const tag_ServerEphemeris& e)
{
  m_gps.emplace_back(e);
  noteWeek(e.week);
  return 1;
}

int COrbit::appendBeidou(const tag_ServerEphemeris& e)
{
  m_beidou.emplace_back(e);
  noteWeek(e.week + gnss::kBdtWeekOffset);
  return 1;
}

int COrbit::appendGlonass(const tag_VormGloEphemeris& e)
{
  m_glonass.emplace_back(e);
  noteWeek(e.uRefWeek);
  return 1;
}

int COrbit::appendGalileo(const tag_GalileoEphemeris& e, std::int32_t week)
{
  m_galileo.emplace_back(e, week);
  noteWeek(week);
  return 1;
}

bool COrbit::insertGps(const tag_ServerEphemeris& e)
{
  if (e.ID == 0 || e.ID > 200)
    return false;
  // By PRN, then by time: the week counts too, or an ephemeris of the next week (small toe) would
  // land before the last ones of the week before.
  const auto later = [&](const tag_ServerEphemeris& o) {
    return o.week != e.week ? o.week > e.week : o.toe > e.toe;
  };
  const auto at = std::find_if(m_gps.begin(), m_gps.end(), [&](const CEphemeris& o) {
    return o.record().ID > e.ID || (o.record().ID == e.ID && later(o.record()));
  });
  if (at == m_gps.end())
    return appendGps(e) == 1;
  m_gps.emplace(at, e);
  return true;
}

void COrbit::clear()
{
  m_gps.clear();
  m_beidou.clear();
  m_glonass.clear();
  m_galileo.clear();
  m_firstWeek = 0;
  m_lastWeek = 0;
  m_leapSeconds = 0;
  m_gpsIono = {};
  m_bdsIono = {};
}

int COrbit::count(int listType) const
{
  switch (listType) {
    case Gps:
      return static_cast<int>(m_gps.size());
    case Glonass:
      return static_cast<int>(m_glonass.size());
    case Beidou:
      return static_cast<int>(m_beidou.size());
    case Galileo:
      return static_cast<int>(m_galileo.size());
    default:
      return 0;
  }
}

int COrbit::total() const
{
  return count(Gps) + count(Glonass) + count(Beidou) + count(Galileo);
}

bool COrbit::inTimeWindow(double t, double start, double stop, double margin)
{
  if (start < 0 || stop < 0)
    return false;
  if (start > stop) {
    stop += kWeek;
    if (start > stop)
      return false;
  }
  const double lower = std::max(0.0, start - margin);
  const double upper = stop + margin;
  if (t >= lower - 0.1 && t <= upper + 0.1)
    return true;
  return t < lower && t + kWeek < upper;
}

// --- Reading a version-2 record ------------------------------------------------------------------

bool COrbit::readGpsRecordV2(std::span<const std::string> lines, bool beidouFile, tag_ServerEphemeris& out)
{
  if (lines.size() < 7)
    return false;
  int prn = 0, yy = 0, mm = 0, dd = 0, hh = 0, mi = 0;
  double ss = 0, af0 = 0, af1 = 0, af2 = 0;
  const int n = std::sscanf(lines[0].c_str(), "%2d%3d%3d%3d%3d%3d%lf%lf%lf%lf", &prn, &yy, &mm, &dd, &hh, &mi, &ss,
                            &af0, &af1, &af2);
  if (n < 7 || prn <= 0 || prn > 200)
    return false;
  double v[6][4] = {};
  for (int i = 0; i < 6; ++i)
    std::sscanf(lines[1 + i].c_str(), "   %lf%lf%lf%lf", &v[i][0], &v[i][1], &v[i][2], &v[i][3]);
  // A real number that no field can hold again ("1E300", "NaN") or an epoch second beyond a minute
  // marks a damaged record: written back, it would run across the columns of the file or read as no
  // number. (Integer fields are held to their ranges below.)
  const bool integerField[6][4] = {{true}, {}, {}, {}, {false, true, true, true}, {true, true, false, true}};
  bool fits = ss >= 0.0 && ss < 61.0 && gnss::rinexNavNumberFits(af0) && gnss::rinexNavNumberFits(af1) &&
              gnss::rinexNavNumberFits(af2);
  for (int i = 0; i < 6; ++i)
    for (int k = 0; k < 4; ++k)
      fits = fits && (integerField[i][k] || gnss::rinexNavNumberFits(v[i][k]));
  if (!fits)
    return false;

  tag_ServerEphemeris e{};
  e.wSize = sizeof(tag_ServerEphemeris);
  e.ID = static_cast<std::uint8_t>(prn);
  const std::int64_t d = gnss::daysSinceGpsEpoch(gnss::fullYear(yy), mm, dd);
  e.toc = static_cast<double>(((d % 7) + 7) % 7) * 86400.0 + hh * 3600.0 + mi * 60.0 + ss;
  e.af0 = af0;
  e.af1 = af1;
  e.af2 = af2;
  // The IODE is kept (the writer derives the IODC from it).
  e.iode = integer<std::int32_t>(v[0][0]);
  e.Crs = v[0][1];
  e.deltan = v[0][2];
  e.Ms0 = v[0][3];
  e.Cuc = v[1][0];
  e.es = v[1][1];
  e.Cus = v[1][2];
  e.roota = v[1][3];
  e.toe = v[2][0];
  e.Cic = v[2][1];
  e.omega0 = v[2][2];
  e.Cis = v[2][3];
  e.i0 = v[3][0];
  e.Crc = v[3][1];
  e.ws = v[3][2];
  e.omegaot = v[3][3];
  e.itoet = v[4][0];
  // RINEX weeks are continuous, but some writers put the broadcast 10-bit week: such a week is taken
  // as the one nearest the record's own date.
  const int week = integer<std::int16_t>(v[4][2]);
  e.week = integer<std::uint16_t>(week < 1024 && d >= 0 ? gnss::resolveWeek(week, 1024, static_cast<int>(d / 7))
                                                        : gnss::weekFromRinexNav(week));
  e.accuracy = integer<std::int16_t>(v[5][0]);
  e.bHealth = integer<std::uint8_t>(v[5][1]);
  e.blFlag = e.bHealth == 0 ? 1 : 0;
  e.tgd = v[5][2];
  e.iodc = integer<std::int16_t>(v[5][3]);
  if (!beidouFile && lines.size() >= 8) {
    double tow = 0, fit = 0;
    if (std::sscanf(lines[7].c_str(), "   %lf%lf", &tow, &fit) >= 1)
      e.tow = integer<std::int32_t>(tow);
  }
  out = e;
  return true;
}

// --- Writing -------------------------------------------------------------------------------------

const char* COrbit::versionString(int index)
{
  static const char* const kVersions[] = {"     2.10           ", "     2.11           ", "     3.01           ",
                                          "     3.02           ", "     3.03           ", "     3.04           ",
                                          "     3.05           "};
  constexpr int kCount = static_cast<int>(sizeof kVersions / sizeof kVersions[0]);
  return kVersions[(index >= 0 && index < kCount) ? index : 3];
}

std::string COrbit::header(int versionIndex, char system, std::time_t now) const
{
  const std::string version = versionString(versionIndex);
  std::string h;
  if (isVersion3(versionIndex)) {
    const char* kind = system == 'G'   ? "G: GPS              "
                       : system == 'R' ? "R: GLONASS          "
                       : system == 'C' ? "C: BeiDou/BDS       "
                                       : "E: GALILEO          ";
    h = version + "N: GNSS NAV DATA    " + kind + "RINEX VERSION / TYPE\n";
  } else {
    const char* kind = system == 'G'   ? "N: GPS NAV DATA                         "
                       : system == 'R' ? "G: GLONASS NAV DATA                     "
                       : system == 'C' ? "C: COMPASS/BDS NAV DATA                 "
                                       : "E: GALILEO NAV DATA                     ";
    h = version + kind + "RINEX VERSION / TYPE\n";
  }
  char line[128];
  std::snprintf(line, sizeof line, "%-40s%-20sPGM / RUN BY / DATE \n", kProgramName, programDate(now).c_str());
  h += line;
  if (m_leapSeconds > 0) {
    std::snprintf(line, sizeof line, "%6d                                                      LEAP SECONDS        \n",
                  static_cast<int>(m_leapSeconds));
    h += line;
  }
  // Ionosphere and UTC values only when some were received: zeros would tell a user's software that
  // the ionosphere is absent and UTC equals GPS time.
  const bool v3 = isVersion3(versionIndex);
  const bool gpsIono = ionoUtcWritable(m_gpsIono);
  const bool bdsIono = ionoUtcWritable(m_bdsIono);
  if (system == 'G' && gpsIono) {
    IonoUtcSet s = m_gpsIono;
    // The reference week of the UTC parameters may be sent modulo 256 (or 1024).
    if (s.w < 1024 && !m_gps.empty())
      s.w = gnss::resolveWeek(static_cast<int>(s.w), s.w < 256 ? 256 : 1024, m_gps.front().record().week);
    h += ionoLines(v3, "GPSA", "GPSB", "GPUT", s);
  } else if (system == 'C' && (bdsIono || gpsIono)) {
    IonoUtcSet s = m_bdsIono;
    const int firstWeek = m_beidou.empty() ? 0 : m_beidou.front().record().week;
    if (bdsIono && gpsIono) {
      s.a0 = m_gpsIono.a0;
      s.a1 = m_gpsIono.a1;
      s.t = 0;
      s.w = firstWeek;
    } else if (!bdsIono && gpsIono) {
      s = m_gpsIono;
      s.w = firstWeek;
    }
    // From 3.03 on the BDS ionosphere lines carry the names the format defines for them.
    const bool bdsNames = versionIndex >= 4 && versionIndex <= 6;
    h += ionoLines(v3, bdsNames ? "BDSA" : "COMA", bdsNames ? "BDSB" : "COMB", "BDUT", s);
  }
  if (system == 'G' || system == 'C')
    h += "                                                            END OF HEADER\n";
  else
    h += "                                                            END OF HEADER       \n";
  return h;
}

std::vector<tag_ServerEphemeris> COrbit::prepared(const std::vector<CEphemeris>& list, bool beidou) const
{
  std::vector<tag_ServerEphemeris> out;
  out.reserve(list.size());
  for (const CEphemeris& c : list) {
    tag_ServerEphemeris e = c.record();
    // An ephemeris dated at the very start of the following week that still carries the old week.
    const int week = beidou ? gnss::storeWeek(e.week + gnss::kBdtWeekOffset) : gnss::storeWeek(e.week);
    if (m_lastWeek == m_firstWeek + 1 && week == m_firstWeek && e.toc < 60 && e.toe < 60)
      e.week = static_cast<std::uint16_t>(e.week + 1);
    gnss::navrec::makeIodConsistent(e);
    out.push_back(e);
  }
  return out;
}

std::string COrbit::gpsFileText(int versionIndex, std::time_t now) const
{
  std::string text = header(versionIndex, 'G', now);
  const bool v3 = isVersion3(versionIndex);
  for (const tag_ServerEphemeris& e : prepared(m_gps, false))
    text += v3 ? gnss::navrec::gpsRecordV3(e, false, m_leapSeconds) : gnss::navrec::gpsRecordV2(e, false, m_leapSeconds);
  return text;
}

std::string COrbit::beidouFileText(int versionIndex, std::time_t now) const
{
  std::string text = header(versionIndex, 'C', now);
  const bool v3 = isVersion3(versionIndex);
  for (const tag_ServerEphemeris& e : prepared(m_beidou, true))
    text += v3 ? gnss::navrec::gpsRecordV3(e, true, m_leapSeconds) : gnss::navrec::gpsRecordV2(e, true, m_leapSeconds);
  return text;
}

std::string COrbit::galileoFileText(int versionIndex, std::time_t now) const
{
  std::string text = header(versionIndex, 'E', now);
  const bool v3 = isVersion3(versionIndex);
  for (const CGalEphemeris& e : m_galileo)
    text += gnss::navrec::galileoRecord(e.record(), e.week(), v3);
  return text;
}

bool COrbit::glonassFileText(int versionIndex, std::time_t now, const WriteHooks& hooks, std::string& text) const
{
  text = header(versionIndex, 'R', now);
  const bool v3 = isVersion3(versionIndex);
  for (const CGloEphemeris& e : m_glonass) {
    if (v3) {
      text += gnss::navrec::glonassRecordV3(e.record(), versionIndex == kVersion305);
      continue;
    }
    if (!hooks.glonassV2)
      continue;  // no library writer: the records cannot be formatted
    char buffer[400] = {};
    int result = 0;
    try {
      result = hooks.glonassV2(buffer, sizeof buffer, e.record());
    } catch (...) {
      return false;
    }
    if (result == 1) {
      const void* nul = std::memchr(buffer, '\0', sizeof buffer);
      text.append(buffer, nul ? static_cast<const char*>(nul) - buffer : sizeof buffer);
    }
  }
  return true;
}

COrbit::WriteResult COrbit::writeNavigationFiles(int versionIndex, std::uint32_t selection,
                                                 const std::array<std::filesystem::path, 4>& paths,
                                                 const WriteHooks& hooks) const
{
  const std::time_t now = hooks.now ? hooks.now() : std::time(nullptr);
  auto say = [&](const char* text) {
    if (hooks.message)
      hooks.message(text);
  };
  const struct {
    bool wanted;
    char system;
  } files[4] = {{!m_gps.empty() && gpsSelected(selection), 'G'},
                {!m_glonass.empty() && glonassSelected(selection), 'R'},
                {!m_beidou.empty() && beidouSelected(selection), 'C'},
                {!m_galileo.empty() && galileoSelected(selection), 'E'}};
  for (int i = 0; i < 4; ++i) {
    if (!files[i].wanted)
      continue;
    std::ofstream out(paths[i], std::ios::binary | std::ios::trunc);
    if (!out) {
      say(kTextInvalidFile);
      return CannotCreate;
    }
    std::string text;
    switch (files[i].system) {
      case 'G':
        text = gpsFileText(versionIndex, now);
        break;
      case 'C':
        text = beidouFileText(versionIndex, now);
        break;
      case 'E':
        text = galileoFileText(versionIndex, now);
        break;
      default:
        if (!glonassFileText(versionIndex, now, hooks, text)) {
          say(kTextLibraryError);
          return WriteFailed;
        }
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out)
      return WriteFailed;
  }
  return Written;
}
