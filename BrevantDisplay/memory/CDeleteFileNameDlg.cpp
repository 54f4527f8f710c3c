#include "memory/CDeleteFileNameDlg.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDeleteFileNameDlg::CDeleteFileNameDlg(const QString& displayName, QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("CDeleteFileNameDlg"));
  setWindowTitle(QString::fromUtf8("删除数据文件"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QString::fromUtf8("删除数据文件:"), this));
  auto* name = new QLabel(displayName, this);
  name->setObjectName(QStringLiteral("name"));
  layout->addWidget(name);
  auto* row = new QHBoxLayout;
  const struct { const char* text; Choice choice; const char* object; } buttons[] = {
      {"确定", Delete, "ok"}, {"删除所有", DeleteAll, "all"}, {"取消", Skip, "cancel"}};
  for (const auto& b : buttons) {
    auto* button = new QPushButton(QString::fromUtf8(b.text), this);
    button->setObjectName(QString::fromLatin1(b.object));
    const Choice c = b.choice;
    connect(button, &QPushButton::clicked, this, [this, c] {
      m_choice = c;
      if (c == Skip) reject();
      else accept();
    });
    row->addWidget(button);
  }
  layout->addLayout(row);
}
