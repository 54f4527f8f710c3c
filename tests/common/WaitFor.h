#pragma once
// Waiting in tests for the condition a test checks, never for a fixed time: the event loop runs
// (woken at least every few milliseconds, so conditions on files and other processes are seen too)
// until the condition holds. The limit is generous because the sanitizer build runs on loaded
// machines; a passing test never reaches it, only a fault does.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QTimer>

namespace testwait {

inline constexpr int kPatienceMs = 30000;

// Runs the event loop until done() holds or timeoutMs has passed; returns done().
template <class Condition>
bool waitFor(Condition&& done, int timeoutMs = kPatienceMs) {
  if (done()) return true;
  QDeadlineTimer deadline(timeoutMs);
  QTimer wake;  // sleeps between events instead of spinning, so the peers get the CPU
  wake.start(5);
  while (!done()) {
    if (deadline.hasExpired()) return done();
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Runs the event loop for a window in which something must NOT happen (a second report, a byte
// too many). Only after the expected thing has been waited for with waitFor: it bounds how long
// a test looks for a surplus, it never decides whether the expected thing has come.
inline void watchFor(int ms) {
  waitFor([] { return false; }, ms);
}

}  // namespace testwait
