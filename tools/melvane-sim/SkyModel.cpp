#include "SkyModel.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "SimNoise.h"
#include "gnss/GpsTime.h"

namespace {

constexpr double kPi = gnss::kPi;
constexpr double kDeg = kPi / 180.0;
constexpr double kMuCircular = 3.986004418e14;
constexpr double kWeekS = 604800.0;
constexpr std::int64_t kKeplerIntervalS = 7200;   // a new GPS/Galileo/BDS ephemeris every two hours
constexpr std::int64_t kGlonassIntervalS = 1800;  // GLONASS every half hour
constexpr int kGlonassPerDay = 48;
constexpr int kLeap = 18;  // GPS - UTC the receiver uses for GLONASS reference times

// The slot -> frequency channel table of the decoding library (slots 1-24).
constexpr int kGlonassChannels[24] = {1, -4, 5, 6, 1, -4, 5, 6, -2, -7, 0, -1, -2, -7, 0, -1, 4, -3, 3, 2, 4, -3, 3, 2};

double wrapPi(double a) {
  a = std::fmod(a, 2.0 * kPi);
  if (a > kPi) a -= 2.0 * kPi;
  if (a <= -kPi) a += 2.0 * kPi;
  return a;
}
// Rounds v to a multiple of 2^exponent (times pi for angles), computing the value as a decoder
// does: integer * 2^exponent * pi.
double q(double v, int exponent, double pi = 0.0) {
  const double lsb = std::ldexp(1.0, exponent);
  if (pi == 0.0) return static_cast<double>(std::llround(v / lsb)) * lsb;
  return static_cast<double>(std::llround(v / (lsb * pi))) * lsb * pi;
}
double qStep(double v, double step) { return static_cast<double>(std::llround(v / step)) * step; }

gnss::OrbitSystem orbitSystem(SatSystem s) {
  return s == SatSystem::Galileo ? gnss::OrbitSystem::Galileo
                                 : (s == SatSystem::Bds ? gnss::OrbitSystem::BeiDou : gnss::OrbitSystem::Gps);
}
// GPS seconds (since the GPS epoch) at which the ephemeris's week starts (BDT weeks start 14 s later).
double weekStartGps(const gnss::KeplerEphemeris& e) {
  if (e.system == gnss::OrbitSystem::BeiDou) return (e.week + gnss::kBdtWeekOffset) * kWeekS + gnss::kBdtSecondsBehindGps;
  return e.week * kWeekS;
}
gnss::GpsTime ephemerisTimeOf(const gnss::KeplerEphemeris& e, double gpsSeconds) {
  const double t = gpsSeconds - weekStartGps(e);
  return {e.week, t};  // seconds of the ephemeris's week (may leave [0, 604800): the orbit wraps it)
}
double parseD(const std::string& line, std::size_t at, std::size_t width) {
  if (line.size() <= at) return 0.0;
  std::string s = line.substr(at, width);
  std::replace(s.begin(), s.end(), 'D', 'E');
  std::replace(s.begin(), s.end(), 'd', 'e');
  try {
    return std::stod(s);
  } catch (...) {
    return 0.0;
  }
}
int uraIndex(double metres) {
  static const double table[16] = {2, 3, 4, 6, 8, 12, 20, 36, 72, 150, 300, 600, 1200, 2200, 4500, 9000};
  for (int i = 0; i < 16; ++i)
    if (metres <= table[i]) return i;
  return 15;
}

}  // namespace

