/*
 * Runs a work-mode script as a queue of pending lines, taking one step per tick of the first
 * timer. start fills the queue from split, and tick passes the front line to execute; the Outcome
 * then decides whether the line leaves the queue, stays for another attempt, or ends the run
 * through stop and finish. execute dispatches on classify. The "zet" handlers reach the operator
 * through the prompt inside withMessage, and the commands they produce go through sendResolved, so
 * retries resend them unchanged. start and finish raise m_generation, which lets tick notice a run
 * that ended or restarted while a dialog was open.
 */
#include "WorkmodeScriptEngine.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>

#include "WorkmodeNames.h"
#include "links/ITimer.h"

using Kind = WorkmodeScriptParser::Kind;

namespace {
// Sent by the fix-position fetch, and by the second timer while a projection line waits for a
// position.
const QByteArray kPositionRequest = QByteArrayLiteral("log bestposb\r\n");

// Text of a line for notices, without its CR LF and cut to 80 characters: a 100-character line
// becomes its first 77 followed by "...".
QString shown(const QString& line) {
  QString s = line;
  if (s.endsWith(QLatin1String("\r\n"))) s.chop(2);
  return s.size() > 80 ? s.left(77) + QStringLiteral("...") : s;
}
}  // namespace

// Without a clock service local time is used. Without a timer factory no timer exists, so tick and
// positionTick run only when a caller steps them.
WorkmodeScriptEngine::WorkmodeScriptEngine(Services services) : m_s(std::move(services)) {
  if (!m_s.now) m_s.now = [] { return QDateTime::currentDateTime(); };
  if (m_s.timers) {
    m_timer = m_s.timers->createTimer();
    m_positionTimer = m_s.timers->createTimer();
    m_timer->setCallback([this] { tick(); });
    m_positionTimer->setCallback([this] { positionTick(); });
  }
}

// The timers are stopped first, so no callback reaches this object while it is torn down.
WorkmodeScriptEngine::~WorkmodeScriptEngine() {
  if (m_timer) m_timer->stop();
  if (m_positionTimer) m_positionTimer->stop();
  m_runLog.close();
}

// Refuses while a run is in progress. Every field of a run is reset and the generation raised, so
// a tick still inside a dialog of an earlier run drops its result. Line numbers count only the
// lines split kept, so blank lines are not counted. The unterminated piece is reported but never
// queued.
bool WorkmodeScriptEngine::start(const QString& scriptText) {
  if (m_applying) return false;
  const WorkmodeScriptParser::Lines lines = WorkmodeScriptParser::split(scriptText);
  m_pending.clear();
  int number = 0;
  for (const QString& l : lines.lines) m_pending.push_back({l, {}, false, ++number, 0});
  m_total = static_cast<int>(m_pending.size());
  m_applying = true;
  ++m_generation;
  m_messageFlag = false;
  m_waitCounter = 0;
  m_error.clear();
  m_waitReason.clear();
  m_skipped = 0;
  m_buttonText = QStringLiteral("Applying...");
  if (!lines.unterminated.isEmpty())
    notice(QStringLiteral("The last line has no line end and is not run: %1").arg(shown(lines.unterminated)));
  if (m_timer) m_timer->start(kTickMs);
  changed();
  return true;
}

// An empty reason ends the run as successful, since start cleared m_error. A reason is kept in
// m_error and told as a notice, and the finished handler then gets false.
void WorkmodeScriptEngine::stop(const QString& reason) {
  if (!m_applying) return;
  m_pending.clear();
  if (!reason.isEmpty()) {
    m_error = reason;
    notice(reason);
  }
  finish(reason.isEmpty());
}

// Raising the generation first makes a tick that is still inside execute return without touching
// the queue. The changed handler runs before the finished handler, so the button already reads
// "Apply" when the result is reported.
void WorkmodeScriptEngine::finish(bool ok) {
  ++m_generation;
  if (m_timer) m_timer->stop();
  stopPositionRequests();
  m_applying = false;
  m_waitCounter = 0;
  m_waitReason.clear();
  m_buttonText = QStringLiteral("Apply");
  m_runLog.close();
  changed();
  if (m_onFinished) m_onFinished(ok);
}

