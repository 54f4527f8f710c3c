/*
 * Edits the settings for a correction source and drives CorrectionRelay with them. Fields start
 * from AppSettings, or from the relay's own settings when a session already runs. Connect
 * validates with CorrectionRelay::check, starts the relay and polls it once a second for up to
 * kCountdown ticks. On success only host, port and NTRIP are saved and the dialog is accepted; if
 * time runs out the relay is stopped. A second timer repaints the relay's state line every
 * kStatePeriodMs.
 */
#include "corrections/CRTCMSourceDlg.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "AppSettings.h"
#include "corrections/CorrectionRelay.h"
#include "platform/IPrompt.h"

CRTCMSourceDlg::CRTCMSourceDlg(CorrectionRelay* relay, AppSettings* settings, IPrompt* prompt, QWidget* parent)
    : QDialog(parent), m_relay(relay), m_settings(settings), m_prompt(prompt), m_host(new QLineEdit(this)),
      m_port(new QSpinBox(this)), m_ntrip(new QCheckBox(QStringLiteral("Ntrip"), this)),
      m_sendGga(new QCheckBox(tr("Send GGA periodically"), this)),
      m_fixedGga(new QCheckBox(tr("Fix GPGGA"), this)), m_gga(new QLineEdit(this)),
      m_save(new QCheckBox(tr("Save RTCM"), this)), m_path(new QLineEdit(this)),
      m_browse(new QPushButton(QStringLiteral("..."), this)),
      m_connect(new QPushButton(tr("Connect"), this)),
      m_cancel(new QPushButton(tr("Cancel"), this)), m_timer(new QTimer(this)),
      m_state(new QLabel(this)), m_stateTimer(new QTimer(this)) {
  setWindowTitle(tr("Correction Source"));
  m_host->setMaxLength(60);
  m_port->setRange(0, 65535);
  auto* grid = new QGridLayout(this);
  grid->addWidget(new QLabel(tr("Host"), this), 0, 0);
  grid->addWidget(m_host, 0, 1, 1, 2);
  grid->addWidget(new QLabel(tr("Port"), this), 1, 0);
  grid->addWidget(m_port, 1, 1);
  grid->addWidget(m_ntrip, 2, 0);
  grid->addWidget(m_sendGga, 2, 1);
  grid->addWidget(m_fixedGga, 3, 0);
  grid->addWidget(m_gga, 3, 1, 1, 2);
  grid->addWidget(m_save, 4, 0);
  grid->addWidget(m_path, 4, 1);
  grid->addWidget(m_browse, 4, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_connect);
  buttons->addWidget(m_cancel);
  grid->addLayout(buttons, 5, 0, 1, 3);
  grid->addWidget(m_state, 6, 0, 1, 3);
  resize(520, 240);

  m_host->setText(settings->rtcmHost());
  m_port->setValue(settings->rtcmPort());
  m_ntrip->setChecked(settings->rtcmNtrip());
  m_sendGga->setChecked(settings->rtcmNtrip());
  // A session that runs (streaming, waiting to reconnect or for the receiver link) can be ended here.
  if (relay->isActive()) {
    const CorrectionSourceSettings& s = relay->settings();
    m_host->setText(s.host);
    m_port->setValue(s.port);
    m_ntrip->setChecked(s.ntrip);
    m_sendGga->setChecked(s.sendGga);
    m_fixedGga->setChecked(s.fixedGga);
    m_gga->setText(s.fixedGgaText);
    m_save->setChecked(s.save);
    m_path->setText(s.savePath);
    showConnected(true);
  } else {
    updateEnabled();
  }

  // The NTRIP box sets both GGA boxes to its own state and then reapplies which fields are
  // enabled.
  connect(m_ntrip, &QCheckBox::clicked, this, [this](bool on) {
    m_sendGga->setChecked(on);
    m_fixedGga->setChecked(on);
    updateEnabled();
  });
  connect(m_fixedGga, &QCheckBox::clicked, this, [this] { updateEnabled(); });
  connect(m_save, &QCheckBox::clicked, this, [this] { updateEnabled(); });
  connect(m_browse, &QPushButton::clicked, this, [this] {
    // An empty path means the file dialog was cancelled, and the field is kept.
    const QString path = QFileDialog::getSaveFileName(this, QString(), m_path->text(),
                                                      QStringLiteral("Save Data(*.bin);;Save Data(*.txt)"));
    if (!path.isEmpty()) m_path->setText(path);
  });
  connect(m_connect, &QPushButton::clicked, this, &CRTCMSourceDlg::onConnectButton);
  connect(m_cancel, &QPushButton::clicked, this, &CRTCMSourceDlg::reject);
  connect(m_timer, &QTimer::timeout, this, &CRTCMSourceDlg::onCountdownTick);
  m_state->setObjectName(QStringLiteral("relayState"));
  connect(m_stateTimer, &QTimer::timeout, this, &CRTCMSourceDlg::showState);
  m_stateTimer->start(kStatePeriodMs);
  showState();
}

