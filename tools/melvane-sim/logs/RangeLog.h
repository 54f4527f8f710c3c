#pragma once
// RANGEB (43, full records of 44 bytes) and RANGECMPB (140, compressed records of 24 bytes): the
// primary antenna's pseudoranges, carrier phases, Doppler, C/N0 and lock times, one record per
// tracked signal. RANGECMPSLAVEB is message 140 of the secondary antenna: the header's message
// type names the secondary antenna as the measurement source (bits 0-4 = 1). Its records repeat the
// primary antenna's observations (the baseline's range differences are not modelled).
#include "LogProducer.h"

class RangeLog : public LogProducer {
 public:
  enum Antenna { Primary, Secondary };
  explicit RangeLog(bool compressed, Antenna antenna = Primary) : m_compressed(compressed), m_antenna(antenna) {}
  void produce(const LogContext& context, Bytes& out) override;

  static constexpr std::uint16_t kRangeId = 43;
  static constexpr std::uint16_t kCompressedId = 140;
  static constexpr std::uint8_t kSecondaryAntennaSource = 1;

 private:
  bool m_compressed;
  Antenna m_antenna;
};