SkyModel::SkyModel() {
  auto add = [this](std::uint8_t code, SatSystem sys, double radius, double incDeg, double raanDeg, double argDeg) {
    m_orbits.push_back({code, sys, radius, incDeg * kDeg, raanDeg * kDeg, argDeg * kDeg, false, 0.0});
  };
  // GPS: 31 satellites (PRN 1-30 and 32) spread over six planes of 55 degrees.
  {
    std::vector<int> prns;
    for (int prn = 1; prn <= 32; ++prn)
      if (prn != 31) prns.push_back(prn);
    for (std::size_t i = 0; i < prns.size(); ++i) {
      const int plane = static_cast<int>(i % 6);
      const int k = static_cast<int>(i / 6);
      add(static_cast<std::uint8_t>(prns[i]), SatSystem::Gps, 26559700.0, 55.0, plane * 60.0,
          k * 360.0 / 6.0 + plane * 17.0);
    }
  }
  // GLONASS: three planes of 64.8 degrees, eight slots each.
  for (int slot = 1; slot <= 24; ++slot) {
    const int plane = (slot - 1) / 8;
    add(static_cast<std::uint8_t>(37 + slot), SatSystem::Glonass, 25508200.0, 64.8, plane * 120.0,
        ((slot - 1) % 8) * 45.0 + plane * 15.0);
  }
  // Galileo: three planes of 56 degrees, 24 satellites (E01-E24).
  for (int prn = 1; prn <= 24; ++prn) {
    const int plane = (prn - 1) / 8;
    add(static_cast<std::uint8_t>(70 + prn), SatSystem::Galileo, 29599800.0, 56.0, plane * 120.0 + 40.0,
        ((prn - 1) % 8) * 45.0 + plane * 15.0);
  }
  // BDS: five GEO (C01-C05), three IGSO (C06-C08) and 24 MEO (C11-C14, C16, C19-C37).
  const double geoLonDeg[5] = {140.0, 80.0, 110.5, 160.0, 58.75};
  for (int i = 0; i < 5; ++i)
    m_orbits.push_back({static_cast<std::uint8_t>(141 + i), SatSystem::Bds, 42164000.0, 0.0, 0.0, 0.0, true,
                        geoLonDeg[i] * kDeg});
  for (int i = 0; i < 3; ++i) {
    // Geosynchronous, inclined: the ground track is a figure eight about 118 degrees east.
    const double u0 = i * 120.0;
    add(static_cast<std::uint8_t>(146 + i), SatSystem::Bds, 42164000.0, 55.0, 118.0 + u0, u0);
  }
  {
    const std::uint8_t meo[] = {151, 152, 153, 154, 156, 159, 160, 161, 162, 163, 164, 165,
                                166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 177};
    for (int i = 0; i < 24; ++i) {
      const int plane = i / 8;
      add(meo[i], SatSystem::Bds, 27906100.0, 55.0, plane * 120.0 + 80.0, (i % 8) * 45.0 + plane * 15.0);
    }
  }
  std::sort(m_orbits.begin(), m_orbits.end(), [](const Orbit& a, const Orbit& b) { return a.code < b.code; });
  for (const Orbit& o : m_orbits) m_codes.push_back(o.code);
}

SatSystem SkyModel::systemOf(std::uint8_t code) {
  if (code >= 38 && code <= 61) return SatSystem::Glonass;
  if (code >= 71 && code <= 106) return SatSystem::Galileo;
  if (code >= 141 && code <= 178) return SatSystem::Bds;
  return SatSystem::Gps;
}

int SkyModel::glonassChannel(std::uint8_t code) {
  return code >= 38 && code <= 61 ? kGlonassChannels[code - 38] : 0;
}

gnss::OrbitConstants SkyModel::constantsOf(const gnss::KeplerEphemeris& e) {
  // GPS and Galileo orbits are defined with the full WGS-84 rotation rate.
  if (e.system == gnss::OrbitSystem::Gps) return {gnss::kGmGps, gnss::kEarthRotationRateWgs84};
  return gnss::orbitConstants(e.system);
}

