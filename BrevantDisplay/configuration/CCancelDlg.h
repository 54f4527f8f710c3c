#pragma once
// The activity dialog shown while local logging runs: a progress bar (0..27) that steps every
// 500 ms as a sign of life, and a cancel button that ends the logging.
#include <QDialog>

class QProgressBar;
class QPushButton;
class QTimer;

class CCancelDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CCancelDlg(const QString& text, QWidget* parent = nullptr);
  QProgressBar* progressBar() const { return m_progress; }
  QPushButton* cancelButton() const { return m_cancel; }

 private:
  QProgressBar* m_progress;
  QPushButton* m_cancel;
  QTimer* m_timer;
};
