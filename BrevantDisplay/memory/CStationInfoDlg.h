#pragma once
// "修改文件": a file's station data — receiver number, start and end time as text; station name
// (8 characters), segment letter, antenna height (-100 .. 100 m) and file type ("静态", "动态").
#include <QDialog>

#include "memory/FileDownloader.h"

struct CZhdFile;
class QComboBox;
class QDoubleSpinBox;
class QLineEdit;

class CStationInfoDlg : public QDialog {
  Q_OBJECT
 public:
  CStationInfoDlg(const CZhdFile& file, const QString& receiverNumber, bool readOnly = false, QWidget* parent = nullptr);
  FileDownloader::StationEdit edit() const;

  QLineEdit* nameEdit() const { return m_name; }
  QLineEdit* segmentEdit() const { return m_segment; }
  QDoubleSpinBox* heightEdit() const { return m_height; }
  QComboBox* typeBox() const { return m_type; }

 private:
  QLineEdit* m_name;
  QLineEdit* m_segment;
  QDoubleSpinBox* m_height;
  QComboBox* m_type;
};
