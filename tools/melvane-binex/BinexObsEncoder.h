#pragma once
// Observation epochs as BINEX records 0x7f-05 (the GNSS observation prototype record, big-endian):
// per satellite the signals that carry both a pseudorange and a carrier phase, each with its
// signal strength and, when present, its Doppler. Pseudoranges are kept to the millimetre, phases
// to 0.02 mm, Doppler to 1/256 Hz, strengths to 0.1 dB-Hz. BINEX carries a phase as its difference
// from the pseudorange, so each phase arc is moved by a whole number of cycles that brings it near
// its pseudorange; a new offset starts an arc, with the slip flag set.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "RinexRecords.h"

class BinexObsEncoder {
 public:
  struct Tally {
    long epochs = 0;
    long records = 0;
    long written = 0;
    long withoutPhaseOrCode = 0;    // a code without a phase, or a phase without a code
    long unknownSignal = 0;         // a signal or system record 0x7f-05 has no code for
    long glonassWithoutFrequency = 0;
    long rangeTooFar = 0;           // a second signal's pseudorange more than 524 m from the first's
    long arcsMoved = 0;             // phase arcs given a new whole-cycle offset within an arc
  };

  void setGlonassFrequencies(const std::map<int, int>& slotToFrequency) { m_glonass = slotToFrequency; }
  // The framed records of one epoch (more than one when it has more satellites than one record holds).
  std::vector<std::vector<std::uint8_t>> encode(const rinex::ObsEpoch& epoch);
  const Tally& tally() const { return m_tally; }

  // Satellite system number of record 0x7f-05 (GPS 0, GLONASS 1, Galileo 3, BeiDou 4), -1 for others.
  static int systemNumber(char system);
  // The 5-bit signal code of record 0x7f-05 for a version-3 band and attribute ("1C", "2W"), -1 if none.
  static int signalCode(char system, const std::string& signal);
  // Carrier wavelength in metres; 0 when unknown (a GLONASS FDMA signal without its frequency number).
  static double wavelength(char system, char band, int glonassFrequency, bool frequencyKnown);

  static constexpr double kPhaseUnit = 0.00002;  // metres
  static constexpr std::size_t kMaxSatellitesPerRecord = 64;
  static constexpr std::size_t kMaxBodyBytes = 3900;  // keeps the record below 4096 bytes

 private:
  std::map<int, int> m_glonass;
  std::map<std::string, double> m_cycleOffset;  // "G05 1C" -> whole cycles added to the phase
  Tally m_tally;
};
