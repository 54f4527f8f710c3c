#pragma once
// Applies a work mode: runs its script one line per 50 ms tick (timer 1). Plain lines go to the
// receiver unchanged; "zet" lines write the run log, show messages, ask and branch, wait, or open a
// set-up dialog through IWorkmodePrompt and send what it produces. Timer 2 asks the receiver for a
// position every 2 s while a "zet set pjkpara" line waits for one.
//
// A line that cannot complete (a send that fails, a position that does not come) stays pending and
// is tried again at every tick, as a receiver that is busy or being reconnected needs; the engine
// says which line waits and why (waitReason) and stop() ends it. A line whose command came from a
// question or a dialog keeps that command for its retries, so the operator is not asked again and
// again. An attempt limit (melvane-workmode) turns a line that keeps failing into a stop.
#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "IWorkmodePrompt.h"
#include "WorkmodeScriptParser.h"

class ITimer;
class ITimerFactory;

class WorkmodeScriptEngine {
 public:
  static constexpr int kTickMs = 50;
  static constexpr int kPositionRequestMs = 2000;

  struct Services {
    ITimerFactory* timers = nullptr;
    IWorkmodePrompt* prompt = nullptr;
    IPositionSource* position = nullptr;       // may be null: no fix ever arrives
    std::function<bool(const QByteArray&)> send;  // raw write to the receiver link; null: no main frame
    std::function<QDateTime()> now;             // local time of the run-log entries
  };

  explicit WorkmodeScriptEngine(Services services);
  ~WorkmodeScriptEngine();
  WorkmodeScriptEngine(const WorkmodeScriptEngine&) = delete;
  WorkmodeScriptEngine& operator=(const WorkmodeScriptEngine&) = delete;

  // The directory under which the "log" folder of the run logs lies.
  void setWorkingDirectory(const QString& directory) { m_workingDirectory = directory; }
  // After this many failed attempts of one line the application stops (0: no limit).
  void setAttemptLimit(int attempts) { m_attemptLimit = attempts; }

  // Splits the text into lines and starts timer 1. False (nothing started) while applying.
  bool start(const QString& scriptText);
  // Ends an application in progress (Stop button, dialog closed): timers stop, the run log closes.
  void stop(const QString& reason = QString());
  bool isApplying() const { return m_applying; }

  // Timer 1 and timer 2 ticks (the timers call them; public so that a caller may step them).
  void tick();
  void positionTick();

  // --- What the dialog shows ---
  const QString& buttonText() const { return m_buttonText; }
  int total() const { return m_total; }
  int progress() const { return m_total - static_cast<int>(m_pending.size()); }
  // Which line waits and why ("" while nothing waits).
  const QString& waitReason() const { return m_waitReason; }
  bool messageShown() const { return m_messageFlag; }
  int waitCounter() const { return m_waitCounter; }
  bool positionRequestsRunning() const { return m_positionRequests; }
  const QString& currentPort() const { return m_currentPort; }
  // Why the last application ended early ("" when it ran to its end).
  const QString& error() const { return m_error; }
  // Lines passed over with a notice (unknown "zet" commands, binary or over-long lines).
  int skippedLines() const { return m_skipped; }
  bool runLogOpen() const { return m_runLog.isOpen(); }
  QString runLogPath() const { return m_runLog.fileName(); }

  // --- Hooks ---
  void setChangedHandler(std::function<void()> h) { m_onChanged = std::move(h); }
  void setSentHandler(std::function<void(const QByteArray&)> h) { m_onSent = std::move(h); }
  void setNoticeHandler(std::function<void(const QString&)> h) { m_onNotice = std::move(h); }
  void setFinishedHandler(std::function<void(bool ok)> h) { m_onFinished = std::move(h); }

 private:
  enum class Outcome { Done, Retry, Abort };
  struct Pending {
    QString line;        // the script line (or the branch chosen by "zet ask")
    QByteArray resolved;  // the command a question or dialog produced, kept for retries
    bool hasResolved = false;
    int number = 0;      // 1-based line number in the script
    int attempts = 0;
  };

  Outcome execute(Pending& p);
  Outcome plainSend(Pending& p, const QByteArray& text);
  Outcome sendResolved(Pending& p, const QByteArray& text);
  Outcome openRunLog(const QString& line);
  Outcome ask(Pending& p);
  Outcome fixPosition(Pending& p);
  Outcome pjkPara(Pending& p);
  Outcome missingValue(const QString& what, const QString& missing);
  void startPositionRequests();
  void stopPositionRequests();
  void notice(const QString& text);
  void writeLogEntry(const QByteArray& text);
  void finish(bool ok);
  void changed();
  template <class F>
  auto withMessage(F&& f) -> decltype(f());

  Services m_s;
  std::unique_ptr<ITimer> m_timer;
  std::unique_ptr<ITimer> m_positionTimer;
  QString m_workingDirectory;
  int m_attemptLimit = 0;

  std::vector<Pending> m_pending;
  int m_total = 0;
  bool m_applying = false;
  bool m_messageFlag = false;
  int m_waitCounter = 0;
  bool m_positionRequests = false;
  int m_positionRetries = 0;
  QString m_currentPort;
  QFile m_runLog;
  QString m_buttonText = QStringLiteral("Apply");
  QString m_waitReason;
  QString m_failReason;  // why the line being executed did not complete
  QString m_error;
  int m_skipped = 0;
  unsigned m_generation = 0;  // counts applications, so a stop during a dialog is noticed

  std::function<void()> m_onChanged;
  std::function<void(const QByteArray&)> m_onSent;
  std::function<void(const QString&)> m_onNotice;
  std::function<void(bool)> m_onFinished;
};
