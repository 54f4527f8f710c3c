#pragma once
// The attitude settings dialog ("测姿设置"): smoothing on or off, three-antenna mode, window,
// corrections, baseline angle and the result file. OK writes every value back to the smoothing.
#include <QDialog>

#include "AttitudeSmoother.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class IPrompt;

class C3DAttitudeSettingsDlg : public QDialog {
  Q_OBJECT

 public:
  // prompt: the operator's message boxes (nullptr: standard boxes).
  C3DAttitudeSettingsDlg(AttitudeSmoother* smoother, IPrompt* prompt = nullptr, QWidget* parent = nullptr);

  // The values as the controls hold them; false with the refused field's message when one is out
  // of range or malformed.
  bool readControls(AttitudeSmoother::Settings* settings, QString* error) const;
  void accept() override;
  QCheckBox* enableBox() const { return m_enable; }
  QCheckBox* threeAntennaBox() const { return m_three; }
  QCheckBox* saveBox() const { return m_save; }
  QLineEdit* edit(int id) const;
  QPushButton* browseButton() const { return m_browse; }
  // A default file name from the local time, "%Y%m%d%H%M%S.txt".
  static QString defaultFileName();

 private:
  void showSettings(const AttitudeSmoother::Settings& s);
  void updateEnabled();

  AttitudeSmoother* m_smoother;
  IPrompt* m_prompt;
  QCheckBox* m_enable;
  QCheckBox* m_three;
  QCheckBox* m_save;
  QLineEdit* m_window;
  QLineEdit* m_heading;
  QLineEdit* m_pitch;
  QLineEdit* m_roll;
  QLineEdit* m_angle;
  QLineEdit* m_path;
  QPushButton* m_browse;
};
