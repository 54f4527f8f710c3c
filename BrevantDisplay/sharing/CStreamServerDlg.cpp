#include "CStreamServerDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

QSpinBox* portBox(QWidget* parent) {
  auto* box = new QSpinBox(parent);
  box->setRange(1, 65535);
  return box;
}

}  // namespace

CStreamServerDlg::CStreamServerDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Share the Receiver Stream"));
  auto* layout = new QVBoxLayout(this);

  m_tcp = new QGroupBox(tr("Raw TCP server"), this);
  m_tcp->setCheckable(true);
  auto* tcpForm = new QFormLayout(m_tcp);
  m_tcpPort = portBox(m_tcp);
  tcpForm->addRow(tr("Port:"), m_tcpPort);
  layout->addWidget(m_tcp);

  m_caster = new QGroupBox(tr("NTRIP caster"), this);
  m_caster->setCheckable(true);
  auto* casterForm = new QFormLayout(m_caster);
  m_casterPort = portBox(m_caster);
  m_mount = new QLineEdit(m_caster);
  m_user = new QLineEdit(m_caster);
  m_password = new QLineEdit(m_caster);
  m_password->setEchoMode(QLineEdit::Password);
  m_remember = new QCheckBox(tr("Keep the password in the system keychain"), m_caster);
  casterForm->addRow(tr("Port:"), m_casterPort);
  casterForm->addRow(tr("Mount point:"), m_mount);
  casterForm->addRow(tr("User:"), m_user);
  casterForm->addRow(tr("Password:"), m_password);
  casterForm->addRow(QString(), m_remember);
  layout->addWidget(m_caster);

  auto* common = new QFormLayout;
  m_allow = new QLineEdit(this);
  m_allow->setPlaceholderText(tr("every address; or e.g. 192.168.1.0/24, 10.0.0.5"));
  m_allInterfaces = new QCheckBox(tr("Listen on every network interface (else this computer only)"), this);
  m_bufferKiB = new QSpinBox(this);
  m_bufferKiB->setRange(16, 1024 * 1024);
  m_bufferKiB->setSuffix(tr(" KiB"));
  common->addRow(tr("Allowed addresses:"), m_allow);
  common->addRow(QString(), m_allInterfaces);
  common->addRow(tr("Drop a client that falls behind by:"), m_bufferKiB);
  layout->addLayout(common);

  m_state = new QLabel(this);
  layout->addWidget(m_state);
  m_clients = new QListWidget(this);
  m_clients->setMaximumHeight(90);
  layout->addWidget(m_clients);
  m_log = new QPlainTextEdit(this);
  m_log->setReadOnly(true);
  m_log->setMaximumBlockCount(200);
  layout->addWidget(m_log);

  auto* buttons = new QDialogButtonBox(this);
  m_start = buttons->addButton(tr("Start"), QDialogButtonBox::ActionRole);
  m_stop = buttons->addButton(tr("Stop"), QDialogButtonBox::ActionRole);
  buttons->addButton(QDialogButtonBox::Close);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
  connect(m_start, &QPushButton::clicked, this, &CStreamServerDlg::startRequested);
  connect(m_stop, &QPushButton::clicked, this, &CStreamServerDlg::stopRequested);
  layout->addWidget(buttons);
  setSettings(StreamServerSettings{}, false);
  showState(false, 0, 0, {});
}

void CStreamServerDlg::setSettings(const StreamServerSettings& s, bool rememberPassword) {
  m_tcp->setChecked(s.tcpEnabled);
  m_tcpPort->setValue(s.tcpPort);
  m_caster->setChecked(s.casterEnabled);
  m_casterPort->setValue(s.casterPort);
  m_mount->setText(s.mount);
  m_user->setText(s.user);
  m_password->setText(s.password);
  m_remember->setChecked(rememberPassword);
  m_allow->setText(s.allowList.join(QStringLiteral(", ")));
  m_allInterfaces->setChecked(s.listenOnAllInterfaces);
  m_bufferKiB->setValue(static_cast<int>(s.clientBuffer / 1024));
}

StreamServerSettings CStreamServerDlg::settings() const {
  StreamServerSettings s;
  s.tcpEnabled = m_tcp->isChecked();
  s.tcpPort = static_cast<quint16>(m_tcpPort->value());
  s.casterEnabled = m_caster->isChecked();
  s.casterPort = static_cast<quint16>(m_casterPort->value());
  s.mount = m_mount->text().trimmed();
  s.user = m_user->text();
  s.password = m_password->text();
  for (const QString& entry : m_allow->text().split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!entry.trimmed().isEmpty()) s.allowList.append(entry.trimmed());
  s.listenOnAllInterfaces = m_allInterfaces->isChecked();
  s.clientBuffer = 1024LL * m_bufferKiB->value();
  return s;
}

bool CStreamServerDlg::rememberPassword() const { return m_remember->isChecked(); }

void CStreamServerDlg::showState(bool running, int clients, qint64 bytesSent, const QStringList& peers) {
  m_state->setText(running ? tr("Serving %n client(s), %1 sent", nullptr, clients).arg(amountText(bytesSent))
                           : tr("Stopped"));
  m_start->setEnabled(!running);
  m_stop->setEnabled(running);
  for (QWidget* w : {static_cast<QWidget*>(m_tcp), static_cast<QWidget*>(m_caster), static_cast<QWidget*>(m_allow),
                     static_cast<QWidget*>(m_allInterfaces), static_cast<QWidget*>(m_bufferKiB)})
    w->setEnabled(!running);
  QStringList shown;
  for (int i = 0; i < m_clients->count(); ++i) shown.append(m_clients->item(i)->text());
  if (shown != peers) {
    m_clients->clear();
    m_clients->addItems(peers);
  }
}

void CStreamServerDlg::appendMessage(const QString& text) { m_log->appendPlainText(text); }

QString CStreamServerDlg::amountText(qint64 bytes) {
  if (bytes < 1024) return tr("%1 B").arg(bytes);
  if (bytes < 1024 * 1024) return tr("%1 KiB").arg(bytes / 1024.0, 0, 'f', 1);
  if (bytes < 1024LL * 1024 * 1024) return tr("%1 MiB").arg(bytes / (1024.0 * 1024.0), 0, 'f', 1);
  return tr("%1 GiB").arg(bytes / (1024.0 * 1024.0 * 1024.0), 0, 'f', 2);
}