void SkyModel::quantise(SkyEphemeris* s) {
  gnss::KeplerEphemeris& e = s->kepler;
  const bool bds = e.system == gnss::OrbitSystem::BeiDou;
  const bool gal = e.system == gnss::OrbitSystem::Galileo;
  const double pi = bds ? gnss::kPiBeidou : gnss::kPi;
  e.toe = qStep(e.toe, bds ? 8.0 : (gal ? 60.0 : 16.0));
  e.toc = qStep(e.toc, bds ? 8.0 : (gal ? 60.0 : 16.0));
  e.roota = q(e.roota, -19);
  e.es = q(e.es, -33);
  e.i0 = q(wrapPi(e.i0), -31, pi);
  e.omega0 = q(wrapPi(e.omega0), -31, pi);
  e.ws = q(wrapPi(e.ws), -31, pi);
  e.Ms0 = q(wrapPi(e.Ms0), -31, pi);
  e.deltan = q(e.deltan, -43, pi);
  e.omegaot = q(e.omegaot, -43, pi);
  e.itoet = q(e.itoet, -43, pi);
  const int harmonic = bds ? -31 : -29, radial = bds ? -6 : -5;
  e.Cuc = q(e.Cuc, harmonic);
  e.Cus = q(e.Cus, harmonic);
  e.Cic = q(e.Cic, harmonic);
  e.Cis = q(e.Cis, harmonic);
  e.Crc = q(e.Crc, radial);
  e.Crs = q(e.Crs, radial);
  if (bds) {
    e.af0 = q(e.af0, -33);
    e.af1 = q(e.af1, -50);
    e.af2 = q(e.af2, -66);
    e.tgd = qStep(e.tgd, 1e-10);
  } else if (gal) {
    e.af0 = q(e.af0, -34);
    e.af1 = q(e.af1, -46);
    e.af2 = q(e.af2, -59);
    e.tgd = q(e.tgd, -32);
  } else {
    e.af0 = q(e.af0, -31);
    e.af1 = q(e.af1, -43);
    e.af2 = q(e.af2, -55);
    e.tgd = q(e.tgd, -31);
  }
}

void SkyModel::quantise(gnss::GlonassEphemeris* e) {
  auto km = [](double m, int exponent) { return q(m / 1000.0, exponent) * 1000.0; };
  e->position = {km(e->position.x, -11), km(e->position.y, -11), km(e->position.z, -11)};
  e->velocity = {km(e->velocity.x, -20), km(e->velocity.y, -20), km(e->velocity.z, -20)};
  e->acceleration = {km(e->acceleration.x, -30), km(e->acceleration.y, -30), km(e->acceleration.z, -30)};
  e->tau = q(e->tau, -30);
  e->gamma = q(e->gamma, -40);
}

