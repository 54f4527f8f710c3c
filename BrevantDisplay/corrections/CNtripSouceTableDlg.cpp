/*
 * Shows a source table as a read-only, single-row-selection table, with columns, headings and
 * widths taken from NtripSourceTable::columns(). Choosing a row copies its first cell into the
 * read-only mount point field; user name and a password field complete the login. The Chooser runs
 * the dialog modally, prefills the mount point and user, and copies the login back only when the
 * dialog was accepted.
 */
#include "corrections/CNtripSouceTableDlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "corrections/NtripSourceTable.h"

CNtripSouceTableDlg::CNtripSouceTableDlg(const QList<QStringList>& records, QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(this)), m_mount(new QLineEdit(this)), m_user(new QLineEdit(this)),
      m_password(new QLineEdit(this)) {
  setWindowTitle(tr("Ntrip Source Table"));
  const auto& columns = NtripSourceTable::columns();
  m_table->setColumnCount(static_cast<int>(columns.size()));
  m_table->setRowCount(static_cast<int>(records.size()));
  m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_table->setSelectionMode(QAbstractItemView::SingleSelection);
  m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_table->setShowGrid(true);
  m_table->verticalHeader()->hide();
  // Headings go through tr(), so they appear translated.
  for (int c = 0; c < columns.size(); ++c) {
    m_table->setHorizontalHeaderItem(c, new QTableWidgetItem(tr(columns[c].heading)));
    m_table->setColumnWidth(c, columns[c].width);
  }
  // The records come sorted by mount point; the table keeps that order.
  for (int r = 0; r < records.size(); ++r) {
    for (int c = 0; c < columns.size(); ++c) {
      // Each cell comes from the column's field in the record; the column order decides the
      // layout, not the record's order.
      auto* item = new QTableWidgetItem(NtripSourceTable::field(records[r], columns[c].field));
      item->setTextAlignment(columns[c].centred ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter));
      m_table->setItem(r, c, item);
    }
  }
  m_mount->setReadOnly(true);
  m_password->setEchoMode(QLineEdit::Password);
  connect(m_table, &QTableWidget::cellClicked, this, [this](int row, int) {
    // Only column 0 is read, so the first column must hold the mount point for a click anywhere in
    // a row to choose it.
    if (QTableWidgetItem* item = m_table->item(row, 0)) m_mount->setText(item->text());
  });
  // Moving with the keys from one row to another chooses too; the first focus of the list does not.
  connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row, int, int previousRow, int) {
    // previousRow is -1 when the table gets its first current cell.
    if (previousRow < 0) return;
    if (QTableWidgetItem* item = m_table->item(row, 0)) m_mount->setText(item->text());
  });

  auto* form = new QFormLayout;
  form->addRow(tr("Mount Point"), m_mount);
  form->addRow(tr("User Name"), m_user);
  form->addRow(tr("Password"), m_password);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &CNtripSouceTableDlg::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CNtripSouceTableDlg::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_table);
  layout->addLayout(form);
  layout->addWidget(buttons);
  resize(1000, 420);
}

NtripLogin CNtripSouceTableDlg::login() const { return {m_mount->text(), m_user->text(), m_password->text()}; }

void CNtripSouceTableDlg::accept() {
  // The OK button reaches this override, so with an empty mount point it does nothing and the
  // dialog stays open.
  if (m_mount->text().isEmpty()) return;
  QDialog::accept();
}

bool CNtripSouceTableDlg::Chooser::choose(const QList<QStringList>& records, NtripLogin* login) {
  // exec() runs a nested event loop in which the parent may delete the dialog; the QPointer is
  // then null.
  QPointer<CNtripSouceTableDlg> dialog = new CNtripSouceTableDlg(records, m_parent);
  if (login) {
    // The mount point and user of the last session are offered again (the password never is).
    dialog->mountPointEdit()->setText(login->mountPoint);
    dialog->userEdit()->setText(login->user);
  }
  const bool ok = dialog->exec() == QDialog::Accepted;
  // If the dialog was destroyed during exec(), login is left unchanged.
  if (!dialog) return false;
  if (ok && login) *login = dialog->login();
  // Deleted here instead of living on until the parent is destroyed.
  delete dialog.data();
  return ok;
}
