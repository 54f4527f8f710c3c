#pragma once
// The "Send File" page of the command terminal: the file, the bytes per send and "停止" (Stop).
#include <QWidget>

class QLineEdit;
class QPushButton;
class QSpinBox;

class CImportFileDlg : public QWidget {
  Q_OBJECT
 public:
  explicit CImportFileDlg(QWidget* parent = nullptr);
  QString path() const;
  void setPath(const QString& path);
  int bytesPerSend() const;
  void setBytesPerSend(int n);
  QPushButton* stopButton() const { return m_stop; }

 private:
  QLineEdit* m_path;
  QSpinBox* m_bytes;
  QPushButton* m_stop;
};
