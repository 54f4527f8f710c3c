#pragma once
// A small modal dialog with one editable list and OK / Cancel: the value shown is the result, also
// when the dialog is closed without OK (the port and baud rate choices of the work modes).
#include <QDialog>
#include <QStringList>

class QComboBox;

class ValueListDlg : public QDialog {
  Q_OBJECT
 public:
  ValueListDlg(const QString& caption, const QStringList& items, const QString& initial, QWidget* parent = nullptr);
  QString value() const;
  QComboBox* list() const { return m_list; }

 private:
  QComboBox* m_list;
};
