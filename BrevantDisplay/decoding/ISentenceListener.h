#pragma once
// Told every completed NMEA sentence (bytes from '$' up to the checksum's line end), before anyone
// else sees the message.
#include <cstddef>

class ISentenceListener {
 public:
  virtual ~ISentenceListener() = default;
  virtual void onSentence(const char* sentence, std::size_t length) = 0;
};
