// melvane-convert end to end: several files at once, one of them bad; colliding outputs; an output
// that would overwrite its input; the settings store and antenna catalogue; the converter's texts.
#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "memory/RawFileBanner.h"

namespace {

const QString kTool = QStringLiteral(MELVANE_BIN_DIR "/melvane-convert");
const QString kData = QStringLiteral(MELVANE_SHARED_DATA);

struct ToolRun {
  int code = -1;
  QString out, err;
};

// The tool's defaults come from the user's settings store: each run gets an empty one of its own.
ToolRun run(const QStringList& args) {
  QTemporaryDir store;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", store.path());
  p.setProcessEnvironment(env);
  p.start(kTool, args);
  p.waitForFinished(120000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardOutput()),
          QString::fromUtf8(p.readAllStandardError())};
}

void write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

QByteArray tinyRinex() {
  auto pad = [](QByteArray s) { return s.leftJustified(60, ' '); };
  QByteArray h = pad("     2.10           OBSERVATION DATA    G (GPS)") + "RINEX VERSION / TYPE\n";
  h += pad("SITE") + "MARKER NAME\n";
  h += pad(" -3976219.5082  3382372.5671  3652512.9849") + "APPROX POSITION XYZ\n";
  h += pad("     2    C1    L1") + "# / TYPES OF OBSERV\n";
  h += pad("") + "END OF HEADER\n";
  h += " 13  1  1  0  0  0.0000000  0  1G01\n  20000000.000   100000000.000 \n";
  return h;
}

}  // namespace

TEST(MelvaneConvertTool, BadFileAmongGoodOnesIsReportedAndTheOthersConverted) {
  ASSERT_TRUE(QFileInfo::exists(kTool)) << "build melvane-convert first";
  QTemporaryDir dir;
  const QString bad = dir.filePath("notes.cnb");
  write(bad, "these are not receiver messages\n");
  const QString out = dir.filePath("out");
  const ToolRun r = run({"-r", "3.02", "-o", out, kData + "/oemv_200911218.gps", bad, dir.filePath("missing.cnb"),
                     kData + "/07590920.05o"});
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.err.contains("notes.cnb: no receiver data recognised")) << r.err.toStdString();
  EXPECT_TRUE(r.err.contains("missing.cnb: cannot read")) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("oemv_200911218.gps: 46 epochs, 14 navigation records -> ")) << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("07590920.05o: 120 epochs")) << r.out.toStdString();
  for (const char* name : {"oemv_200911218.09O", "oemv_200911218.09N", "oemv_200911218.09G", "07590920.05O", "07590920.05N"})
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(name))) << name;
  EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath("notes.26O")));

  const ToolRun ok = run({"-o", out, kData + "/30400920.05o"});
  EXPECT_EQ(ok.code, 0) << ok.err.toStdString();
}

TEST(MelvaneConvertTool, RefusesCollidingOutputsAndNeverOverwritesAnInput) {
  ASSERT_TRUE(QFileInfo::exists(kTool));
  QTemporaryDir dir;
  QDir().mkpath(dir.filePath("a"));
  QDir().mkpath(dir.filePath("b"));
  // The output of site0010.13o beside itself is site0010.13O: the same file on a case-blind disk.
  const QString input = dir.filePath("a/site0010.13o");
  write(input, tinyRinex());
  const ToolRun r = run({input});
  EXPECT_NE(r.code, 0);
  EXPECT_TRUE(r.err.contains("refusing to overwrite the input file")) << r.err.toStdString();
  QFile f(input);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), tinyRinex());
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("a/site0010.13N")));

  // Two inputs with the same base name into one folder.
  const QString second = dir.filePath("b/SITE0010.13O");
  write(second, tinyRinex());
  const ToolRun c = run({"-o", dir.filePath("out"), input, second});
  EXPECT_NE(c.code, 0);
  EXPECT_TRUE(c.err.contains("SITE0010.13O: refused: its output names would collide with those of")) << c.err.toStdString();
  EXPECT_TRUE(c.out.contains("site0010.13o: 1 epochs")) << c.out.toStdString();
}