void CRTCMSourceDlg::showState() {
  m_state->setText(tr("%1 - received %2 bytes, sent %3 bytes to the receiver")
                       .arg(m_relay->stateText())
                       .arg(m_relay->bytesReceived())
                       .arg(m_relay->bytesSent()));
}

// The GGA text is editable only with the fixed GGA box checked, and path and browse only with
// saving on; the fixed GGA box itself stays enabled.
void CRTCMSourceDlg::updateEnabled() {
  m_sendGga->setEnabled(m_ntrip->isChecked());
  m_fixedGga->setEnabled(true);
  m_gga->setEnabled(m_fixedGga->isChecked());
  m_path->setEnabled(m_save->isChecked());
  m_browse->setEnabled(m_save->isChecked());
}

void CRTCMSourceDlg::showConnected(bool connected) {
  // While connected every input is locked; on unlocking, updateEnabled() restores the dependencies
  // between the boxes.
  for (QWidget* w : std::initializer_list<QWidget*>{m_host, m_port, m_ntrip, m_sendGga, m_fixedGga, m_gga, m_save,
                                                     m_path, m_browse})
    w->setEnabled(!connected);
  if (!connected) updateEnabled();
  m_connect->setEnabled(true);
  m_connect->setText(connected ? QStringLiteral("Disconnect") : QStringLiteral("Connect"));
}

void CRTCMSourceDlg::onConnectButton() {
  // During the countdown the relay is already active, so only a session with no countdown running
  // is ended here.
  if (m_relay->isActive() && !m_timer->isActive()) {
    m_relay->disconnectSource();
    showConnected(false);
    return;
  }
  CorrectionSourceSettings s;
  s.host = m_host->text();
  s.port = static_cast<quint16>(m_port->value());
  s.ntrip = m_ntrip->isChecked();
  s.sendGga = m_sendGga->isChecked();
  s.fixedGga = m_fixedGga->isChecked();
  s.fixedGgaText = m_gga->text();
  s.save = m_save->isChecked();
  s.savePath = m_path->text();
  // Mount point and user are not in this dialog: they come from the stored settings.
  s.mountPoint = m_settings->rtcmMountPoint();
  s.user = m_settings->rtcmUser();
  // A non-empty refusal is shown and nothing is started, so the dialog stays as it was.
  const QString refusal = CorrectionRelay::check(s);
  if (!refusal.isEmpty()) {
    if (m_prompt) m_prompt->ask(refusal, IPrompt::Ok);
    return;
  }
  m_relay->connectSource(s);
  m_count = kCountdown;
  m_connect->setEnabled(false);
  // The button is disabled during the countdown, so it cannot restart the connect.
  m_connect->setText(tr("Connecting %1").arg(m_count));
  m_timer->start(1000);
}

void CRTCMSourceDlg::onCountdownTick() {
  if (m_relay->isConnected()) {
    m_timer->stop();
    // Only a connection seen at a tick is confirmed; the settings are not saved for a connect that
    // never came up.
    m_relay->confirmConnection(*m_settings);
    accept();
    return;
  }
  // Starting from 10 the label shows 9 down to 0 on the first ten ticks, and the eleventh tick
  // (count -1) gives up, about 11 s after the click.
  if (--m_count < 0) {
    m_timer->stop();
    m_connect->setText(tr("Connect"));
    m_connect->setEnabled(true);
    // stop() ends the session without writing anything to the receiver, unlike the Disconnect
    // path.
    m_relay->stop();
    return;
  }
  m_connect->setText(tr("Connecting %1").arg(m_count));
}
