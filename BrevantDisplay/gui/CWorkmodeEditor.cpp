#include "CWorkmodeEditor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <QLabel>

#include "terminal/WorkmodeNames.h"
#include "terminal/WorkmodeStore.h"

CWorkmodeEditor::CWorkmodeEditor(QWidget* parent) : QDialog(parent) {
  setWindowTitle(tr("Work Mode Editor"));
  m_nameEdit = new QLineEdit;
  m_nameEdit->setMaxLength(WorkmodeStore::kMaxNameLength);
  m_textEdit = new QPlainTextEdit;
  auto* form = new QFormLayout;
  form->addRow(tr("Name"), m_nameEdit);
  form->addRow(tr("Commands"), m_textEdit);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CWorkmodeEditor::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  m_problem = new QLabel;
  layout->addLayout(form);
  layout->addWidget(m_problem);
  layout->addWidget(buttons);
  resize(520, 420);
}

void CWorkmodeEditor::setValues(const QString& name, const QString& text) {
  m_nameEdit->setText(name);
  QString shown = text;
  shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  m_textEdit->setPlainText(shown);
}

void CWorkmodeEditor::accept() {
  // The edit area ends lines in LF; the file keeps CR LF.
  QString text = m_textEdit->toPlainText();
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  m_name = WorkmodeStore::editorName(m_nameEdit->text());
  m_text = WorkmodeStore::editorText(text);
  if (m_name.isEmpty() || m_text.trimmed().isEmpty()) return;  // stays open, as the operator must fix it
  if (WorkmodeNames::safeFileName(m_name) != m_name) {
    m_problem->setText(tr("\"%1\" cannot be a file name.").arg(m_name));
    return;
  }
  // A last line without a line end would never run: the edit area does not end in one by itself.
  if (!m_text.endsWith(QLatin1String("\r\n"))) m_text += QStringLiteral("\r\n");
  QDialog::accept();
}