namespace {

// Runs the tool with its own settings store (a private config folder holding `conf`, if any) and
// returns the observation file it wrote, without the line that carries the time of the run.
QByteArray convertWithStore(const QString& configDir, const QByteArray& conf, const QStringList& options,
                            const QString& outDir) {
  QDir().mkpath(configDir);
  if (!conf.isEmpty()) {
    QFile f(QDir(configDir).filePath("Brevant Rinex.conf"));
    if (!f.open(QIODevice::WriteOnly)) return "cannot write the store";
    f.write(conf);
  }
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", configDir);
  p.setProcessEnvironment(env);
  p.start(kTool, QStringList(options) << "-o" << outDir << kData + "/oemv_200911218.gps");
  p.waitForFinished(120000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return "failed: " + p.readAllStandardError();
  QFile obs(QDir(outDir).filePath("oemv_200911218.09O"));
  if (!obs.open(QIODevice::ReadOnly)) return "no observation file";
  QByteArray kept;
  for (const QByteArray& line : obs.readAll().split('\n'))
    if (!line.contains("PGM / RUN BY / DATE")) kept += line + '\n';
  return kept;
}

}  // namespace

// The defaults come from the settings store; with nothing stored every signal and kind is kept,
// without smoothing, at every epoch; options override what is stored.
TEST(MelvaneConvertTool, DefaultsComeFromTheSettingsStore) {
  ASSERT_TRUE(QFileInfo::exists(kTool));
  const QStringList plain{"-r", "2.11", "-s", "gps-l1,gps-l2p,gps-l2c,gps-l5,glo-l1,glo-l2,gal-e1,gal-e5b,gal-e5a,bds-b1,bds-b2,bds-b3",
                          "-k", "CLSD", "--smooth", "0", "--interval", "0"};
  const QByteArray stored = "[General]\nRinexVersion=3\nRinexSmoothRangeObs=-1\nRinexSmoothEpochNum=20\nRinexSampleRate=3\n";
  struct Case {
    const char* name;
    QByteArray conf;
    QStringList options, reference;
  };
  const Case cases[] = {
      {"nothing stored", {}, {}, plain},
      {"empty smoothing value is off", "[General]\nRinexSmoothRangeObs=\nRinexSmoothEpochNum=20\n", {}, plain},
      {"stored settings", stored, {}, {"-r", "3.02", "--smooth", "20", "--sample", "10"}},
      {"options override the store", stored, plain, plain},
  };
  for (const Case& c : cases) {
    QTemporaryDir dir;
    const QByteArray got = convertWithStore(dir.filePath("store"), c.conf, c.options, dir.filePath("a"));
    const QByteArray want = convertWithStore(dir.filePath("empty"), {}, c.reference, dir.filePath("b"));
    ASSERT_TRUE(got.startsWith("     ")) << c.name << ": " << got.left(300).toStdString();
    EXPECT_EQ(got, want) << c.name;
  }
  // The stored setting really changes the output (smoothing and sampling differ from the plain run).
  QTemporaryDir dir;
  EXPECT_NE(convertWithStore(dir.filePath("s"), stored, {}, dir.filePath("a")),
            convertWithStore(dir.filePath("e"), {}, {}, dir.filePath("b")));
}

TEST(MelvaneConvertTool, RefusesBadOptionValues) {
  ASSERT_TRUE(QFileInfo::exists(kTool));
  const QStringList bad[] = {{"-r", "3.06", "x.gps"},       {"--smooth", "-1", "x.gps"},  {"--interval", "7", "x.gps"},
                             {"--interval", "abc", "x.gps"}, {"-j", "0", "x.gps"},        {"--marker-method", "5", "x.gps"},
                             {"-k", "CX", "x.gps"},          {"-s", "gps-l9", "x.gps"},   {"--smooth"},
                             {"--marker-number", "1", "x.gps"}, {"--country", "D1E", "x.gps"}};
  for (const QStringList& args : bad) {
    const ToolRun r = run(args);
    EXPECT_EQ(r.code, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.err.startsWith("melvane-convert: ")) << r.err.toStdString();
  }
}

TEST(MelvaneConvertTool, ProgressBarOnlyOnATerminal) {
  // util-linux's `script` runs the tool with a pseudo-terminal as its standard error.
  const QString script = QStandardPaths::findExecutable("script");
  if (script.isEmpty()) GTEST_SKIP() << "no `script` command to give the tool a terminal";
  QTemporaryDir dir;
  const QString recording = dir.filePath("long.cnb");
  QProcess sim;
  sim.start(QStringLiteral(MELVANE_BIN_DIR "/melvane-sim"),
            {"--no-default-logs", "--seed", "3", "--start", "2026-06-01 00:00:00", "--command", "log rangecmpb ontime 1",
             "--command", "log rawephemb onchanged", "--record", recording, "--duration", "1200"});
  ASSERT_TRUE(sim.waitForFinished(120000));
  ASSERT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();

  const QString out = dir.filePath("out");
  const QStringList args = {"-j", "1", "--smooth", "100", "-o", out, recording};
  QString command = "'" + kTool + "'";
  for (const QString& a : args) command += " '" + a + "'";
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", dir.filePath("store"));
  p.setProcessEnvironment(env);
  p.start(script, {"-q", "-e", "-c", command, "/dev/null"});
  ASSERT_TRUE(p.waitForFinished(120000));
  EXPECT_EQ(p.exitCode(), 0);
  const QString terminal = QString::fromUtf8(p.readAllStandardOutput());

  // The bar is redrawn in place; its share never falls, starts at 0 and passes through the middle
  // (the scan, the reading and the writing all report) to 100.
  static const QRegularExpression bar(R"(\r\[([# ]{40})\] +(\d+)% (\d+)/1 files)");
  QList<int> shares;
  for (auto m = bar.globalMatch(terminal); m.hasNext();) {
    const auto match = m.next();
    const int share = match.captured(2).toInt();
    EXPECT_NEAR(match.captured(1).count('#'), share * 40 / 100.0, 1.0) << match.captured(0).toStdString();
    shares << share;
  }
  ASSERT_GE(shares.size(), 3) << terminal.toStdString();
  EXPECT_EQ(shares.front(), 0);
  EXPECT_EQ(shares.back(), 100);
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end()));
  EXPECT_GE(std::count_if(shares.begin(), shares.end(), [](int s) { return s > 0 && s < 100; }), 3)
      << terminal.toStdString();
  // The summary line stands on a cleared line, and the bar is cleared at the end.
  EXPECT_TRUE(terminal.contains("\r" + QString(80, ' ') + "\r" + recording + ": 1200 epochs")) << terminal.toStdString();
  EXPECT_TRUE(terminal.endsWith("\r" + QString(80, ' ') + "\r"));

  // Without a terminal there is no bar at all.
  const ToolRun r = run({"-j", "1", "-o", dir.filePath("out2"), recording});
  EXPECT_EQ(r.code, 0);
  EXPECT_FALSE(r.err.contains('\r')) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains(recording + ": 1200 epochs")) << r.out.toStdString();
}

