#pragma once
// Smooths the pseudoranges of held epochs with their carrier phases, per satellite and band (band
// 1: L1/B1, band 2: L2/B2): code-minus-carrier is averaged over a sliding window of N values along
// each arc of continuous tracking, and each pseudorange becomes the mean plus its own carrier
// phase in metres. An arc ends when the lock counter falls, when the band-1 slip flag changes or
// when code-minus-carrier jumps by more than 10 m. The walk needs only the epochs up to the current
// one, so epochs are given as they are collected and no second pass over them is needed. Results
// go to the epoch store; a diagnostic log ("Smooth.log") tells the arcs, each epoch smoothed as the
// window slides, the jumps and the refusals.
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>

#include "rinex/ObsEpochRecord.h"

class HeldEpochStore;

class PseudorangeSmoother {
 public:
  PseudorangeSmoother(HeldEpochStore& store, int window);
  // The next epoch of the store, exactly as it was appended.
  void addEpoch(const ObsEpochRecord& e);
  // Ends every arc, tells the store smoothing has finished, and rewrites the log at `logPath`
  // (empty: no log).
  void finish(const std::string& logPath);

  // The wavelength smoothing uses for a satellite number and band (0 band 1, 1 band 2).
  static double wavelength(int satellite, int band);

 private:
  struct Entry {
    std::size_t epoch;
    double code;
    double phase;
    double d;
  };
  struct Arc {
    std::deque<Entry> window;  // values in the sum, oldest first (all still unsmoothed)
    std::size_t first = 0;
    int count = 0;
    double sum = 0.0;
    double previous = 0.0;
    bool havePrevious = false;
    std::uint32_t lastLock = 0;
    std::uint8_t lastSlip = 0;
    bool seen = false;
    bool error = false;
  };
  void addSignal(std::uint8_t id, int band, const ObsSignal& g);
  void apply(int slot, int band, const Entry& e, double mean, Arc& arc);
  void endArc(int slot, int band, Arc& arc);
  template <class... A>
  void log(int slot, const char* format, A... args);

  HeldEpochStore& m_store;
  int m_window;
  std::size_t m_epoch = 0;
  std::array<Arc, 256 * 2> m_arcs;  // by satellite number * 2 + band
  // The log, per satellite number (written in number order). It is diagnostic: on damaged data it
  // could grow by a line per epoch and satellite, so its text is held up to a limit and the rest
  // only counted.
  std::array<std::string, 256> m_logs;
  std::array<bool, 256> m_logged{};
  std::array<int, 256> m_leftOut{};
  std::size_t m_logBytes = 0;
};
