/*
 * Builds the command page: a plain-text editor that starts with "log version", a Hex box, and an
 * "Append CR LF" box that starts checked and is disabled while Hex is checked. The getters and
 * setters only read and write these widgets, so the owning dialog has to read them at the moment
 * it sends. Import replaces the editor text with a file's leading bytes, converted by
 * CommandTextConverter according to the Hex box at the moment of import.
 */
#include "CCommandDlg.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "terminal/CommandTextConverter.h"

CCommandDlg::CCommandDlg(QWidget* parent) : QWidget(parent) {
  m_edit = new QPlainTextEdit(this);
  m_edit->setPlainText(QStringLiteral("log version\n"));
  m_hex = new QCheckBox(QStringLiteral("Hex"), this);
  m_appendLineEnd = new QCheckBox(tr("Append CR LF"), this);
  m_appendLineEnd->setChecked(true);
  m_appendLineEnd->setToolTip(tr("Ends a text command without a line end with CR LF"));
  // Hex commands go out exactly as typed.
  connect(m_hex, &QCheckBox::toggled, m_appendLineEnd, [this](bool hex) { m_appendLineEnd->setEnabled(!hex); });
  auto* import = new QPushButton(tr("Import"), this);
  connect(import, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, tr("Import"), QString(), tr("Send File(*.txt *.bin)"));
    // A cancelled file dialog returns an empty path, so nothing is imported.
    if (!path.isEmpty()) importFile(path);
  });
  auto* row = new QHBoxLayout;
  row->addWidget(m_hex);
  row->addWidget(m_appendLineEnd);
  row->addStretch();
  row->addWidget(import);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_edit);
  layout->addLayout(row);
}

QString CCommandDlg::text() const { return m_edit->toPlainText(); }
void CCommandDlg::setText(const QString& text) { m_edit->setPlainText(text); }
bool CCommandDlg::hex() const { return m_hex->isChecked(); }
void CCommandDlg::setHex(bool hex) { m_hex->setChecked(hex); }
bool CCommandDlg::appendLineEnd() const { return m_appendLineEnd->isChecked(); }
void CCommandDlg::setAppendLineEnd(bool append) { m_appendLineEnd->setChecked(append); }

bool CCommandDlg::importFile(const QString& path) {
  QFile f(path);
  // An unreadable or empty file leaves the current text unchanged and returns false.
  if (!f.open(QIODevice::ReadOnly) || f.size() == 0) return false;
  // At most kMaxImport bytes are read. The Hex state at this moment decides how they are rendered,
  // and toggling Hex later does not convert the imported text again.
  setText(CommandTextConverter::importText(f.read(CommandTextConverter::kMaxImport), hex()));
  return true;
}
