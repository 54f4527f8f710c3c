#include "rinex/CRinexToBinexDlg.h"

#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "rinex/RinexToBinexJob.h"

CRinexToBinexDlg::CRinexToBinexDlg(QWidget* parent, const QString& programDir) : QDialog(parent) {
  setObjectName(QStringLiteral("CRinexToBinexDlg"));
  setWindowTitle(tr("Rinex to Binex"));
  m_job = new RinexToBinexJob(programDir, this);
  m_choose = [this](int which) {
    if (which == 0) return QFileDialog::getOpenFileName(this, tr("Input File"), m_input->text());
    return QFileDialog::getSaveFileName(this, which == 1 ? tr("Temporary File") : tr("Output File"),
                                        which == 1 ? m_temporary->text() : m_output->text());
  };
  m_message = [this](const QString& text) { QMessageBox::information(this, windowTitle(), text); };

  auto* layout = new QVBoxLayout(this);
  auto* grid = new QGridLayout;
  layout->addLayout(grid);
  auto addRow = [&](int row, const QString& label, QLineEdit*& edit, const char* name) {
    grid->addWidget(new QLabel(label, this), row, 0);
    edit = new QLineEdit(this);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setMinimumWidth(360);
    grid->addWidget(edit, row, 1);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QString::fromLatin1(name) + QStringLiteral("Browse"));
    browse->setFixedWidth(32);
    grid->addWidget(browse, row, 2);
    connect(edit, &QLineEdit::textChanged, this, &CRinexToBinexDlg::updateEnabling);
    connect(browse, &QPushButton::clicked, this, [this, row] {
      const QString path = m_choose ? m_choose(row) : QString();
      if (path.isEmpty()) return;
      if (row == 0) chooseInput(path);
      else if (row == 1) chooseTemporary(path);
      else chooseOutput(path);
    });
  };
  addRow(0, tr("Input File"), m_input, "input");
  addRow(1, tr("Temporary File"), m_temporary, "temporary");
  addRow(2, tr("Output File"), m_output, "output");
  m_log = new QPlainTextEdit(this);
  m_log->setObjectName(QStringLiteral("log"));
  m_log->setReadOnly(true);
  m_log->setMinimumHeight(220);
  m_log->setPlainText(m_job->log());
  layout->addWidget(m_log);

  auto* buttons = new QHBoxLayout;
  layout->addLayout(buttons);
  buttons->addStretch();
  m_convert = new QPushButton(tr("Convert"), this);
  m_convert->setDefault(true);
  m_cancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(m_convert);
  buttons->addWidget(m_cancel);
  connect(m_convert, &QPushButton::clicked, this, &CRinexToBinexDlg::convert);
  connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_job, &RinexToBinexJob::logChanged, this, [this](const QString& log) {
    m_log->setPlainText(log);
    m_log->moveCursor(QTextCursor::End);
  });
  connect(m_job, &RinexToBinexJob::finished, this, [this] { updateEnabling(); });
  updateEnabling();
}

CRinexToBinexDlg::~CRinexToBinexDlg() = default;

void CRinexToBinexDlg::chooseInput(const QString& path) {
  m_input->setText(path);
  m_temporary->setText(RinexToBinexJob::temporaryFor(path));
  m_output->setText(RinexToBinexJob::outputFor(path));
}

void CRinexToBinexDlg::chooseTemporary(const QString& path) {
  if (path == m_output->text()) {
    m_message(QString::fromLatin1(RinexToBinexJob::kTextTempTaken));
    m_temporary->clear();
    return;
  }
  m_temporary->setText(path);
}

void CRinexToBinexDlg::chooseOutput(const QString& path) {
  if (path == m_temporary->text()) {
    m_message(QString::fromLatin1(RinexToBinexJob::kTextOutputTaken));
    m_output->clear();
    return;
  }
  m_output->setText(path);
}

void CRinexToBinexDlg::convert() {
  if (m_job->running()) return;
  m_job->start(m_input->text(), m_temporary->text(), m_output->text());
  updateEnabling();
}

void CRinexToBinexDlg::updateEnabling() {
  const bool paths = !m_input->text().isEmpty() && !m_temporary->text().isEmpty() && !m_output->text().isEmpty();
  m_convert->setEnabled(paths && !m_job->running());
  for (QLineEdit* e : {m_input, m_temporary, m_output}) e->setReadOnly(m_job->running());
}
