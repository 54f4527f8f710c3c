#pragma once
// The activity dialog shown while local logging runs: a progress bar (0..27) that steps every
// 500 ms as a sign of life, a status line (the file being written, its size, the time logging has
// run) refreshed with it, a check box to leave the logs on in the receiver after stopping, and a
// cancel button that ends the logging.
#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class CCancelDlg : public QDialog {
  Q_OBJECT

 public:
  // status: the text of the status line, asked at every step (empty function: no status line).
  explicit CCancelDlg(const QString& text, QWidget* parent = nullptr, std::function<QString()> status = {});
  QProgressBar* progressBar() const { return m_progress; }
  QPushButton* cancelButton() const { return m_cancel; }
  QLabel* statusLabel() const { return m_status; }
  QCheckBox* keepLogsBox() const { return m_keepLogs; }
  // The user chose to leave the receiver's logs on after logging stops.
  bool keepLogsOn() const;

 private:
  void step();

  QProgressBar* m_progress;
  QLabel* m_status;
  QCheckBox* m_keepLogs;
  QPushButton* m_cancel;
  QTimer* m_timer;
  std::function<QString()> m_statusText;
};
