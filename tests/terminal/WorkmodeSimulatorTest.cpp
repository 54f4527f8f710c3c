// The script engine and melvane-workmode against the simulator: what the receiver gets (its
// capture of every received byte), the run log, and the receiver's log set afterwards.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "ProgramSide.h"
#include "ScriptedWorkmodePrompt.h"
#include "SimTestSupport.h"
#include "core/DocumentPositionSource.h"
#include "links/QtTimerFactory.h"
#include "terminal/WorkmodeScriptEngine.h"

namespace {

// A missing or unreadable file reads as empty, so checks on it fail by mismatch instead of
// stopping the test.
QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The capture without the position requests the engine interleaves.
QByteArray withoutPositionRequests(QByteArray bytes) { return bytes.replace("log bestposb\r\n", ""); }

// exitCode stays -1 when the tool does not start or ends abnormally.
struct ToolRun {
  QString stdoutText;
  QString stderrText;
  int exitCode = -1;
};

ToolRun runTool(const QString& tool, const QStringList& args, int timeoutMs = 60000,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                const QString& workingDirectory = QString()) {
  QProcess p;
  p.setProcessEnvironment(env);
  if (!workingDirectory.isEmpty()) p.setWorkingDirectory(workingDirectory);
  // The tool is run from the binary folder fixed at build time. Arguments go as a list, so spaces
  // in a work-mode name need no quoting.
  p.start(QStringLiteral(MELVANE_BIN_DIR "/") + tool, args);
  ToolRun r;
  // If the tool does not start within 10 s, the empty default run comes back.
  if (!p.waitForStarted(10000)) return r;
  // Pumped, so a simulator child of this process keeps being served.
  ProgramSide::pumpUntil([&p] { return p.state() == QProcess::NotRunning; }, timeoutMs);
  r.stdoutText = QString::fromLocal8Bit(p.readAllStandardOutput());
  r.stderrText = QString::fromLocal8Bit(p.readAllStandardError());
  // A crash maps to -1, so it matches neither the 0 nor the 1 that the tests expect.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  return r;
}

class WorkmodeSimulator : public ::testing::Test {
 protected:
  // Every test gets a fresh temporary folder with a log subfolder, where the engine writes run
  // logs, plus the capture and log-set paths that the simulator writes to.
  void SetUp() override {
    ensureApplication();
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("log")));
    capture = dir.filePath(QStringLiteral("capture.bin"));
    logSet = dir.filePath(QStringLiteral("logset.txt"));
  }
  bool startSim(QStringList extra = {}) {
    // Port 0 lets the simulator listen on any free loopback port, which is read back through
    // tcpPort; extra options are appended after these.
    QStringList args{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--capture"), capture,
                     QStringLiteral("--log-set"), logSet};
    args += extra;
    return sim.start(args);
  }
  QTemporaryDir dir;
  QString capture;
  QString logSet;
  SimProcess sim;
};

}  // namespace

