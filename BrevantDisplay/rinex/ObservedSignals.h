#pragma once
// Which signals of the selection word an input actually carries. A RINEX header declares one column
// per observation type, so a type list taken from the receiver family's fixed list writes blank
// columns for every signal the receiver never tracked (the file grows to about twice the size); the
// conversion declares only the signals its scan saw with a value.
#include <cstdint>

#include "rinex/ObsEpochRecord.h"

namespace ObservedSignals {

constexpr std::uint32_t kKindBits = 0xF0000000u;  // code, phase, strength, Doppler

// The selection-word bit of one signal slot (ObsSignalIndex) of a satellite by its library number
// (GPS 1-37, GLONASS 38-61, Galileo 71-106, BDS 141-178, SBAS 107-139 with GPS L1); 0 when the
// writers write nothing from that slot for the satellite's system.
std::uint32_t bit(int satellite, int slot);

// Whether a value would be written (the writers leave magnitudes below 1e-20 blank).
inline bool present(double v) { return v >= 1e-20 || v <= -1e-20; }
inline bool present(const ObsSignal& s) {
  return present(s.code) || present(s.phase) || present(s.doppler) || s.sn != 0;
}

// The signal bits of one satellite's record that carry a value.
std::uint32_t of(const ObsSatellite& s);

}  // namespace ObservedSignals
