#pragma once
// The random cut of --drop-random MEAN: each connection is cut after a number of bytes drawn
// anew for it, uniformly from 1 to 2 x MEAN, from the simulator's seed (so a run repeats).
#include <cstdint>
#include <random>

class RandomDrop {
 public:
  RandomDrop(std::int64_t mean, std::uint64_t seed) : m_mean(mean), m_random(seed ^ 0x5eedd409ULL) {}
  bool enabled() const { return m_mean > 0; }
  // Bytes the next connection may carry; < 0 when random drops are off.
  std::int64_t next();

 private:
  std::int64_t m_mean;
  std::mt19937_64 m_random;
};
