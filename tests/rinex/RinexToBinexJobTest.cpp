// The "Rinex > Binex" runs without their window: the two command lines, the converter found beside
// the program, its output in the log while the event loop keeps running, and a clear message when
// the converter cannot be started or a step fails.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimer>

#include "rinex/RinexToBinexJob.h"

namespace {

void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_rinex";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
}

// Runs the job to its end, counting the ticks of a 10 ms timer meanwhile.
bool runToEnd(RinexToBinexJob& job, int* ticks = nullptr) {
  bool done = false, result = false;
  QObject::connect(&job, &RinexToBinexJob::finished, [&](bool ok) {
    done = true;
    result = ok;
  });
  QTimer timer;
  int count = 0;
  QObject::connect(&timer, &QTimer::timeout, [&] { ++count; });
  timer.start(10);
  QElapsedTimer clock;
  clock.start();
  while (!done && clock.elapsed() < 120000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  if (ticks) *ticks = count;
  return done && result;
}

TEST(RinexToBinexJob, CommandLinesAndProposals) {
  EXPECT_EQ(RinexToBinexJob::temporaryFor("/d/abcd0450.13o"), "/d/abcd0450.13o.tmp");
  EXPECT_EQ(RinexToBinexJob::outputFor("/d/abcd0450.13o"), "/d/abcd0450.13o.bnx");
  const QString in = "C:/my data/abcd0450.13o", tmp = in + ".tmp", out = in + ".bnx";
  EXPECT_EQ(RinexToBinexJob::commandText(RinexToBinexJob::firstArguments(in, tmp)),
            "melvane-binex +out \"C:/my data/abcd0450.13o.tmp\" \"C:/my data/abcd0450.13o\"");
  EXPECT_EQ(RinexToBinexJob::commandText(RinexToBinexJob::secondArguments(tmp, out)),
            "melvane-binex +binex + +out \"C:/my data/abcd0450.13o.bnx\" \"C:/my data/abcd0450.13o.tmp\"");
}

// Both runs of the converter beside the program, on paths with blanks; the log has each command and
// what the converter printed; the interface thread went on meanwhile.
TEST(RinexToBinexJob, ConvertsWithTheConverterBesideTheProgram) {
  ensureApplication();
  QTemporaryDir dir;
  const QString input = dir.filePath("my obs 0920.05o");
  ASSERT_TRUE(QFile::copy(QStringLiteral(MELVANE_SHARED_DATA "/07590920.05o"), input));
  RinexToBinexJob job(QStringLiteral(MELVANE_BIN_DIR));
  ASSERT_EQ(job.converter(), QStringLiteral(MELVANE_BIN_DIR "/") + RinexToBinexJob::converterName());
  QStringList seen;
  QObject::connect(&job, &RinexToBinexJob::logChanged, [&](const QString& log) { seen << log; });
  ASSERT_TRUE(job.start(input, RinexToBinexJob::temporaryFor(input), RinexToBinexJob::outputFor(input)));
  EXPECT_TRUE(job.running());
  int ticks = 0;
  ASSERT_TRUE(runToEnd(job, &ticks)) << job.log().toStdString();
  EXPECT_GT(ticks, 0) << "the event loop went on while the converter ran";
  const QString log = job.log();
  EXPECT_TRUE(log.startsWith("Log...\r\n\r\n"));
  const qsizetype first = log.indexOf("melvane-binex +out \"" + input + ".tmp\" \"" + input + "\"\r\n");
  const qsizetype second = log.indexOf("melvane-binex +binex + +out \"" + input + ".bnx\" \"" + input + ".tmp\"\r\n");
  EXPECT_GT(first, 0) << log.toStdString();
  EXPECT_GT(second, first) << log.toStdString();
  EXPECT_TRUE(log.contains("normalised ")) << log.toStdString();
  EXPECT_TRUE(log.contains("converted ")) << log.toStdString();
  EXPECT_GT(seen.size(), 2);
  EXPECT_GT(QFileInfo(input + ".bnx").size(), 1000);
  EXPECT_TRUE(QFileInfo::exists(input + ".tmp")) << "the temporary file is left in place";
  EXPECT_FALSE(job.running());
}

// No converter: the log says so instead of staying empty. A failing first step stops the job with
// the converter's reason and the exit status.
TEST(RinexToBinexJob, ClearMessagesWhenItCannotConvert) {
  ensureApplication();
  QTemporaryDir dir;
  {
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir.path().toLocal8Bit());
    RinexToBinexJob job(dir.path());
    EXPECT_TRUE(job.converter().isEmpty());
    ASSERT_TRUE(job.start("a.05o", "a.05o.tmp", "a.05o.bnx"));
    EXPECT_FALSE(runToEnd(job));
    qputenv("PATH", path);
    EXPECT_TRUE(job.log().contains("The converter melvane-binex was found neither beside the program")) << job.log().toStdString();
  }
  {
    const QString input = dir.filePath("notes.05o");
    QFile f(input);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not a RINEX file\n");
    f.close();
    RinexToBinexJob job(QStringLiteral(MELVANE_BIN_DIR));
    ASSERT_TRUE(job.start(input, input + ".tmp", input + ".bnx"));
    EXPECT_FALSE(runToEnd(job));
    const QString log = job.log();
    EXPECT_TRUE(log.contains("is not a RINEX observation or navigation file")) << log.toStdString();
    EXPECT_TRUE(log.contains("The converter ended with exit status 1: the BINEX file was not written.")) << log.toStdString();
    EXPECT_FALSE(log.contains("+binex")) << "the second step is not run after a failed first";
    EXPECT_FALSE(QFileInfo::exists(input + ".bnx"));
  }
}

}  // namespace