namespace {

// Runs the tool on `input` with a settings store holding `conf` and returns the ANTENNA: DELTA H/E/N
// line of the observation file `observation` it wrote (or what went wrong).
QString antennaLine(const QTemporaryDir& dir, const QByteArray& conf, const QStringList& options, const QString& input,
                    const QString& observation) {
  const QString config = dir.filePath("store");
  QDir(config).removeRecursively();
  QDir().mkpath(config);
  QFile f(QDir(config).filePath("Brevant Rinex.conf"));
  if (!f.open(QIODevice::WriteOnly)) return "cannot write the store";
  f.write(conf);
  f.close();
  const QString out = dir.filePath("out");
  QDir(out).removeRecursively();
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("XDG_CONFIG_HOME", config);
  p.setProcessEnvironment(env);
  p.start(kTool, QStringList(options) << "-r" << "2.11" << "-o" << out << input);
  p.waitForFinished(120000);
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return "failed: " + p.readAllStandardError();
  QFile obs(QDir(out).filePath(observation));
  if (!obs.open(QIODevice::ReadOnly)) return "no observation file";
  for (const QByteArray& line : obs.readAll().split('\n'))
    if (line.contains("ANTENNA: DELTA H/E/N")) return QString::fromLatin1(line).remove('\r');
  return "no antenna line";
}

}  // namespace

