/*
 * Base station dialog: editable port and baud lists filled from WorkmodeCommandBuilder, plus one
 * check box per base correction format inside a group. choices() copies the current texts and
 * check states, index for index, into a BaseChoices. The caller checks exec() for OK or Cancel
 * before using the result.
 */
#include "CWorkmodeBaseDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

CWorkmodeBaseDlg::CWorkmodeBaseDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Set Base Station"));
  m_port = new QComboBox;
  // Because the list is editable, the port may be any typed text, not only a listed choice;
  // choices() returns it as is.
  m_port->setEditable(true);
  m_port->addItems(WorkmodeCommandBuilder::portChoices());
  m_baud = new QComboBox;
  m_baud->setEditable(true);
  m_baud->addItems(WorkmodeCommandBuilder::baudChoices());
  // An editable combo shows "115200" as its text even if the list lacks that item.
  m_baud->setCurrentText(QStringLiteral("115200"));
  auto* group = new QGroupBox(tr("Correction Type"));
  auto* boxes = new QVBoxLayout(group);
  for (int f = 0; f < WorkmodeCommandBuilder::BaseFormatCount; ++f) {
    // Format f gets its label from baseFormatLabels()[f], and box f feeds formats[f] in choices(),
    // so labels, boxes and flags share one order. All boxes start unchecked.
    m_formats[static_cast<std::size_t>(f)] = new QCheckBox(WorkmodeCommandBuilder::baseFormatLabels()[f]);
    boxes->addWidget(m_formats[static_cast<std::size_t>(f)]);
  }
  auto* form = new QFormLayout;
  form->addRow(tr("Port"), m_port);
  form->addRow(tr("Baud rate"), m_baud);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(group);
  layout->addWidget(buttons);
}

WorkmodeCommandBuilder::BaseChoices CWorkmodeBaseDlg::choices() const {
  WorkmodeCommandBuilder::BaseChoices c;
  c.port = m_port->currentText();
  c.baud = m_baud->currentText();
  for (int f = 0; f < WorkmodeCommandBuilder::BaseFormatCount; ++f)
    c.formats[static_cast<std::size_t>(f)] = m_formats[static_cast<std::size_t>(f)]->isChecked();
  return c;
}
