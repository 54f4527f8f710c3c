/*
 * Builds a form with the antenna's type name and three spin boxes for R0, h0 and h1, preset from
 * the given antenna and limited to ±kLimit with four decimals. antenna() reads the fields back as
 * a new CAntenna with the name trimmed. OK closes the dialog only when the trimmed name is not
 * empty, so a caller that reads antenna() after acceptance always gets a non-empty name.
 */
#include "rinex/CAntennaEditDlg.h"

#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>

CAntennaEditDlg::CAntennaEditDlg(const CAntenna& antenna, bool nameEditable, QWidget* parent)
    : QDialog(parent), m_name(new QLineEdit(antenna.name(), this)) {
  setObjectName(QStringLiteral("CAntennaEditDlg"));
  setWindowTitle(tr("Antenna Editor"));
  m_name->setMaxLength(CAntenna::kMaxNameLength);
  m_name->setEnabled(nameEditable);
  auto* form = new QFormLayout(this);
  form->addRow(tr("Antenna type"), m_name);
  const double values[3] = {antenna.r0(), antenna.h0(), antenna.h1()};
  const char* labels[3] = {"R0 (m)", "h0 (m)", "h1 (m)"};
  for (int i = 0; i < 3; ++i) {
    m_values[i] = new QDoubleSpinBox(this);
    m_values[i]->setRange(-CAntenna::kLimit, CAntenna::kLimit);
    m_values[i]->setDecimals(4);
    m_values[i]->setValue(values[i]);
    form->addRow(QString::fromLatin1(labels[i]), m_values[i]);
  }
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    // A blank or all-space name leaves the dialog open and shows no message.
    if (!m_name->text().trimmed().isEmpty()) accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

CAntenna CAntennaEditDlg::antenna() const {
  return CAntenna(m_name->text().trimmed(), m_values[0]->value(), m_values[1]->value(), m_values[2]->value());
}