TEST_F(WorkmodeSimulator, ScriptExamplesRunEndToEnd) {
  // No power-on logs: the only position the receiver sends is the one the engine asks for.
  ASSERT_TRUE(startSim({QStringLiteral("--no-default-logs")})) << sim.errorText().toStdString();
  ProgramSide program;
  ASSERT_TRUE(program.connectTo(sim.tcpPort()));
  DocumentPositionSource positions(&program.doc);
  ScriptedWorkmodePrompt prompt;
  // A false answer takes the part after the colon, so log version is sent and freset is not.
  prompt.answer = false;
  // COM2 answers zet set comport, and together with row 12 it makes zet set output send log COM2
  // gpgga ontime 1.
  prompt.port = QStringLiteral("COM2");
  prompt.output->rows[12] = WorkmodeCommandBuilder::Hz1;  // gpgga at 1Hz
  WorkmodeScriptEngine::Services s;
  s.timers = &QtTimerFactory::instance();
  s.prompt = &prompt;
  s.position = &positions;
  // Each script command goes straight to the program's link, and the result of write is handed
  // back to the engine.
  s.send = [&program](const QByteArray& b) { return program.write(b); };
  WorkmodeScriptEngine engine(s);
  engine.setWorkingDirectory(dir.path());
  QStringList waits;
  // Keeps every wait reason that mentions a position, so the test can see that the pjkpara line
  // waited.
  engine.setChangedHandler([&] {
    if (engine.waitReason().contains(QStringLiteral("position"))) waits << engine.waitReason();
  });
  // LF-only line ends, as the file would have been written on Linux.
  const QString script = QStringLiteral(
      "zet log run1.txt\nlog com1 gpgga ontime 1\nzet wait 50\nzet ask Reset? freset : log version\n"
      "zet set pjkpara auto\nzet set comport\nzet set output\n");
  ASSERT_TRUE(engine.start(script));
  // Pumps the event loop for up to 30 s until the engine has stopped applying; on a timeout, it
  // prints what the engine was waiting for.
  ASSERT_TRUE(ProgramSide::pumpUntil([&] { return !engine.isApplying(); }, 30000)) << engine.waitReason().toStdString();
  EXPECT_TRUE(engine.error().isEmpty()) << engine.error().toStdString();
  EXPECT_FALSE(waits.isEmpty()) << "the pjkpara line waited for a fix, visibly";

  // The receiver got exactly the script's commands, and the position requests while it waited.
  const QByteArray expected =
      "log com1 gpgga ontime 1\r\nlog version\r\n"
      "set pjkpara 6378137.000 298.257224 0.0 116.500000000 0.000 500000.000\r\n"
      "log COM2 gpgga ontime 1\r\n";
  // The simulator writes its capture on its own, so this waits until the part without position
  // requests is long enough. It asserts nothing; a timeout shows up in the comparison below.
  ProgramSide::pumpUntil([&] { return withoutPositionRequests(readFile(capture)).size() >= expected.size(); });
  const QByteArray got = readFile(capture);
  // None of zet log, zet wait or the ask line's unchosen branch reaches the receiver.
  EXPECT_EQ(withoutPositionRequests(got), expected);
  EXPECT_TRUE(got.contains("log bestposb\r\n"));
  // The run log: one "send ok" entry per command sent after "zet log".
  const QList<QByteArray> entries = readFile(dir.filePath(QStringLiteral("log/run1.txt"))).split('\n');
  QByteArrayList sentEntries;
  for (const QByteArray& e : entries)
    if (e.contains(" send ok > ")) sentEntries << e.mid(e.indexOf(" send ok > ") + 11);
  EXPECT_TRUE(sentEntries.contains("log com1 gpgga ontime 1\r"));
  EXPECT_TRUE(sentEntries.contains("log version\r"));
  EXPECT_TRUE(sentEntries.contains("log COM2 gpgga ontime 1\r"));
  // The receiver keeps the logs the script turned on.
  EXPECT_TRUE(readFile(logSet).contains("GPGGA COM2 ONTIME 1\n")) << readFile(logSet).data();
}

