#include "RecordingBanner.h"

#include <cstdio>

namespace {

// "ver 55.x" by the first of these substrings the hardware code holds (55.0 when none does).
const char* versionLine(const std::string& code) {
  static const struct {
    const char* part;
    const char* version;
  } kVersions[] = {{"101", "ver 55.0"}, {"202", "ver 55.0"}, {"203", "ver 55.0"}, {"102", "ver 55.1"},
                   {"103", "ver 55.2"}, {"301", "ver 55.3"}, {"501", "ver 55.4"}, {"801", "ver 55.5"}};
  for (const auto& v : kVersions)
    if (code.find(v.part) != std::string::npos) return v.version;
  return "ver 55.0";
}

}  // namespace

std::string RecordingBanner::bytes(const RecordingBannerFields& f) {
  char number[128];
  std::snprintf(number, sizeof number, "ReceiverID:%06u\r\nDate:%d/%d/%d\r\nModel:", unsigned{f.serial}, f.year,
                f.month, f.day);
  const std::string head =
      std::string("BREVANT COLLECTED DATA FILE\r\n") + versionLine(f.hardwareCode) + "\r\n" + number;
  std::snprintf(number, sizeof number, "\r\nMarkerName:%06u\r\nAntHigh:0.000\r\n", unsigned{f.serial});
  const std::string tail = number;
  std::string model = f.model;
  const std::size_t room = kSize > head.size() + tail.size() ? kSize - head.size() - tail.size() : 0;
  if (model.size() > room) model.resize(room);
  std::string text = head + model + tail;
  text.resize(kSize, '\0');  // absurd numbers alone could pass 160: the area never grows
  return text;
}