void WorkmodeScriptEngine::changed() {
  if (m_onChanged) m_onChanged();
}

template <class F>
auto WorkmodeScriptEngine::withMessage(F&& f) -> decltype(f()) {
  // Ticks that arrive while a box or dialog is open only show "Waiting...".
  m_messageFlag = true;
  changed();
  auto result = f();
  m_messageFlag = false;
  return result;
}

// Works in a fixed order: an open dialog shows "Waiting...", a running wait counts down, an empty
// queue ends the run, and only after these does the front line execute.
void WorkmodeScriptEngine::tick() {
  if (!m_applying) return;
  if (m_messageFlag) {
    m_buttonText = QStringLiteral("Waiting...");
    changed();
    return;
  }
  if (m_waitCounter >= 1) {
    // With 40 ticks left the button shows "Wait 2" (40 × 50 / 1000). Integer division shows 0
    // during the last 19 ticks.
    m_buttonText = QStringLiteral("Wait %1").arg(m_waitCounter * kTickMs / 1000);
    --m_waitCounter;
    changed();
    return;
  }
  if (m_pending.empty()) {
    finish(m_error.isEmpty());
    return;
  }
  // The line is worked on as a copy: a dialog it opens may end the application meanwhile.
  Pending p = m_pending.front();
  const unsigned generation = m_generation;
  m_failReason.clear();
  const Outcome outcome = execute(p);
  // A stop or a new start during a dialog changed the generation, so the queue now belongs to that
  // newer state and is left alone.
  if (generation != m_generation || !m_applying) return;
  switch (outcome) {
    case Outcome::Done:
      m_pending.erase(m_pending.begin());
      m_waitReason.clear();
      m_buttonText = QStringLiteral("Applying...");
      break;
    case Outcome::Retry: {
      ++p.attempts;
      const QString why = m_failReason.isEmpty() ? QStringLiteral("not done") : m_failReason;
      // With a limit of 3, the first two failures keep the line and the third ends the run. A
      // limit of 0 retries without end.
      if (m_attemptLimit > 0 && p.attempts >= m_attemptLimit) {
        stop(QStringLiteral("Line %1 (%2) failed: %3").arg(p.number).arg(shown(p.line), why));
        return;
      }
      // Written back so that the attempt count, a branch chosen by ask and a resolved command all
      // survive to the next tick.
      m_pending.front() = p;
      m_waitReason = QStringLiteral("Line %1 (%2) waits: %3, attempt %4")
                         .arg(p.number)
                         .arg(shown(p.line), why)
                         .arg(p.attempts);
      m_buttonText = QStringLiteral("Applying...");
      break;
    }
    case Outcome::Abort:
      stop(m_failReason);
      return;
  }
  changed();
}

// Sends only while requests are on, so a timer tick that arrives after stopPositionRequests sends
// nothing.
void WorkmodeScriptEngine::positionTick() {
  if (m_positionRequests && m_s.send) m_s.send(kPositionRequest);
}

// A second call while requests are running does not restart the 2-second period.
void WorkmodeScriptEngine::startPositionRequests() {
  if (m_positionRequests) return;
  m_positionRequests = true;
  if (m_positionTimer) m_positionTimer->start(kPositionRequestMs);
}

void WorkmodeScriptEngine::stopPositionRequests() {
  m_positionRequests = false;
  if (m_positionTimer) m_positionTimer->stop();
}

// When a run log is open the text goes into it with a timestamp and the tag "note"; it then goes
// to the notice handler.
void WorkmodeScriptEngine::notice(const QString& text) {
  if (m_runLog.isOpen()) {
    const QDateTime t = m_s.now();
    writeLogEntry(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + " note > " + text.toUtf8() + "\r\n");
  }
  if (m_onNotice) m_onNotice(text);
}