TEST_F(WorkmodeSimulator, BaseStationByMelvaneWorkmode) {
  ASSERT_TRUE(startSim()) << sim.errorText().toStdString();
  // This script uses CR LF line ends, unlike the LF-only script above.
  const QString mode = dir.filePath(QStringLiteral("base.txt"));
  {
    QFile f(mode);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("zet log base.txt\r\nunlogall\r\nzet set comport\r\nzet set baudrate\r\nzet fix position\r\n"
            "zet set base\r\nlog com1 bestposb ontime 1\r\nlog com1 gpgga ontime 1\r\nsaveconfig\r\n");
  }
  const QString link = QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort());
  // A value the work mode needs and the options do not give: a clear message, nothing guessed.
  const ToolRun missing = runTool(QStringLiteral("melvane-workmode"),
                              {mode, QStringLiteral("--link"), link, QStringLiteral("--port"), QStringLiteral("COM2"),
                               QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--workdir"), dir.path()});
  // The first run lacks --position, so zet fix position has no answer: exit 1, a message naming
  // the option, and no fix command sent.
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_TRUE(missing.stderrText.contains(QStringLiteral("--position"))) << missing.stderrText.toStdString();
  // Both runs share the capture, so this is checked before the second run adds to it.
  EXPECT_FALSE(readFile(capture).contains("fix position"));

  const ToolRun run = runTool(QStringLiteral("melvane-workmode"),
                          {mode, QStringLiteral("--link"), link, QStringLiteral("--port"), QStringLiteral("COM2"),
                           QStringLiteral("--baud"), QStringLiteral("115200"), QStringLiteral("--position"),
                           QStringLiteral("39.98,116.31,60.5"), QStringLiteral("--base"), QStringLiteral("rtcm3,msm4"),
                           QStringLiteral("--workdir"), dir.path()});
  // An ASSERT, since the checks below mean nothing after a failed run.
  ASSERT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
  // Stdout lists each sent command on its own line. The position comes out with nine decimals for
  // latitude and longitude and three for height, so 60.5 becomes 60.500.
  EXPECT_TRUE(run.stdoutText.contains(QStringLiteral("fix position 39.980000000 116.310000000 60.500\n")))
      << run.stdoutText.toStdString();
  EXPECT_TRUE(run.stdoutText.endsWith(QStringLiteral("saveconfig\n"))) << run.stdoutText.toStdString();

  const QByteArray set = readFile(logSet);
  // --base rtcm3,msm4 gives the eight RTCM lines on COM2 that the builder table expects for Rtcm3
  // and Msm4, with names in upper case in the log set, plus the two com1 logs from the script.
  for (const char* line : {"RTCM1004B COM2 ONTIME 1\n", "RTCM1104B COM2 ONTIME 1\n", "RTCM1012B COM2 ONTIME 1\n",
                           "RTCM1005B COM2 ONTIME 5\n", "RTCM1033B COM2 ONTIME 5\n", "RTCM1074B COM2 ONTIME 2 0\n",
                           "RTCM1084B COM2 ONTIME 2 0\n", "RTCM1124B COM2 ONTIME 2 1\n", "BESTPOSB COM1 ONTIME 1\n",
                           "GPGGA COM1 ONTIME 1\n"})
    EXPECT_TRUE(set.contains(line)) << line << " in\n" << set.data();
  EXPECT_FALSE(set.contains("SATMSGB")) << "unlogall turned the power-on logs off";
  // zet set baudrate with --port COM2 and --baud 115200 sends com COM2 115200, which the run log
  // records as sent.
  EXPECT_TRUE(readFile(dir.filePath(QStringLiteral("log/base.txt"))).contains("send ok > com COM2 115200\r\n"));

  // A new connection sees the receiver's new log set.
  const ToolRun decode = runTool(QStringLiteral("melvane-decode"),
                             {QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort()), QStringLiteral("--seconds"),
                              QStringLiteral("3")});
  // The decoder tool, reading for 3 s over a fresh connection, sees the logs the script turned on
  // and none of the power-on ones.
  EXPECT_TRUE(decode.stdoutText.contains(QStringLiteral("BESTPOSB"))) << decode.stdoutText.toStdString();
  EXPECT_TRUE(decode.stdoutText.contains(QStringLiteral("GPGGA"))) << decode.stdoutText.toStdString();
  EXPECT_FALSE(decode.stdoutText.contains(QStringLiteral("SATMSGB"))) << decode.stdoutText.toStdString();
}

