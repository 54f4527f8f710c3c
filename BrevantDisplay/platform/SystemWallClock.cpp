#include "platform/IWallClock.h"

QDateTime SystemWallClock::now() const { return QDateTime::currentDateTime(); }

SystemWallClock& SystemWallClock::instance() {
  static SystemWallClock clock;
  return clock;
}
