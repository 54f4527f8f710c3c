#pragma once
// "工作模式编辑器": a work mode's name and command text. OK closes only when both are non-empty
// after the forbidden characters are removed.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class CWorkmodeEditor : public QDialog {
  Q_OBJECT
 public:
  explicit CWorkmodeEditor(QWidget* parent = nullptr);
  void setValues(const QString& name, const QString& text);
  QString name() const { return m_name; }
  QString text() const { return m_text; }
  QLineEdit* nameEdit() const { return m_nameEdit; }
  QPlainTextEdit* textEdit() const { return m_textEdit; }
  void accept() override;

 private:
  QLineEdit* m_nameEdit;
  QPlainTextEdit* m_textEdit;
  QLabel* m_problem;
  QString m_name;
  QString m_text;
};
