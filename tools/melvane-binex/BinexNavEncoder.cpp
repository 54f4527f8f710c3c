#include "BinexNavEncoder.h"

#include <cmath>
#include <string>

#include "BigEndianWriter.h"
#include "BinexFrame.h"
#include "gnss/LeapSeconds.h"

namespace {
constexpr double kSemicircle = 3.1415926535898;  // the value the navigation messages are scaled by

// Value k of a record: the 3 clock values first, then 4 per orbit line.
double v(const rinex::NavRecord& r, std::size_t k) { return k < r.values.size() ? r.values[k] : 0.0; }

std::int32_t i32(double x) {
  if (!std::isfinite(x) || x > 2147483647.0 || x < -2147483648.0) return 0;
  return static_cast<std::int32_t>(std::llround(x));
}

// The Kepler orbit shared by the GPS, Galileo and BeiDou subrecords, from the mean motion
// difference on (the fields after the clock are in the same order in all three).
void keplerOrbit(BigEndianWriter& w, const rinex::NavRecord& r) {
  w.f32(v(r, 5) / kSemicircle);  // delta n, semicircles/s
  w.f64(v(r, 6));                // M0
  w.f64(v(r, 8));                // e
  w.f64(v(r, 10));               // sqrt(A)
  w.f32(v(r, 12));               // Cic
  w.f32(v(r, 16));               // Crc
  w.f32(v(r, 14));               // Cis
  w.f32(v(r, 4));                // Crs
  w.f32(v(r, 7));                // Cuc
  w.f32(v(r, 9));                // Cus
  w.f64(v(r, 13));               // OMEGA0
  w.f64(v(r, 17));               // omega
  w.f64(v(r, 15));               // i0
  w.f32(v(r, 18) / kSemicircle);  // OMEGA DOT, semicircles/s
  w.f32(v(r, 19) / kSemicircle);  // IDOT, semicircles/s
}

// Transmission time: RINEX writes 0.9999e9 when it is unknown; the ephemeris time then stands in.
double transmissionTime(const rinex::NavRecord& r) {
  const double t = v(r, 27);
  return std::fabs(t) >= 604800.0 * 2 ? v(r, 11) : t;
}
}  // namespace

int BinexNavEncoder::uraIndex(double metres) {
  static const double kUra[] = {2.4, 3.4, 4.85, 6.85, 9.65, 13.65, 24.0, 48.0, 96.0, 192.0, 384.0, 768.0, 1536.0, 3072.0, 6144.0};
  for (int i = 0; i < 15; ++i)
    if (kUra[i] >= metres) return i;
  return 15;
}

std::uint32_t BinexNavEncoder::beidouGroupDelay(double seconds) {
  long units = std::lround(seconds / 1e-10);
  if (units > 511) units = 511;
  if (units < -511) units = -511;
  if (units >= 0) return static_cast<std::uint32_t>(units);
  return static_cast<std::uint32_t>(~static_cast<std::uint32_t>(-units)) & 0x3FFu;
}

