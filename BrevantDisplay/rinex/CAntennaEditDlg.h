#pragma once
// "天线编辑器": one antenna's type name and its R0, h0 and h1 (metres, -100 ... 100).
#include <QDialog>

#include "rinex/CAntenna.h"

class QDoubleSpinBox;
class QLineEdit;

class CAntennaEditDlg : public QDialog {
  Q_OBJECT
 public:
  // nameEditable: false when an existing antenna's values are edited.
  CAntennaEditDlg(const CAntenna& antenna, bool nameEditable, QWidget* parent = nullptr);
  CAntenna antenna() const;
  QLineEdit* nameEdit() const { return m_name; }
  QDoubleSpinBox* value(int i) const { return m_values[i]; }

 private:
  QLineEdit* m_name;
  QDoubleSpinBox* m_values[3];
};
