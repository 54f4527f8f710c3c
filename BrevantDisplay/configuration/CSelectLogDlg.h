#pragma once
// The log selection dialog ("选择报文类型"): binary or ASCII logs, the available logs and those
// local logging will request; OK only with at least one output log.
#include <QDialog>
#include <QStringList>

#include "configuration/LogSelection.h"

class QListWidget;
class QPushButton;
class QRadioButton;

class CSelectLogDlg : public QDialog {
  Q_OBJECT

 public:
  explicit CSelectLogDlg(QWidget* parent = nullptr);

  // The output logs in list order, and whether they are ASCII logs.
  QStringList selectedLogs() const { return m_selection.output(); }
  bool isAscii() const { return m_selection.isAscii(); }

  QRadioButton* binaryButton() const { return m_binary; }
  QRadioButton* asciiButton() const { return m_ascii; }
  QListWidget* availableList() const { return m_availableList; }
  QListWidget* outputList() const { return m_outputList; }
  QPushButton* addButton() const { return m_add; }
  QPushButton* removeButton() const { return m_remove; }
  QPushButton* okButton() const { return m_ok; }

 public slots:
  void accept() override;

 private:
  void refill();
  void moveSelected(bool toOutput);

  LogSelection m_selection;
  QRadioButton* m_binary;
  QRadioButton* m_ascii;
  QListWidget* m_availableList;
  QListWidget* m_outputList;
  QPushButton* m_add;
  QPushButton* m_remove;
  QPushButton* m_ok;
};
