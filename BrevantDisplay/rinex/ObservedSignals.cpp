#include "rinex/ObservedSignals.h"

namespace ObservedSignals {

std::uint32_t bit(int id, int slot) {
  // Slots kSigL1, kSigL2, kSigL2C, kSigL5, kSig6, kSig7 per system (kSigP1 is written nowhere).
  static constexpr std::uint32_t kGps[6] = {1u << 0, 1u << 1, 1u << 2, 1u << 3, 0, 0};
  static constexpr std::uint32_t kGlonass[6] = {1u << 4, 1u << 5, 0, 0, 0, 0};
  static constexpr std::uint32_t kGalileo[6] = {1u << 9, 1u << 10, 0, 1u << 11, 0, 0};
  static constexpr std::uint32_t kBds[6] = {1u << 6, 1u << 7, 0, 1u << 8, 1u << 12, 1u << 13};
  static constexpr std::uint32_t kSbas[6] = {1u << 0, 0, 0, 0, 0, 0};
  if (slot < 0 || slot >= 6) return 0;
  if (id >= 1 && id <= 37) return kGps[slot];
  if (id >= 38 && id <= 61) return kGlonass[slot];
  if (id >= 71 && id <= 106) return kGalileo[slot];
  if (id >= 107 && id <= 139) return kSbas[slot];
  if (id >= 141 && id <= 178) return kBds[slot];
  return 0;
}

std::uint32_t of(const ObsSatellite& s) {
  std::uint32_t bits = 0;
  for (int slot = 0; slot < 6; ++slot)
    if (present(s.sig[slot])) bits |= bit(s.id, slot);
  return bits;
}

}  // namespace ObservedSignals
