#pragma once
// The command terminal "命令终端": a modeless dialog with the pages "Command" and "Send File", the
// Send and Exit buttons, periodic sending and the status line. The sending is TerminalSender's.
#include <QDialog>
#include <memory>

#include "AppSettings.h"
#include "terminal/TerminalSender.h"

class CCommandDlg;
class CImportFileDlg;
class MainFrameCore;
class QCheckBox;
class QLabel;
class QSpinBox;
class QTabWidget;
class ITimerFactory;

class CSendMsgDlg : public QDialog {
  Q_OBJECT
 public:
  // frame: the write path (raw write with terminal echo); timers: nullptr for the real ones.
  explicit CSendMsgDlg(MainFrameCore* frame, QWidget* parent = nullptr, ITimerFactory* timers = nullptr);
  ~CSendMsgDlg() override;

  TerminalSender& sender() { return *m_sender; }
  CCommandDlg* commandPage() const { return m_command; }
  CImportFileDlg* filePage() const { return m_file; }
  QTabWidget* tabs() const { return m_tabs; }
  QCheckBox* periodicBox() const { return m_periodic; }
  QSpinBox* intervalEdit() const { return m_interval; }
  QLabel* statusLine() const { return m_status; }
  // The Send button.
  void send();
  // Where the "Append CR LF" choice is kept: read now, written whenever the box changes.
  void setSettingsScope(const AppSettings::Scope& scope);
  static constexpr const char* kAppendCrLfSetting = "CommandAppendCrLf";

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void readData();

  MainFrameCore* m_frame;
  std::unique_ptr<TerminalSender> m_sender;
  QTabWidget* m_tabs;
  CCommandDlg* m_command;
  CImportFileDlg* m_file;
  QCheckBox* m_periodic;
  QSpinBox* m_interval;
  QLabel* m_status;
};
