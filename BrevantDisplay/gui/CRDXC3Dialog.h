#pragma once
// "RDX3/5电台设置": reads the radio module's settings, identification and channel frequencies,
// writes them back, and fills default frequencies. The protocol layer takes the receiver's bytes
// only while this dialog is open; each request's replies are taken 500 ms after it was sent.
#include <QDialog>
#include <QList>

#include "RDX3/RDX3Mgr.h"

class IPrompt;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

class CRDXC3Dialog : public QDialog {
  Q_OBJECT

 public:
  // attach/detach: plug the protocol layer into the receive path (and out again).
  CRDXC3Dialog(RDX3Mgr* mgr, IPrompt* prompt, std::function<void(RDX3Mgr*)> attach, QWidget* parent = nullptr);
  ~CRDXC3Dialog() override;

  void read();
  void set();
  void fillDefaults();
  // The replies are taken (timer end, or at once in tests).
  void finishRead();
  void finishSet();

  QComboBox* protocolList() const { return m_protocol; }
  QComboBox* channelList() const { return m_channel; }
  QComboBox* serialBaudList() const { return m_serialBaud; }
  QComboBox* airBaudList() const { return m_airBaud; }
  QComboBox* powerList() const { return m_power; }
  QCheckBox* relayBox() const { return m_relay; }
  QLineEdit* transmitField(int channel) const { return m_transmit[channel]; }
  QLineEdit* receiveField(int channel) const { return m_receive[channel]; }
  QLineEdit* serialNumberField() const { return m_serialNumber; }
  QLineEdit* partNumberField() const { return m_partNumber; }
  QLineEdit* hardwareField() const { return m_hardware; }
  QLineEdit* firmwareField() const { return m_firmware; }
  QPushButton* setButton() const { return m_setButton; }
  int version() const { return m_version; }
  // The reply wait; tests set 0 and call finishRead/finishSet themselves.
  void setReplyWaitMs(int ms) { m_waitMs = ms; }

 private:
  void enableSettings(bool enabled);

  RDX3Mgr* m_mgr;
  IPrompt* m_prompt;
  std::function<void(RDX3Mgr*)> m_attach;
  QComboBox *m_protocol, *m_channel, *m_serialBaud, *m_airBaud, *m_power;
  QCheckBox* m_relay;
  QLineEdit *m_serialNumber, *m_partNumber, *m_hardware, *m_firmware;
  QList<QLineEdit*> m_transmit, m_receive;
  QPushButton *m_readButton, *m_setButton, *m_defaultButton;
  int m_version = 2;
  int m_waitMs = RDX3Mgr::kReplyWaitMs;
};