// A raw file's banner height (AntHigh) is reduced as the program does: through the catalogue's
// "BrevantX" antenna measured to its bottom (h + h0 + h1), when the stored settings use a catalogue.
TEST(MelvaneConvertTool, BannerHeightIsReducedThroughTheAntennaCatalogue) {
  ASSERT_TRUE(QFileInfo::exists(kTool));
  QTemporaryDir dir;
  // The recording behind a banner of 1.500 m.
  RawFileBanner::DownloadFields b;
  b.startSeconds = 1562 * 604800.0 + 5 * 86400.0;  // 2009-12-18: output names with year 09
  b.antennaHeightMm = 1500;
  QFile recording(kData + "/oemv_200911218.gps");
  ASSERT_TRUE(recording.open(QIODevice::ReadOnly));
  const QString input = dir.filePath("base1.cnb");
  write(input, RawFileBanner::padded(RawFileBanner::downloadText(b)) + recording.readAll());

  const QString catalogue = dir.filePath("Antennas.ini");
  write(catalogue, "[ANTENNA]\nUnknown\n0.000000\n0.000000\n0.000000\n"
                   "[ANTENNA]\nBrevantX\n0.100000\n0.080000\n0.010000\n[END]");
  const QString otherCatalogue = dir.filePath("Other.ini");
  write(otherCatalogue, "[ANTENNA]\nUnknown\n0.000000\n0.000000\n0.000000\n"
                        "[ANTENNA]\nHX-CSX601A\n0.100000\n0.080000\n0.010000\n[END]");
  const QByteArray inUse = "[General]\nStateOfIniFile=1\nPathOfIni=" + catalogue.toUtf8() + "\n";
  struct Case {
    const char* name;
    QByteArray conf;
    QStringList options;
    const char* height;
  };
  const Case cases[] = {
      {"catalogue in use", inUse, {}, "1.5900"},
      // The banner height is taken as measured to the antenna bottom whatever mode the dialog stores.
      {"stored slant mode", inUse + "ModeOfAntMeasurement=2\n", {}, "1.5900"},
      {"catalogue not in use", "[General]\nStateOfIniFile=0\nPathOfIni=" + catalogue.toUtf8() + "\n", {}, "1.5000"},
      {"nothing stored", "[General]\n", {}, "1.5000"},
      {"catalogue without BrevantX", "[General]\nStateOfIniFile=1\nPathOfIni=" + otherCatalogue.toUtf8() + "\n", {},
       "1.5000"},
      // A height given for the file replaces the banner's and is written as given.
      {"height given", inUse, {"--antenna-height", "2.25"}, "2.2500"},
  };
  for (const Case& c : cases) {
    const QString line = antennaLine(dir, c.conf, c.options, input, "base1.09O");
    EXPECT_EQ(line.toStdString(),
              QString("%1        0.0000        0.0000                  ANTENNA: DELTA H/E/N").arg(c.height, 14).toStdString())
        << c.name;
  }
  // The catalogue is only read: the reduction leaves the operator's file as it was.
  QFile kept(catalogue);
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("[ANTENNA]\nUnknown\n0.000000\n0.000000\n0.000000\n"
                                       "[ANTENNA]\nBrevantX\n0.100000\n0.080000\n0.010000\n[END]"));
}

// What the converter has to tell the operator reaches standard error, also for a file that was
// converted, and then the exit status is 1; a failed file's reason is said once.
TEST(MelvaneConvertTool, ConverterMessagesReachStandardError) {
  ASSERT_TRUE(QFileInfo::exists(kTool));
  QTemporaryDir dir;
  const QString out = dir.filePath("out");
  // A folder where the GPS navigation file would go: it cannot be created.
  ASSERT_TRUE(QDir().mkpath(QDir(out).filePath("oemv_200911218.09N")));
  const QString recording = kData + "/oemv_200911218.gps";
  const ToolRun r = run({"-r", "2.11", "-o", out, recording, dir.filePath("missing.cnb")});
  EXPECT_EQ(r.code, 1);
  EXPECT_TRUE(r.out.contains("oemv_200911218.gps: 46 epochs")) << r.out.toStdString();
  EXPECT_TRUE(r.err.contains(recording + ": The RINEX file is invalid!\n")) << r.err.toStdString();
  EXPECT_EQ(r.err.count("missing.cnb: cannot read"), 1) << r.err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath("oemv_200911218.09O")));
}

TEST(MelvaneConvertTool, ConvertsHemisphereRecordings) {
  ASSERT_TRUE(QFileInfo::exists(kTool));
  QTemporaryDir dir;
  const QString out = dir.filePath("out");
  const ToolRun r = run({"-r", "3.02", "-o", out, kData + "/cres_20080526_a.bin"});
  EXPECT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("cres_20080526_a.bin: 155 epochs, 9 navigation records -> ")) << r.out.toStdString();
  for (const char* name : {"cres_20080526_a.08O", "cres_20080526_a.08N"})
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(name))) << name;
  EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath("cres_20080526_a.08G"))) << "no GLONASS data, no GLONASS file";
}
