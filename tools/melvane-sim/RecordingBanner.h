#pragma once
// The 160-byte text banner the program writes at the head of a local log (a .cnb file), written by
// the simulator itself so that it stays an independent peer of the program's reader: title, version
// line, receiver number, date, model, marker (the number again) and antenna height 0, each line
// ending in CR LF, the rest of the 160 bytes NUL.
#include <cstdint>
#include <string>

struct RecordingBannerFields {
  std::uint32_t serial = 0;
  int year = 0, month = 0, day = 0;  // the recording's start (UTC date)
  std::string model;
  std::string hardwareCode;  // chooses the version line
};

namespace RecordingBanner {
inline constexpr std::size_t kSize = 160;
// All 160 bytes; a model too long to fit is shortened so every label stays.
std::string bytes(const RecordingBannerFields& f);
}  // namespace RecordingBanner
