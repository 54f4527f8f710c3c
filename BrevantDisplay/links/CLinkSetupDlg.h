#pragma once
// The link setup dialog ("连接设置", modeless): serial or USB port and baud rate, TCP client host and
// port, or a data file to replay with its speed; apply ("设置"), apply and connect (OK), or close
// the links (Cancel). With auto-detect it searches the receiver's baud rate first.
#include <QDialog>
#include <functional>

#include "gui/ILinkSetupHost.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QSpinBox;

class CLinkSetupDlg : public QDialog {
  Q_OBJECT

 public:
  CLinkSetupDlg(ILinkSetupHost* host, bool autoDetect, QWidget* parent = nullptr);
  ~CLinkSetupDlg() override;

  // The replay file chooser (a file dialog unless replaced, e.g. by a test).
  void setFileChooser(std::function<QString()> chooser) { m_chooseFile = std::move(chooser); }
  ILinkSetupHost::Choice choice() const;
  int connectionType() const;
  bool searching() const { return m_searching; }

  // Controls, for the window tests.
  QRadioButton* typeButton(int type) const;
  QComboBox* portCombo() const { return m_port; }
  QComboBox* baudCombo() const { return m_baud; }
  QComboBox* usbDeviceCombo() const { return m_usbDevice; }
  QLineEdit* hostEdit() const { return m_server; }
  QSpinBox* tcpPortEdit() const { return m_tcpPort; }
  QLineEdit* fileEdit() const { return m_file; }
  QSlider* speedSlider() const { return m_speed; }
  QLabel* speedLabel() const { return m_speedText; }
  QPushButton* applyButton() const { return m_apply; }
  QPushButton* okButton() const { return m_ok; }
  QPushButton* cancelButton() const { return m_cancel; }

 public slots:
  void applyAndClose();  // "设置"
  void accept() override;  // OK: apply, connect when not connected, close once connected
  void reject() override;  // Cancel: close the links and the dialog

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void updateEnabling();
  void onSearchFinished(bool found);
  void onUsbDeviceChosen();
  void storeUsbChoice();

  ILinkSetupHost* m_host;
  QButtonGroup* m_types = nullptr;
  QComboBox* m_port = nullptr;
  QComboBox* m_baud = nullptr;
  QComboBox* m_usbDevice = nullptr;
  QLineEdit* m_server = nullptr;
  QSpinBox* m_tcpPort = nullptr;
  QLineEdit* m_file = nullptr;
  QSlider* m_speed = nullptr;
  QLabel* m_speedText = nullptr;
  QPushButton* m_apply = nullptr;
  QPushButton* m_ok = nullptr;
  QPushButton* m_cancel = nullptr;
  bool m_searching = false;
  bool m_choosing = false;
  bool m_usbPicked = false;  // the user chose a USB device in this dialog
  std::function<QString()> m_chooseFile;
};
