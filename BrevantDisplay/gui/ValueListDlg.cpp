#include "ValueListDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

ValueListDlg::ValueListDlg(const QString& caption, const QStringList& items, const QString& initial, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(caption);
  m_list = new QComboBox;
  m_list->setEditable(true);
  m_list->addItems(items);
  m_list->setCurrentText(initial);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addWidget(buttons);
}

QString ValueListDlg::value() const { return m_list->currentText(); }
