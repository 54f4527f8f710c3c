#pragma once
// The command terminal's sending without the widgets: send a command once, periodically (timer 0),
// or a file in blocks on the same timer; the periodic counter and the status line.
#include <QCoreApplication>
#include <QByteArray>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

class ITimer;
class ITimerFactory;

class TerminalSender {
  Q_DECLARE_TR_FUNCTIONS(TerminalSender)

 public:
  enum Page { CommandPage = 0, FilePage = 1 };
  static constexpr int kMinInterval = 100;
  static constexpr int kMaxBlock = 16384;

  // send: the raw write to the receiver link (with its terminal echo); false when nothing was sent.
  TerminalSender(ITimerFactory* timers, std::function<bool(const QByteArray&)> send);
  ~TerminalSender();

  void setPage(Page page) { m_page = page; }
  Page page() const { return m_page; }
  void setCommandText(const QString& text) { m_text = text; }
  const QString& commandText() const { return m_text; }
  void setHex(bool hex) { m_hex = hex; }
  bool hex() const { return m_hex; }
  // Text mode: CR LF after a command that does not end in a line end (on unless turned off).
  void setAppendLineEnd(bool append) { m_appendLineEnd = append; }
  bool appendLineEnd() const { return m_appendLineEnd; }
  // The interval edit accepts 20 .. 2,000,000 ms; out-of-range input is refused (false).
  bool setInterval(int ms);
  int interval() const { return m_interval; }
  void setFilePath(const QString& path) { m_path = path; }
  const QString& filePath() const { return m_path; }
  void setBytesPerSend(int n) { m_bytesPerSend = n; }
  int bytesPerSend() const { return m_bytesPerSend; }

  // The Send button of the current page.
  void sendPressed();
  // The "按时发送" check box: an interval below 100 ms becomes 100; checked starts timer 0.
  void setPeriodic(bool checked);
  bool periodic() const { return m_periodic; }
  // "停止" of the file page: closes the file being sent.
  void stopFile();
  bool sendingFile() const { return m_file.isOpen(); }
  // Timer 0.
  void tick();

  unsigned long counter() const { return m_counter; }
  const QString& status() const { return m_status; }
  bool timerActive() const;
  void setChangedHandler(std::function<void()> h) { m_onChanged = std::move(h); }

 private:
  void sendOnce();
  void periodicSend();
  void startFileSend();
  void sendNextBlock();
  void changed();

  std::unique_ptr<ITimer> m_timer;
  std::function<bool(const QByteArray&)> m_send;
  Page m_page = CommandPage;
  QString m_text = QStringLiteral("log version\r\n");
  bool m_hex = false;
  bool m_appendLineEnd = true;
  int m_interval = 1000;
  bool m_periodic = false;
  unsigned long m_counter = 0;
  QString m_status;
  QString m_path;
  int m_bytesPerSend = 1024;
  QFile m_file;
  std::function<void()> m_onChanged;
};
