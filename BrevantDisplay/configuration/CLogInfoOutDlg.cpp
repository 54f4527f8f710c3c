#include "configuration/CLogInfoOutDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>

namespace {
const int kRates[] = {1, 2, 5, 10};
}

CLogInfoOutDlg::CLogInfoOutDlg(const QString& key, const Q15ModemSettings::Output& record, QWidget* parent)
    : QDialog(parent), m_record(record) {
  setWindowTitle(key);
  auto row = [this](QRadioButton** buttons, const QStringList& texts) {
    auto* box = new QHBoxLayout;
    auto* group = new QButtonGroup(this);
    for (int i = 0; i < texts.size(); ++i) {
      buttons[i] = new QRadioButton(texts[i], this);
      group->addButton(buttons[i]);
      box->addWidget(buttons[i]);
    }
    return box;
  };
  auto* form = new QFormLayout(this);
  form->addRow(tr("Output port:"), row(m_ports, {"Com1", "Com3"}));
  form->addRow(tr("Rate:"), row(m_rates, {"1Hz", "2Hz", "5Hz", "10Hz"}));
  form->addRow(tr("Format:"), row(m_formats, {tr("Binary"), tr("Text")}));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("OK"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  form->addRow(buttons);

  m_ports[record.port == 1 ? 0 : 1]->setChecked(true);
  int rate = 0;
  for (int i = 0; i < 4; ++i)
    if (kRates[i] == record.rateHz) rate = i;
  m_rates[rate]->setChecked(true);
  const bool nmea = Q15ModemSettings::nmeaKeys().contains(key);
  m_formats[nmea || record.format == 1 ? 0 : 1]->setChecked(true);
  m_formats[0]->setEnabled(!nmea);
  m_formats[1]->setEnabled(!nmea);
}

Q15ModemSettings::Output CLogInfoOutDlg::record() const {
  Q15ModemSettings::Output r = m_record;
  r.port = m_ports[0]->isChecked() ? 1 : 3;
  for (int i = 0; i < 4; ++i)
    if (m_rates[i]->isChecked()) r.rateHz = kRates[i];
  r.format = m_formats[0]->isChecked() ? 1 : 0;
  return r;
}
