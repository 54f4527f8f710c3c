// The work-mode engine headless: stepped 50 ms ticks, scripted answers, a recording link.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "../links/LinkTestSupport.h"
#include "ScriptedWorkmodePrompt.h"
#include "terminal/WorkmodeScriptEngine.h"

namespace {

// Each test gets a fresh engine wired to fakes: timers that advance only when ticked, a scripted
// prompt that answers every dialog, a settable position, and a send function that records bytes
// only while linkUp is true.
class ScriptEngine : public ::testing::Test {
 protected:
  void SetUp() override {
    // The engine works in a temporary folder with a log subfolder made up front; tests that need
    // that folder absent or blocked remove it themselves.
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("log")));
    WorkmodeScriptEngine::Services s;
    s.timers = &timers;
    s.prompt = &prompt;
    s.position = &position;
    // Returning false while linkUp is cleared stands for a failed write, and nothing is recorded
    // then, which the retry test relies on.
    s.send = [this](const QByteArray& b) {
      if (!linkUp) return false;
      sent.push_back(b);
      return true;
    };
    // A fixed clock makes the run-log timestamp predictable, so whole log lines can be compared
    // byte for byte.
    s.now = [] { return QDateTime(QDate(2026, 12, 13), QTime(6, 7, 8)); };
    engine = std::make_unique<WorkmodeScriptEngine>(s);
    engine->setWorkingDirectory(dir.path());
    engine->setNoticeHandler([this](const QString& n) { notices << n; });
    engine->setFinishedHandler([this](bool ok) { finished.push_back(ok); });
  }
  // These indices assume the engine asks the factory for the tick timer first and the position
  // timer second; another creation order would make tests drive the wrong timer.
  FakeTimer* tickTimer() { return timers.created[0]; }
  FakeTimer* positionTimer() { return timers.created[1]; }
  // Ticks until the application ends (bounded); returns the number of ticks.
  int runToEnd(int limit = 10000) {
    int n = 0;
    // The limit keeps a script that never ends from hanging the test; the count includes the tick
    // on which the engine finds nothing left and stops.
    while (engine->isApplying() && n < limit) {
      tickTimer()->tick();
      ++n;
    }
    return n;
  }
  QByteArray runLog(const char* name) {
    QFile f(QDir(dir.path()).filePath(QStringLiteral("log/") + QLatin1String(name)));
    // An unreadable log yields a marker text rather than empty bytes, so a failed comparison shows
    // the file was missing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  std::vector<QByteArray> sentExceptPositionRequests() const {
    std::vector<QByteArray> out;
    // The position timer mixes these requests into the recorded output, so tests that check the
    // order of script lines filter them out.
    for (const QByteArray& b : sent)
      if (b != "log bestposb\r\n") out.push_back(b);
    return out;
  }

  QTemporaryDir dir;
  FakeTimerFactory timers;
  ScriptedWorkmodePrompt prompt;
  SetPosition position;
  bool linkUp = true;
  std::vector<QByteArray> sent;
  QStringList notices;
  std::vector<bool> finished;
  std::unique_ptr<WorkmodeScriptEngine> engine;
};

using Bytes = std::vector<QByteArray>;

}  // namespace

// One tick handles one script line: the first opens run1.txt, the second sends, the third starts
// the wait, so after three ticks progress is 3 of 3.
TEST_F(ScriptEngine, RunLogSendAndWaitCountdown) {
  ASSERT_TRUE(engine->start(QStringLiteral("zet log run1.txt\r\nlog com1 gpgga ontime 1\r\nzet wait 3000\r\n")));
  EXPECT_TRUE(tickTimer()->isActive());
  EXPECT_EQ(tickTimer()->periodMs(), 50);
  EXPECT_EQ(engine->total(), 3);
  for (int i = 0; i < 3; ++i) tickTimer()->tick();
  EXPECT_EQ(sent, Bytes{"log com1 gpgga ontime 1\r\n"});
  EXPECT_EQ(engine->progress(), 3);
  QStringList buttons;
  int waits = 0;
  // 3000 ms at the 50 ms period gives 60 ticks; the button counts whole seconds down from Wait 3
  // to Wait 0, and one more tick after the counter reaches zero ends the run.
  while (engine->waitCounter() > 0) {
    tickTimer()->tick();
    buttons << engine->buttonText();
    ++waits;
  }
  EXPECT_EQ(waits, 60);
  EXPECT_EQ(buttons.first(), QStringLiteral("Wait 3"));
  EXPECT_EQ(buttons.last(), QStringLiteral("Wait 0"));
  EXPECT_TRUE(engine->isApplying());
  tickTimer()->tick();
  EXPECT_FALSE(engine->isApplying());
  EXPECT_EQ(engine->buttonText(), QStringLiteral("Apply"));
  EXPECT_FALSE(tickTimer()->isActive());
  EXPECT_EQ(finished, std::vector<bool>{true});
  // Only the sent line is logged, with the fixed clock's time and the send result.
  EXPECT_EQ(runLog("run1.txt"), QByteArray("2026-12-13 06:07:08 send ok > log com1 gpgga ontime 1\r\n"));
  EXPECT_FALSE(engine->runLogOpen());
}

