#include "GloRawEphemLog.h"

#include <array>
#include <cmath>

#include "BodyWriter.h"
#include "LogFraming.h"
#include "SimEpoch.h"

namespace {

constexpr std::size_t kStringBytes = 11;
// The string's first bit (85 bits right-aligned in 11 bytes).
constexpr std::size_t kFirst = kStringBytes * 8 - 85;

// One string, written field by field, most significant bit first.
class GlonassString {
 public:
  explicit GlonassString(unsigned number) { put(1, 4, number); }
  void put(std::size_t at, unsigned len, std::uint32_t value) {
    for (unsigned i = 0; i < len; ++i) {
      const std::size_t bit = kFirst + at + i;
      if ((value >> (len - 1 - i)) & 1u) m_bytes[bit / 8] |= static_cast<std::uint8_t>(0x80u >> (bit % 8));
    }
  }
  // Sign and magnitude of value / 2^exponent.
  void putSigned(std::size_t at, unsigned len, double value, int exponent) {
    const double scaled = std::round(std::fabs(value) / std::ldexp(1.0, exponent));
    const auto magnitude = static_cast<std::uint32_t>(std::min(scaled, std::ldexp(1.0, static_cast<int>(len) - 1) - 1.0));
    put(at, len, (value < 0 && magnitude != 0 ? 1u << (len - 1) : 0u) | magnitude);
  }
  const std::array<std::uint8_t, kStringBytes>& bytes() const { return m_bytes; }

 private:
  std::array<std::uint8_t, kStringBytes> m_bytes{};
};

}  // namespace

void GloRawEphemLog::produce(const LogContext& c, Bytes& out) {
  const SimEpoch& e = c.epoch;
  if (!e.sky) return;
  const std::int64_t frameMs = e.gpsMs - e.gpsMs % 30000;
  for (const TrackedSatellite& t : e.primary) {
    const gnss::GlonassEphemeris* g = e.sky->glonass(t.code, e.gpsMs);
    if (!g) continue;
    // Moscow time of day of the reference time tb and of the frame start tk.
    const auto moscow = [](double gpsSow) {
      return std::fmod(gpsSow - SimCalendar::kLeapSeconds + 10800.0 + 7.0 * 86400.0, 86400.0);
    };
    const double tb = moscow(g->toe.sow);
    const double tk = moscow(static_cast<double>(frameMs % SimCalendar::kWeekMs) / 1000.0);
    const auto tkSeconds = static_cast<std::uint32_t>(tk);
    GlonassString s1(1), s2(2), s3(3), s4(4);
    s1.put(9, 5, tkSeconds / 3600);
    s1.put(14, 6, tkSeconds / 60 % 60);
    s1.put(20, 1, tkSeconds % 60 >= 30 ? 1 : 0);
    GlonassString* axes[3] = {&s1, &s2, &s3};
    const double position[3] = {g->position.x, g->position.y, g->position.z};
    const double velocity[3] = {g->velocity.x, g->velocity.y, g->velocity.z};
    const double acceleration[3] = {g->acceleration.x, g->acceleration.y, g->acceleration.z};
    for (int k = 0; k < 3; ++k) {  // km, km/s, km/s^2
      axes[k]->putSigned(21, 24, velocity[k] / 1000.0, -20);
      axes[k]->putSigned(45, 5, acceleration[k] / 1000.0, -30);
      axes[k]->putSigned(50, 27, position[k] / 1000.0, -11);
    }
    s2.put(5, 3, g->health ? 4u : 0u);
    s2.put(9, 7, static_cast<std::uint32_t>(std::lround(tb / 900.0)) % 96);
    s3.putSigned(6, 11, g->gamma, -40);
    s4.putSigned(5, 22, g->tau, -30);
    Bytes body;
    BodyWriter w(body);
    w.u16(t.code).u16(static_cast<std::uint16_t>(g->frequency + 7)).u32(0);
    w.u32(static_cast<std::uint32_t>(frameMs / SimCalendar::kWeekMs)).u32(static_cast<std::uint32_t>(frameMs % SimCalendar::kWeekMs));
    w.u32(4);
    for (const GlonassString* s : {&s1, &s2, &s3, &s4}) w.raw(s->bytes().data(), kStringBytes).u8(0);
    LogFraming::binary(out, kId, 0, e.gpsMs, body);
  }
}
