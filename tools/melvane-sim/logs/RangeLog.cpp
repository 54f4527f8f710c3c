#include "RangeLog.h"

#include <algorithm>
#include <cmath>

#include "BodyWriter.h"
#include "LogFraming.h"
#include "SimEpoch.h"

namespace {

// Signal type of each slot by system, and the system field of the tracking status.
unsigned signalType(SatSystem s, int slot) {
  static const unsigned gps[3] = {0, 9, 2}, glo[3] = {0, 5, 5}, gal[3] = {2, 17, 12}, bds[3] = {0, 5, 2};
  switch (s) {
    case SatSystem::Gps: return gps[slot];
    case SatSystem::Glonass: return glo[slot];
    case SatSystem::Galileo: return gal[slot];
    case SatSystem::Bds: return bds[slot];
  }
  return 0;
}
unsigned systemField(SatSystem s) {
  switch (s) {
    case SatSystem::Gps: return 0;
    case SatSystem::Glonass: return 1;
    case SatSystem::Galileo: return 3;
    case SatSystem::Bds: return 4;
  }
  return 0;
}
// PRN as the record carries it: GPS 1-32, GLONASS 38-61, Galileo 1-36, BDS 141-178.
unsigned recordPrn(const TrackedSatellite& t) { return t.system == SatSystem::Galileo ? t.code - 70u : t.code; }

// Phase-locked, parity known, code locked; slot 1 is the primary signal of its satellite.
std::uint32_t trackingStatus(const TrackedSatellite& t, int slot, unsigned channel) {
  return 4u | ((channel & 31u) << 5) | (1u << 10) | (1u << 11) | (1u << 12) | (systemField(t.system) << 16) |
         ((slot > 0 ? 1u : 0u) << 20) | (signalType(t.system, slot) << 21) | ((slot == 0 ? 1u : 0u) << 27);
}

}  // namespace

void RangeLog::produce(const LogContext& c, Bytes& out) {
  const SimEpoch& e = c.epoch;
  Bytes body;
  BodyWriter w(body);
  w.u32(0);  // record count, filled in below
  // The decoders refuse bodies over 8192 bytes and more than 256 records.
  const std::size_t recordSize = m_compressed ? 24 : 44;
  const std::size_t maxRecords = std::min<std::size_t>(256, (8192 - 4) / recordSize);
  std::uint32_t count = 0;
  unsigned channel = 0;
  for (const TrackedSatellite& t : e.primary) {
    if (!t.observed) continue;
    const int glonassK = t.system == SatSystem::Glonass ? SkyModel::glonassChannel(t.code) : 0;
    for (int k = 0; k < 3; ++k) {
      if (!t.tracked[k] || count >= maxRecords) continue;
      const std::uint32_t status = trackingStatus(t, k, channel);
      if (m_compressed) {
        const std::int64_t doppler = std::llround(t.doppler[k] * 256.0) & 0x0FFFFFFF;
        const std::uint64_t psr = static_cast<std::uint64_t>(std::llround(t.pseudorange[k] * 128.0)) & 0xFFFFFFFFFull;
        const std::uint32_t adr = static_cast<std::uint32_t>(static_cast<std::uint64_t>(std::llround(-t.carrierPhase[k] * 256.0)));
        const std::uint32_t lock = static_cast<std::uint32_t>(std::min(t.lockTime[k] * 32.0, 2097151.0));
        const std::uint32_t cn0 = static_cast<std::uint32_t>(std::clamp(static_cast<int>(t.cn0[k]) - 20, 0, 31));
        w.u32(status);
        w.u32(static_cast<std::uint32_t>(doppler) | static_cast<std::uint32_t>((psr & 0xF) << 28));
        w.u32(static_cast<std::uint32_t>(psr >> 4));
        w.u32(adr);
        w.u8(0x12);  // standard deviations: pseudorange index 2, ADR index 1
        w.u8(static_cast<std::uint8_t>(recordPrn(t)));
        w.u32(lock | (cn0 << 21) | (static_cast<std::uint32_t>((glonassK + 7) & 0x3F) << 26));
        w.u16(0);
      } else {
        w.u16(static_cast<std::uint16_t>(recordPrn(t)));
        w.u16(static_cast<std::uint16_t>(t.system == SatSystem::Glonass ? glonassK + 7 : 0));
        w.f64(t.pseudorange[k]).f32(0.25f);
        w.f64(-t.carrierPhase[k]).f32(0.01f);
        w.f32(static_cast<float>(t.doppler[k]));
        w.f32(static_cast<float>(t.cn0[k]));
        w.f32(static_cast<float>(t.lockTime[k]));
        w.u32(status);
      }
      ++count;
    }
    ++channel;
  }
  gnss::le::put32(body.data(), count);
  LogFraming::binary(out, m_compressed ? kCompressedId : kRangeId,
                     m_antenna == Secondary ? kSecondaryAntennaSource : 0, e.gpsMs, body);
}