TEST_F(ScriptEngine, WaitsInTicks) {
  // The wait line's own tick and the ending tick are not counted: 100 ms leaves two ticks, while
  // 50 ms and a wait without a number leave none.
  const struct {
    const char* line;
    int ticks;  // ticks from the wait line to the end
  } cases[] = {{"ZET WAIT 100\r\n", 2}, {"zet wait 50\r\n", 0}, {"zet wait\r\n", 0}};
  for (const auto& c : cases) {
    ASSERT_TRUE(engine->start(QString::fromLatin1(c.line)));
    tickTimer()->tick();  // the wait line
    // runToEnd also counts the tick on which the engine ends, hence the minus one.
    EXPECT_EQ(runToEnd() - 1, c.ticks) << c.line;
  }
}

TEST_F(ScriptEngine, LfOnlyScriptRunsLikeCrLfAndAnUnterminatedLastLineIsNotSentButShown) {
  // Lines ending in LF alone are sent with CR LF; the last line has no line end, so freset is
  // never sent and only appears in the single notice.
  engine->start(QStringLiteral("log version\nunlog gpgga\nfreset"));
  runToEnd();
  EXPECT_EQ(sent, (Bytes{"log version\r\n", "unlog gpgga\r\n"}));
  ASSERT_EQ(notices.size(), 1);
  EXPECT_TRUE(notices[0].contains(QStringLiteral("freset"))) << notices[0].toStdString();
}

// Yes runs the text before the colon and no the text after it; the question shown is the text up
// to the question mark.
TEST_F(ScriptEngine, AskRunsTheChosenBranch) {
  for (const bool yes : {true, false}) {
    sent.clear();
    prompt.answer = yes;
    engine->start(QStringLiteral("zet ask Reset? freset : log version\r\n"));
    runToEnd();
    EXPECT_EQ(sent, Bytes{yes ? QByteArray("freset\r\n") : QByteArray("log version\r\n")});
    EXPECT_EQ(prompt.questions.last(), QStringLiteral("Reset?"));
  }
  // A branch may be a script command itself.
  sent.clear();
  prompt.answer = true;
  engine->start(QStringLiteral("zet ask Wait? zet wait 200 : x\r\nlog version\r\n"));
  // Seven ticks read as one for the ask line, four for the 200 ms wait chosen by yes, one for log
  // version and one that ends the run.
  EXPECT_EQ(runToEnd(), 1 + 4 + 1 + 1);
  EXPECT_EQ(sent, Bytes{"log version\r\n"});
}

// With auto the engine holds at the pjkpara line until a position is known, polling every 2000 ms
// through the position timer; a hundred ticks pass without it moving on.
TEST_F(ScriptEngine, PjkParaAutoWaitsForAFixAndRequestsPositions) {
  engine->start(QStringLiteral("zet set pjkpara auto\r\nlog version\r\n"));
  for (int i = 0; i < 100; ++i) tickTimer()->tick();
  EXPECT_TRUE(engine->isApplying());
  EXPECT_TRUE(positionTimer()->isActive());
  EXPECT_EQ(positionTimer()->periodMs(), 2000);
  EXPECT_TRUE(engine->waitReason().contains(QStringLiteral("position"))) << engine->waitReason().toStdString();
  positionTimer()->tick();
  positionTimer()->tick();
  EXPECT_EQ(sent, (Bytes{"log bestposb\r\n", "log bestposb\r\n"}));
  // Once a fix exists the parameter line uses 116.5 as the central meridian for longitude 116.9,
  // the script continues and polling stops.
  position.fix = GeoPosition{39.98, 116.9, 60};
  runToEnd();
  EXPECT_EQ(sentExceptPositionRequests(),
            (Bytes{"set pjkpara 6378137.000 298.257224 0.0 116.500000000 0.000 500000.000\r\n", "log version\r\n"}));
  EXPECT_FALSE(positionTimer()->isActive());
  EXPECT_TRUE(engine->waitReason().isEmpty());
}

