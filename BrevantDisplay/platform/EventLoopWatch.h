#pragma once
// Opt-in instrumentation for long runs: a 10 ms timer on the interface thread notes the longest
// time the event loop was busy elsewhere (the gap between two ticks beyond their period), and
// every report period a line goes out: "soak SECONDS rss_kib N max_gap_ms N bytes N" (seconds since
// start, resident memory, the longest gap since the last line, the bytes received so far). The
// environment variable MELVANE_SOAK_REPORT_MS turns it on with its period.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <cstdint>
#include <functional>

class EventLoopWatch : public QObject {
  Q_OBJECT

 public:
  static constexpr int kTickMs = 10;

  // received: the bytes received so far (for the line); line: where each line goes.
  EventLoopWatch(int reportPeriodMs, std::function<std::uint64_t()> received,
                 std::function<void(const QByteArray&)> line, QObject* parent = nullptr);
  // The period from MELVANE_SOAK_REPORT_MS, 0 when unset or not a positive number.
  static int periodFromEnvironment();

  std::int64_t longestGapMs() const { return m_maxGapMs; }

 private:
  void tick();
  void report();

  std::function<std::uint64_t()> m_received;
  std::function<void(const QByteArray&)> m_line;
  QTimer m_tick, m_report;
  QElapsedTimer m_sinceStart, m_sinceTick;
  std::int64_t m_maxGapMs = 0;
};
