#pragma once
// The PC's calendar time (local time zone) reaches the logic through this, so tests can set the
// date and hour that name local log files and decide their recording periods.
#include <QDateTime>

class IWallClock {
 public:
  virtual ~IWallClock() = default;
  virtual QDateTime now() const = 0;
};

// The computer's clock.
class SystemWallClock : public IWallClock {
 public:
  QDateTime now() const override;
  static SystemWallClock& instance();
};
