#pragma once
// "设置PJK参数": the projection parameters of the receiver's local grid output.
#include <QDialog>

#include "terminal/IWorkmodePrompt.h"

class QDoubleSpinBox;

class CGetPjkParaDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CGetPjkParaDlg(const PjkParameters& initial, QWidget* parent = nullptr);
  PjkParameters value() const;

 private:
  QDoubleSpinBox* m_a;
  QDoubleSpinBox* m_f;
  QDoubleSpinBox* m_b0;
  QDoubleSpinBox* m_l0;
  QDoubleSpinBox* m_n0;
  QDoubleSpinBox* m_e0;
};
