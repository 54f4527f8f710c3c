#pragma once
// "选择输出报文": the output selection (log rows without a port).
#include <QDialog>

#include "terminal/WorkmodeCommandBuilder.h"

class OutputRowsWidget;

class CWorkmodeSelectLogDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CWorkmodeSelectLogDlg(QWidget* parent = nullptr);
  WorkmodeCommandBuilder::OutputChoices choices() const;
  OutputRowsWidget* rows() const { return m_rows; }

 private:
  OutputRowsWidget* m_rows;
};