// Flushed after each entry, so the file holds every entry as soon as it is written.
void WorkmodeScriptEngine::writeLogEntry(const QByteArray& text) {
  if (!m_runLog.isOpen()) return;
  m_runLog.write(text);
  m_runLog.flush();
}

// This check comes before classification, so without a send function every line is retried,
// comments included. A line that already holds a resolved command resends it without asking again.
WorkmodeScriptEngine::Outcome WorkmodeScriptEngine::execute(Pending& p) {
  if (!m_s.send) {
    m_failReason = QStringLiteral("no receiver link to send through");
    return Outcome::Retry;
  }
  if (p.hasResolved) return plainSend(p, p.resolved);
  const QString& line = p.line;
  switch (WorkmodeScriptParser::classify(line)) {
    case Kind::Log: return openRunLog(line);
    case Kind::Msg: {
      // Skipping 7 characters drops "zet msg".
      const QString text = WorkmodeScriptParser::argument(line, 7);
      withMessage([&] {
        if (m_s.prompt) m_s.prompt->showMessage(text);
        return 0;
      });
      return Outcome::Done;
    }
    case Kind::Ask: return ask(p);
    // The line completes at once; the ticks that follow count the wait down before the next line
    // runs.
    case Kind::Wait: m_waitCounter = WorkmodeScriptParser::waitTicks(line); return Outcome::Done;
    case Kind::FixPosition: return fixPosition(p);
    case Kind::PjkPara: return pjkPara(p);
    case Kind::ComPort: {
      QString missing;
      const auto port = withMessage([&] { return m_s.prompt ? m_s.prompt->choosePort(&missing) : std::nullopt; });
      if (!port) return missingValue(QStringLiteral("the receiver port"), missing);
      // Kept for the baud-rate and output lines that follow. start does not clear it, so it
      // carries over into later runs.
      m_currentPort = WorkmodeCommandBuilder::cleanPort(*port);
      return Outcome::Done;
    }
    case Kind::BaudRate: {
      QString missing;
      const auto baud = withMessage([&] { return m_s.prompt ? m_s.prompt->chooseBaudRate(&missing) : std::nullopt; });
      if (!baud) return missingValue(QStringLiteral("the baud rate"), missing);
      return sendResolved(p, WorkmodeCommandBuilder::baudRateCommand(m_currentPort, *baud));
    }
    case Kind::Output: {
      QString missing;
      const auto c = withMessage([&] { return m_s.prompt ? m_s.prompt->selectOutput(&missing) : std::nullopt; });
      if (!c) return missingValue(QStringLiteral("the output logs"), missing);
      return sendResolved(p, WorkmodeCommandBuilder::withPort(WorkmodeCommandBuilder::output(*c), m_currentPort));
    }
    case Kind::Base: {
      QString missing;
      const auto c = withMessage([&] { return m_s.prompt ? m_s.prompt->baseSetup(&missing) : std::nullopt; });
      if (!c) return missingValue(QStringLiteral("the base set-up"), missing);
      return sendResolved(p, WorkmodeCommandBuilder::base(*c));
    }
    case Kind::Rover: {
      QString missing;
      const auto c = withMessage([&] { return m_s.prompt ? m_s.prompt->roverSetup(&missing) : std::nullopt; });
      if (!c) return missingValue(QStringLiteral("the rover set-up"), missing);
      return sendResolved(p, WorkmodeCommandBuilder::rover(*c));
    }
    case Kind::Comment: return Outcome::Done;
    case Kind::UnknownZet:
      ++m_skipped;
      notice(QStringLiteral("Line %1: unknown script command, not sent: %2").arg(p.number).arg(shown(line)));
      return Outcome::Done;
    case Kind::Send: {
      const QString why = WorkmodeScriptParser::refusal(line);
      if (!why.isEmpty()) {
        ++m_skipped;
        notice(QStringLiteral("Line %1 not sent: %2").arg(p.number).arg(why));
        return Outcome::Done;
      }
      // Sent in the local 8-bit encoding, the same encoding refusal measured.
      return plainSend(p, line.toLocal8Bit());
    }
  }
  return Outcome::Done;
}

