#pragma once
// The modeless progress window of downloads and erasing: caption "下载", a text line (1027), a bar
// (1036) and "取消", which stops the download or cancels erasing. At most one; hidden when done.
#include <QDialog>

#include "memory/IDownloadProgress.h"

class FileDownloader;
class QLabel;
class QProgressBar;

class CFileDownloadDlg : public QDialog, public IDownloadProgress {
  Q_OBJECT
 public:
  explicit CFileDownloadDlg(FileDownloader* files, QWidget* parent = nullptr);

  void open(const QString& text, int maximum) override;
  void setText(const QString& text) override;
  void setValue(int value) override;
  void close() override;
  void setMemoryMapEnabled(bool enabled) override;
  void message(const QString& text) override;

  QLabel* textLine() const { return m_text; }
  QProgressBar* bar() const { return m_bar; }
  // The memory map dialog that is disabled while the memory is emptied.
  void setMemoryMap(QWidget* map) { m_map = map; }

 private:
  FileDownloader* m_files;
  QLabel* m_text;
  QProgressBar* m_bar;
  QWidget* m_map = nullptr;
};