bool SkyModel::loadNavigation(const std::string& path, std::string* error) {
  std::ifstream in(path);
  if (!in) {
    if (error) *error = "cannot open " + path;
    return false;
  }
  std::string line;
  bool header = true;
  std::vector<std::string> record;
  std::map<int, std::vector<SkyEphemeris>> nav;
  std::int64_t first = -1;
  auto take = [&](const std::vector<std::string>& r) {
    SkyEphemeris s;
    gnss::KeplerEphemeris& e = s.kepler;
    e.system = gnss::OrbitSystem::Gps;
    e.prn = std::atoi(r[0].substr(0, 2).c_str());
    if (e.prn < 1 || e.prn > 32) return;
    const int yy = std::atoi(r[0].substr(3, 2).c_str());
    const gnss::GpsTime toc = gnss::calendarToGps(gnss::fullYear(yy), std::atoi(r[0].substr(6, 2).c_str()),
                                                  std::atoi(r[0].substr(9, 2).c_str()),
                                                  std::atoi(r[0].substr(12, 2).c_str()),
                                                  std::atoi(r[0].substr(15, 2).c_str()), parseD(r[0], 17, 5));
    auto v = [&](int row, int col) { return parseD(r[row], row == 0 ? 22 + 19 * col : 3 + 19 * col, 19); };
    e.af0 = v(0, 0);
    e.af1 = v(0, 1);
    e.af2 = v(0, 2);
    s.iode = static_cast<int>(v(1, 0));
    e.Crs = v(1, 1);
    e.deltan = v(1, 2);
    e.Ms0 = v(1, 3);
    e.Cuc = v(2, 0);
    e.es = v(2, 1);
    e.Cus = v(2, 2);
    e.roota = v(2, 3);
    e.toe = v(3, 0);
    e.Cic = v(3, 1);
    e.omega0 = v(3, 2);
    e.Cis = v(3, 3);
    e.i0 = v(4, 0);
    e.Crc = v(4, 1);
    e.ws = v(4, 2);
    e.omegaot = v(4, 3);
    e.itoet = v(5, 0);
    e.week = gnss::weekFromRinexNav(static_cast<int>(v(5, 2)));
    s.ura = uraIndex(v(6, 0));
    e.health = static_cast<int>(v(6, 1));
    e.tgd = v(6, 2);
    s.iodc = static_cast<int>(v(6, 3));
    e.toc = toc.sow;
    quantise(&s);
    const std::int64_t tocMs = static_cast<std::int64_t>(toc.week) * 604800000LL + std::llround(toc.sow * 1000.0);
    if (first < 0 || tocMs < first) first = tocMs;
    nav[e.prn].push_back(s);
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (header) {
      if (line.find("ION ALPHA") != std::string::npos)
        for (int i = 0; i < 4; ++i) m_ionoUtc.alpha[i] = parseD(line, 2 + 12 * i, 12);
      if (line.find("ION BETA") != std::string::npos)
        for (int i = 0; i < 4; ++i) m_ionoUtc.beta[i] = parseD(line, 2 + 12 * i, 12);
      if (line.find("DELTA-UTC") != std::string::npos) {
        m_ionoUtc.a0 = parseD(line, 3, 19);
        m_ionoUtc.a1 = parseD(line, 22, 19);
        m_ionoUtc.tot = static_cast<std::uint32_t>(std::atoi(line.substr(41, 9).c_str()));
        m_ionoUtc.wnt = static_cast<std::uint32_t>(std::atoi(line.substr(50, 9).c_str()));
      }
      if (line.find("LEAP SECONDS") != std::string::npos) m_ionoUtc.leapSeconds = std::atoi(line.substr(0, 6).c_str());
      if (line.find("END OF HEADER") != std::string::npos) header = false;
      continue;
    }
    if (line.empty()) continue;
    record.push_back(line);
    if (record.size() == 8) {
      take(record);
      record.clear();
    }
  }
  if (nav.empty()) {
    if (error) *error = "no GPS ephemerides in " + path;
    return false;
  }
  m_nav = std::move(nav);
  m_firstNavMs = first;
  // The file's satellites replace the nominal GPS constellation.
  m_orbits.erase(std::remove_if(m_orbits.begin(), m_orbits.end(), [](const Orbit& o) { return o.system == SatSystem::Gps; }),
                 m_orbits.end());
  m_codes.clear();
  m_positionsMs = -1;
  for (const auto& [prn, list] : m_nav) m_codes.push_back(static_cast<std::uint8_t>(prn));
  for (const Orbit& o : m_orbits) m_codes.push_back(o.code);
  std::sort(m_codes.begin(), m_codes.end());
  m_nominal.clear();
  return true;
}

const SkyModel::Orbit* SkyModel::orbitOf(std::uint8_t code) const {
  auto it = std::lower_bound(m_orbits.begin(), m_orbits.end(), code, [](const Orbit& o, std::uint8_t c) { return o.code < c; });
  return it != m_orbits.end() && it->code == code ? &*it : nullptr;
}

Vec3 SkyModel::circularPosition(const Orbit& o, double t) const {
  const double rate = std::sqrt(kMuCircular / (o.radius * o.radius * o.radius));
  const double u = std::fmod(o.argLat0 + rate * t, 2.0 * kPi);
  const double cu = std::cos(u), su = std::sin(u);
  const double co = std::cos(o.raan), so = std::sin(o.raan);
  const double ci = std::cos(o.inclination), si = std::sin(o.inclination);
  const Vec3 eci{o.radius * (cu * co - su * ci * so), o.radius * (cu * so + su * ci * co), o.radius * su * si};
  const double theta = std::fmod(gnss::kEarthRotationRateWgs84 * t, 2.0 * kPi);
  const double ct = std::cos(theta), st = std::sin(theta);
  return {ct * eci.x + st * eci.y, -st * eci.x + ct * eci.y, eci.z};
}

