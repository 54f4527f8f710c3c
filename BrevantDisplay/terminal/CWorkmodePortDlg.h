#pragma once
// "选择串口": the port name from an editable list (default "COM1", also when closed without OK).
#include "gui/ValueListDlg.h"

class CWorkmodePortDlg : public ValueListDlg {
  Q_OBJECT
 public:
  explicit CWorkmodePortDlg(QWidget* parent = nullptr);
};
