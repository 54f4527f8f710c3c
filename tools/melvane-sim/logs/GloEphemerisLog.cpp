#include "GloEphemerisLog.h"

#include <cmath>

#include "BodyWriter.h"
#include "LogFraming.h"
#include "SimEpoch.h"

void GloEphemerisLog::produce(const LogContext& c, Bytes& out) {
  const SimEpoch& e = c.epoch;
  if (!e.sky) return;
  for (const TrackedSatellite& t : e.primary) {
    const gnss::GlonassEphemeris* g = e.sky->glonass(t.code, e.gpsMs);
    if (!g) continue;
    const std::uint32_t ms = static_cast<std::uint32_t>(std::llround(g->toe.sow * 1000.0));
    // tb counted in 15-minute steps of the Moscow day.
    const double utcOfDay = std::fmod(g->toe.sow - SimCalendar::kLeapSeconds + 86400.0, 86400.0);
    const std::uint32_t tb = static_cast<std::uint32_t>(std::llround(std::fmod(utcOfDay + 10800.0, 86400.0) / 900.0));
    Bytes body;
    BodyWriter w(body);
    w.u16(t.code).u16(static_cast<std::uint16_t>(g->frequency + 7)).u8(1).u8(0);
    // Time offset: GLONASS time - GPS time, three hours less the leap seconds (10782 s), as receivers send it.
    w.u16(static_cast<std::uint16_t>(g->toe.week)).u32(ms).u32(static_cast<std::uint32_t>(10800 - SimCalendar::kLeapSeconds));
    w.u16(0).u16(0).u32(tb).u32(static_cast<std::uint32_t>(g->health));
    w.f64(g->position.x).f64(g->position.y).f64(g->position.z);
    w.f64(g->velocity.x).f64(g->velocity.y).f64(g->velocity.z);
    w.f64(g->acceleration.x).f64(g->acceleration.y).f64(g->acceleration.z);
    w.f64(g->tau).f64(0.0).f64(g->gamma);
    // tk: start of the frame that carried the ephemeris, 30 s before tb, in seconds of the Moscow day.
    const auto moscowOfDay = static_cast<std::uint32_t>(std::llround(std::fmod(utcOfDay - 30.0 + 10800.0 + 86400.0, 86400.0)));
    w.u32(moscowOfDay);
    w.u32(0).u32(0).u32(0).u32(0);
    LogFraming::binary(out, kId, 0, e.gpsMs, body);
  }
}

std::uint64_t GloEphemerisLog::changeStamp(const LogContext& c) const {
  const SimEpoch& e = c.epoch;
  std::uint64_t h = 1469598103934665603ull;
  if (!e.sky) return 0;
  for (const TrackedSatellite& t : e.primary) {
    const gnss::GlonassEphemeris* g = e.sky->glonass(t.code, e.gpsMs);
    if (g) h = (h ^ (t.code * 1000003ull + static_cast<std::uint64_t>(g->toe.sow))) * 1099511628211ull;
  }
  return h;
}