SkyEphemeris SkyModel::nominalKepler(const Orbit& o, std::int64_t toeIndex) const {
  const SimNoise noise(0x5A7E11);  // the constellation is the same whatever --seed says
  SkyEphemeris s;
  gnss::KeplerEphemeris& e = s.kepler;
  e.system = orbitSystem(o.system);
  e.prn = o.system == SatSystem::Gps ? o.code : (o.system == SatSystem::Galileo ? o.code - 70 : o.code - 140);
  e.geo = e.system == gnss::OrbitSystem::BeiDou && gnss::isBeidouGeo(e.prn);
  const double toeTimeScale = static_cast<double>(toeIndex * kKeplerIntervalS);  // GPS or BDT seconds since its epoch
  double toeAbsGps = toeTimeScale;
  if (e.system == gnss::OrbitSystem::BeiDou) {
    const double bdtSinceGpsEpoch = toeTimeScale;  // BDT counted from the GPS epoch, 14 s behind
    e.week = static_cast<int>(std::floor(bdtSinceGpsEpoch / kWeekS)) - gnss::kBdtWeekOffset;
    e.toe = bdtSinceGpsEpoch - (e.week + gnss::kBdtWeekOffset) * kWeekS;
    toeAbsGps = bdtSinceGpsEpoch + gnss::kBdtSecondsBehindGps;
  } else {
    e.week = static_cast<int>(std::floor(toeTimeScale / kWeekS));
    e.toe = toeTimeScale - e.week * kWeekS;
  }
  e.toc = e.toe;
  const gnss::OrbitConstants k = constantsOf(e);
  const double a = o.radius;
  e.roota = std::sqrt(a);
  if (o.geo) {
    // Geostationary: the inclined-frame orbit of the BDS GEO satellites, fixed over its longitude.
    const double ag = std::cbrt(k.gm / (k.earthRotationRate * k.earthRotationRate));
    e.roota = std::sqrt(ag);
    e.es = 0.0;
    e.i0 = -5.0 * kDeg;
    e.omega0 = k.earthRotationRate * e.toe;
    e.ws = 0.0;
    e.Ms0 = o.geoLon;
    e.deltan = 0.0;
  } else {
    const double n = std::sqrt(k.gm / (a * a * a));
    e.es = 0.001 + 0.008 * noise.uniform(o.code, 1);
    e.ws = wrapPi(2.0 * kPi * noise.uniform(o.code, 2));
    e.i0 = o.inclination;
    e.omega0 = wrapPi(o.raan - k.earthRotationRate * weekStartGps(e));
    e.Ms0 = wrapPi(o.argLat0 + n * toeAbsGps - e.ws);
    e.itoet = 0.0;
    e.omegaot = -8.0e-9 * 0.0;
  }
  e.Cuc = 1.0e-6 * noise.symmetric(o.code, 3);
  e.Cus = 1.0e-6 * noise.symmetric(o.code, 4);
  e.Crc = 50.0 * noise.symmetric(o.code, 5);
  e.Crs = 50.0 * noise.symmetric(o.code, 6);
  e.Cic = 5.0e-8 * noise.symmetric(o.code, 7);
  e.Cis = 5.0e-8 * noise.symmetric(o.code, 8);
  // Clock: a bias and drift per satellite, continuous within a day.
  const double dayStart = std::floor(toeAbsGps / 86400.0) * 86400.0;
  e.af1 = 2.0e-12 * noise.symmetric(o.code, 9);
  e.af0 = 3.0e-4 * noise.symmetric(o.code, 10) + e.af1 * (toeAbsGps - dayStart);
  e.tgd = 4.0e-9 * noise.symmetric(o.code, 11);
  s.iode = static_cast<int>(toeIndex % 240);
  s.iodc = s.iode;
  s.ura = 0;
  quantise(&s);
  return s;
}

