// Feeds arbitrary bytes to the work-mode script parser, the set-up dialogs' result builders and the
// script engine (answers and choices taken from the same bytes). Every command the engine sends
// must be a run of text lines ending in CR LF, without control bytes and no longer than the
// receiver's command line; no name taken from a script may reach outside the run-log folder.
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "links/ITimer.h"
#include "terminal/WorkmodeCommandBuilder.h"
#include "terminal/WorkmodeNames.h"
#include "terminal/WorkmodeScriptEngine.h"
#include "terminal/WorkmodeScriptParser.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

class StepTimer : public ITimer {
 public:
  void start(int ms) override {
    active = true;
    period = ms;
  }
  void stop() override { active = false; }
  bool isActive() const override { return active; }
  int periodMs() const override { return period; }
  void tick() {
    if (active) fire();
  }
  bool active = false;
  int period = 0;
};

class StepTimers : public ITimerFactory {
 public:
  std::unique_ptr<ITimer> createTimer() override {
    auto t = std::make_unique<StepTimer>();
    made.push_back(t.get());
    return t;
  }
  std::vector<StepTimer*> made;
};

// Takes answers and choices from the input bytes, round robin.
class BytePrompt : public IWorkmodePrompt {
 public:
  explicit BytePrompt(const QByteArray& bytes) : m_bytes(bytes) {}
  void showMessage(const QString&) override {}
  void showError(const QString&) override {}
  std::optional<bool> askYesNo(const QString&, QString*) override {
    if (next() % 7 == 0) return std::nullopt;
    return next() & 1;
  }
  std::optional<GeoPosition> fixPosition(const GeoPosition& initial, const std::function<std::optional<GeoPosition>()>&,
                                         QString*) override {
    return GeoPosition{initial.latitude + next() - 128.0, initial.longitude * 3 - next(), next() * 4000.0};
  }
  std::optional<PjkParameters> pjkParameters(const PjkParameters& p, QString*) override { return p; }
  std::optional<QString> choosePort(QString*) override { return text(); }
  std::optional<QString> chooseBaudRate(QString*) override { return text(); }
  std::optional<WorkmodeCommandBuilder::OutputChoices> selectOutput(QString*) override {
    WorkmodeCommandBuilder::OutputChoices c;
    for (auto& r : c.rows) r = static_cast<int>(next() % 6) - 1;
    return c;
  }
  std::optional<WorkmodeCommandBuilder::BaseChoices> baseSetup(QString*) override {
    WorkmodeCommandBuilder::BaseChoices c;
    c.port = text();
    c.baud = text();
    for (auto& f : c.formats) f = next() & 1;
    return c;
  }
  std::optional<WorkmodeCommandBuilder::RoverChoices> roverSetup(QString*) override {
    WorkmodeCommandBuilder::RoverChoices c;
    c.inputEnabled = next() & 1;
    c.outputEnabled = next() & 1;
    c.inputPort = text();
    c.outputBaud = text();
    for (auto& r : c.rows) r = static_cast<int>(next() % 6) - 1;
    return c;
  }

 private:
  unsigned next() { return m_bytes.isEmpty() ? 0 : static_cast<unsigned char>(m_bytes[m_at++ % m_bytes.size()]); }
  QString text() {
    QString s;
    for (unsigned n = next() % 12; n > 0; --n) s += QChar(next());
    return s;
  }
  QByteArray m_bytes;
  qsizetype m_at = 0;
};

void checkSent(const QByteArray& b) {
  require(b.endsWith("\r\n"));
  for (const QByteArray& line : b.split('\n')) {
    if (line.isEmpty()) continue;
    require(line.size() <= 1024);
    for (qsizetype i = 0; i + 1 < line.size(); ++i) require(static_cast<unsigned char>(line[i]) >= 0x20 || line[i] == '\t');
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static QTemporaryDir dir;
  static const bool made = QDir(dir.path()).mkpath(QStringLiteral("log"));
  (void)made;
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const QString text = QString::fromLatin1(bytes);

  // Parser pieces on every line.
  const WorkmodeScriptParser::Lines lines = WorkmodeScriptParser::split(text);
  for (const QString& l : lines.lines) {
    require(l.endsWith(QLatin1String("\r\n")));
    WorkmodeScriptParser::classify(l);
    WorkmodeScriptParser::parseAsk(l);
    require(WorkmodeScriptParser::waitTicks(l) >= 0);
    const QString safe = WorkmodeNames::safeFileName(WorkmodeScriptParser::logName(l));
    require(!safe.contains(QLatin1Char('/')) && !safe.contains(QLatin1Char('\\')) && safe != QLatin1String(".."));
  }

  // The engine, stepped for a bounded number of ticks.
  StepTimers timers;
  BytePrompt prompt(bytes);
  WorkmodeScriptEngine::Services s;
  s.timers = &timers;
  s.prompt = &prompt;
  unsigned sends = 0;
  s.send = [&sends](const QByteArray& b) {
    checkSent(b);
    return (++sends % 5) != 0;  // every fifth send fails and is retried
  };
  WorkmodeScriptEngine engine(s);
  engine.setWorkingDirectory(dir.path());
  engine.setAttemptLimit(3);
  engine.start(text);
  for (int i = 0; i < 400 && engine.isApplying(); ++i) {
    timers.made[0]->tick();
    if (i % 40 == 0) timers.made[1]->tick();
  }
  engine.stop();
  // Nothing but run logs in the log folder, and nothing beside it.
  require(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot) == QStringList{QStringLiteral("log")});
  QDir(dir.filePath(QStringLiteral("log"))).removeRecursively();
  QDir(dir.path()).mkpath(QStringLiteral("log"));
  return 0;
}
