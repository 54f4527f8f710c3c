/*
 * Lays out the log selection dialog around a LogSelection model that holds both lists and the
 * chosen type. Every type switch, button click or double-click changes that model first. refill()
 * then rebuilds both list widgets from it and sets OK's enabled state from canAccept(). The
 * widgets keep nothing of their own beyond the current item, so the model is the only source of
 * the lists that selectedLogs() and isAscii() report.
 */
#include "configuration/CSelectLogDlg.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CSelectLogDlg::CSelectLogDlg(QWidget* parent)
    : QDialog(parent),
      m_binary(new QRadioButton(tr("Binary"), this)),
      m_ascii(new QRadioButton(QStringLiteral("ASCII"), this)),
      m_availableList(new QListWidget(this)),
      m_outputList(new QListWidget(this)),
      m_add(new QPushButton(QStringLiteral("------>"), this)),
      m_remove(new QPushButton(QStringLiteral("<------"), this)),
      m_ok(new QPushButton(tr("OK"), this)) {
  setWindowTitle(tr("Select Message Types"));
  auto* grid = new QGridLayout(this);
  auto* types = new QHBoxLayout;
  types->addWidget(m_binary);
  types->addWidget(m_ascii);
  types->addStretch();
  grid->addLayout(types, 0, 0, 1, 3);
  grid->addWidget(new QLabel(tr("Available Messages"), this), 1, 0);
  grid->addWidget(new QLabel(tr("Output Messages"), this), 1, 2);
  grid->addWidget(m_availableList, 2, 0);
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(m_add);
  moves->addWidget(m_remove);
  moves->addStretch();
  grid->addLayout(moves, 2, 1);
  grid->addWidget(m_outputList, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_ok);
  auto* cancel = new QPushButton(tr("Cancel"), this);
  buttons->addWidget(cancel);
  grid->addLayout(buttons, 3, 0, 1, 3);

  // The model already starts as binary, and the refill() at the end of the constructor fills the
  // lists whether or not this fires the toggled handler.
  m_binary->setChecked(true);
  // Each radio handler acts only when its button becomes checked, so one switch of type runs
  // setAscii and refill once, not a second time for the button being unchecked. Switching discards
  // any moves made under the other type.
  connect(m_binary, &QRadioButton::toggled, this, [this](bool on) {
    if (on) {
      m_selection.setAscii(false);
      refill();
    }
  });
  connect(m_ascii, &QRadioButton::toggled, this, [this](bool on) {
    if (on) {
      m_selection.setAscii(true);
      refill();
    }
  });
  connect(m_add, &QPushButton::clicked, this, [this] { moveSelected(true); });
  connect(m_remove, &QPushButton::clicked, this, [this] { moveSelected(false); });
  connect(m_availableList, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(true); });
  connect(m_outputList, &QListWidget::itemDoubleClicked, this, [this] { moveSelected(false); });
  connect(m_ok, &QPushButton::clicked, this, &CSelectLogDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  refill();
  resize(460, 380);
}

void CSelectLogDlg::refill() {
  m_availableList->clear();
  m_availableList->addItems(m_selection.available());
  m_outputList->clear();
  m_outputList->addItems(m_selection.output());
  m_ok->setEnabled(m_selection.canAccept());
}

// Uses the source list's current item; with none, nothing happens, and refill runs only when the
// model actually moved the name.
void CSelectLogDlg::moveSelected(bool toOutput) {
  QListWidget* from = toOutput ? m_availableList : m_outputList;
  QListWidgetItem* item = from->currentItem();
  if (!item) return;
  const QString name = item->text();
  if (toOutput ? m_selection.moveToOutput(name) : m_selection.moveToAvailable(name)) refill();
}

// OK is already disabled with an empty output list, but this check also keeps any other accept
// call from closing the dialog accepted without a log.
void CSelectLogDlg::accept() {
  if (m_selection.canAccept()) QDialog::accept();
}
