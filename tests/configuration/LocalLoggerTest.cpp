// Local raw-data logging: the settings mappings, recording periods and file names, what is
// recorded, runs that never touch an earlier run's file, logging from the simulator across two
// periods, and hard stops (SIGKILL) of a logging process at random moments.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpServer>
#include <QRandomGenerator>
#include <QThread>
#include <QTemporaryDir>
#include <csignal>

#include "RxTestSupport.h"
#include "SimSession.h"
#include "decoding/CLogManager.h"
#include "memory/LocalLogger.h"
#include "memory/RawFileBanner.h"

namespace {

// Fixture that wires a LocalLogger to a fake wall clock and to a writer that keeps every command
// text. Tests set the time by hand and read back what was sent, and the files go into a temporary
// directory removed with the fixture.
struct Logger {
  FakeWallClock clock;
  std::vector<QByteArray> sent;
  // The writer always reports success, so sending never fails in these tests, and each text is
  // kept in order.
  LocalLogger logger{[this](const QByteArray& t) {
                       sent.push_back(t);
                       return true;
                     },
                     &clock};
  QTemporaryDir dir;

  // Builds options with the fixed serial 204517, the prefix of every expected file name below.
  // split is the period length in hours, and text switches to text mode with .txt files.
  LocalLogger::Options options(int split, bool text = false, QStringList logs = {"rangecmpb", "gpsephemb"}) {
    LocalLogger::Options o;
    o.folder = dir.path();
    o.intervalCode = 1;
    o.splitHours = split;
    o.textMode = text;
    o.logs = std::move(logs);
    o.serial = 204517;
    o.model = "Q15";
    o.hardwareCode = "801";
    return o;
  }
  // Only moves the fake clock: the logger reads it when it next records, so set the time before
  // calling record.
  void at(int year, int month, int day, int hour, int minute = 0) {
    clock.time = QDateTime(QDate(year, month, day), QTime(hour, minute));
  }
  // Passes the bytes unchanged as one message. The name may list several names joined by slashes,
  // as the calls below do.
  void record(const char* name, const QByteArray& bytes, bool binary = true) {
    logger.record(name, binary, reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                  static_cast<std::size_t>(bytes.size()));
  }
  // File name without the folder, so expectations do not depend on the temporary path.
  QString fileOf() const { return QFileInfo(logger.currentFile()).fileName(); }
};

TEST(LocalLogMappings, SettingsTextsAndIntervals) {
  // Each row gives a setting text, its interval code and that code's period in seconds. Codes 250
  // to 255 stand for rates above 1 Hz, and the other codes are whole seconds. Texts not in the
  // list, such as "3 s" or an empty one, fall back to code 15.
  const std::vector<std::tuple<const char*, int, double>> intervals = {
      {"100 Hz", 255, 0.01}, {"50 Hz", 254, 0.02}, {"20 Hz", 253, 0.05}, {"10 Hz", 252, 0.1}, {"5 Hz", 251, 0.2},
      {"2 Hz", 250, 0.5},    {"1 s", 1, 1},        {"2 s", 2, 2},        {"5 s", 5, 5},       {"10 s", 10, 10},
      {"15 s", 15, 15},      {"30 s", 30, 30},     {"1 m", 60, 60},      {"3 s", 15, 15},     {"", 15, 15}};
  for (const auto& [text, code, seconds] : intervals) {
    EXPECT_EQ(LocalLogger::intervalCodeFromText(QString::fromUtf8(text)), code) << text;
    EXPECT_DOUBLE_EQ(LocalLogger::intervalSeconds(code), seconds) << text;
  }
  // Texts naming no known split, such as "5小时" or an empty one, give 0 like the first entry.
  const std::vector<std::pair<const char*, int>> splits = {{"手动", 0},  {"1小时", 1},  {"2小时", 2}, {"3小时", 3},
                                                           {"4小时", 4}, {"6小时", 6}, {"12小时", 12}, {"1天", 24},
                                                           {"5小时", 0}, {"", 0}};
  for (const auto& [text, hours] : splits) EXPECT_EQ(LocalLogger::splitHoursFromText(QString::fromUtf8(text)), hours) << text;
  // The marker is the year followed by the unpadded day of the year. 14 February 2013 is day 31 +
  // 14 = 45, giving 201345, and 5 January gives 20135. 31 December 2024 is day 366 because 2024 is
  // a leap year.
  EXPECT_EQ(LocalLogger::dayMarker(QDate(2013, 2, 14)), 201345);
  EXPECT_EQ(LocalLogger::dayMarker(QDate(2013, 1, 5)), 20135);
  EXPECT_EQ(LocalLogger::dayMarker(QDate(2024, 12, 31)), 2024366);
}

TEST(LocalLogMappings, LogCommandsAskOnChangedLogsOnChangeAndTheRestAtTheInterval) {
  QByteArray unlog;
  // gpsephemb and ionutcb are asked for on change, and the others at the given period written with
  // six decimals. The unlog lines come back through the pointer in the same order.
  const QByteArray log = LocalLogger::logCommands({"rangecmpb", "gpsephemb", "ionutcb", "bestposb"}, 0.05, &unlog);
  EXPECT_EQ(log, "log rangecmpb ontime 0.050000\r\nlog gpsephemb onchanged\r\nlog ionutcb onchanged\r\n"
                 "log bestposb ontime 0.050000\r\n");
  EXPECT_EQ(unlog, "unlog rangecmpb\r\nunlog gpsephemb\r\nunlog ionutcb\r\nunlog bestposb\r\n");
}

TEST(LocalLogger, StartSendsTheInterfaceModeAndUpperCasedLogsAndStopTheUnlogs) {
  Logger l;
  l.at(2026, 12, 13, 9);
  // Start sends two texts: the fixed first line, then the log commands in upper case at the 1 s
  // period that intervalCode 1 maps to.
  ASSERT_EQ(l.logger.start(l.options(0)), LocalLogger::StartResult::Started);
  ASSERT_EQ(l.sent.size(), 2u);
  // Start first sends this fixed line, and stop sends the same line again before its unlogs.
  EXPECT_EQ(l.sent[0], "tbayytffjchav fjpeiqs cuqrmdm er\r\n");
  EXPECT_EQ(l.sent[1], "LOG RANGECMPB ONTIME 1.000000\r\nLOG GPSEPHEMB ONCHANGED\r\n");
  l.logger.stop();
  ASSERT_EQ(l.sent.size(), 4u);
  EXPECT_EQ(l.sent[2], "tbayytffjchav fjpeiqs cuqrmdm er\r\n");
  EXPECT_EQ(l.sent[3], "UNLOG RANGECMPB\r\nUNLOG GPSEPHEMB\r\n");
  EXPECT_FALSE(l.logger.isLogging());
}

TEST(LocalLogger, MissingFolderOrNoLogsStartNothing) {
  Logger l;
  LocalLogger::Options o = l.options(0);
  // A folder that does not exist is refused before anything is sent.
  o.folder = l.dir.filePath("missing");
  EXPECT_EQ(l.logger.start(o), LocalLogger::StartResult::InvalidFolder);
  // An empty log list is refused as well. Neither refusal sends a command or leaves the logger
  // logging.
  o = l.options(0, false, {});
  EXPECT_EQ(l.logger.start(o), LocalLogger::StartResult::NoLogs);
  EXPECT_TRUE(l.sent.empty());
  EXPECT_FALSE(l.logger.isLogging());
  // Recording while not logging creates no file in the folder.
  l.record("RANGECMPB/RANGECMP2B/RANGECMPSLAVEB", "x");
  EXPECT_TRUE(QDir(l.dir.path()).entryList(QDir::Files).isEmpty());
}

TEST(LocalLogger, PeriodsOfTwoHoursAndDayChanges) {
  Logger l;
  l.at(2013, 2, 14, 13, 10);
  ASSERT_EQ(l.logger.start(l.options(2)), LocalLogger::StartResult::Started);
  // Periods start at the hours divisible by the split: 12:00-13:59 is 'm', 14:00-15:59 'o'.
  // hour, minute, day of February, expected file name
  const std::vector<std::tuple<int, int, int, const char*>> steps = {
      {13, 10, 14, "204517045m.cnb"}, {13, 59, 14, "204517045m.cnb"}, {14, 0, 14, "204517045o.cnb"},
      {15, 59, 14, "204517045o.cnb"}, {23, 0, 14, "204517045w.cnb"},  {0, 30, 15, "204517046a.cnb"},
      {1, 59, 15, "204517046a.cnb"}};
  // A name is the serial, the three-digit day of the year (045 for 14 February) and a letter
  // counted from 'a' by the period's first hour. Hour 12 gives 'm', 14 gives 'o' and 22 gives 'w';
  // hour 0 of the next day gives 'a' with day 046.
  for (const auto& [hour, minute, day, name] : steps) {
    l.at(2013, 2, day, hour, minute);
    l.record("RANGECMPB/RANGECMP2B/RANGECMPSLAVEB", QByteArray("message at ") + QByteArray::number(hour));
    EXPECT_EQ(l.fileOf(), QLatin1String(name)) << hour << ":" << minute;
  }
  // Four periods were touched (m, o, w and the next day's a), and each got its own file.
  EXPECT_EQ(l.logger.runFiles().size(), 4);
}

TEST(LocalLogger, DailyFilesAndTheYearWrap) {
  Logger l;
  // With split 24 there is one file per day, lettered 'a' because the period starts at hour 0.
  l.at(2013, 12, 31, 23);
  ASSERT_EQ(l.logger.start(l.options(24)), LocalLogger::StartResult::Started);
  l.record("GPSEPHEMB/BD2EPHEMB", "a");
  // 31 December 2013 is day 365 of a year that is not a leap year.
  EXPECT_EQ(l.fileOf(), QLatin1String("204517365a.cnb"));
  l.at(2014, 1, 1, 0, 5);
  l.record("GPSEPHEMB/BD2EPHEMB", "b");
  // The day number restarts at 001 once the year changes.
  EXPECT_EQ(l.fileOf(), QLatin1String("204517001a.cnb"));
}

TEST(LocalLogger, ManualSplitKeepsOneFileNamedByYearAndDayForTheWholeRun) {
  Logger l;
  l.at(2013, 2, 14, 9, 30);
  ASSERT_EQ(l.logger.start(l.options(0)), LocalLogger::StartResult::Started);
  // With split 0 the name is fixed at the first record: the serial, the day marker 201345 and 'j'
  // for hour 9. The run keeps that one file through later hours and into the next day.
  for (int hour : {9, 12, 23}) {
    l.at(2013, 2, 14, hour);
    l.record("RANGECMPB/RANGECMP2B/RANGECMPSLAVEB", "x");
  }
  l.at(2013, 2, 15, 3);
  l.record("RANGECMPB/RANGECMP2B/RANGECMPSLAVEB", "y");
  EXPECT_EQ(l.logger.runFiles().size(), 1);
  EXPECT_EQ(l.fileOf(), QLatin1String("204517201345j.cnb"));
}

TEST(LocalLogger, RecordsOnlySelectedKindsOfTheModeWithBannerAndLogResentPerFile) {
  Logger l;
  l.at(2026, 12, 13, 10);
  ASSERT_EQ(l.logger.start(l.options(1)), LocalLogger::StartResult::Started);
  // before counts only the texts sent by start, because the file is opened at the first recorded
  // message.
  const std::size_t before = l.sent.size();
  l.record("GPSEPHEMB/BD2EPHEMB", "EPH1");               // only gpsephemb was selected: recorded
  l.record("BESTPOSB", "POS1");                          // not selected
  l.record("GPGGA", "$GPGGA", false);                    // a sentence in binary mode
  l.record("RANGECMPB/RANGECMP2B/RANGECMPSLAVEB", "RNG1");
  l.record("RANGEB", "RANGE");                           // "RANGEB" is not in "RANGECMPB"
  const QByteArray file = readAll(l.logger.currentFile());
  // The file starts with a fixed-size banner holding the options' serial and model and the year,
  // and the recorded bytes follow it.
  ASSERT_GE(file.size(), RawFileBanner::kSize);
  const RawFileBanner::Contents banner = RawFileBanner::read(file);
  EXPECT_TRUE(banner.present);
  EXPECT_EQ(banner.dataOffset, RawFileBanner::kSize);
  EXPECT_EQ(banner.serial, 204517u);
  EXPECT_EQ(banner.model, "Q15");
  EXPECT_EQ(banner.version, "ver 55.5");
  EXPECT_EQ(banner.year, 2026);
  // Only the selected gpsephemb and rangecmpb messages are kept, joined with no separator in
  // arrival order.
  EXPECT_EQ(file.mid(RawFileBanner::kSize), "EPH1RNG1");
  // The new file asked for the logs again (those sent on change come again).
  ASSERT_EQ(l.sent.size(), before + 1);
  EXPECT_EQ(l.sent.back(), l.logger.logCommandText());

  Logger t;
  t.at(2026, 12, 13, 10);
  // In text mode with ASCII logs, the binary ephemeris message is dropped and the file gets a .txt
  // extension.
  ASSERT_EQ(t.logger.start(t.options(1, true, {"gpgga", "headinga"})), LocalLogger::StartResult::Started);
  t.record("GPGGA", "$GPGGA,1\r\n", false);
  t.record("GPSEPHEMB/BD2EPHEMB", "EPH", true);
  t.record("HEADINGA", "#HEADINGA,2\r\n", false);
  EXPECT_TRUE(t.logger.currentFile().endsWith(QLatin1String(".txt")));
  const QByteArray text = readAll(t.logger.currentFile());
  const RawFileBanner::Contents tb = RawFileBanner::read(text);
  ASSERT_TRUE(tb.present);
  EXPECT_FALSE(text.contains('\0'));  // text logs carry the banner text without padding
  // Data starts at the banner's own dataOffset, because the text banner is not padded to kSize.
  EXPECT_EQ(text.mid(tb.dataOffset), "$GPGGA,1\r\n#HEADINGA,2\r\n");
}

TEST(LocalLogger, ANewRunNeverAppendsToOrOverwritesAnEarlierRunsFile) {
  Logger l;
  l.at(2026, 12, 13, 10, 5);
  // Pre-creates the exact name this run would take at 10:05 on day 347 with split 1, where 'k' is
  // for hour 10.
  const QString earlier = l.dir.filePath("204517347k.cnb");
  {
    QFile f(earlier);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("EARLIER RUN");
  }
  ASSERT_EQ(l.logger.start(l.options(1)), LocalLogger::StartResult::Started);
  l.record("GPSEPHEMB/BD2EPHEMB", "ONE");
  l.record("GPSEPHEMB/BD2EPHEMB", "TWO");
  EXPECT_EQ(readAll(earlier), "EARLIER RUN");
  // The taken name gets the suffix _2 instead of being reused, and both records go to that one
  // file.
  EXPECT_EQ(l.fileOf(), QLatin1String("204517347k_2.cnb"));
  EXPECT_EQ(readAll(l.logger.currentFile()).mid(RawFileBanner::kSize), "ONETWO");
  // After stop, currentFile still names this run's file, so the read just below captures the _2
  // file as it was left.
  l.logger.stop();

  // A second run in the same hour: a third file; both earlier files stay as they were.
  const QByteArray second = readAll(l.logger.currentFile());
  ASSERT_EQ(l.logger.start(l.options(1)), LocalLogger::StartResult::Started);
  l.record("GPSEPHEMB/BD2EPHEMB", "THREE");
  // The next free suffix is _3, and neither earlier file is touched.
  EXPECT_EQ(l.fileOf(), QLatin1String("204517347k_3.cnb"));
  EXPECT_EQ(readAll(earlier), "EARLIER RUN");
  EXPECT_EQ(readAll(l.dir.filePath("204517347k_2.cnb")), second);
}

TEST(LocalLogger, AFileThatCannotBeCreatedDropsTheMessageAndTheNextTriesAgain) {
  Logger l;
  l.at(2026, 12, 13, 10);
  ASSERT_EQ(l.logger.start(l.options(0)), LocalLogger::StartResult::Started);
  // Removing the folder after a successful start makes the first file creation fail.
  ASSERT_TRUE(QDir(l.dir.path()).removeRecursively());
  // That message is dropped, and no file is listed for the run.
  l.record("GPSEPHEMB/BD2EPHEMB", "LOST");
  EXPECT_TRUE(l.logger.runFiles().isEmpty());
  ASSERT_TRUE(QDir().mkpath(l.dir.path()));
  // With the folder back, the next message creates the file, banner first, and is written after
  // it.
  l.record("GPSEPHEMB/BD2EPHEMB", "KEPT");
  ASSERT_EQ(l.logger.runFiles().size(), 1);
  EXPECT_EQ(readAll(l.logger.currentFile()).mid(RawFileBanner::kSize), "KEPT");
  // The run's file removed meanwhile: made again, with its banner.
  ASSERT_TRUE(QFile::remove(l.logger.currentFile()));
  // The missing file is made again under the same name and still counted once in runFiles.
  l.record("GPSEPHEMB/BD2EPHEMB", "AGAIN");
  EXPECT_EQ(l.logger.runFiles().size(), 1);
  const QByteArray again = readAll(l.logger.currentFile());
  EXPECT_TRUE(RawFileBanner::read(again).present);
  EXPECT_EQ(again.mid(RawFileBanner::kSize), "AGAIN");
}

// Binary logs of the kinds in the stream, in order.
QByteArray messagesOf(const std::vector<StreamItem>& items, std::size_t from, std::size_t to,
                      const std::vector<std::uint16_t>& ids) {
  // Joins the bytes of binary items whose id is in the list, over [from, to), stopping at the end
  // of the stream.
  QByteArray out;
  for (std::size_t i = from; i < to && i < items.size(); ++i)
    if (items[i].kind == StreamItem::Kind::Binary &&
        std::find(ids.begin(), ids.end(), items[i].messageId) != ids.end())
      out += items[i].bytes;
  return out;
}

TEST(LocalLoggingFromSimulator, TwoPeriodsHoldEveryChosenMessageOnceInOrderAndConvert) {
  SimSession s;
  // The simulated receiver starts one minute before the hour, so the run soon crosses a period
  // boundary.
  ASSERT_TRUE(s.start({"--start", "2026-12-13 13:59:00"})) << s.sim.errorText().toStdString();
  ASSERT_TRUE(s.identify());
  FakeWallClock clock;
  // At 13:59:55 the first file falls in period 'n' (hour 13) of day 347.
  clock.time = QDateTime(QDate(2026, 12, 13), QTime(13, 59, 55));
  QTemporaryDir dir;
  // Commands go to the simulator unchanged. The hook makes the log manager hand each decoded
  // message to this logger.
  LocalLogger logger([&](const QByteArray& t) { return s.writeRaw(t); }, &clock);
  s.doc.logManager()->setMessageHook(&logger);
  LocalLogger::Options o;
  o.folder = dir.path();
  o.intervalCode = 1;
  o.splitHours = 1;
  o.logs = QStringList{"rangecmpb", "rawephemb", "ionutcb", "bestposb"};
  o.serial = s.id().serial;
  o.model = s.id().model.toLatin1();
  o.hardwareCode = s.id().hardwareCode;
  // first marks the stream position before start, so the expected bytes cover only what arrived
  // while logging.
  const std::size_t first = s.stream.items().size();
  ASSERT_EQ(logger.start(o), LocalLogger::StartResult::Started);
  // Only messages with these ids are expected in the files.
  const std::vector<std::uint16_t> ids = {140, 41, 8, 42};
  // Counts occurrences of a three-byte pattern in the id-140 messages since a position. Each
  // period waits for three before going on.
  auto count = [&](std::size_t from) {
    return messagesOf(s.stream.items(), from, s.stream.items().size(), {140}).count("\xAA\x44\x12");
  };
  ASSERT_TRUE(pumpUntil([&] { return count(first) >= 3; }, 15000));
  // Moving the clock past 14:00 makes the next record open period 'o'.
  clock.time = QDateTime(QDate(2026, 12, 13), QTime(14, 0, 2));  // the next hour
  const std::size_t second = s.stream.items().size();
  ASSERT_TRUE(pumpUntil([&] { return count(second) >= 3; }, 15000));
  const std::size_t last = s.stream.items().size();
  logger.stop();
  s.doc.logManager()->setMessageHook(nullptr);

  // There is exactly one file per period and nothing else in the folder.
  ASSERT_EQ(logger.runFiles().size(), 2);
  EXPECT_TRUE(logger.runFiles()[0].endsWith(QLatin1String("204517347n.cnb")));
  EXPECT_TRUE(logger.runFiles()[1].endsWith(QLatin1String("204517347o.cnb")));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 2);
  // expected is the chosen messages between first and last. The two files' data, joined in order,
  // must match it byte for byte, so no message is lost, repeated or reordered across the split.
  const QByteArray expected = messagesOf(s.stream.items(), first, last, ids);
  QByteArray recorded;
  for (const QString& f : logger.runFiles()) {
    const QByteArray bytes = readAll(f);
    const RawFileBanner::Contents banner = RawFileBanner::read(bytes);
    ASSERT_TRUE(banner.present) << f.toStdString();
    EXPECT_EQ(banner.serial, 204517u);
    StreamChecker check;
    check.feed(bytes.mid(banner.dataOffset));
    // Each file must parse as whole binary messages with no bytes between them.
    EXPECT_EQ(check.badBinary + check.strayBytes, 0) << f.toStdString();
    EXPECT_GT(check.binary(140).size(), 0u) << f.toStdString();
    recorded += bytes.mid(banner.dataOffset);
    // Each file must convert on its own with the external tool and give observation files.
    const ConvertResult converted = convertWithTool(f);
    EXPECT_EQ(converted.code, 0) << converted.errors.toStdString();
    EXPECT_FALSE(converted.observationFiles.isEmpty()) << f.toStdString();
  }
  EXPECT_GT(expected.size(), 0);
  EXPECT_TRUE(recorded == expected) << "recorded " << recorded.size() << " bytes, sent " << expected.size();
}

