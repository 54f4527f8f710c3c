#include "rinex/CAntennaDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "rinex/CAntenna.h"
#include "rinex/CAntennaEditDlg.h"
#include "rinex/XRinex.h"

CAntennaDlg::CAntennaDlg(XRinex& settings, QWidget* parent)
    : QDialog(parent),
      m_settings(settings),
      m_use(new QCheckBox(tr("Use antenna parameter file"), this)),
      m_path(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("..."), this)),
      m_type(new QComboBox(this)),
      m_mode(new QComboBox(this)) {
  setObjectName(QStringLiteral("CAntennaDlg"));
  setWindowTitle(tr("Antenna"));
  m_settings.loadAntennaSettings();
  m_use->setChecked(m_settings.stateOfIniFile() == 1);
  m_path->setText(m_settings.pathOfIni());
  m_path->setReadOnly(true);
  m_mode->addItems({tr("Antenna phase centre"), tr("Antenna bottom"), tr("Survey mark")});
  const int mode = m_settings.modeOfAntMeasurement();
  m_mode->setCurrentIndex(mode >= 0 && mode <= 2 ? mode : 0);
  auto* form = new QFormLayout(this);
  form->addRow(m_use);
  auto* pathRow = new QHBoxLayout;
  pathRow->addWidget(m_path);
  pathRow->addWidget(m_browse);
  form->addRow(tr("Parameter file"), pathRow);
  form->addRow(tr("Antenna type"), m_type);
  const char* labels[3] = {"R0", "h0", "h1"};
  for (int i = 0; i < 3; ++i) {
    m_values[i] = new QLabel(this);
    form->addRow(QString::fromLatin1(labels[i]), m_values[i]);
  }
  form->addRow(tr("Measured to"), m_mode);
  auto* edits = new QHBoxLayout;
  auto* add = new QPushButton(tr("Add"), this);
  auto* edit = new QPushButton(tr("Edit"), this);
  auto* remove = new QPushButton(tr("Delete"), this);
  edits->addWidget(add);
  edits->addWidget(edit);
  edits->addWidget(remove);
  form->addRow(edits);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);

  connect(m_use, &QCheckBox::toggled, this, &CAntennaDlg::updateEnabled);
  connect(m_type, &QComboBox::currentIndexChanged, this, &CAntennaDlg::showValues);
  connect(m_browse, &QPushButton::clicked, this, [this] {
    QFileDialog chooser(this, QString(), m_path->text(), tr("Antenna parameter file(*.ini)"));
    chooser.setDefaultSuffix(QStringLiteral("INI"));
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty()) return;
    m_settings.setPathOfIni(chooser.selectedFiles().front());
    m_settings.loadAntennaSettings();
    m_path->setText(m_settings.pathOfIni());
    fillTypes(m_type->currentText());
  });
  connect(add, &QPushButton::clicked, this, [this] {
    CAntennaEditDlg editor(CAntenna(QString(), 0, 0, 0), true, this);
    if (editor.exec() == QDialog::Accepted) addAntenna(editor.antenna());
  });
  connect(edit, &QPushButton::clicked, this, [this] {
    const CAntenna* a = m_settings.catalogue().find(m_type->currentText());
    if (!a) return;
    CAntennaEditDlg editor(*a, false, this);
    if (editor.exec() == QDialog::Accepted) editAntenna(editor.antenna());
  });
  connect(remove, &QPushButton::clicked, this, &CAntennaDlg::removeSelected);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    store();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  fillTypes(m_settings.antennaName());
  updateEnabled();
}

void CAntennaDlg::fillTypes(const QString& select) {
  const QSignalBlocker quiet(m_type);
  m_type->clear();
  for (const CAntenna& a : m_settings.catalogue().antennas()) m_type->addItem(a.name());
  const int at = m_type->findText(select);
  m_type->setCurrentIndex(at >= 0 ? at : 0);
  showValues();
}

void CAntennaDlg::showValues() {
  const CAntenna* a = m_settings.catalogue().find(m_type->currentText());
  const double v[3] = {a ? a->r0() : 0.0, a ? a->h0() : 0.0, a ? a->h1() : 0.0};
  for (int i = 0; i < 3; ++i) m_values[i]->setText(QString::asprintf("%lf m", v[i]));
}

void CAntennaDlg::updateEnabled() {
  m_path->setEnabled(m_use->isChecked());
  m_browse->setEnabled(m_use->isChecked());
}

bool CAntennaDlg::addAntenna(const CAntenna& antenna) {
  if (!m_settings.catalogue().add(antenna)) return false;
  m_settings.saveCatalogue();
  fillTypes(antenna.name());
  return true;
}

bool CAntennaDlg::editAntenna(const CAntenna& antenna) {
  if (!m_settings.catalogue().replace(antenna.name(), antenna)) return false;
  m_settings.saveCatalogue();
  fillTypes(antenna.name());
  return true;
}

bool CAntennaDlg::removeSelected() {
  if (!m_settings.catalogue().remove(m_type->currentText())) return false;
  m_settings.saveCatalogue();
  fillTypes(QString());
  return true;
}

void CAntennaDlg::store() {
  m_settings.setStateOfIniFile(m_use->isChecked() ? 1 : 0);
  m_settings.setAntennaName(m_type->currentText());
  m_settings.setModeOfAntMeasurement(m_mode->currentIndex());
}
