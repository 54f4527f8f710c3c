#pragma once
// The "Command" page of the command terminal: the command text, the "Hex" box and "导入" (import).
#include <QWidget>

class QCheckBox;
class QPlainTextEdit;

class CCommandDlg : public QWidget {
  Q_OBJECT
 public:
  explicit CCommandDlg(QWidget* parent = nullptr);
  QString text() const;
  void setText(const QString& text);
  bool hex() const;
  void setHex(bool hex);
  // "Append CR LF": text commands get a line end when they have none (on by default).
  bool appendLineEnd() const;
  void setAppendLineEnd(bool append);
  QCheckBox* appendLineEndBox() const { return m_appendLineEnd; }
  // Replaces the command text with a file's first bytes (hex or text by the box).
  bool importFile(const QString& path);
  QPlainTextEdit* editor() const { return m_edit; }

 private:
  QPlainTextEdit* m_edit;
  QCheckBox* m_hex;
  QCheckBox* m_appendLineEnd;
};