TEST(LocalLoggingProcess, SigkillAtRandomMomentsLeavesFilesWithWholeMessagesAndAtMostTheLastCut) {
  SimProcess sim;
  // Port 0 lets the simulator pick a free port, read back through tcpPort.
  ASSERT_TRUE(sim.start({"--tcp", "127.0.0.1:0", "--speed", "10"})) << sim.errorText().toStdString();
  QTemporaryDir dir;
  // A fixed seed gives the same kill moments on every test run.
  QRandomGenerator random(20261213);
  int killed = 0;
  // Twenty runs of the logging tool share one folder, so each run's file name must differ from the
  // earlier ones.
  for (int run = 0; run < 20; ++run) {
    QProcess log;
    log.start(toolPath("melvane-log"), {QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort()), "--folder", dir.path(),
                                        "--logs", "rangecmpb,rawephemb,ionutcb,bestposb", "--interval", "1", "--split",
                                        "1"});
    ASSERT_TRUE(log.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    while (!log.readAllStandardOutput().contains("logging") && t.elapsed() < 15000) log.waitForReadyRead(100);
    // A random moment while messages stream in (10 per second of receiver time here).
    QThread::msleep(static_cast<unsigned long>(random.bounded(50, 1500)));
    // The tool must still be running just before the kill; if not, its error output is shown.
    ASSERT_EQ(log.state(), QProcess::Running) << log.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(log.processId()), SIGKILL);
    ASSERT_TRUE(log.waitForFinished(10000));
    // CrashExit is what QProcess reports for a process ended by a signal, and all 20 runs must end
    // that way.
    killed += log.exitStatus() == QProcess::CrashExit;
  }
  EXPECT_EQ(killed, 20);
  // Listed in name order, so the _2, _3 files of one period follow their first file.
  const QFileInfoList files = QDir(dir.path()).entryInfoList(QDir::Files, QDir::Name);
  // Every run wrote its own file (a run never appends to an earlier one).
  EXPECT_GE(files.size(), 20);
  for (const QFileInfo& f : files) {
    const QByteArray bytes = readAll(f.filePath());
    const RawFileBanner::Contents banner = RawFileBanner::read(bytes);
    ASSERT_TRUE(banner.present) << f.fileName().toStdString();
    StreamChecker check;
    check.feed(bytes.mid(banner.dataOffset));
    EXPECT_EQ(check.badBinary, 0) << f.fileName().toStdString();
    EXPECT_EQ(check.strayBytes, 0) << f.fileName().toStdString();
    // Whatever follows the last whole message is the start of one message.
    qsizetype whole = 0;
    for (const StreamItem& item : check.items()) whole += item.bytes.size();
    // tail is whatever follows the last whole message; a write cut by the kill leaves part of one
    // message.
    const QByteArray tail = bytes.mid(banner.dataOffset + whole);
    // left(tail.size()) lets a tail shorter than three bytes match a prefix of the pattern, while
    // a longer tail must begin with all three bytes.
    EXPECT_TRUE(tail.isEmpty() || tail.startsWith(QByteArray("\xAA\x44\x12", 3).left(tail.size())))
        << f.fileName().toStdString() << " tail " << tail.size();
    // A run killed before its first observation has nothing to convert.
    if (check.binary(140).empty()) continue;
    // Only files holding at least one id-140 message are converted, and each must convert without
    // error.
    const ConvertResult converted = convertWithTool(f.filePath());
    EXPECT_EQ(converted.code, 0) << f.fileName().toStdString() << " (" << check.items().size() << " messages): "
                                 << converted.errors.toStdString();
  }
}

