#include "configuration/CCancelDlg.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CCancelDlg::CCancelDlg(const QString& text, QWidget* parent)
    : QDialog(parent), m_progress(new QProgressBar(this)), m_cancel(new QPushButton(tr("Cancel"), this)),
      m_timer(new QTimer(this)) {
  setWindowTitle(tr("Local Log"));
  auto* layout = new QVBoxLayout(this);
  auto* label = new QLabel(text, this);
  label->setWordWrap(true);
  layout->addWidget(label);
  m_progress->setRange(0, 27);
  m_progress->setTextVisible(false);
  layout->addWidget(m_progress);
  layout->addWidget(m_cancel, 0, Qt::AlignRight);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_timer, &QTimer::timeout, this, [this] {
    m_progress->setValue(m_progress->value() >= m_progress->maximum() ? 0 : m_progress->value() + 1);
  });
  m_timer->start(500);
  resize(360, 120);
}
