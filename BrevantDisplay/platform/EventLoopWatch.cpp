#include "platform/EventLoopWatch.h"

#include <algorithm>

#include "platform/ProcessMemory.h"

EventLoopWatch::EventLoopWatch(int reportPeriodMs, std::function<std::uint64_t()> received,
                               std::function<void(const QByteArray&)> line, QObject* parent)
    : QObject(parent), m_received(std::move(received)), m_line(std::move(line)) {
  m_tick.setTimerType(Qt::PreciseTimer);
  connect(&m_tick, &QTimer::timeout, this, &EventLoopWatch::tick);
  connect(&m_report, &QTimer::timeout, this, &EventLoopWatch::report);
  m_sinceStart.start();
  m_sinceTick.start();
  m_tick.start(kTickMs);
  m_report.start(reportPeriodMs);
}

int EventLoopWatch::periodFromEnvironment() {
  bool ok = false;
  const int ms = qEnvironmentVariableIntValue("MELVANE_SOAK_REPORT_MS", &ok);
  return ok && ms > 0 ? ms : 0;
}

void EventLoopWatch::tick() {
  const std::int64_t elapsed = m_sinceTick.restart();
  m_maxGapMs = std::max<std::int64_t>(m_maxGapMs, elapsed - kTickMs);
}

void EventLoopWatch::report() {
  const QByteArray text = QByteArray("soak ") + QByteArray::number(m_sinceStart.elapsed() / 1000) + " rss_kib " +
                          QByteArray::number(static_cast<qint64>(residentMemoryKiB())) + " max_gap_ms " +
                          QByteArray::number(static_cast<qint64>(m_maxGapMs)) + " bytes " +
                          QByteArray::number(static_cast<qulonglong>(m_received ? m_received() : 0));
  m_maxGapMs = 0;
  if (m_line) m_line(text);
}
