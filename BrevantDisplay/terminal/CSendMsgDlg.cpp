/*
 * Command terminal dialog that wires the Command and Send File pages to a TerminalSender it owns.
 * The widget values reach the sender only through readData(), which runs just before a send and
 * before periodic sending is toggled. The sender writes bytes through the frame's writeRaw and
 * reports back through its changed handler, which refreshes the status line and the periodic box.
 * Exit only hides the dialog and stops nothing in the sender.
 */
#include "CSendMsgDlg.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/MainFrameCore.h"
#include "links/QtTimerFactory.h"
#include "terminal/CCommandDlg.h"
#include "terminal/CImportFileDlg.h"

CSendMsgDlg::CSendMsgDlg(MainFrameCore* frame, QWidget* parent, ITimerFactory* timers)
    : QDialog(parent), m_frame(frame) {
  setWindowTitle(tr("Command Terminal"));
  // Without a timer factory the shared Qt instance is used. The write callback returns false when
  // there is no frame, so nothing is written in that case.
  m_sender = std::make_unique<TerminalSender>(timers ? timers : &QtTimerFactory::instance(), [this](const QByteArray& b) {
    return m_frame && m_frame->writeRaw(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<int>(b.size()));
  });
  m_tabs = new QTabWidget(this);
  m_command = new CCommandDlg;
  m_file = new CImportFileDlg;
  m_tabs->addTab(m_command, tr("Command"));
  m_tabs->addTab(m_file, tr("Send File"));
  connect(m_tabs, &QTabWidget::currentChanged, this, [this](int page) {
    // Index 1 is the Send File tab, since it was added second; any other index counts as the
    // command page.
    m_sender->setPage(page == 1 ? TerminalSender::FilePage : TerminalSender::CommandPage);
  });
  auto* sendButton = new QPushButton(tr("Send"), this);
  sendButton->setDefault(true);
  connect(sendButton, &QPushButton::clicked, this, &CSendMsgDlg::send);
  auto* exitButton = new QPushButton(tr("Exit"), this);
  connect(exitButton, &QPushButton::clicked, this, &QDialog::hide);
  m_periodic = new QCheckBox(tr("Send periodically"), this);
  m_interval = new QSpinBox(this);
  m_interval->setRange(20, 2000000);
  m_interval->setValue(1000);
  m_interval->setSuffix(QStringLiteral(" ms"));
  // clicked fires only on user action, so the setChecked call in the changed handler below does
  // not loop back here. The widgets are pushed into the sender first, so periodic sending starts
  // with the current text and interval. The interval box is then set to the value the sender
  // keeps, which may differ from what was typed.
  connect(m_periodic, &QCheckBox::clicked, this, [this](bool checked) {
    readData();
    m_sender->setPeriodic(checked);
    m_interval->setValue(m_sender->interval());
  });
  connect(m_file->stopButton(), &QPushButton::clicked, this, [this] { m_sender->stopFile(); });
  m_status = new QLabel(this);
  // The sender's state wins: if it ends periodic sending on its own, the box is unchecked here.
  m_sender->setChangedHandler([this] {
    m_status->setText(m_sender->status());
    m_periodic->setChecked(m_sender->periodic());
  });
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_periodic);
  buttons->addWidget(m_interval);
  buttons->addStretch();
  buttons->addWidget(sendButton);
  buttons->addWidget(exitButton);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_tabs);
  layout->addLayout(buttons);
  layout->addWidget(m_status);
  resize(520, 360);
}

CSendMsgDlg::~CSendMsgDlg() = default;

void CSendMsgDlg::readData() {
  m_sender->setCommandText(m_command->text());
  m_sender->setHex(m_command->hex());
  m_sender->setAppendLineEnd(m_command->appendLineEnd());
  m_sender->setInterval(m_interval->value());
  m_sender->setFilePath(m_file->path());
  m_sender->setBytesPerSend(m_file->bytesPerSend());
}

void CSendMsgDlg::setSettingsScope(const AppSettings::Scope& scope) {
  // Unset reads as on: the receiver ignores a command until its line end.
  m_command->setAppendLineEnd(AppSettings(scope).readString(kAppendCrLfSetting) != QStringLiteral("0"));
  // Removes the handler from any earlier scope, so calling this twice does not write to both
  // scopes.
  disconnect(m_command->appendLineEndBox(), &QCheckBox::toggled, this, nullptr);
  // The scope is captured by value, so the handler keeps its own copy after this call returns.
  connect(m_command->appendLineEndBox(), &QCheckBox::toggled, this, [scope](bool on) {
    AppSettings(scope).writeString(kAppendCrLfSetting, on ? QStringLiteral("1") : QStringLiteral("0"));
  });
}

void CSendMsgDlg::send() {
  readData();
  m_sender->sendPressed();
}

void CSendMsgDlg::showEvent(QShowEvent* event) {
  // Each showing starts on the Command tab. If the Send File tab was current, currentChanged moves
  // the sender back to the command page.
  m_tabs->setCurrentIndex(0);
  QDialog::showEvent(event);
}
