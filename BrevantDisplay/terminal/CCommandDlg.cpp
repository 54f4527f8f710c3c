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
  auto* import = new QPushButton(tr("Import"), this);
  connect(import, &QPushButton::clicked, this, [this] {
    const QString path = QFileDialog::getOpenFileName(this, tr("Import"), QString(), tr("Send File(*.txt *.bin)"));
    if (!path.isEmpty()) importFile(path);
  });
  auto* row = new QHBoxLayout;
  row->addWidget(m_hex);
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

bool CCommandDlg::importFile(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly) || f.size() == 0) return false;
  setText(CommandTextConverter::importText(f.read(CommandTextConverter::kMaxImport), hex()));
  return true;
}
