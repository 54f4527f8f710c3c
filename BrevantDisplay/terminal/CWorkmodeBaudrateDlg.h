#pragma once
// "设置波特率": the baud rate from an editable list (default "115200", also when closed without OK).
#include "gui/ValueListDlg.h"

class CWorkmodeBaudrateDlg : public ValueListDlg {
  Q_OBJECT
 public:
  explicit CWorkmodeBaudrateDlg(QWidget* parent = nullptr);
};
