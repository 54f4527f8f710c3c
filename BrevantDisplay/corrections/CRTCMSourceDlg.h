#pragma once
// "差分数据源设置": host and port of the correction source, NTRIP, the GGA upload, a fixed GGA text
// and the save file. Connect waits up to ten seconds ("Connecting N") for the connection;
// while a session runs the first button reads "Disconnect" and ends the relay. A line below shows
// the relay's state (connecting, streaming, waiting to reconnect or for the receiver link) and the
// bytes received from the source and sent to the receiver.
#include <QDialog>

class AppSettings;
class CorrectionRelay;
class IPrompt;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;

class CRTCMSourceDlg : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kCountdown = 10;
  static constexpr int kStatePeriodMs = 500;

  CRTCMSourceDlg(CorrectionRelay* relay, AppSettings* settings, IPrompt* prompt, QWidget* parent = nullptr);

  QLineEdit* hostEdit() const { return m_host; }
  QSpinBox* portEdit() const { return m_port; }
  QCheckBox* ntripBox() const { return m_ntrip; }
  QCheckBox* sendGgaBox() const { return m_sendGga; }
  QCheckBox* fixedGgaBox() const { return m_fixedGga; }
  QLineEdit* ggaEdit() const { return m_gga; }
  QCheckBox* saveBox() const { return m_save; }
  QLineEdit* pathEdit() const { return m_path; }
  QPushButton* connectButton() const { return m_connect; }
  QTimer* countdownTimer() const { return m_timer; }
  // The relay's state with the bytes received and sent, refreshed twice a second.
  QLabel* stateLabel() const { return m_state; }
  int countdown() const { return m_count; }

  // The first button: Connect or Disconnect.
  void onConnectButton();
  // Dialog timer 1 (every second while connecting).
  void onCountdownTick();

 private:
  void updateEnabled();
  void showConnected(bool connected);
  void showState();

  CorrectionRelay* m_relay;
  AppSettings* m_settings;
  IPrompt* m_prompt;
  QLineEdit* m_host;
  QSpinBox* m_port;
  QCheckBox* m_ntrip;
  QCheckBox* m_sendGga;
  QCheckBox* m_fixedGga;
  QLineEdit* m_gga;
  QCheckBox* m_save;
  QLineEdit* m_path;
  QPushButton* m_browse;
  QPushButton* m_connect;
  QPushButton* m_cancel;
  QTimer* m_timer;
  QLabel* m_state;
  QTimer* m_stateTimer;
  int m_count = 0;
};
