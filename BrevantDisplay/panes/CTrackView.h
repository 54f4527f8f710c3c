#pragma once
// View kind 20 "Tracking": every listed satellite of both antennas in a 10-column table of 80
// rows. Until the first state update it asks the receiver for the monitoring logs (timer), and
// it asks again whenever it becomes the active view while a link is connected.
#include <QTableWidget>
#include <QTimer>
#include <functional>

#include "IDocumentView.h"
#include "LogRequestSchedule.h"

class CBrevantDisplayDoc;

class CTrackView : public QTableWidget, public IDocumentView {
  Q_OBJECT

 public:
  static constexpr int kViewKind = 20;
  using Writer = std::function<void(const QByteArray&)>;
  // connected: whether a link is open; write: the raw write path to the receiver.
  CTrackView(CBrevantDisplayDoc* document, std::function<bool()> connected, Writer write, QWidget* parent = nullptr);
  ~CTrackView() override;

  void onUpdate(int hint, CMyObject* object) override;
  // Number of rows holding a satellite.
  int filledRows() const { return m_filled; }
  bool requestTimerActive() const { return m_timer.isActive(); }
  // The view became active: the log request goes out when connected.
  void activated();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void refill();
  void requestLogs();

  CBrevantDisplayDoc* m_document;
  std::function<bool()> m_connected;
  Writer m_write;
  QTimer m_timer;
  LogRequestSchedule m_schedule;
  int m_filled = 0;
  bool m_hooked = false;
  bool m_refillPending = false;
};
