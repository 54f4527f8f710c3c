// "CNB to Rinex" from the local file view: the same files, byte for byte, as melvane-convert with
// the same stored settings; the view's pump runs during the conversion; a bad file among good ones
// gets its failure text and the others are converted.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "SimulatorProcess.h"
#include "rinex/LocalFileConversion.h"
#include "rinex/XRinex.h"

using namespace memtest;

namespace {

const QString kConvert = QStringLiteral(MELVANE_BIN_DIR "/melvane-convert");

class RowRecorder : public LocalFileConversion::IRowProgress {
 public:
  void onMarker(int row, const QString& marker, double) override { markers[row] = marker; }
  void onEphemeris(int row, int records) override { ephemeris[row] = records; }
  void onEpoch(int row, int epochs) override { lastEpoch[row] = epochs; }
  std::map<int, QString> markers;
  std::map<int, int> ephemeris, lastEpoch;
};

// A file's bytes; the "PGM / RUN BY / DATE" line carries the time of the run and is left out.
QByteArray contents(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  QByteArray out;
  for (const QByteArray& line : f.readAll().split('\n'))
    if (!line.contains("PGM / RUN BY / DATE")) out += line + '\n';
  return out;
}

TEST(LocalFileConversionTest, SameFilesAsMelvaneConvertAndABadFileDoesNotStopTheOthers) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  dir.setAutoRemove(qEnvironmentVariableIsEmpty("MELVANE_KEEP"));
  // The conversion writes its smoothing log into the current folder.
  const QString before = QDir::currentPath();
  QDir::setCurrent(dir.path());
  struct Back {
    QString path;
    ~Back() { QDir::setCurrent(path); }
  } back{before};
  // The settings store of this test (and of the tool it runs) lives in the temporary folder.
  qputenv("XDG_CONFIG_HOME", dir.filePath("store").toLocal8Bit());
  const QString inputs = dir.filePath("in");
  QDir().mkpath(inputs);
  const QStringList names = {"SIMA346A_20261212080000.cnb", "SIMB346A_20261212090000.cnb"};
  for (int i = 0; i < names.size(); ++i) {
    QByteArray err;
    ASSERT_EQ(SimulatorProcess::run(SimulatorProcess::program(),
                                    {"--no-default-logs", "--seed", QString::number(4 + i), "--start",
                                     QStringLiteral("2026-12-12 0%1:00:00").arg(8 + i), "--command",
                                     "log rangecmpb ontime 1", "--command", "log rawephemb onchanged", "--record",
                                     QDir(inputs).filePath(names[i]), "--duration", "300", "--banner"},
                                    nullptr, &err),
              0)
        << err.constData();
  }
  const QString bad = QDir(inputs).filePath("BAD0346A_20261212100000.cnb");
  {
    QFile f(bad);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(5000, '\x5A'));
  }

  XRinex rinex{QStringLiteral(MELVANE_BIN_DIR)};
  rinex.setRinexVersion(1);  // 2.11: no date in the header, so both runs write the same bytes
  rinex.setMarkerNameMethod(0);
  rinex.setRinexCheckOutObs(0xF0000FFFu);
  rinex.setRinexSmoothRangeObs(0x80000000u);
  rinex.setRinexSmoothEpochNum(50);
  rinex.setRinexSampleRate(0);
  rinex.setAntennaName("BREVANT");
  const QString viewOut = dir.filePath("view");
  QDir().mkpath(viewOut);
  rinex.setPathOfOutput(viewOut);

  RowRecorder rows;
  int pumps = 0;
  LocalFileConversion conversion(rinex, &rows, [&] { ++pumps; });
  ASSERT_TRUE(conversion.settingsProblem().isEmpty());
  const std::vector<LocalFileConversion::Row> selected = {
      {QDir(inputs).filePath(names[0]), "", ""}, {bad, "BAD0", ""}, {QDir(inputs).filePath(names[1]), "", ""}};
  const auto results = conversion.convert(selected);
  ASSERT_EQ(results.size(), 3u);
  EXPECT_TRUE(results[0].converted) << qPrintable(results[0].error);
  EXPECT_FALSE(results[1].converted);
  EXPECT_FALSE(results[1].error.isEmpty());
  EXPECT_TRUE(results[2].converted) << qPrintable(results[2].error);
  EXPECT_GT(results[0].epochs, 250);
  EXPECT_GT(pumps, 100);  // the window repaints while a file converts
  EXPECT_EQ(rows.lastEpoch[0], results[0].epochs);
  EXPECT_GT(rows.ephemeris[0], 0);

  // melvane-convert with the same store.
  const QString toolOut = dir.filePath("tool");
  rinex.setPathOfOutput(toolOut);
  QDir().mkpath(toolOut);
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", dir.filePath("store"));
  tool.setProcessEnvironment(env);
  tool.start(kConvert, {QDir(inputs).filePath(names[0]), QDir(inputs).filePath(names[1])});
  ASSERT_TRUE(tool.waitForFinished(120000));
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
  int compared = 0;
  for (const auto* r : {&results[0], &results[2]})
    for (const std::string& out : r->outputs) {
      const QString name = QFileInfo(QString::fromStdString(out)).fileName();
      const QByteArray mine = contents(QString::fromStdString(out));
      EXPECT_FALSE(mine.isEmpty()) << qPrintable(name);
      EXPECT_TRUE(mine == contents(QDir(toolOut).filePath(name))) << qPrintable(QString::fromStdString(out)) << " vs " << qPrintable(QDir(toolOut).filePath(name));
      ++compared;
    }
  EXPECT_GE(compared, 4);

  // A marker and an antenna height typed into the row go into the header.
  rinex.setPathOfOutput(viewOut);
  const auto typed = LocalFileConversion(rinex).convert({{QDir(inputs).filePath(names[1]), "ROW7", "1.2345"}});
  ASSERT_TRUE(typed[0].converted);
  QString observation;
  for (const std::string& out : typed[0].outputs)
    if (QString::fromStdString(out).endsWith('O')) observation = QString::fromStdString(out);
  const QByteArray header = contents(observation).left(2000);
  EXPECT_TRUE(header.contains("ROW7                                                        MARKER NAME")) << header.constData();
  EXPECT_TRUE(header.contains("        1.2345        0.0000        0.0000                  ANTENNA: DELTA H/E/N"));

  // A mask that selects no system refuses every file with the settings text.
  rinex.setRinexCheckOutObs(0xF0000000u);
  const auto refused = LocalFileConversion(rinex).convert(selected);
  for (const auto& r : refused) EXPECT_EQ(r.error, QString("Not found rinex convert param,please setup!"));
}

}  // namespace
