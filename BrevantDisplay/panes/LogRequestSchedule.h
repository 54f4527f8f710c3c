#pragma once
// The tracking view's log-request timer (1000 ms ticks until the first state update): the request
// goes out after 4, 12 and 28 ticks and then every 16.
class LogRequestSchedule {
 public:
  // One tick; true when the log request is due now.
  bool tick();
  int interval() const { return m_interval; }

 private:
  int m_interval = 4;
  int m_countdown = 4;
};