const SkyEphemeris* SkyModel::kepler(std::uint8_t code, std::int64_t gpsMs) const {
  const SatSystem sys = systemOf(code);
  if (sys == SatSystem::Glonass) return nullptr;
  if (sys == SatSystem::Gps && !m_nav.empty()) {
    auto it = m_nav.find(code);
    if (it == m_nav.end()) return nullptr;
    const double t = static_cast<double>(gpsMs) / 1000.0;
    const SkyEphemeris* best = nullptr;
    double bestDt = 0;
    for (const SkyEphemeris& s : it->second) {
      const double dt = std::fabs(t - (weekStartGps(s.kepler) + s.kepler.toe));
      if (!best || dt < bestDt) {
        best = &s;
        bestDt = dt;
      }
    }
    // Like a receiver, the sky holds no satellite whose every ephemeris is more than 4 h old or early.
    return best && bestDt <= 4.0 * 3600.0 ? best : nullptr;
  }
  const Orbit* o = orbitOf(code);
  if (!o) return nullptr;
  const std::int64_t scaleMs = sys == SatSystem::Bds ? gpsMs - 14000 : gpsMs;
  // GPS and BDS broadcast the reference time nearest the present; Galileo one at or before it (its
  // ephemerides take effect at their toe, and receivers and RTKLIB refuse one from the future).
  const std::int64_t half = sys == SatSystem::Galileo ? 0 : kKeplerIntervalS * 500;
  const std::int64_t index = (scaleMs + half) / (kKeplerIntervalS * 1000);
  auto key = std::make_pair(static_cast<int>(code), index);
  auto it = m_nominal.find(key);
  if (it == m_nominal.end()) it = m_nominal.emplace(key, nominalKepler(*o, index)).first;
  return &it->second;
}

const gnss::GlonassEphemeris* SkyModel::glonass(std::uint8_t code, std::int64_t gpsMs) const {
  if (systemOf(code) != SatSystem::Glonass) return nullptr;
  const Orbit* o = orbitOf(code);
  if (!o) return nullptr;
  const std::int64_t utcMs = gpsMs - kLeap * 1000;
  const std::int64_t day = utcMs >= 0 ? utcMs / 86400000 : (utcMs - 86399999) / 86400000;
  auto key = std::make_pair(static_cast<int>(code), day);
  auto it = m_glonassDays.find(key);
  if (it == m_glonassDays.end()) {
    // The day's first reference state comes from the nominal orbit; the others follow from it
    // through the GLONASS equations of motion, so consecutive ephemerides describe one orbit.
    const SimNoise noise(0x61A55);
    std::vector<gnss::GlonassEphemeris> list;
    const double t0 = static_cast<double>(day) * 86400.0 + 900.0 + kLeap;
    gnss::GlonassEphemeris e;
    e.slot = code - 37;
    e.frequency = glonassChannel(code);
    const Vec3 p = circularPosition(*o, t0), pa = circularPosition(*o, t0 + 0.5), pb = circularPosition(*o, t0 - 0.5);
    e.position = {p.x, p.y, p.z};
    e.velocity = {pa.x - pb.x, pa.y - pb.y, pa.z - pb.z};
    e.tau = 2.0e-4 * noise.symmetric(code, 1);
    e.gamma = 1.0e-11 * noise.symmetric(code, 2);
    for (int i = 0; i < kGlonassPerDay; ++i) {
      const double t = t0 + static_cast<double>(i) * kGlonassIntervalS;
      const double wk = std::floor(t / kWeekS);
      e.toe = {static_cast<int>(wk), t - wk * kWeekS};
      gnss::GlonassEphemeris cur = e;
      quantise(&cur);
      list.push_back(cur);
      const gnss::GlonassState next = gnss::glonassSatelliteState(e, {static_cast<int>(wk), t - wk * kWeekS + kGlonassIntervalS});
      e.position = next.position;
      e.velocity = next.velocity;
      e.tau = e.tau - e.gamma * kGlonassIntervalS;
    }
    it = m_glonassDays.emplace(key, std::move(list)).first;
  }
  const double secondsInDay = static_cast<double>(utcMs - day * 86400000) / 1000.0;
  const long idx = std::clamp(std::lround((secondsInDay - 900.0) / kGlonassIntervalS), 0L, static_cast<long>(kGlonassPerDay - 1));
  return &it->second[static_cast<std::size_t>(idx)];
}

