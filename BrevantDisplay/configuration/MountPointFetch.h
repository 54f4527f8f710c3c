#pragma once
// The wait of the modem dialog for the receiver's SOURCELIST after "获取源节点": a 30-second
// countdown shown in the status line, ended by the list's arrival or "Timeout".
#include <QString>

class MountPointFetch {
 public:
  static constexpr int kSeconds = 30;

  void start();
  // Timer 1 (every second); returns whether the status line changed.
  bool tick();
  // The receiver sent a new list.
  void listArrived();
  bool waiting() const { return m_waiting; }
  int countdown() const { return m_countdown; }
  const QString& status() const { return m_status; }
  void setStatus(const QString& text) { m_status = text; }

 private:
  bool m_waiting = false;
  int m_countdown = 0;
  QString m_status;
};