// Without a fix the manual form waits three ticks, shows the dialog on the fourth with 120 as its
// central meridian, and sends the values shown.
TEST_F(ScriptEngine, PjkParaManualTriesThreeTimesThenUsesTheDefaults) {
  engine->start(QStringLiteral("zet set pjkpara\r\n"));
  for (int i = 0; i < 3; ++i) {
    tickTimer()->tick();
    EXPECT_EQ(prompt.pjkDialogs, 0) << i;
  }
  tickTimer()->tick();
  EXPECT_EQ(prompt.pjkDialogs, 1);
  EXPECT_EQ(prompt.shownPjk.l0, 120);
  runToEnd();
  EXPECT_EQ(sentExceptPositionRequests(),
            Bytes{"set pjkpara 6378245.000 298.300000000 0.000000000 120.000000000 0.000 500000.000\r\n"});
  // With a fix the dialog shows its central meridian; out-of-range choices are limited.
  sent.clear();
  // With a fix at longitude -117.3 the dialog has shown -116.5 after a single tick.
  position.fix = GeoPosition{30, -117.3, 10};
  engine->start(QStringLiteral("zet set pjkpara\r\n"));
  tickTimer()->tick();
  EXPECT_EQ(prompt.shownPjk.l0, -116.5);
  runToEnd();
  // The third and fourth chosen values, 95 and 200, come out as 90 and 180 in the sent line, while
  // the others pass through with fixed decimal places.
  prompt.pjk = PjkParameters{6378137, 298.257223563, 95, 200, 1, 2};
  position.fix = GeoPosition{30, -117.3, 10};
  engine->start(QStringLiteral("zet set pjkpara\r\n"));
  runToEnd();
  EXPECT_EQ(sent.back(), QByteArray("set pjkpara 6378137.000 298.257223563 90.000000000 180.000000000 1.000 2.000\r\n"));
}

// Each set line turns the prompt's choices into receiver commands; base and rover produce several
// CR LF commands joined into one write.
TEST_F(ScriptEngine, PortBaudOutputBaseAndRover) {
  prompt.port = QStringLiteral("COM2");
  prompt.baud = QStringLiteral("9600");
  prompt.output->rows[12] = WorkmodeCommandBuilder::Hz1;  // gpgga
  prompt.base->formats[WorkmodeCommandBuilder::Cmr] = true;
  prompt.base->port = QStringLiteral("COM3");
  prompt.rover->outputEnabled = true;
  prompt.rover->rows[0] = WorkmodeCommandBuilder::Hz10;
  // Before a port is chosen the baud line has an empty port, as the receiver was always sent it.
  engine->start(QStringLiteral("zet set baudrate\r\nzet set comport\r\nzet set output\r\nzet set baudrate\r\n"
                               "zet set base\r\nzet set rover\r\n"));
  runToEnd();
  // The first baud line comes before any port choice, so two spaces follow com; after comport,
  // COM2 serves output and the second baud line and stays the current port.
  EXPECT_EQ(sent, (Bytes{"com  9600\r\n", "log COM2 gpgga ontime 1\r\n", "com COM2 9600\r\n",
                         "log COM3 cmrrefb ontime 5\r\nlog COM3 cmrobsb ontime 1\r\ncom COM3 115200\r\n",
                         "log COM1 gpgga ontime 0.1\r\ncom COM1 115200\r\n"}));
  EXPECT_EQ(engine->currentPort(), QStringLiteral("COM2"));
}