// The prompt's own explanation is preferred. A missing value ends the whole run, whereas a failed
// send is retried.
WorkmodeScriptEngine::Outcome WorkmodeScriptEngine::missingValue(const QString& what, const QString& missing) {
  m_failReason = missing.isEmpty() ? QStringLiteral("no value for %1").arg(what) : missing;
  return Outcome::Abort;
}

// The command is stored before sending, so when the send fails the retry resends this text instead
// of opening the dialog again.
WorkmodeScriptEngine::Outcome WorkmodeScriptEngine::sendResolved(Pending& p, const QByteArray& text) {
  p.resolved = text;
  p.hasResolved = true;
  return plainSend(p, text);
}

// The hook and the run-log entry follow only a send the link accepted. The entry adds no line end
// and takes the text exactly as it was sent.
WorkmodeScriptEngine::Outcome WorkmodeScriptEngine::plainSend(Pending&, const QByteArray& text) {
  // An empty result (a dialog with nothing chosen) sends nothing and counts as sent.
  if (text.isEmpty()) return Outcome::Done;
  if (!m_s.send(text)) {
    m_failReason = QStringLiteral("the receiver link did not take the command");
    return Outcome::Retry;
  }
  if (m_onSent) m_onSent(text);
  if (m_runLog.isOpen()) {
    const QDateTime t = m_s.now();
    writeLogEntry(t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toLatin1() + " send ok > " + text);
  }
  return Outcome::Done;
}

// Any earlier run log is closed first, so a second log line switches files. A name that
// safeFileName refuses, such as "CON", is never opened: its path is built only to name it in the
// error, and the run ends.
WorkmodeScriptEngine::Outcome WorkmodeScriptEngine::openRunLog(const QString& line) {
  const QString name = WorkmodeScriptParser::logName(line);
  const QString safe = WorkmodeNames::safeFileName(name);
  m_runLog.close();
  const QString folder = QDir(m_workingDirectory).filePath(QStringLiteral("log"));
  const QString path = folder + QLatin1Char('/') + (safe.isEmpty() ? name : safe);
  bool opened = false;
  if (!safe.isEmpty()) {
    // A new user has no "log" folder yet; without it the run log could not open and the work
    // mode would end at its first line.
    QDir().mkpath(folder);
    m_runLog.setFileName(path);
    // Binary append: the entries keep the CR LF of the text sent.
    opened = m_runLog.open(QIODevice::WriteOnly | QIODevice::Append);
  }
  if (!opened) {
    const QString text = QStringLiteral("Failed to open log file: ") + QDir::toNativeSeparators(path);
    withMessage([&] {
      if (m_s.prompt) m_s.prompt->showError(text);
      return 0;
    });
    m_failReason = text;
    return Outcome::Abort;
  }
  // Told to the operator only: the run log itself starts with the first command sent.
  if (m_onNotice)
    m_onNotice(QCoreApplication::translate("WorkmodeScriptEngine", "Run log: %1").arg(QDir::toNativeSeparators(path)));
  return Outcome::Done;
}

// Without an answer the run aborts. An empty branch, left when nothing follows the question,
// completes the line. Otherwise the branch runs at once through execute, which recurses for a
// nested ask.
WorkmodeScriptEngine::Outcome WorkmodeScriptEngine::ask(Pending& p) {
  const WorkmodeScriptParser::Ask a = WorkmodeScriptParser::parseAsk(p.line);
  QString missing;
  const auto yes = withMessage([&] { return m_s.prompt ? m_s.prompt->askYesNo(a.question, &missing) : std::nullopt; });
  if (!yes) return missingValue(QStringLiteral("the answer to \"%1\"").arg(a.question), missing);
  // The chosen branch takes the line's place, so a retry runs the branch without asking again.
  p.line = *yes ? a.yesLine : a.noLine;
  if (p.line.isEmpty()) return Outcome::Done;
  return execute(p);
}

