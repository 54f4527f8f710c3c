/*
 * Declares the base station dialog. Its accessors expose the widgets so code outside the dialog
 * can set or read them directly, and choices() gathers their state.
 */
#pragma once
// "设置基站": the base set-up (port, baud rate, correction formats).
#include <QDialog>
#include <array>

#include "terminal/WorkmodeCommandBuilder.h"

class QCheckBox;
class QComboBox;

class CWorkmodeBaseDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CWorkmodeBaseDlg(QWidget* parent = nullptr);
  WorkmodeCommandBuilder::BaseChoices choices() const;
  QComboBox* portList() const { return m_port; }
  QComboBox* baudList() const { return m_baud; }
  // There is no bounds check: format must be from 0 to BaseFormatCount minus 1.
  QCheckBox* formatBox(int format) const { return m_formats[static_cast<std::size_t>(format)]; }

 private:
  QComboBox* m_port;
  QComboBox* m_baud;
  // Every slot is null until the constructor fills it.
  std::array<QCheckBox*, WorkmodeCommandBuilder::BaseFormatCount> m_formats{};
};
