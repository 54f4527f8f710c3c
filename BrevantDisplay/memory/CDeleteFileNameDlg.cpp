/*
 * Builds the per-file delete question: a caption, the file's display name and three buttons. Each
 * button records its Choice before closing, so the caller reads choice() once exec() has returned.
 */
#include "memory/CDeleteFileNameDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDeleteFileNameDlg::CDeleteFileNameDlg(const QString& displayName, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CDeleteFileNameDlg"));
  setWindowTitle(tr("Delete Data File"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("Delete data file:"), this));
  auto* name = new QLabel(displayName, this);
  name->setObjectName(QStringLiteral("name"));
  layout->addWidget(name);
  auto* row = new QHBoxLayout;
  const struct { const char* text; Choice choice; const char* object; } buttons[] = {
      {QT_TR_NOOP("OK"), Delete, "ok"}, {QT_TR_NOOP("Delete All"), DeleteAll, "all"}, {QT_TR_NOOP("Cancel"), Skip, "cancel"}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(tr(b.text), this);
    button->setObjectName(QString::fromLatin1(b.object));
    const Choice c = b.choice;
    // Each lambda keeps its own copy of the choice. Cancel rejects and the other two accept, so
    // exec() returns Rejected only for Cancel. Closing the window by other means leaves m_choice
    // at Skip.
    connect(button, &QPushButton::clicked, this, [this, c] {
      m_choice = c;
      if (c == Skip) reject();
      else accept();
    });
    row->addWidget(button);
  }
  layout->addLayout(row);
}
