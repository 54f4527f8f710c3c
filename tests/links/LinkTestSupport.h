#pragma once
// Stepped timers, event pumping and a pseudo-terminal pair for the link tests.
#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <functional>
#include <vector>

#include "../common/WaitFor.h"
#include "links/ITimer.h"

class FakeTimer : public ITimer {
 public:
  void start(int periodMs) override {
    m_active = true;
    m_period = periodMs;
    ++starts;
  }
  void stop() override { m_active = false; }
  bool isActive() const override { return m_active; }
  int periodMs() const override { return m_period; }
  // One tick, as the real timer would give it while running.
  void tick() {
    if (m_active) fire();
  }
  int starts = 0;

 private:
  bool m_active = false;
  int m_period = 0;
};

class FakeTimerFactory : public ITimerFactory {
 public:
  std::unique_ptr<ITimer> createTimer() override {
    auto t = std::make_unique<FakeTimer>();
    created.push_back(t.get());
    return t;
  }
  std::vector<FakeTimer*> created;
};

inline FakeTimer* fake(ITimer* timer) { return static_cast<FakeTimer*>(timer); }

// Runs the event loop until the condition holds or the time is up; returns the condition.
inline bool pumpUntil(const std::function<bool()>& done, int timeoutMs = testwait::kPatienceMs) {
  return testwait::waitFor(done, timeoutMs);
}

// Runs the event loop for a window in which something must not happen (see testwait::watchFor).
inline void pumpFor(int ms) { testwait::watchFor(ms); }

// A pseudo-terminal pair: the program opens the slave by path; the test is the peer on the master.
class PtyPair {
 public:
  PtyPair();
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  bool ok() const { return m_master >= 0; }
  const QString& slavePath() const { return m_path; }
  int masterFd() const { return m_master; }

  // Writes everything (blocking).
  bool write(const QByteArray& bytes);
  // Reads what arrives within the time limit (stops early once `atLeast` bytes are in).
  QByteArray read(int waitMs, qsizetype atLeast = 1 << 30);
  // Waits (without running the event loop, so the program reads nothing) until at least `bytes`
  // bytes written by the peer wait unread in the driver on the program's side.
  bool waitUnreadAtSlave(qsizetype bytes, int timeoutMs = testwait::kPatienceMs) const;
  // Hangs up: the program's side sees the device go away.
  void closeMaster();
  // The rate the program set on its side (0 when unknown).
  long slaveBaud() const;

 private:
  int m_master = -1;
  int m_slave = -1;
  QString m_path;
};