// A fix present at the start is shown in the dialog and sent with nine decimals for latitude and
// longitude and three for height.
TEST_F(ScriptEngine, FixPositionFromTheFreshFixOrTheFetchButton) {
  position.fix = GeoPosition{39.98, 116.31, 60.25};
  engine->start(QStringLiteral("zet fix position\r\n"));
  runToEnd();
  EXPECT_DOUBLE_EQ(prompt.shownPosition.longitude, 116.31);
  EXPECT_EQ(sent, Bytes{"fix position 39.980000000 116.310000000 60.250\r\n"});
  // "获取坐标" asks the receiver and takes what arrived; values are limited.
  sent.clear();
  prompt.pressFetch = false;
  // Out-of-range dialog values are clamped: latitude -95 becomes -90, longitude 190 becomes 180,
  // height 600000 becomes 500000.
  prompt.position = GeoPosition{-95, 190, 600000};
  engine->start(QStringLiteral("zet fix position\r\n"));
  runToEnd();
  EXPECT_EQ(sent, Bytes{"fix position -90.000000000 180.000000000 500000.000\r\n"});
}

// With the link down the engine retries the same line each tick, naming the line and attempt in
// its wait reason instead of reopening the base dialog.
TEST_F(ScriptEngine, AFailedSendIsRetriedVisiblyWithoutAskingAgainAndStopEndsIt) {
  linkUp = false;
  prompt.port = QStringLiteral("COM2");
  prompt.answer = true;
  engine->start(QStringLiteral("zet set base\r\nzet ask Go? log version : x\r\n"));
  for (int i = 0; i < 20; ++i) tickTimer()->tick();
  EXPECT_EQ(prompt.dialogs, 1) << "the base dialog is not shown again for a retry";
  EXPECT_TRUE(engine->waitReason().contains(QStringLiteral("Line 1"))) << engine->waitReason().toStdString();
  EXPECT_TRUE(engine->waitReason().contains(QStringLiteral("attempt 20"))) << engine->waitReason().toStdString();
  linkUp = true;
  // The first tick with the link up sends the base commands built from the one dialog answer.
  tickTimer()->tick();
  EXPECT_EQ(sent, Bytes{"com COM1 115200\r\n"});
  linkUp = false;
  for (int i = 0; i < 5; ++i) tickTimer()->tick();
  EXPECT_EQ(prompt.questions.size(), 1);
  EXPECT_TRUE(engine->waitReason().contains(QStringLiteral("Line 2")));
  // stop ends the run at once and stops the tick timer, so nothing more is sent.
  engine->stop();
  EXPECT_FALSE(engine->isApplying());
  EXPECT_FALSE(tickTimer()->isActive());
  EXPECT_EQ(sent.size(), 1u);
  // With an attempt limit the line that keeps failing ends the application with a message.
  engine->setAttemptLimit(3);
  engine->start(QStringLiteral("log version\r\n"));
  runToEnd();
  EXPECT_TRUE(engine->error().contains(QStringLiteral("Line 1"))) << engine->error().toStdString();
  EXPECT_EQ(finished.back(), false);
}

// Ticks delivered from inside showMessage stand for timers firing in a modal dialog's event loop;
// the engine must only show Waiting... and not run the next line until the dialog returns.
TEST_F(ScriptEngine, TicksDuringADialogOnlyShowWaiting) {
  // A modal dialog runs the event loop: timer ticks arrive while it is open.
  struct Reentrant : ScriptedWorkmodePrompt {
    WorkmodeScriptEngine* engine = nullptr;
    QString seen;
    void showMessage(const QString& text) override {
      ScriptedWorkmodePrompt::showMessage(text);
      engine->tick();
      engine->tick();
      seen = engine->buttonText();
    }
  };
  Reentrant reentrant;
  WorkmodeScriptEngine::Services s;
  s.timers = &timers;
  s.prompt = &reentrant;
  s.send = [this](const QByteArray& b) {
    sent.push_back(b);
    return true;
  };
  WorkmodeScriptEngine e(s);
  reentrant.engine = &e;
  // The message is trimmed of the spaces around it, and log version goes out only on the tick
  // after the one that showed the message.
  e.start(QStringLiteral("zet msg  Hello base  \r\nlog version\r\n"));
  e.tick();
  EXPECT_EQ(reentrant.messages, QStringList{QStringLiteral("Hello base")});
  EXPECT_EQ(reentrant.seen, QStringLiteral("Waiting..."));
  EXPECT_TRUE(sent.empty());
  e.tick();
  EXPECT_EQ(sent, Bytes{"log version\r\n"});
}

