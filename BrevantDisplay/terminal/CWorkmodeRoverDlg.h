/*
 * Declares the rover dialog. Its accessors hand out the input and output widgets so outside code
 * can set or inspect them, and choices() gathers their state into a RoverChoices.
 */
#pragma once
// "设置移动站": correction input (port, rate) and position output (port, rate, log rows).
#include <QDialog>

#include "terminal/WorkmodeCommandBuilder.h"

class OutputRowsWidget;
class QCheckBox;
class QComboBox;

class CWorkmodeRoverDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CWorkmodeRoverDlg(QWidget* parent = nullptr);
  WorkmodeCommandBuilder::RoverChoices choices() const;
  QCheckBox* inputEnabled() const { return m_inEnabled; }
  QCheckBox* outputEnabled() const { return m_outEnabled; }
  QComboBox* inputPort() const { return m_inPort; }
  QComboBox* inputBaud() const { return m_inBaud; }
  QComboBox* outputPort() const { return m_outPort; }
  QComboBox* outputBaud() const { return m_outBaud; }
  OutputRowsWidget* rows() const { return m_rows; }

 private:
  // Connected to both Enable boxes and also run once by the constructor.
  void updateEnabled();

  QCheckBox* m_inEnabled;
  QComboBox* m_inPort;
  QComboBox* m_inBaud;
  QCheckBox* m_outEnabled;
  QComboBox* m_outPort;
  QComboBox* m_outBaud;
  // Created without a parent and then added to the output group's form, which reparents it.
  OutputRowsWidget* m_rows;
};
