#pragma once
// "报文编辑并发送": the built command text, editable; "发送" sends it as edited.
#include <QDialog>

class QPlainTextEdit;

class CLogEditDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CLogEditDlg(const QByteArray& text, QWidget* parent = nullptr);
  QByteArray text() const;
  QPlainTextEdit* editor() const { return m_edit; }

 private:
  QPlainTextEdit* m_edit;
};