std::vector<std::vector<std::uint8_t>> BinexNavEncoder::encode(const rinex::NavRecord& r) const {
  for (double x : r.values)
    if (!std::isfinite(x)) return {};
  BigEndianWriter w;
  std::vector<std::vector<std::uint8_t>> out;
  if (r.system == 'G') {
    if (r.prn < 1 || r.prn > 32) return {};
    w.u8(0x01);
    w.u8(static_cast<std::uint32_t>(r.prn - 1));
    w.u16(static_cast<std::uint32_t>(i32(v(r, 21))));  // GPS week
    w.i32(i32(transmissionTime(r)));
    w.i32(i32(v(r, 11)));  // toe
    w.f32(v(r, 25));       // TGD
    w.i32(i32(v(r, 26)));  // IODC
    w.f32(v(r, 2));        // af2
    w.f32(v(r, 1));        // af1
    w.f32(v(r, 0));        // af0
    w.i32(i32(v(r, 3)));   // IODE
    keplerOrbit(w, r);
    w.f32(v(r, 23) * 10.0);  // accuracy, in the 0.1 m units RTKLIB reads
    w.u16(static_cast<std::uint32_t>(i32(v(r, 24))));
    const std::uint32_t fit = static_cast<std::uint32_t>(i32(v(r, 28))) & 0xFFu;
    const std::uint32_t l2p = static_cast<std::uint32_t>(i32(v(r, 22))) & 1u;
    const std::uint32_t codes = static_cast<std::uint32_t>(i32(v(r, 20))) & 3u;
    w.u16(fit | (l2p << 8) | (codes << 9));
  } else if (r.system == 'E') {
    if (r.prn < 1 || r.prn > 36) return {};
    w.u8(0x04);
    w.u8(static_cast<std::uint32_t>(r.prn - 1));
    w.u16(static_cast<std::uint32_t>(i32(v(r, 21))));  // Galileo week, counted as GPS weeks in RINEX
    w.i32(i32(transmissionTime(r)));
    w.i32(i32(v(r, 11)));
    w.f32(v(r, 25));  // BGD E5a/E1
    w.f32(v(r, 26));  // BGD E5b/E1
    w.i32(i32(v(r, 3)));  // IODnav
    w.f32(v(r, 2));
    w.f32(v(r, 1));
    w.f32(v(r, 0));
    keplerOrbit(w, r);
    w.f32(v(r, 23));  // SISA in metres (negative: no accuracy prediction)
    w.u16(static_cast<std::uint32_t>(i32(v(r, 24))));
    w.u16(static_cast<std::uint32_t>(i32(v(r, 20))));  // data sources
  } else if (r.system == 'C') {
    if (r.prn < 1 || r.prn > 63) return {};
    w.u8(0x05);
    w.u8(static_cast<std::uint32_t>(r.prn));
    w.u16(static_cast<std::uint32_t>(i32(v(r, 21))));  // BDT week
    w.i32(i32(transmissionTime(r)));
    w.i32(i32(gnss::calendarToGps(r.epoch).sow));  // toc: the record's epoch, in BDT
    w.i32(i32(v(r, 11)));
    w.f32(v(r, 2));
    w.f32(v(r, 1));
    w.f32(v(r, 0));
    keplerOrbit(w, r);
    const std::uint32_t health = static_cast<std::uint32_t>(i32(v(r, 24))) & 1u;
    const std::uint32_t aodc = static_cast<std::uint32_t>(i32(v(r, 28))) & 0x1Fu;
    const std::uint32_t aode = static_cast<std::uint32_t>(i32(v(r, 3))) & 0x1Fu;
    const std::uint32_t navType = r.prn <= 5 || r.prn >= 59 ? 2u : 1u;  // GEO satellites send D2
    w.u16(health | (aodc << 1) | (aode << 6) | (navType << 11));
    w.u32(static_cast<std::uint32_t>(uraIndex(v(r, 23))) | (beidouGroupDelay(v(r, 25)) << 4) |
          (beidouGroupDelay(v(r, 26)) << 14) | (1u << 25));  // message source B1I
  } else if (r.system == 'R') {
    if (r.prn < 1 || r.prn > 32) return {};
    // The epoch is UTC; BINEX counts the day in Moscow time (UTC + 3 h).
    const gnss::GpsTime utc = gnss::calendarToGps(r.epoch);
    const double utcDay = std::fmod(utc.sow, 86400.0);
    const double tod = std::fmod(utcDay + 10800.0, 86400.0);
    const double tof = std::fmod(std::fmod(v(r, 2), 86400.0) + 86400.0 + 10800.0, 86400.0);
    const int leap = m_leapSeconds > 0 ? m_leapSeconds : gnss::leapSecondsAtUtc(utc);
    gnss::GpsTime gps = utc;
    gps.sow += leap;
    gps = gnss::normalised(gps);
    const double gpsSeconds = gnss::secondsSinceGpsEpoch(gps);

    BigEndianWriter meta;
    const std::int64_t quarters = std::llround(gpsSeconds * 4.0);
    meta.u32(static_cast<std::uint32_t>(quarters / 240));
    meta.u8(static_cast<std::uint32_t>(quarters % 240));
    meta.u8(0);     // source: unknown
    meta.u8(0x00);  // field: comment
    const std::string text = "melvane-binex";
    meta.u8(static_cast<std::uint32_t>(text.size()));
    for (char c : text) meta.u8(static_cast<unsigned char>(c));
    out.push_back(BinexFrame::record(0x00, meta.bytes()));

    w.u8(0x02);
    w.u8(static_cast<std::uint32_t>(r.prn - 1));
    w.u16(static_cast<std::uint32_t>(std::floor(gpsSeconds / 86400.0)));  // day number since 1980-01-06
    w.u32(static_cast<std::uint32_t>(std::lround(tod)) % 86400u);
    w.f64(v(r, 0));  // -TauN as RINEX gives it
    w.f64(v(r, 1));  // GammaN
    w.u32(static_cast<std::uint32_t>(std::lround(tof)) % 86400u);
    for (int axis = 0; axis < 3; ++axis) {
      w.f64(v(r, 3 + 4 * axis));  // position, km
      w.f64(v(r, 4 + 4 * axis));  // velocity, km/s
      w.f64(v(r, 5 + 4 * axis));  // acceleration, km/s^2
    }
    w.u8(static_cast<std::uint32_t>(i32(v(r, 6))) & 1u);  // health
    w.u8(static_cast<std::uint32_t>(i32(v(r, 10))));      // frequency number
    w.u8(static_cast<std::uint32_t>(i32(v(r, 14))));      // age of operation
    w.u8(static_cast<std::uint32_t>(leap));
    w.f64(0.0);  // tau GPS: not in the RINEX record
    w.f64(0.0);  // delta tau N: not in the RINEX record
  } else {
    return {};
  }
  out.push_back(BinexFrame::record(0x01, w.bytes()));
  return out;
}
