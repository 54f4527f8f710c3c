#pragma once
// Heals a receiver link that dropped on its own (a cellular router lost its connection, a USB-serial
// adapter was pulled): it waits 1, 2, 4 ... 64 s between attempts (ReconnectBackoff, back to 1 s once
// data flows again), counts the wait down once a second for the status pane ("Reconnect in N s")
// and asks its owner to open the link again when the wait is over. An attempt that fails, at once
// or later (a TCP connect result), is followed by the next wait. Ending the wait (Disconnect) is
// the owner's cancel().
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "links/ReconnectBackoff.h"

class IClock;
class ITimer;
class ITimerFactory;

class LinkReconnector {
 public:
  static constexpr int kTickMs = 1000;

  LinkReconnector(ITimerFactory* timers, IClock* clock);
  ~LinkReconnector();
  LinkReconnector(const LinkReconnector&) = delete;
  LinkReconnector& operator=(const LinkReconnector&) = delete;

  // The owner's attempt to open the link again. It reports the outcome with attemptSucceeded()
  // or attemptFailed(), at once or later.
  void setAttempt(std::function<void()> attempt) { m_attempt = std::move(attempt); }
  // The status texts: "Reconnect in N s" while waiting, "Reconnecting ..." during an attempt,
  // empty when the link is back or the wait was ended.
  void setTextHandler(std::function<void(const QString&)> handler) { m_text = std::move(handler); }

  // The link dropped, or an attempt failed: the next wait starts.
  void linkDropped();
  void attemptFailed() { linkDropped(); }
  void attemptSucceeded();
  // Data came over the link: the next drop waits the first time again.
  void dataFlowed() { m_backoff.reset(); }
  // Ends the wait or the attempt in progress (the operator disconnected).
  void cancel();

  // Waiting for the next attempt, or an attempt is under way.
  bool isHealing() const { return m_waiting || m_attempting; }
  bool isWaiting() const { return m_waiting; }
  bool isAttempting() const { return m_attempting; }
  int secondsLeft() const;
  // The wait the next drop would get.
  int nextDelayMs() const { return m_backoff.pendingDelayMs(); }
  ITimer* tickTimer() const { return m_tick.get(); }
  int attempts() const { return m_attempts; }

  // "Reconnect in N s" (QCoreApplication::translate context "LinkReconnector").
  static QString waitText(int seconds);

 private:
  void onTick();
  void say(const QString& text);

  IClock* m_clock;
  std::unique_ptr<ITimer> m_tick;
  ReconnectBackoff m_backoff;
  std::function<void()> m_attempt;
  std::function<void(const QString&)> m_text;
  std::int64_t m_dueMs = 0;
  bool m_waiting = false;
  bool m_attempting = false;
  int m_attempts = 0;
};
