#pragma once
// "Rinex转换设置" (command 32817): the stored RINEX settings — version, marker-name method, sample
// rate, pseudorange smoothing and its epochs, the GPS week of the file view, the grid of signals by
// observation kinds, whether every signal of the receiver family is declared, long file names (with
// marker/receiver number and country code) and gzip compression. OK writes the same store melvane-convert reads.
#include <QDialog>
#include <array>

#include "rinex/RinexSignalGrid.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;
class XRinex;

class CRinexSettingDlg : public QDialog {
  Q_OBJECT
 public:
  CRinexSettingDlg(XRinex& settings, int gpsWeek = 0, QWidget* parent = nullptr);
  // Stores the values (the OK button does this and closes).
  void store();
  int gpsWeek() const;

  QComboBox* versionBox() const { return m_version; }
  QCheckBox* box(int row, int column) const { return m_boxes[row][column]; }
  QCheckBox* columnBox(int column) const { return m_columnBoxes[column]; }
  QCheckBox* systemBox(int system) const { return m_systemBoxes[system]; }
  QCheckBox* smoothBox() const { return m_smooth; }
  QSpinBox* weekBox() const { return m_week; }
  QCheckBox* allSignalsBox() const { return m_allSignals; }
  QCheckBox* longNamesBox() const { return m_longNames; }
  QLineEdit* markerNumberEdit() const { return m_markerNumber; }
  QLineEdit* countryEdit() const { return m_country; }
  QCheckBox* gzipBox() const { return m_gzip; }
  const RinexSignalGrid& grid() const { return m_grid; }

 private:
  void show();

  XRinex& m_settings;
  RinexSignalGrid m_grid;
  QComboBox* m_version;
  QComboBox* m_marker;
  QComboBox* m_rate;
  QSpinBox* m_week;
  QCheckBox* m_smooth;
  QSpinBox* m_epochs;
  QCheckBox* m_allSignals;
  QCheckBox* m_longNames;
  QLineEdit* m_markerNumber;
  QLineEdit* m_country;
  QCheckBox* m_gzip;
  std::array<std::array<QCheckBox*, RinexSignalGrid::kColumns>, RinexSignalGrid::kRows> m_boxes{};
  std::array<QCheckBox*, RinexSignalGrid::kColumns> m_columnBoxes{};
  std::array<QCheckBox*, 4> m_systemBoxes{};
};
