#include "configuration/CLogEditDlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CLogEditDlg::CLogEditDlg(const QByteArray& text, QWidget* parent)
    : QDialog(parent), m_edit(new QPlainTextEdit(this)) {
  setWindowTitle(tr("Edit and Send Messages"));
  // Shown with plain line ends; sent with CR LF again.
  m_edit->setPlainText(QString::fromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(tr("Send"));
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_edit);
  layout->addWidget(buttons);
  resize(480, 360);
}

QByteArray CLogEditDlg::text() const {
  QString t = m_edit->toPlainText();
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  return t.toLatin1();
}
