/*
 * Builds the radio board dialog around a Q17RadioBoard. The board is registered with the download
 * manager as the radio answer listener, so its handlers refill the widgets or show the
 * acknowledgement prompt. Outgoing text goes only through the Writer. Apply turns the widgets into
 * a set command and schedules a read request after the delay; Refresh sends only the read request.
 */
#include "RDX3/CRadioConfigDlg.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "memory/CDownloadManager.h"
#include "platform/IPrompt.h"

CRadioConfigDlg::CRadioConfigDlg(CDownloadManager* answers, Writer write, IPrompt* prompt, QWidget* parent)
    : QDialog(parent), m_answers(answers), m_write(std::move(write)), m_prompt(prompt) {
  setWindowTitle(tr("Radio Board Settings"));
  m_protocol = new QComboBox(this);
  m_protocol->addItems({"MAC (Medium Access Control)", "TT450S (Trimble)", "Transparent", "South Survey"});
  m_status = new QComboBox(this);
  m_status->addItems({"TX", "RX"});
  m_range = new QComboBox(this);
  m_range->addItems({"410.0000 - 470.0000", "865.0000 - 867.0000"});
  m_power = new QComboBox(this);
  m_power->addItems({"0.5W", "1W", "2W"});
  m_frequency = new QDoubleSpinBox(this);
  m_frequency->setDecimals(4);
  m_frequency->setRange(0, 9999);
  m_frequency->setSuffix(QStringLiteral(" MHz"));
  auto* form = new QFormLayout;
  form->addRow(tr("Protocol"), m_protocol);
  form->addRow(tr("Status"), m_status);
  form->addRow(tr("Frequency Range"), m_range);
  form->addRow(tr("Frequency"), m_frequency);
  form->addRow(tr("Power"), m_power);
  auto* applyButton = new QPushButton(tr("Apply"), this);
  auto* refreshButton = new QPushButton(tr("Refresh"), this);
  auto* quitButton = new QPushButton(tr("Exit"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(applyButton);
  buttons->addWidget(refreshButton);
  buttons->addWidget(quitButton);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
  connect(applyButton, &QPushButton::clicked, this, &CRadioConfigDlg::apply);
  connect(refreshButton, &QPushButton::clicked, this, &CRadioConfigDlg::refresh);
  connect(quitButton, &QPushButton::clicked, this, &CRadioConfigDlg::reject);

  // The widgets are filled from the board's stored values first, so they show something before any
  // answer arrives.
  show(m_board.parameters());
  m_board.setParametersHandler([this](const Q17RadioBoard::Parameters& p) { show(p); });
  m_board.setAcknowledgedHandler([this] {
    if (m_prompt) m_prompt->ask(QStringLiteral("Set Successfully!"), IPrompt::Ok);
  });
  // The listener is registered before refresh() sends the first request, so the answer to it
  // already has a listener.
  if (m_answers) m_answers->setAnswerListener(CDownloadManager::AnswerGroup::Radio, &m_board);
  refresh();
}

CRadioConfigDlg::~CRadioConfigDlg() {
  // The slot is cleared only while it still holds this dialog's board; a listener set by anything
  // else stays in place.
  if (m_answers && m_answers->answerListener(CDownloadManager::AnswerGroup::Radio) == &m_board)
    m_answers->setAnswerListener(CDownloadManager::AnswerGroup::Radio, nullptr);
}

void CRadioConfigDlg::show(const Q17RadioBoard::Parameters& p) {
  // Digits the lists do not have leave them without a selection.
  auto pick = [](QComboBox* list, int index) { list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1); };
  // m_range is never set here, so answers leave the operator's band choice alone.
  m_frequency->setValue(p.frequencyMHz);
  pick(m_status, p.statusIndex);
  pick(m_protocol, p.protocolIndex);
  pick(m_power, p.powerIndex);
}

void CRadioConfigDlg::refresh() {
  if (m_write) m_write(Q17RadioBoard::readRequest());
}

void CRadioConfigDlg::apply() {
  Q17RadioBoard::Parameters p;
  p.frequencyMHz = m_frequency->value();
  // The range index picks the band that setCommand checks the frequency against.
  p.rangeIndex = m_range->currentIndex();
  p.statusIndex = m_status->currentIndex();
  p.protocolIndex = m_protocol->currentIndex();
  p.powerIndex = m_power->currentIndex();
  QString error;
  const QByteArray command = Q17RadioBoard::setCommand(p, &error);
  // An empty command means the frequency was refused: nothing is sent and no read is scheduled.
  if (command.isEmpty()) {
    if (m_prompt) m_prompt->ask(error, IPrompt::Ok);
    return;
  }
  if (m_write) m_write(command);
  // The read request follows after m_delayMs, 500 by default. Because this dialog is the timer's
  // context, the call is dropped if the dialog is destroyed first.
  QTimer::singleShot(m_delayMs, this, &CRadioConfigDlg::refresh);
}
