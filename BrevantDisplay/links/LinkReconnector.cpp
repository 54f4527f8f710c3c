#include "links/LinkReconnector.h"

#include <QCoreApplication>
#include <algorithm>

#include "links/ITimer.h"
#include "platform/IClock.h"

LinkReconnector::LinkReconnector(ITimerFactory* timers, IClock* clock)
    : m_clock(clock ? clock : &SystemClock::instance()), m_tick(timers->createTimer()) {
  m_tick->setCallback([this] { onTick(); });
}

LinkReconnector::~LinkReconnector() { m_tick->setCallback({}); }

QString LinkReconnector::waitText(int seconds) {
  return QCoreApplication::translate("LinkReconnector", "Reconnect in %1 s").arg(seconds);
}

void LinkReconnector::linkDropped() {
  m_attempting = false;
  m_waiting = true;
  const int delay = m_backoff.nextDelayMs();
  m_dueMs = m_clock->nowMs() + delay;
  m_tick->start(kTickMs);
  say(waitText(secondsLeft()));
}

void LinkReconnector::attemptSucceeded() {
  m_attempting = false;
  m_waiting = false;
  m_tick->stop();
  say(QString());
}

void LinkReconnector::cancel() {
  const bool was = isHealing();
  m_waiting = false;
  m_attempting = false;
  m_tick->stop();
  m_backoff.reset();
  if (was) say(QString());
}

int LinkReconnector::secondsLeft() const {
  if (!m_waiting) return 0;
  const std::int64_t left = std::max<std::int64_t>(0, m_dueMs - m_clock->nowMs());
  return static_cast<int>((left + 999) / 1000);
}

void LinkReconnector::onTick() {
  if (!m_waiting) {
    m_tick->stop();
    return;
  }
  if (m_clock->nowMs() < m_dueMs) {
    say(waitText(secondsLeft()));
    return;
  }
  m_waiting = false;
  m_attempting = true;
  m_tick->stop();
  ++m_attempts;
  say(QCoreApplication::translate("LinkReconnector", "Reconnecting ..."));
  // The attempt reports back through attemptSucceeded() or attemptFailed(), maybe from inside.
  if (m_attempt) m_attempt();
}

void LinkReconnector::say(const QString& text) {
  if (m_text) m_text(text);
}