bool SkyModel::stateAt(std::uint8_t code, double t, gnss::Vector3* pos) const {
  const std::int64_t ms = static_cast<std::int64_t>(std::llround(t * 1000.0));
  if (systemOf(code) == SatSystem::Glonass) {
    const gnss::GlonassEphemeris* g = glonass(code, ms);
    if (!g) return false;
    const double wk = std::floor(t / kWeekS);
    *pos = gnss::glonassSatelliteState(*g, {static_cast<int>(wk), t - wk * kWeekS}).position;
    return true;
  }
  const SkyEphemeris* s = kepler(code, ms);
  if (!s) return false;
  *pos = gnss::satelliteState(s->kepler, ephemerisTimeOf(s->kepler, t), constantsOf(s->kepler)).position;
  return true;
}

bool SkyModel::position(std::uint8_t code, std::int64_t gpsMs, Vec3* ecef) const {
  gnss::Vector3 p;
  if (!stateAt(code, static_cast<double>(gpsMs) / 1000.0, &p)) return false;
  *ecef = {p.x, p.y, p.z};
  return true;
}

bool SkyModel::signal(std::uint8_t code, double reception, const gnss::Vector3& rx, SkySignal* out) const {
  const std::int64_t ms = static_cast<std::int64_t>(std::llround(reception * 1000.0));
  if (systemOf(code) == SatSystem::Glonass) {
    const gnss::GlonassEphemeris* g = glonass(code, ms);
    if (!g) return false;
    double tau = 0.075;
    gnss::GlonassState st;
    gnss::Vector3 p;
    for (int i = 0; i < 10; ++i) {
      const double t = reception - tau;
      const double wk = std::floor(t / kWeekS);
      st = gnss::glonassSatelliteState(*g, {static_cast<int>(wk), t - wk * kWeekS});
      p = gnss::earthRotationCorrected(st.position, tau, gnss::kEarthRotationRateWgs84);
      const double next = (p - rx).length() / gnss::kSpeedOfLight;
      const bool done = std::fabs(next - tau) < 1e-13;
      tau = next;
      if (done) break;
    }
    out->position = {p.x, p.y, p.z};
    out->geometricRange = tau * gnss::kSpeedOfLight;
    out->clock = st.clockOffset;
    out->groupDelay = 0.0;
    return true;
  }
  const SkyEphemeris* s = kepler(code, ms);
  if (!s) return false;
  const gnss::SignalPath path =
      gnss::signalPath(s->kepler, ephemerisTimeOf(s->kepler, reception), rx, 0.075, constantsOf(s->kepler));
  out->position = {path.state.position.x, path.state.position.y, path.state.position.z};
  out->geometricRange = path.geometricRange;
  out->clock = path.state.clockOffset + s->kepler.tgd;
  out->groupDelay = s->kepler.tgd;
  return true;
}

std::vector<SkySatellite> SkyModel::visible(std::int64_t gpsMs, double lat, double lon, double height,
                                            double minElevationDeg) const {
  const Vec3 rx = SimGeodesy::geodeticToEcef(lat, lon, height);
  const double t = static_cast<double>(gpsMs) / 1000.0;
  std::vector<SkySatellite> out;
  if (m_positionsMs != gpsMs || m_positions.size() != m_codes.size()) {
    m_positions.assign(m_codes.size(), {false, gnss::Vector3{}});
    for (std::size_t i = 0; i < m_codes.size(); ++i) m_positions[i].first = stateAt(m_codes[i], t, &m_positions[i].second);
    m_positionsMs = gpsMs;
  }
  for (std::size_t i = 0; i < m_codes.size(); ++i) {
    const std::uint8_t code = m_codes[i];
    if (!m_positions[i].first) continue;
    const gnss::Vector3& p = m_positions[i].second;
    SkySatellite s;
    s.code = code;
    s.system = systemOf(code);
    const Orbit* o = orbitOf(code);
    s.geostationary = o && o->geo;
    SimGeodesy::azimuthElevation(rx, {p.x, p.y, p.z}, lat, lon, &s.azimuthDeg, &s.elevationDeg);
    if (s.elevationDeg >= minElevationDeg) out.push_back(s);
  }
  return out;
}