// The first fix is taken before the dialog opens and passed as its start value. Each time the
// dialog calls fetch, a position request is sent. Values out of range are clamped, so a latitude
// of 91.2 goes out as 90.
WorkmodeScriptEngine::Outcome WorkmodeScriptEngine::fixPosition(Pending& p) {
  GeoPosition initial;
  if (m_s.position)
    if (const auto fix = m_s.position->takeFreshFix()) initial = *fix;
  const auto fetch = [this]() -> std::optional<GeoPosition> {
    if (m_s.send) m_s.send(kPositionRequest);
    return m_s.position ? m_s.position->takeFreshFix() : std::nullopt;
  };
  QString missing;
  const auto pos =
      withMessage([&] { return m_s.prompt ? m_s.prompt->fixPosition(initial, fetch, &missing) : std::nullopt; });
  if (!pos) return missingValue(QStringLiteral("the base position"), missing);
  const double lat = std::clamp(pos->latitude, -90.0, 90.0);
  const double lon = std::clamp(pos->longitude, -180.0, 180.0);
  const double h = std::clamp(pos->height, -50000.0, 500000.0);
  return sendResolved(p, QString::asprintf("fix position %.9lf %.9lf %.3lf\r\n", lat, lon, h).toLatin1());
}

WorkmodeScriptEngine::Outcome WorkmodeScriptEngine::pjkPara(Pending& p) {
  const std::optional<GeoPosition> fix = m_s.position ? m_s.position->takeFreshFix() : std::nullopt;
  if (WorkmodeScriptParser::pjkAuto(p.line)) {
    if (!fix) {
      startPositionRequests();
      m_failReason = QStringLiteral("waiting for a position fix from the receiver");
      return Outcome::Retry;
    }
    stopPositionRequests();
    const double l0 = WorkmodeScriptParser::centralMeridian(fix->longitude);
    return sendResolved(
        p, QString::asprintf("set pjkpara 6378137.000 298.257224 0.0 %.9lf %.3lf %.3lf\r\n", l0, 0.0, 500000.0)
               .toLatin1());
  }
  PjkParameters v;
  // Manual mode waits only briefly. The first retry starts requests and sets the count to 0, and
  // the next two raise it to 2. The fourth tick then opens the dialog even without a fix, leaving
  // l0 at its default. Each of these retries also counts toward the attempt limit.
  if (!fix && m_positionRetries < 2) {
    if (!m_positionRequests) {
      startPositionRequests();
      m_positionRetries = 0;
    } else {
      ++m_positionRetries;
    }
    m_failReason = QStringLiteral("waiting for a position fix from the receiver");
    return Outcome::Retry;
  }
  if (fix) v.l0 = WorkmodeScriptParser::centralMeridian(fix->longitude);
  stopPositionRequests();
  m_positionRetries = 0;
  QString missing;
  const auto chosen = withMessage([&] { return m_s.prompt ? m_s.prompt->pjkParameters(v, &missing) : std::nullopt; });
  if (!chosen) return missingValue(QStringLiteral("the projection parameters"), missing);
  // Only the latitude and longitude of the origin are clamped; the other values go out as chosen.
  const double b0 = std::clamp(chosen->b0, -90.0, 90.0);
  const double l0 = std::clamp(chosen->l0, -180.0, 180.0);
  return sendResolved(p, QString::asprintf("set pjkpara %.3lf %.9lf %.9lf %.9lf %.3lf %.3lf\r\n", chosen->a,
                                           chosen->inverseF, b0, l0, chosen->n0, chosen->e0)
                             .toLatin1());
}
