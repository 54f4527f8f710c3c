// Recordings made the ways a user makes them, converted by the program and solved by RTKLIB's
// rnx2rtkp (through tests/oracle/nav_oracle.py): the simulator's largest memory file downloaded in
// block mode, and a local log made with the program's default log selection. Both must give
// navigation files for GPS, GLONASS, Galileo and BeiDou that put the antenna where the simulator has it.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "DemoSimulator.h"
#include "configuration/LogSelection.h"

namespace {

const QString kBin = QStringLiteral(MELVANE_BIN_DIR);
const QString kScript = QStringLiteral(MELVANE_SOURCE_DIR "/tests/oracle/nav_oracle.py");
// The simulator's antenna unless told otherwise (latitude, longitude).
const QString kTruth = QStringLiteral("39.98,116.31");

struct ToolRun {
  int exitCode = -1;
  QString output;
};

ToolRun runTool(const QString& program, const QStringList& args, int timeoutMs) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(program, args);
  if (!p.waitForFinished(timeoutMs)) p.kill();
  p.waitForFinished();
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

// Our conversion of the file, solved per system; every epoch within 5 m of the truth.
void expectSolvedAtTheSimulatorPosition(const QString& raw) {
  const ToolRun r = runTool(QStringLiteral("python3"),
                            {kScript, QStringLiteral("--bin"), kBin, QStringLiteral("--raw"), raw, QStringLiteral("--truth"),
                             kTruth, QStringLiteral("--version"), QStringLiteral("3.02"), QStringLiteral("--systems"),
                             QStringLiteral("G,R,E,C")},
                            900000);
  EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
  for (const char* system : {"GPS", "GLONASS", "Galileo", "BeiDou"})
    EXPECT_TRUE(r.output.contains(QStringLiteral("%1 ").arg(QLatin1String(system)))) << system << "\n" << r.output.toStdString();
}

class ReceiverRecordings : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"python3", "convbin", "rnx2rtkp"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        GTEST_SKIP() << tool << " is not installed: the RTKLIB check is skipped";
    ASSERT_TRUE(simulator.start(kBin + QStringLiteral("/melvane-sim"))) << simulator.error().toStdString();
    link = QStringLiteral("tcp:127.0.0.1:%1").arg(simulator.port());
  }
  DemoSimulator simulator;
  QString link;
  QTemporaryDir folder;
};

}  // namespace

TEST_F(ReceiverRecordings, LargestMemoryFileDownloadedInBlocksSolves) {
  // "ID START... STATION SIZE NAME [deleted]" per file.
  const ToolRun list = runTool(kBin + QStringLiteral("/melvane-fetch"), {link, QStringLiteral("--list")}, 60000);
  ASSERT_EQ(list.exitCode, 0) << list.output.toStdString();
  QString largest;
  qulonglong largestSize = 0;
  for (const QString& line : list.output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QStringList w = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.size() < 5 || line.endsWith(QStringLiteral(" deleted"))) continue;
    const qulonglong size = w[w.size() - 2].toULongLong();
    if (size > largestSize) {
      largestSize = size;
      largest = w[0];
    }
  }
  ASSERT_FALSE(largest.isEmpty()) << list.output.toStdString();
  const ToolRun get = runTool(kBin + QStringLiteral("/melvane-fetch"),
                              {link, QStringLiteral("--get"), largest, QStringLiteral("--block"), QStringLiteral("-o"),
                               folder.path(), QStringLiteral("--yes")},
                              600000);
  ASSERT_EQ(get.exitCode, 0) << get.output.toStdString();
  const QStringList files = QDir(folder.path()).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 1) << get.output.toStdString();
  expectSolvedAtTheSimulatorPosition(QDir(folder.path()).filePath(files[0]));
}

TEST_F(ReceiverRecordings, LocalLogWithTheDefaultSelectionSolves) {
  LogSelection selection;
  selection.setAscii(false);
  const ToolRun log = runTool(kBin + QStringLiteral("/melvane-log"),
                              {link, QStringLiteral("--folder"), folder.path(), QStringLiteral("--logs"),
                               selection.output().join(QLatin1Char(',')), QStringLiteral("--interval"), QStringLiteral("1"),
                               QStringLiteral("--seconds"), QStringLiteral("40")},
                              120000);
  ASSERT_EQ(log.exitCode, 0) << log.output.toStdString();
  const QStringList files = QDir(folder.path()).entryList({QStringLiteral("*.cnb")}, QDir::Files);
  ASSERT_EQ(files.size(), 1) << log.output.toStdString();
  expectSolvedAtTheSimulatorPosition(QDir(folder.path()).filePath(files[0]));
}
