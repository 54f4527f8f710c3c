/*
 * Turns RINEX observation epochs into framed BINEX 0x7f-05 records. encode takes each satellite in
 * turn and keeps each signal that has both a C and an L value, a known signal code and a
 * wavelength. It scales range, phase, Doppler and strength to integer fields and packs each
 * satellite into its own byte block. The blocks are then grouped into records that share one time
 * header. Phase arcs persist across calls in m_cycleOffset, keyed by satellite and signal, so
 * epochs must arrive in time order from a single receiver stream; m_tally counts epochs, records
 * and the reasons values were dropped.
 */
#include "BinexObsEncoder.h"

#include <cmath>
#include <cstdio>

#include "BigEndianWriter.h"
#include "BinexFrame.h"

namespace {
constexpr double kLight = 299792458.0;

// True when v fits a two's-complement field of the given width; for 20 bits the range is
// -524288..524287.
bool fitsSigned(std::int64_t v, int bits) {
  const std::int64_t limit = std::int64_t{1} << (bits - 1);
  return v >= -limit && v < limit;
}

// One signal of a satellite, ready to be written.
struct Signal {
  int code = 0;
  bool slip = false;
  // Pseudorange in whole millimetres; the first signal's is written in full, and later ones as a
  // 20-bit difference from it.
  std::int64_t rangeMm = 0;
  std::int64_t phaseUnits = 0;  // (phase - range) in kPhaseUnit
  bool hasDoppler = false;
  // Doppler in 1/256 Hz; for example -1234.5 Hz becomes -316032.
  std::int64_t doppler256 = 0;
  int cnrByte = 0, cnrAdjust = 0;  // strength = byte * 0.4 + adjust * 0.1 dB-Hz
};
}  // namespace

// Any other system letter gives -1, which makes encode drop the whole satellite and count its
// values as unknownSignal.
int BinexObsEncoder::systemNumber(char system) {
  switch (system) {
    case 'G': return 0;
    case 'R': return 1;
    case 'E': return 3;
    case 'C': return 4;
    default: return -1;
  }
}

int BinexObsEncoder::signalCode(char system, const std::string& s) {
  struct Entry {
    char system;
    const char* signal;
    int code;
  };
  static const Entry kTable[] = {
      {'G', "1C", 0},  {'G', "1P", 2},  {'G', "1W", 3},  {'G', "1Y", 4},  {'G', "1M", 5},  {'G', "1X", 6},
      {'G', "1N", 7},  {'G', "2C", 11}, {'G', "2D", 12}, {'G', "2S", 13}, {'G', "2L", 14}, {'G', "2X", 15},
      {'G', "2P", 16}, {'G', "2W", 17}, {'G', "2Y", 18}, {'G', "2M", 19}, {'G', "2N", 20}, {'G', "5I", 24},
      {'G', "5Q", 25}, {'G', "5X", 26},
      {'R', "1C", 0},  {'R', "1P", 2},  {'R', "2C", 10}, {'R', "2P", 12}, {'R', "3I", 14}, {'R', "3Q", 15},
      {'R', "3X", 16},
      {'E', "1A", 1},  {'E', "1B", 2},  {'E', "1C", 3},  {'E', "1X", 4},  {'E', "1Z", 5},  {'E', "5I", 7},
      {'E', "5Q", 8},  {'E', "5X", 9},  {'E', "7I", 11}, {'E', "7Q", 12}, {'E', "7X", 13}, {'E', "8I", 15},
      {'E', "8Q", 16}, {'E', "8X", 17}, {'E', "6A", 19}, {'E', "6B", 20}, {'E', "6C", 21}, {'E', "6X", 22},
      {'E', "6Z", 23},
      // BeiDou B1 is band 1 in RINEX 3.02 and band 2 from 3.03 on.
      {'C', "1I", 1},  {'C', "1Q", 2},  {'C', "1X", 3},  {'C', "2I", 1},  {'C', "2Q", 2},  {'C', "2X", 3},
      {'C', "7I", 5},  {'C', "7Q", 6},  {'C', "7X", 7},  {'C', "6I", 9},  {'C', "6Q", 10}, {'C', "6X", 11},
  };
  // Linear search; a system and signal pair that is not listed gives -1.
  for (const Entry& e : kTable)
    if (e.system == system && s == e.signal) return e.code;
  return -1;
}

// Returns c/f: GPS band '1' gives 299792458 / 1.57542e9 ≈ 0.1903 m. GLONASS bands 1 and 2 shift by
// k channel steps, so k = -7 on band 1 gives 1.60200e9 - 3.9375e6 = 1.5980625e9 Hz; band 3 does
// not depend on k.
double BinexObsEncoder::wavelength(char system, char band, int k, bool known) {
  double f = 0.0;
  switch (system) {
    case 'G':
      f = band == '1' ? 1.57542e9 : band == '2' ? 1.22760e9 : band == '5' ? 1.17645e9 : 0.0;
      break;
    case 'R':
      if (band == '3') f = 1.202025e9;
      else if (known && band == '1') f = 1.60200e9 + k * 0.56250e6;
      else if (known && band == '2') f = 1.24600e9 + k * 0.43750e6;
      break;
    case 'E':
      f = band == '1' ? 1.57542e9 : band == '5' ? 1.17645e9 : band == '7' ? 1.20714e9 : band == '8' ? 1.191795e9
          : band == '6' ? 1.27875e9 : 0.0;
      break;
    case 'C':
      f = band == '1' || band == '2' ? 1.561098e9 : band == '7' ? 1.20714e9 : band == '6' ? 1.26852e9 : 0.0;
      break;
    default:
      break;
  }
  // An unlisted band leaves f at 0, so 0 is returned and the caller skips the signal.
  return f > 0.0 ? kLight / f : 0.0;
}

