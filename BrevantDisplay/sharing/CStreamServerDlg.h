#pragma once
// The stream server's dialog (modeless, one for the window's life): the raw TCP port, the NTRIP
// caster (port, mount point, user, password and whether the keychain keeps it), the allowed
// addresses, each client's backlog bound; Start and Stop; the clients now served, the bytes sent
// and the server's messages.
#include <QDialog>

#include "StreamServerSettings.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

class CStreamServerDlg : public QDialog {
  Q_OBJECT
 public:
  explicit CStreamServerDlg(QWidget* parent = nullptr);

  void setSettings(const StreamServerSettings& settings, bool rememberPassword);
  // The values as entered (the password included, in memory only).
  StreamServerSettings settings() const;
  bool rememberPassword() const;

  // What the server is doing now.
  void showState(bool running, int clients, qint64 bytesSent, const QStringList& peers);
  void appendMessage(const QString& text);

  QPushButton* startButton() const { return m_start; }
  QPushButton* stopButton() const { return m_stop; }

  // "1.5 MiB"-style amounts for the status texts.
  static QString amountText(qint64 bytes);

 signals:
  void startRequested();
  void stopRequested();

 private:
  QGroupBox* m_tcp;
  QSpinBox* m_tcpPort;
  QGroupBox* m_caster;
  QSpinBox* m_casterPort;
  QLineEdit* m_mount;
  QLineEdit* m_user;
  QLineEdit* m_password;
  QCheckBox* m_remember;
  QLineEdit* m_allow;
  QCheckBox* m_allInterfaces;
  QSpinBox* m_bufferKiB;
  QLabel* m_state;
  QListWidget* m_clients;
  QPlainTextEdit* m_log;
  QPushButton* m_start;
  QPushButton* m_stop;
};
