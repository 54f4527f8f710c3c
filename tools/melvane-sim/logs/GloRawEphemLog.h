#pragma once
// GLORAWEPHEMB (792), one message per tracked GLONASS satellite: the four ephemeris strings as the
// satellite broadcasts them. Body: slot u16 (38-61), frequency u16 (channel + 7), signal channel
// u32, week u32 and milliseconds u32 (GPS time the strings were received: the start of the current
// 30-s frame), string count u32 (4), then per string 11 bytes (its 85 bits right-aligned, most
// significant bit first) and one reserved byte.
// It changes when the decoded ephemeris (GLOEPHEMERIS) does.
#include "logs/GloEphemerisLog.h"

class GloRawEphemLog : public GloEphemerisLog {
 public:
  void produce(const LogContext& context, Bytes& out) override;
  static constexpr std::uint16_t kId = 792;
};