std::vector<std::vector<std::uint8_t>> BinexObsEncoder::encode(const rinex::ObsEpoch& epoch) {
  ++m_tally.epochs;
  const double seconds = gnss::secondsSinceGpsEpoch(gnss::calendarToGps(epoch.time));
  // GPS milliseconds since the GPS epoch; split further down into whole minutes and milliseconds
  // within the minute.
  const std::int64_t ms = std::llround(seconds * 1000.0);

  std::vector<std::vector<std::uint8_t>> blocks;  // one per satellite
  for (const rinex::ObsSatellite& sat : epoch.satellites) {
    const int sys = systemNumber(sat.system);
    // A satellite of an unmapped system, or with a PRN that does not fit the one-byte satellite
    // field, is dropped whole.
    if (sys < 0 || sat.prn <= 0 || sat.prn > 255) {
      m_tally.unknownSignal += static_cast<long>(sat.values.size());
      continue;
    }
    const auto fcnIt = m_glonass.find(sat.prn);
    // The frequency number is used only for GLONASS, and only when the slot map holds it in -7..6;
    // otherwise FDMA bands get wavelength 0.
    const bool fcnKnown = sat.system == 'R' && fcnIt != m_glonass.end() && fcnIt->second >= -7 && fcnIt->second <= 6;
    const int fcn = fcnKnown ? fcnIt->second : 0;
    char satName[8];
    // Prefix such as "G05 "; with the signal appended it names one phase arc, for example "G05
    // 1C".
    std::snprintf(satName, sizeof satName, "%c%02d ", sat.system, sat.prn);

    std::vector<Signal> signals;
    for (const auto& [code, value] : sat.values) {
      // Only three-character C and L codes start a pair; D and S values are looked up for the pair
      // further down.
      if (code.size() != 3 || (code[0] != 'L' && code[0] != 'C')) continue;
      const std::string sig = code.substr(1);
      const auto range = sat.values.find("C" + sig);
      const auto phase = sat.values.find("L" + sig);
      // A lone code or lone phase is counted here. A complete pair is reached twice (from C and
      // from L), so the C visit is dropped on the next check.
      if (range == sat.values.end() || phase == sat.values.end()) {
        ++m_tally.withoutPhaseOrCode;
        continue;
      }
      if (code[0] == 'C') continue;  // each pair once, from its phase
      const int sc = signalCode(sat.system, sig);
      if (sc < 0) {
        ++m_tally.unknownSignal;
        continue;
      }
      const double wl = wavelength(sat.system, sig[0], fcn, fcnKnown);
      if (wl <= 0.0) {
        ++m_tally.glonassWithoutFrequency;
        continue;
      }
      // At most seven signals per satellite are kept; further ones are not counted in the tally.
      if (signals.size() >= 7) break;
      Signal s;
      s.code = sc;
      s.rangeMm = std::llround(range->second.value * 1000.0);
      // The first range is written as 32 bits of 64 mm units plus a 6-bit remainder, so it must be
      // positive and below 2^38 mm (about 274,878 km).
      if (s.rangeMm <= 0 || s.rangeMm >= (std::int64_t{1} << 38)) {
        ++m_tally.rangeTooFar;
        continue;
      }
      // Later signals store a 20-bit difference from the first kept signal, so each must lie
      // within -524288..524287 mm of it.
      if (!signals.empty() && !fitsSigned(s.rangeMm - signals.front().rangeMm, 20)) {
        ++m_tally.rangeTooFar;
        continue;
      }
      const std::string key = satName + sig;
      const double L = value.value;
      const double rangeM = static_cast<double>(s.rangeMm) / 1000.0;
      auto offset = m_cycleOffset.find(key);
      bool slip = (value.lli & 1) != 0;
      // Phase in 0.02 mm units after adding k whole cycles: ((L + k) * wl - range) / 0.00002,
      // rounded.
      auto units = [&](double k) { return std::llround(((L + k) * wl - rangeM) / kPhaseUnit); };
      // A new offset is chosen at the first sight of an arc, on LLI bit 0, or when the old offset
      // would push the phase outside 24 bits. The last case counts as arcsMoved and is also
      // flagged as a slip.
      if (offset == m_cycleOffset.end() || slip || !fitsSigned(units(offset->second), 24)) {
        if (offset != m_cycleOffset.end() && !slip) {
          ++m_tally.arcsMoved;
          slip = true;
        }
        // k puts the phase nearest the range: with range 20,000,000 m, wl 0.19 m and L =
        // 1,000,000, k = round(105,263,157.89 - 1,000,000) = 104,263,158, which leaves 0.02 m, or
        // 1000 units.
        const double k = std::round(rangeM / wl - L);
        offset = m_cycleOffset.insert_or_assign(key, k).first;
      }
      s.slip = slip;
      s.phaseUnits = units(offset->second);
      // The field holds ±8,388,608 units, about ±167.77 m of phase minus range; a signal still
      // outside that range is dropped and not counted.
      if (!fitsSigned(s.phaseUnits, 24)) continue;
      const auto dop = sat.values.find("D" + sig);
      if (dop != sat.values.end()) {
        // A Doppler outside 24 bits is left out, and the signal is kept without it.
        const std::int64_t d = std::llround(dop->second.value * 256.0);
        if (fitsSigned(d, 24)) {
          s.hasDoppler = true;
          s.doppler256 = d;
        }
      }
      const auto snr = sat.values.find("S" + sig);
      // Strength is split into 0.4 dB-Hz steps plus signed tenths: 45.3 gives tenths 453, byte
      // 455/4 = 113 and adjust 453 - 452 = 1. The adjust stays in -2..1, and the bound of 102
      // keeps the byte at or below 255.
      if (snr != sat.values.end() && snr->second.value > 0.0 && snr->second.value < 102.0) {
        const int tenths = static_cast<int>(std::lround(snr->second.value * 10.0));
        s.cnrByte = (tenths + 2) / 4;
        s.cnrAdjust = tenths - 4 * s.cnrByte;
      }
      signals.push_back(s);
    }
    if (signals.empty()) continue;
    m_tally.written += static_cast<long>(signals.size());

    BigEndianWriter w;
    w.u8(static_cast<std::uint32_t>(sat.prn));
    // Signal count in the high nibble and system number in the low nibble.
    w.u8(static_cast<std::uint32_t>((signals.size() << 4) | sys));
    for (std::size_t i = 0; i < signals.size(); ++i) {
      const Signal& s = signals[i];
      // Observation byte: flag bytes follow, slip, signal code.
      w.u8(0x80u | (s.slip ? 0x20u : 0u) | static_cast<std::uint32_t>(s.code));
      // Flag byte 0: wide range and phase fields (0x40), Doppler present (0x04); byte 2 carries
      // the GLONASS frequency number.
      const std::uint32_t flags0 = 0x40u | (s.hasDoppler ? 0x04u : 0u);
      // GLONASS signals carry an extra flag byte, announced by 0x80 on the first one. It holds the
      // frequency number as 4-bit two's complement in bits 2-5, so k = -7 gives 0x02 | (9 << 2) =
      // 0x26.
      if (sat.system == 'R') {
        w.u8(0x80u | flags0);
        w.u8(0x02u | ((static_cast<std::uint32_t>(fcn) & 0x0Fu) << 2));
      } else {
        w.u8(flags0);
      }
      w.u8(static_cast<std::uint32_t>(s.cnrByte));
      // The full range is written as 64 mm units and a remainder: 21,000,123 mm gives 328,126 and
      // 59.
      if (i == 0) {
        w.bits(s.cnrAdjust, 2);
        w.bits(s.rangeMm / 64, 32);
        w.bits(s.rangeMm % 64, 6);
      } else {
        // 2 + 2 + 20 bits make 24, just as 2 + 32 + 6 make 40 for the first signal, so the phase
        // starts on a byte boundary in both forms.
        w.bits(s.cnrAdjust, 2);
        w.bits(0, 2);
        w.bits(s.rangeMm - signals.front().rangeMm, 20);
      }
      w.bits(s.phaseUnits, 24);
      if (s.hasDoppler) w.bits(s.doppler256, 24);
    }
    blocks.push_back(w.bytes());
  }

  std::vector<std::vector<std::uint8_t>> records;
  std::size_t i = 0;
  while (i < blocks.size()) {
    BigEndianWriter body;
    std::size_t n = 0, bytes = 0;
    // Blocks are packed greedily in order: a record takes blocks until 64 satellites are reached
    // or the next block would pass the 3900-byte body limit.
    while (i + n < blocks.size() && n < kMaxSatellitesPerRecord && bytes + blocks[i + n].size() <= kMaxBodyBytes)
      bytes += blocks[i + n++].size();
    body.u8(0x05);  // subrecord
    // For example, ms = 125,400 gives minute 2 and 5,400 ms.
    body.u32(static_cast<std::uint32_t>(ms / 60000));
    body.u16(static_cast<std::uint32_t>(ms % 60000));
    // The byte stores the satellite count minus one, so 64 satellites are written as 63.
    body.u8(static_cast<std::uint32_t>(n - 1));  // no clock offset, no system time offsets
    for (std::size_t k = 0; k < n; ++k) body.append(blocks[i + k]);
    records.push_back(BinexFrame::record(0x7F, body.bytes()));
    ++m_tally.records;
    i += n;
  }
  return records;
}
