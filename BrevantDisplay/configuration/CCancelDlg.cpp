#include "configuration/CCancelDlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CCancelDlg::CCancelDlg(const QString& text, QWidget* parent, std::function<QString()> status)
    : QDialog(parent),
      m_progress(new QProgressBar(this)),
      m_status(new QLabel(this)),
      m_keepLogs(new QCheckBox(tr("Leave the logs on in the receiver after stopping"), this)),
      m_cancel(new QPushButton(tr("Cancel"), this)),
      m_timer(new QTimer(this)),
      m_statusText(std::move(status)) {
  setWindowTitle(tr("Local Log"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(text, this);
  label->setWordWrap(true);
  layout->addWidget(label);
  m_status->setTextInteractionFlags(Qt::TextSelectableByMouse);
  m_status->setWordWrap(true);
  m_status->setVisible(static_cast<bool>(m_statusText));
  layout->addWidget(m_status);
  m_progress->setRange(0, 27);
  m_progress->setTextVisible(false);
  layout->addWidget(m_progress);
  layout->addWidget(m_keepLogs);
  layout->addWidget(m_cancel, 0, Qt::AlignRight);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_timer, &QTimer::timeout, this, &CCancelDlg::step);
  m_timer->start(500);
  if (m_statusText) m_status->setText(m_statusText());
  resize(420, 160);
}

bool CCancelDlg::keepLogsOn() const { return m_keepLogs->isChecked(); }

void CCancelDlg::step() {
  m_progress->setValue(m_progress->value() >= m_progress->maximum() ? 0 : m_progress->value() + 1);
  if (m_statusText) m_status->setText(m_statusText());
}
