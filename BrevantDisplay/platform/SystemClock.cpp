#include <QElapsedTimer>
#include <QThread>

#include "platform/IClock.h"

void SystemClock::sleepMs(int milliseconds) {
  if (milliseconds > 0) QThread::msleep(static_cast<unsigned long>(milliseconds));
}

std::int64_t SystemClock::nowMs() const {
  static QElapsedTimer timer = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return timer.elapsed();
}

SystemClock& SystemClock::instance() {
  static SystemClock clock;
  return clock;
}
