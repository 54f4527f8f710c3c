#pragma once
// Told every block of bytes the receiver sent, as received and before anything else looks at it
// (the stream server passes it on to other programs). The core calls it on the interface thread.
#include <cstddef>
#include <cstdint>

class IReceivedStreamListener {
 public:
  virtual ~IReceivedStreamListener() = default;
  virtual void onReceivedBytes(const std::uint8_t* data, std::size_t length) = 0;
};
