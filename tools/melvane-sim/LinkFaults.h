#pragma once
// Faults a link can be told to show, counted per connection: cut the connection after a number
// of bytes, stop sending after a number of bytes, flip bits at a given rate, or never send at all.
#include <cstdint>
#include <random>
#include <vector>

#include "RandomDrop.h"

struct FaultOptions {
  std::int64_t dropAfter = -1;   // bytes; < 0 off
  std::int64_t stallAfter = -1;  // bytes; < 0 off
  double corruptRate = 0.0;      // probability per byte
  std::int64_t dropRandomMean = -1;  // bytes; > 0: cut after a random count per connection (RandomDrop)
  bool silent = false;
};

class LinkFaults {
 public:
  LinkFaults(const FaultOptions& options, std::uint64_t seed);

  // A new connection: the byte counts start again.
  void reset();
  // What of bytes may go out; *drop is set when the connection must be cut after writing it.
  std::vector<std::uint8_t> apply(const std::vector<std::uint8_t>& bytes, bool* drop);
  // Flips bits at the corruption rate in place (also used for recordings).
  void corrupt(std::uint8_t* data, std::size_t length);
  std::int64_t sent() const { return m_sent; }

 private:
  FaultOptions m_options;
  std::mt19937_64 m_random;
  std::int64_t m_sent = 0;
  bool m_dropped = false;
  RandomDrop m_randomDrop;
  std::int64_t m_dropAt = -1;  // this connection's cut: --drop-after, or the random draw when sooner
};
