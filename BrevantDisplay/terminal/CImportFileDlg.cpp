/*
 * Send File page: a path field with a browse button, a bytes-per-send spin box (1 to 1,000,000,
 * default 1024) and a Stop button. The owning dialog connects to Stop through stopButton(). The
 * getters and setters only mirror the widgets.
 */
#include "CImportFileDlg.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

CImportFileDlg::CImportFileDlg(QWidget* parent) : QWidget(parent) {
  m_path = new QLineEdit(this);
  auto* browse = new QPushButton(QStringLiteral("..."), this);
  connect(browse, &QPushButton::clicked, this, [this] {
    const QString p = QFileDialog::getOpenFileName(this, QString(), QString(), tr("Send File(*.txt *.bin)"));
    // A cancelled dialog or a zero-size file leaves the previous path in place. Text typed into
    // the field directly bypasses this size check.
    if (!p.isEmpty() && QFileInfo(p).size() > 0) m_path->setText(p);
  });
  m_bytes = new QSpinBox(this);
  m_bytes->setRange(1, 1000000);
  m_bytes->setValue(1024);
  m_stop = new QPushButton(tr("Stop"), this);
  auto* fileRow = new QHBoxLayout;
  fileRow->addWidget(m_path);
  fileRow->addWidget(browse);
  auto* form = new QFormLayout(this);
  form->addRow(tr("Command file:"), fileRow);
  form->addRow(tr("Bytes per send:"), m_bytes);
  form->addRow(QString(), m_stop);
}

QString CImportFileDlg::path() const { return m_path->text(); }
void CImportFileDlg::setPath(const QString& path) { m_path->setText(path); }
int CImportFileDlg::bytesPerSend() const { return m_bytes->value(); }
void CImportFileDlg::setBytesPerSend(int n) { m_bytes->setValue(n); }
