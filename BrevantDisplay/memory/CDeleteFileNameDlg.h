#pragma once
// "删除数据文件": asks about one file: "确定" deletes it, "删除所有" it and every further selected
// file, "取消" skips it.
#include <QDialog>

class CDeleteFileNameDlg : public QDialog {
  Q_OBJECT
 public:
  enum Choice { Skip = 0, Delete = 1, DeleteAll = 2 };
  explicit CDeleteFileNameDlg(const QString& displayName, QWidget* parent = nullptr);
  Choice choice() const { return m_choice; }

 private:
  Choice m_choice = Skip;
};
