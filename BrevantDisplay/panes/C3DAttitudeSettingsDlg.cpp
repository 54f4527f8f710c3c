#include "C3DAttitudeSettingsDlg.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <cmath>

#include "platform/IPrompt.h"

C3DAttitudeSettingsDlg::C3DAttitudeSettingsDlg(AttitudeSmoother* smoother, IPrompt* prompt, QWidget* parent)
    : QDialog(parent), m_smoother(smoother), m_prompt(prompt) {
  setObjectName(QStringLiteral("AttitudeSettingsDialog"));
  setWindowTitle(tr("Attitude Settings"));
  auto* form = new QFormLayout(this);
  m_enable = new QCheckBox(tr("Enable 2D attitude"), this);
  m_three = new QCheckBox(tr("Enable 3D attitude"), this);
  m_window = new QLineEdit(this);
  m_heading = new QLineEdit(this);
  m_pitch = new QLineEdit(this);
  m_roll = new QLineEdit(this);
  m_angle = new QLineEdit(this);
  m_save = new QCheckBox(tr("Save attitude data"), this);
  m_path = new QLineEdit(this);
  m_browse = new QPushButton(QStringLiteral("..."), this);
  form->addRow(m_enable);
  form->addRow(m_three);
  form->addRow(tr("Smoothing window (s)"), m_window);
  auto* corrections = new QGroupBox(tr("Attitude Offset Corrections (°)"), this);
  auto* cform = new QFormLayout(corrections);
  cform->addRow(tr("Main baseline offset"), m_heading);
  cform->addRow(tr("Pitch offset"), m_pitch);
  cform->addRow(tr("Roll offset"), m_roll);
  cform->addRow(tr("Angle between baselines"), m_angle);
  form->addRow(corrections);
  form->addRow(m_save);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(m_path, 1);
  fileRow->addWidget(m_browse);
  form->addRow(tr("File"), fileRow);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &C3DAttitudeSettingsDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  for (QCheckBox* box : {m_enable, m_three, m_save}) connect(box, &QCheckBox::clicked, this, [this] { updateEnabled(); });
  connect(m_browse, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getSaveFileName(this, QString(), defaultFileName(),
                                                      tr("Data files (*.txt);;All files (*.*)"));
    if (!path.isEmpty()) m_path->setText(path);
  });
  if (m_smoother) showSettings(m_smoother->settings());
  updateEnabled();
}

QString C3DAttitudeSettingsDlg::defaultFileName() {
  return QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmss")) + QStringLiteral(".txt");
}

QLineEdit* C3DAttitudeSettingsDlg::edit(int id) const {
  switch (id) {
    case 1005: return m_window;
    case 1006: return m_heading;
    case 1007: return m_pitch;
    case 1008: return m_roll;
    case 1009: return m_angle;
    case 1010: return m_path;
    default: return nullptr;
  }
}

void C3DAttitudeSettingsDlg::showSettings(const AttitudeSmoother::Settings& s) {
  m_enable->setChecked(s.enabled);
  m_three->setChecked(s.threeAntenna);
  m_window->setText(QString::number(s.window));
  m_heading->setText(QString::number(s.headingCorrection));
  m_pitch->setText(QString::number(s.pitchCorrection));
  m_roll->setText(QString::number(s.rollCorrection));
  m_angle->setText(QString::number(s.baselineAngle));
  m_save->setChecked(s.save);
  m_path->setText(s.path);
}

void C3DAttitudeSettingsDlg::updateEnabled() {
  const bool on = m_enable->isChecked();
  if (!on) {
    m_three->setChecked(false);
    m_save->setChecked(false);
  }
  for (QWidget* w : std::initializer_list<QWidget*>{m_three, m_window, m_heading, m_pitch, m_save}) w->setEnabled(on);
  m_angle->setEnabled(m_three->isChecked());
  m_roll->setEnabled(m_three->isChecked());
  m_path->setEnabled(m_save->isChecked());
  m_browse->setEnabled(m_save->isChecked());
}

bool C3DAttitudeSettingsDlg::readControls(AttitudeSmoother::Settings* s, QString* error) const {
  bool ok = false;
  s->enabled = m_enable->isChecked();
  s->threeAntenna = m_three->isChecked();
  s->save = m_save->isChecked();
  s->window = m_window->text().trimmed().toInt(&ok);
  if (!ok) {
    *error = tr("Please enter an integer.");
    return false;
  }
  const struct {
    QLineEdit* edit;
    double* value;
    double low, high;
  } numbers[] = {{m_heading, &s->headingCorrection, -360, 360},
                 {m_pitch, &s->pitchCorrection, -90, 90},
                 {m_roll, &s->rollCorrection, -180, 180},
                 {m_angle, &s->baselineAngle, -1e300, 1e300}};
  for (const auto& n : numbers) {
    const double v = n.edit->text().trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v)) {
      *error = tr("Please enter a number.");
      return false;
    }
    if (v < n.low || v > n.high) {
      *error = tr("Please enter a number between %1 and %2.").arg(n.low).arg(n.high);
      return false;
    }
    *n.value = v;
  }
  if (m_path->text().size() > 256) {
    *error = tr("Enter no more than 256 characters.");
    return false;
  }
  s->path = m_path->text();
  return true;
}

void C3DAttitudeSettingsDlg::accept() {
  AttitudeSmoother::Settings s;
  QString error;
  if (!readControls(&s, &error)) {
    if (m_prompt) m_prompt->ask(error, IPrompt::Ok);
    else QMessageBox::warning(this, windowTitle(), error);
    return;  // the dialog stays open
  }
  if (m_smoother && !m_smoother->apply(s)) {
    const QString text = QString::fromLatin1(AttitudeSmoother::kOpenFailed);
    if (m_prompt) m_prompt->ask(text, IPrompt::Ok);
    else QMessageBox::critical(this, windowTitle(), text);
  }
  QDialog::accept();
}
