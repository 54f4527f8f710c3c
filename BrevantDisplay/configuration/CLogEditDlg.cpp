#include "configuration/CLogEditDlg.h"

#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

CLogEditDlg::CLogEditDlg(const QByteArray& text, QWidget* parent)
    : QDialog(parent), m_edit(new QPlainTextEdit(this)) {
  setWindowTitle(QString::fromUtf8("报文编辑并发送"));
  // Shown with plain line ends; sent with CR LF again.
  m_edit->setPlainText(QString::fromLatin1(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8("发送"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QString::fromUtf8("取消"));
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