// The script mixes an unknown zet command, a 10 MiB line and a line of every byte value; these are
// skipped with notices and the final log version is still sent.
TEST_F(ScriptEngine, BadInputIsNamedAndNothingUnsaidIsSent) {
  QString garbage;
  // Because 37 and 256 share no factor, the first 256 characters take each value from 0 to 255
  // once, control characters included.
  for (int i = 0; i < 2000; ++i) garbage.append(QChar((i * 37) % 256));
  const QString script = QStringLiteral("zet reboot now\r\n") + QString(10 * 1024 * 1024, QLatin1Char('x')) +
                         QStringLiteral("\r\n") + garbage + QStringLiteral("\r\nlog version\r\n");
  engine->start(script);
  runToEnd(100000);
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent.back(), QByteArray("log version\r\n"));
  // Every sent piece is at most 1024 bytes and, apart from its closing CR LF, holds no byte below
  // 0x20.
  for (const QByteArray& b : sent) {
    EXPECT_LE(b.size(), 1024);
    for (const char c : b.left(b.size() - 2)) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << b.left(40).toHex().data();
  }
  EXPECT_GE(engine->skippedLines(), 2);
  EXPECT_TRUE(notices.join(QLatin1Char('\n')).contains(QStringLiteral("unknown script command")));
  EXPECT_TRUE(notices.join(QLatin1Char('\n')).contains(QStringLiteral("too long")));
}

// A run log name that cannot be opened shows exactly one error and ends the run with false before
// the next line, so log version is never sent in any case.
TEST_F(ScriptEngine, RunLogThatCannotBeOpenedEndsTheApplication) {
  const struct {
    const char* line;
  } cases[] = {{"zet log ..\r\n"}, {"zet log nul\r\n"}, {"zet log missingfolder/x\r\n"}};
  // A file in the place of the "log" folder: the folder cannot be made, no run log opens.
  ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("log")));
  {
    // An empty file named log takes the folder's place, so the engine cannot create the folder.
    QFile blocker(QDir(dir.path()).filePath(QStringLiteral("log")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  }
  for (const auto& c : cases) {
    prompt.errors.clear();
    engine->start(QString::fromLatin1(c.line) + QStringLiteral("log version\r\n"));
    runToEnd();
    ASSERT_EQ(prompt.errors.size(), 1) << c.line;
    EXPECT_TRUE(prompt.errors[0].startsWith(QStringLiteral("Failed to open log file: "))) << c.line;
    EXPECT_EQ(finished.back(), false);
  }
  EXPECT_TRUE(sent.empty());
  // Names from a script never reach outside the log folder.
  ASSERT_TRUE(QFile::remove(QDir(dir.path()).filePath(QStringLiteral("log"))));
  // Once the blocker is gone, the slashes are dropped from the name, leaving ....escaped.txt
  // inside the log folder and nothing written beside the temporary folder.
  engine->start(QStringLiteral("zet log ../../escaped.txt\r\nlog version\r\n"));
  runToEnd();
  EXPECT_EQ(QDir(dir.path() + QStringLiteral("/log")).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("....escaped.txt")});
  EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath(QStringLiteral("../escaped.txt"))));
}

// Lines starting with #, even after spaces, are dropped without counting as skipped, and opening a
// run log creates a log folder that does not exist.
TEST_F(ScriptEngine, NotesAreNeverSentAndAMissingLogFolderIsMade) {
  // A new user's folder: no "log" folder yet.
  ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("log")));
  ASSERT_TRUE(engine->start(QStringLiteral("# Static set-up\r\nzet log first.txt\r\n  # indented note\r\n"
                                           "log version\r\n#log gpgga ontime 1\r\n")));
  runToEnd();
  EXPECT_EQ(sent, Bytes{"log version\r\n"});
  EXPECT_EQ(engine->skippedLines(), 0);
  EXPECT_EQ(finished, std::vector<bool>{true});
  EXPECT_EQ(runLog("first.txt"), QByteArray("2026-12-13 06:07:08 send ok > log version\r\n"));
  // The operator is told where the run log is.
  ASSERT_EQ(notices.size(), 1);
  // The only notice gives the run log's full path with the platform's separators.
  EXPECT_EQ(notices[0], QStringLiteral("Run log: ") + QDir::toNativeSeparators(QDir(dir.path()).filePath(QStringLiteral("log/first.txt"))));
}
