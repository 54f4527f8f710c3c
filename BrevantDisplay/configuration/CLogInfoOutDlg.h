#pragma once
// The output setting of one message (caption: its key): port Com1/Com3, rate 1/2/5/10 Hz, format
// Binary/Text (fixed to Binary for the NMEA sentences).
#include <QDialog>

#include "configuration/Q15ModemSettings.h"

class QRadioButton;

class CLogInfoOutDlg : public QDialog {
  Q_OBJECT

 public:
  CLogInfoOutDlg(const QString& key, const Q15ModemSettings::Output& record, QWidget* parent = nullptr);
  // The record with the chosen port, rate and format (the enabled flag as given).
  Q15ModemSettings::Output record() const;
  QRadioButton* portButton(int index) const { return m_ports[index]; }
  QRadioButton* rateButton(int index) const { return m_rates[index]; }
  QRadioButton* formatButton(int index) const { return m_formats[index]; }

 private:
  Q15ModemSettings::Output m_record;
  QRadioButton* m_ports[2];
  QRadioButton* m_rates[4];
  QRadioButton* m_formats[2];
};
