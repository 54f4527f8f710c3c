#pragma once
// "天线" (command 32889): whether the antenna catalogue is used and where it is, the antenna type
// with its R0, h0 and h1, and how heights are measured ("天线相位中心", "天线底部", "测量标志").
// "添加", "编辑" and "删除" change the catalogue (the file is written at once); OK stores the
// catalogue state, the antenna name and the measurement mode.
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class XRinex;

class CAntennaDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CAntennaDlg(XRinex& settings, QWidget* parent = nullptr);
  void store();

  QCheckBox* useBox() const { return m_use; }
  QComboBox* typeBox() const { return m_type; }
  QComboBox* modeBox() const { return m_mode; }
  QLabel* valueLabel(int i) const { return m_values[i]; }
  // The catalogue operations behind the buttons (the editor asks for the antenna).
  bool addAntenna(const class CAntenna& antenna);
  bool editAntenna(const class CAntenna& antenna);
  bool removeSelected();

 private:
  void fillTypes(const QString& select);
  void showValues();
  void updateEnabled();

  XRinex& m_settings;
  QCheckBox* m_use;
  QLineEdit* m_path;
  QPushButton* m_browse;
  QComboBox* m_type;
  QComboBox* m_mode;
  QLabel* m_values[3];
};
