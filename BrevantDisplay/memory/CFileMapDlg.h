#pragma once
// "内存": the receiver memory map. A legend (block size, the five block states with their colours,
// the free memory) and a 40 x 40 grid, one cell per 128 KiB block in block order, rows and columns
// labelled 0-9, A-Z, a-d; buttons "格式化" (format), "清空" (empty) and "退出".
#include <QDialog>
#include <QWidget>
#include <vector>

class FileDownloader;

class CFileMapDlg : public QDialog {
  Q_OBJECT
 public:
  static constexpr int kGrid = 40;
  explicit CFileMapDlg(FileDownloader* files, QWidget* parent = nullptr);
  // Redraws from the downloader's directory (after an "FM" answer).
  void refresh();
  static QColor stateColour(int state);
  static QString freeText(std::uint64_t freeBytes);

 private:
  class Map;
  FileDownloader* m_files;
  Map* m_map;
};
