#include "configuration/CQ15SetDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "configuration/CLogEditDlg.h"
#include "configuration/CLogInfoOutDlg.h"

CQ15SetDlg::CQ15SetDlg(CTrackManager* state, Writer write, QWidget* parent)
    : QDialog(parent), m_state(state), m_write(std::move(write)), m_timer(new QTimer(this)) {
  setWindowTitle(QStringLiteral("Q15mini-G"));
  m_editor = [this](const QByteArray& text) {
    CLogEditDlg dialog(text, this);
    return dialog.exec() == QDialog::Accepted ? dialog.text() : QByteArray();
  };
  m_more = [this](const QString& key, Q15ModemSettings::Output* record) {
    CLogInfoOutDlg dialog(key, *record, this);
    if (dialog.exec() != QDialog::Accepted) return false;
    *record = dialog.record();
    return true;
  };
  m_address = new QLineEdit(this);
  m_port = new QLineEdit(this);
  m_user = new QLineEdit(this);
  m_password = new QLineEdit(this);
  m_password->setEchoMode(QLineEdit::Password);
  m_mounts = new QComboBox(this);
  m_status = new QLabel(this);
  m_get = new QPushButton(tr("Get Mount Points"), this);
  m_connect = new QPushButton(tr("Connect"), this);
  auto* network = new QGroupBox(tr("Built-in Network"), this);
  auto* nf = new QFormLayout(network);
  nf->addRow(tr("Address"), m_address);
  nf->addRow(tr("Port"), m_port);
  nf->addRow(tr("User Name"), m_user);
  nf->addRow(tr("Password"), m_password);
  nf->addRow(tr("Mount Points"), m_mounts);
  nf->addRow(m_status);
  auto* nb = new QHBoxLayout;
  nb->addWidget(m_get);
  nb->addWidget(m_connect);
  nf->addRow(nb);

  auto* outputs = new QGroupBox(tr("Output Messages"), this);
  auto* og = new QGridLayout(outputs);
  int row = 0;
  for (const QString& key : Q15ModemSettings::outputKeys()) {
    auto* box = new QCheckBox(key == "LAND" ? tr("Land Mode") : key, this);
    m_boxes[key] = box;
    og->addWidget(box, row, 0);
    if (key != "LAND") {
      auto* button = new QPushButton(tr("more"), this);
      og->addWidget(button, row, 1);
      connect(button, &QPushButton::clicked, this, [this, key] { more(key); });
    }
    connect(box, &QCheckBox::clicked, this, [this, key] {
      Q15ModemSettings::Output& o = m_state->modemSettings().outputs()[key];
      o.enabled = !o.enabled;
    });
    ++row;
  }
  auto* direct = new QPushButton(tr("Send Directly"), this);
  auto* edit = new QPushButton(tr("Edit and Send"), this);
  og->addWidget(direct, row, 0);
  og->addWidget(edit, row, 1);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(network);
  layout->addWidget(outputs);

  connect(m_get, &QPushButton::clicked, this, &CQ15SetDlg::getMountPoints);
  connect(m_connect, &QPushButton::clicked, this, &CQ15SetDlg::connectModem);
  connect(direct, &QPushButton::clicked, this, &CQ15SetDlg::sendDirectly);
  connect(edit, &QPushButton::clicked, this, &CQ15SetDlg::editAndSend);
  connect(m_timer, &QTimer::timeout, this, &CQ15SetDlg::tick);

  // Opening.
  m_state->setSourceListListener(this);
  Q15ModemSettings& settings = m_state->modemSettings();
  settings.ensureDefaults();
  m_address->setText(settings.network().value("IP"));
  m_port->setText(settings.network().value("PORT"));
  m_user->setText(settings.network().value("USER"));
  m_password->setText(settings.network().value("PWD"));
  if (settings.network().contains("MOUNT")) {
    m_mounts->addItem(settings.network().value("MOUNT"));
    m_mounts->setCurrentIndex(0);
  }
  for (const QString& key : Q15ModemSettings::outputKeys()) m_boxes[key]->setChecked(settings.outputs().value(key).enabled);
  m_timer->start(1000);
}

CQ15SetDlg::~CQ15SetDlg() {
  if (m_state->sourceListListener() == this) m_state->setSourceListListener(nullptr);
}

void CQ15SetDlg::onSourceListChanged() {
  m_mounts->clear();
  m_mounts->addItems(m_state->sourceList());
  if (m_mounts->count() > 0) m_mounts->setCurrentIndex(0);
  m_fetch.listArrived();
  m_status->setText(m_fetch.status());
  m_get->setEnabled(true);
}

void CQ15SetDlg::getMountPoints() {
  QString status;
  const QList<QByteArray> commands =
      m_state->modemSettings().mountPointCommands(m_address->text(), m_port->text(), &status);
  if (commands.isEmpty()) {
    m_status->setText(status);
    return;
  }
  for (const QByteArray& c : commands)
    if (m_write) m_write(c);
  m_fetch.start();
  m_status->setText(m_fetch.status());
  m_mounts->clear();
  m_get->setEnabled(false);
}

void CQ15SetDlg::tick() {
  if (!m_fetch.tick()) return;
  m_status->setText(m_fetch.status());
  if (!m_fetch.waiting()) m_get->setEnabled(true);
}

void CQ15SetDlg::connectModem() {
  QString status;
  const QByteArray command =
      m_state->modemSettings().connectCommand(m_mounts->currentText(), m_user->text(), m_password->text(), &status);
  if (command.isEmpty()) {
    m_status->setText(status);
    return;
  }
  // The receiver needs the password; the terminal shows asterisks in its place.
  const QByteArray masked = m_state->modemSettings().connectCommand(
      m_mounts->currentText(), m_user->text(), QString(m_password->text().size(), QLatin1Char('*')), nullptr);
  m_state->modemSettings().network()["PWD"] = m_password->text();
  if (m_writeSecret) m_writeSecret(command, masked);
  else if (m_write) m_write(command);
}

void CQ15SetDlg::sendDirectly() {
  if (m_write) m_write(m_state->modemSettings().outputCommands());
}

void CQ15SetDlg::editAndSend() {
  const QByteArray edited = m_editor ? m_editor(m_state->modemSettings().outputCommands()) : QByteArray();
  if (!edited.isEmpty() && m_write) m_write(edited);
}

void CQ15SetDlg::more(const QString& key) {
  Q15ModemSettings::Output record = m_state->modemSettings().outputs().value(key);
  if (!m_more || !m_more(key, &record)) return;
  Q15ModemSettings::Output& stored = m_state->modemSettings().outputs()[key];
  const bool enabled = stored.enabled;
  stored = record;
  stored.enabled = enabled;
}