TEST_F(WorkmodeSimulator, BadScriptsSendOnlyWhatTheyHold) {
  ASSERT_TRUE(startSim({QStringLiteral("--no-default-logs")})) << sim.errorText().toStdString();
  const QString mode = dir.filePath(QStringLiteral("bad.txt"));
  // The script holds an unknown zet command, a plain command, a run log named "..", and then 10
  // MiB of x with no line end.
  QByteArray bad = "zet frobnicate\rlog version\rzet log ..\r";  // CR-only line ends
  bad += QByteArray(10 * 1024 * 1024, 'x');
  {
    QFile f(mode);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bad);
  }
  const ToolRun run = runTool(QStringLiteral("melvane-workmode"),
                          {mode, QStringLiteral("--link"), QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort()),
                           QStringLiteral("--workdir"), dir.path()});
  // Exit 1, with stderr reporting the unknown command, the run log that could not be opened, and
  // the value 65535.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.stderrText.contains(QStringLiteral("unknown script command"))) << run.stderrText.toStdString();
  EXPECT_TRUE(run.stderrText.contains(QStringLiteral("Failed to open log file"))) << run.stderrText.toStdString();
  EXPECT_TRUE(run.stderrText.contains(QStringLiteral("65535"))) << run.stderrText.toStdString();
  // Waits for 13 bytes, the length of log version plus CR LF, then pumps 200 ms more so any later
  // byte would show.
  ProgramSide::fileHolds(capture, 13);
  ProgramSide::pumpFor(200);  // nothing after it
  // Only log version arrives: the unknown command before it did not stop it, and nothing from the
  // oversized tail was sent.
  EXPECT_EQ(readFile(capture), QByteArray("log version\r\n"));
}

TEST_F(WorkmodeSimulator, MelvaneWorkmodeOverASerialDevice) {
#ifdef Q_OS_WIN
  GTEST_SKIP() << "the simulator's serial port is a pseudo-terminal";
#endif
  const QString device = dir.filePath(QStringLiteral("ttyWORKMODE"));
  // The simulator serves a pseudo-terminal at this path in the temporary folder, at 115200.
  ASSERT_TRUE(sim.start({QStringLiteral("--pty"), device, QStringLiteral("--baud"), QStringLiteral("115200"),
                         QStringLiteral("--capture"), capture, QStringLiteral("--no-default-logs")},
                        1))
      << sim.errorText().toStdString();
  const QString mode = dir.filePath(QStringLiteral("rover.txt"));
  {
    QFile f(mode);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("log com1 gpgga ontime 1\nzet set baudrate\n");
  }
  // The link names the device and its rate. --baud 9600 answers zet set baudrate, and with no
  // --port the com line has an empty port, so two spaces appear, as in the builder's empty-port
  // case.
  const ToolRun run = runTool(QStringLiteral("melvane-workmode"),
                              {mode, QStringLiteral("--link"), device + QStringLiteral("@115200"), QStringLiteral("--baud"),
                               QStringLiteral("9600"), QStringLiteral("--workdir"), dir.path()});
  ASSERT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
  // Stdout ends each command with LF, while the receiver gets CR LF.
  EXPECT_EQ(run.stdoutText, QStringLiteral("log com1 gpgga ontime 1\ncom  9600\n"));
  const QByteArray expected = "log com1 gpgga ontime 1\r\ncom  9600\r\n";
  ProgramSide::fileHolds(capture, expected.size());
  EXPECT_EQ(readFile(capture), expected);
}

// A new user (an empty home, started from "/") applies a shipped work mode by its name: the
// work-mode and run-log folders are made in the user's data folder, the shipped work modes are
// copied there, the run log is written there and the tool says where.
TEST_F(WorkmodeSimulator, NewUserAppliesAShippedWorkModeFromTheRoot) {
  ASSERT_TRUE(startSim({QStringLiteral("--no-default-logs")})) << sim.errorText().toStdString();
  const QString home = dir.filePath(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(home));
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // HOME and the XDG folders point into the temporary folder, so the tool creates its data and
  // config there rather than in the real user's folders.
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
  const QString link = QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort());
  // The work mode is given by name, not by path, and only a link is given: no port, rate or
  // position.
  const ToolRun run = runTool(QStringLiteral("melvane-workmode"), {QStringLiteral("Rover NTRIP"), QStringLiteral("--link"), link},
                              60000, env, QStringLiteral("/"));
  ASSERT_EQ(run.exitCode, 0) << run.stderrText.toStdString() << run.stdoutText.toStdString();

  const QString data = home + QStringLiteral("/.local/share/Brevant Solution/Melvane");
  const QStringList shipped = QDir(QStringLiteral(MELVANE_BIN_DIR "/workmodes")).entryList({QStringLiteral("*.txt")}, QDir::Files);
  // There are three shipped .txt work modes. Both lists come from QDir with the same default sort,
  // so equality compares the same names in the same order.
  ASSERT_EQ(shipped.size(), 3);
  EXPECT_EQ(QDir(data + QStringLiteral("/workmodes")).entryList({QStringLiteral("*.txt")}, QDir::Files), shipped);
  const QString runLog = data + QStringLiteral("/log/rover.log");
  EXPECT_TRUE(run.stderrText.contains(QStringLiteral("Run log: ") + runLog)) << run.stderrText.toStdString();
  EXPECT_TRUE(readFile(runLog).contains(" send ok > log gpgga ontime 1\r\n")) << readFile(runLog).data();
  // The notes of the shipped work mode stay with the program; the receiver gets its commands.
  const QByteArray got = readFile(capture);
  EXPECT_TRUE(got.startsWith("interfacemode thisport auto auto on\r\nlog gpgga ontime 1\r\n")) << got.data();
  EXPECT_FALSE(got.contains('#'));
  EXPECT_TRUE(readFile(logSet).contains("GPGGA")) << readFile(logSet).data();
  // A message line of the work mode reaches stdout with the "message: " prefix.
  EXPECT_TRUE(run.stdoutText.contains(QStringLiteral("message: Now open"))) << run.stdoutText.toStdString();
}

