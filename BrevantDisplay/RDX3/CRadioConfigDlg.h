#pragma once
// "电台板设置": the Q17 receiver's radio board. Opening registers for the board's answers and asks
// for its parameters; "应用" sends the set command and asks again 500 ms later; "刷新" asks again.
#include <QDialog>
#include <functional>

#include "RDX3/Q17RadioBoard.h"

class CDownloadManager;
class IPrompt;
class QComboBox;
class QDoubleSpinBox;

class CRadioConfigDlg : public QDialog {
  Q_OBJECT

 public:
  using Writer = std::function<bool(const QByteArray&)>;
  CRadioConfigDlg(CDownloadManager* answers, Writer write, IPrompt* prompt, QWidget* parent = nullptr);
  ~CRadioConfigDlg() override;

  void apply();
  void refresh();
  Q17RadioBoard& board() { return m_board; }
  QComboBox* protocolList() const { return m_protocol; }
  QComboBox* statusList() const { return m_status; }
  QComboBox* rangeList() const { return m_range; }
  QComboBox* powerList() const { return m_power; }
  QDoubleSpinBox* frequencyEdit() const { return m_frequency; }
  void setRequestDelayMs(int ms) { m_delayMs = ms; }

 private:
  void show(const Q17RadioBoard::Parameters& p);

  CDownloadManager* m_answers;
  Writer m_write;
  IPrompt* m_prompt;
  Q17RadioBoard m_board;
  QComboBox *m_protocol, *m_status, *m_range, *m_power;
  QDoubleSpinBox* m_frequency;
  int m_delayMs = 500;
};
