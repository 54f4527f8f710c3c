#pragma once
// Fixed pauses and the time of day reach the logic through this, so tests step time instead of sleeping.
#include <cstdint>

class IClock {
 public:
  virtual ~IClock() = default;
  virtual void sleepMs(int milliseconds) = 0;
  virtual std::int64_t nowMs() const = 0;  // monotonic milliseconds
};

// The real clock: blocks the calling thread.
class SystemClock : public IClock {
 public:
  void sleepMs(int milliseconds) override;
  std::int64_t nowMs() const override;
  static SystemClock& instance();
};