// Every shipped work mode runs through the engine to its end against the simulator with the
// values an operator would give, sends no note and no line the engine passes over.
TEST_F(WorkmodeSimulator, ShippedWorkModesRunToTheirEnd) {
  ASSERT_TRUE(startSim({QStringLiteral("--no-default-logs")})) << sim.errorText().toStdString();
  const QString link = QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort());
  const QStringList modes = QDir(QStringLiteral(MELVANE_BIN_DIR "/workmodes")).entryList({QStringLiteral("*.txt")}, QDir::Files);
  ASSERT_EQ(modes.size(), 3);
  // The work modes run one after another against the same simulator, in name order.
  for (const QString& mode : modes) {
    SCOPED_TRACE(mode.toStdString());
    // Every value any of the modes might ask for is given: port COM2, rate 38400, a position, and
    // rtcm3 as the base format.
    const ToolRun run = runTool(QStringLiteral("melvane-workmode"),
                                {QStringLiteral(MELVANE_BIN_DIR "/workmodes/") + mode, QStringLiteral("--link"), link,
                                 QStringLiteral("--port"), QStringLiteral("COM2"), QStringLiteral("--baud"),
                                 QStringLiteral("38400"), QStringLiteral("--position"), QStringLiteral("39.98,116.31,60.5"),
                                 QStringLiteral("--base"), QStringLiteral("rtcm3"), QStringLiteral("--workdir"), dir.path()});
    EXPECT_EQ(run.exitCode, 0) << run.stderrText.toStdString();
    // "not sent" on stderr would mark a line the engine passed over.
    EXPECT_FALSE(run.stderrText.contains(QStringLiteral("not sent"))) << run.stderrText.toStdString();
    // What each leaves the receiver doing (the next one starts from there).
    const QByteArray set = readFile(logSet);
    // Modes whose names start with Base must leave RTCM1033B on COM2, Rover ones some GPGGA log,
    // and any other some RANGEB log.
    const char* expected = mode.startsWith(QLatin1String("Base")) ? "RTCM1033B COM2 ONTIME 5\n"
                           : mode.startsWith(QLatin1String("Rover")) ? "GPGGA "
                                                                     : "RANGEB ";
    EXPECT_TRUE(set.contains(expected)) << set.data();
  }
  // The capture holds the commands of all three runs.
  const QByteArray got = readFile(capture);
  EXPECT_FALSE(got.contains('#'));
  // The base mode sends unlogall, then the fix, then the first rtcm3 line on COM2, which matches
  // the first line of the builder's Rtcm3 case.
  EXPECT_TRUE(got.contains("unlogall\r\nfix position 39.980000000 116.310000000 60.500\r\nlog COM2 rtcm1004b ontime 1\r\n"))
      << got.data();
  // Some shipped work mode turns on rawephemb onchanged.
  EXPECT_TRUE(got.contains("log rawephemb onchanged\r\n")) << got.data();
}
