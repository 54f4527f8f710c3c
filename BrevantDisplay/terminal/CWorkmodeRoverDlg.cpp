/*
 * Rover dialog with a correction input group and a position output group. Each group has an Enable
 * box and editable port and baud lists, and the output group also holds an OutputRowsWidget of
 * per-row rates. updateEnabled greys out a group's fields while its box is unchecked. choices()
 * reads every widget into RoverChoices, disabled ones included.
 */
#include "CWorkmodeRoverDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QVBoxLayout>

#include "gui/OutputRowsWidget.h"

namespace {
// Builds an editable list with a preselected text, which need not be one of the items.
QComboBox* list(const QStringList& items, const QString& current) {
  auto* c = new QComboBox;
  c->setEditable(true);
  c->addItems(items);
  c->setCurrentText(current);
  return c;
}
}  // namespace

CWorkmodeRoverDlg::CWorkmodeRoverDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Set Rover"));
  m_inEnabled = new QCheckBox(tr("Enable"));
  m_inPort = list(WorkmodeCommandBuilder::portChoices(), QStringLiteral("COM1"));
  m_inBaud = list(WorkmodeCommandBuilder::baudChoices(), QStringLiteral("115200"));
  m_outEnabled = new QCheckBox(tr("Enable"));
  m_outPort = list(WorkmodeCommandBuilder::portChoices(), QStringLiteral("COM1"));
  m_outBaud = list(WorkmodeCommandBuilder::baudChoices(), QStringLiteral("115200"));
  m_rows = new OutputRowsWidget(WorkmodeCommandBuilder::roverRows(), {{0, QStringLiteral("NMEA")}, {11, tr("Other")}});
  auto* input = new QGroupBox(tr("Corrections Input"));
  auto* inForm = new QFormLayout(input);
  inForm->addRow(m_inEnabled);
  inForm->addRow(tr("Port"), m_inPort);
  inForm->addRow(tr("Baud rate"), m_inBaud);
  auto* output = new QGroupBox(tr("Position Output"));
  auto* outForm = new QFormLayout(output);
  outForm->addRow(m_outEnabled);
  outForm->addRow(tr("Port"), m_outPort);
  outForm->addRow(tr("Baud rate"), m_outBaud);
  outForm->addRow(m_rows);
  // Both boxes share one slot, which resets all five dependent widgets from both boxes at once.
  connect(m_inEnabled, &QCheckBox::toggled, this, &CWorkmodeRoverDlg::updateEnabled);
  connect(m_outEnabled, &QCheckBox::toggled, this, &CWorkmodeRoverDlg::updateEnabled);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(input);
  layout->addWidget(output);
  layout->addWidget(buttons);
  // Called once here because both boxes start unchecked and toggled has not fired yet, so the
  // fields start disabled.
  updateEnabled();
}

void CWorkmodeRoverDlg::updateEnabled() {
  m_inPort->setEnabled(m_inEnabled->isChecked());
  m_inBaud->setEnabled(m_inEnabled->isChecked());
  m_outPort->setEnabled(m_outEnabled->isChecked());
  m_outBaud->setEnabled(m_outEnabled->isChecked());
  m_rows->setEnabled(m_outEnabled->isChecked());
}

WorkmodeCommandBuilder::RoverChoices CWorkmodeRoverDlg::choices() const {
  WorkmodeCommandBuilder::RoverChoices c;
  // Values in a disabled group are still copied, along with the enabled flags.
  c.inputEnabled = m_inEnabled->isChecked();
  c.inputPort = m_inPort->currentText();
  c.inputBaud = m_inBaud->currentText();
  c.outputEnabled = m_outEnabled->isChecked();
  c.outputPort = m_outPort->currentText();
  c.outputBaud = m_outBaud->currentText();
  const std::vector<int> rates = m_rows->rates();
  // Copies only as many rates as both the widget and RoverChoices::rows hold. Extra widget rates
  // are dropped, and rows without a rate keep their defaults.
  for (std::size_t r = 0; r < rates.size() && r < c.rows.size(); ++r) c.rows[r] = rates[r];
  return c;
}