// The receiver goes away in the middle of a run (killed) and comes back on the same port: the tool
// opens the link again, asks the new receiver for the logs, and the run goes on in its one file,
// message after whole message.
TEST(LocalLoggingProcess, TheToolReconnectsAndGoesOnInTheSameFile) {
  // Binds a free local port and closes the probe, so both simulator instances can listen on this
  // one fixed port.
  quint16 port = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    port = probe.serverPort();
  }
  // Both simulators get the same arguments, so the second listens where the tool reconnects.
  const QStringList receiver = {"--tcp", QStringLiteral("127.0.0.1:%1").arg(port), "--speed", "10", "--no-default-logs"};
  auto sim = std::make_unique<SimProcess>();
  ASSERT_TRUE(sim->start(receiver)) << sim->errorText().toStdString();
  QTemporaryDir dir;
  QProcess log;
  log.start(toolPath("melvane-log"), {QStringLiteral("tcp:127.0.0.1:%1").arg(port), "--folder", dir.path(), "--logs",
                                      "bestposb,timeb", "--interval", "1"});
  ASSERT_TRUE(log.waitForStarted(10000));
  QByteArray out, err;
  const auto messages = [&] {
    const QFileInfoList files = QDir(dir.path()).entryInfoList(QDir::Files);
    // Counts the pattern only while exactly one file exists, and gives zero otherwise, so a second
    // file keeps the waits below from passing.
    return files.size() == 1 ? readAll(files[0].filePath()).count(QByteArray("\xAA\x44\x12", 3)) : qsizetype(0);
  };
  // Polls for up to 30 s, gathering the tool's output meanwhile, and returns the condition's final
  // value.
  const auto waitFor = [&](const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000) {
      log.waitForReadyRead(100);
      out += log.readAllStandardOutput();
      err += log.readAllStandardError();
    }
    return done();
  };
  ASSERT_TRUE(waitFor([&] { return messages() >= 10; })) << err.toStdString();
  sim.reset();  // killed
  ASSERT_TRUE(waitFor([&] { return err.contains("the link dropped"); })) << err.toStdString();
  // The count at the drop; the reconnected link must add ten more to the same file.
  const qsizetype before = messages();
  sim = std::make_unique<SimProcess>();
  ASSERT_TRUE(sim->start(receiver)) << sim->errorText().toStdString();
  ASSERT_TRUE(waitFor([&] { return messages() >= before + 10; })) << err.toStdString();
  EXPECT_TRUE(err.contains("the link is back"));
  EXPECT_EQ(log.state(), QProcess::Running);
  log.terminate();
  log.waitForFinished(10000);

  const QFileInfoList files = QDir(dir.path()).entryInfoList(QDir::Files);
  ASSERT_EQ(files.size(), 1);
  // The tool announced a file once, so it opened no second file after reconnecting.
  EXPECT_EQ(out.count("file "), 1);
  const QByteArray bytes = readAll(files[0].filePath());
  const RawFileBanner::Contents banner = RawFileBanner::read(bytes);
  ASSERT_TRUE(banner.present);
  StreamChecker check;
  check.feed(bytes.mid(banner.dataOffset));
  // The file holds only whole messages, with no stray bytes even across the break.
  EXPECT_EQ(check.badBinary, 0);
  EXPECT_EQ(check.strayBytes, 0);
}

}  // namespace
