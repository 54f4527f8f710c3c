// The Debian package of the build this test runs in: CPack makes it, dpkg-deb extracts it into an
// empty folder, and from there every command-line tool answers --help (as its manual page says),
// melvane-convert converts the real recording with the extracted decoding library, and Melvane
// --demo runs offscreen with its simulator, which ends with it however it ends. lintian, where
// installed, reports no error.
#include <gtest/gtest.h>

#include <signal.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <memory>

namespace {

const QString kData = QStringLiteral(MELVANE_SHARED_DATA);

struct ToolRun {
  int code = -1;
  QString out, err;
};

// The extracted programs run with a home of their own, so no settings or registrations of the
// user (or of the build tree) are found.
QProcessEnvironment environment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", home);
  env.insert("XDG_CONFIG_HOME", home + "/.config");
  env.insert("XDG_DATA_HOME", home + "/.local/share");
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("ASAN_OPTIONS", "detect_leaks=0");
  return env;
}

ToolRun run(const QString& program, const QStringList& args, const QString& home, int timeoutMs = 120000) {
  QProcess p;
  p.setProcessEnvironment(environment(home));
  p.start(program, args);
  ToolRun r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = QString::fromUtf8(p.readAllStandardOutput());
  r.err = QString::fromUtf8(p.readAllStandardError());
  return r;
}

bool alive(qint64 pid) {
  if (pid <= 0 || ::kill(static_cast<pid_t>(pid), 0) != 0) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
}

bool gone(qint64 pid, int ms) {
  const QDeadlineTimer deadline(ms);
  while (alive(pid) && !deadline.hasExpired()) QThread::msleep(50);
  return !alive(pid);
}

class Package : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (QStandardPaths::findExecutable("dpkg-deb").isEmpty() || QStandardPaths::findExecutable("cpack").isEmpty()) return;
    s_dir = std::make_unique<QTemporaryDir>();
    const QString work = s_dir->path();
    const ToolRun cpack = run("cpack", {"-G", "DEB", "--config", MELVANE_BUILD_DIR "/CPackConfig.cmake", "-B", work + "/out"}, work, 600000);
    s_log = cpack.out + cpack.err;
    const QStringList debs = QDir(work + "/out").entryList({"melvane_*.deb"}, QDir::Files);
    if (cpack.code != 0 || debs.size() != 1) return;
    s_deb = work + "/out/" + debs.front();
    QDir().mkpath(work + "/root");
    const ToolRun x = run("dpkg-deb", {"-x", s_deb, work + "/root"}, work);
    if (x.code != 0) return;
    s_root = work + "/root";
    QDir().mkpath(work + "/home");
  }
  static void TearDownTestSuite() { s_dir.reset(); }
  void SetUp() override {
    if (QStandardPaths::findExecutable("dpkg-deb").isEmpty()) GTEST_SKIP() << "dpkg-deb is not installed";
    ASSERT_FALSE(s_root.isEmpty()) << "packaging failed:\n" << s_log.toStdString();
  }
  static QString home() { return s_dir->path() + "/home"; }
  static QString bin(const QString& name) { return s_root + "/usr/bin/" + name; }

  static inline std::unique_ptr<QTemporaryDir> s_dir;
  static inline QString s_deb, s_root, s_log;
};

// The installed layout: programs, private library, data, desktop entry, icon, rule, notices.
TEST_F(Package, InstalledLayout) {
  const QStringList files = {"/usr/bin/melvane-convert", "/usr/bin/melvane-decode", "/usr/bin/melvane-sim",
                             "/usr/bin/melvane-binex", "/usr/bin/melvane-fetch", "/usr/bin/melvane-workmode",
                             "/usr/bin/melvane-log", "/usr/bin/melvane-serve", "/usr/lib/melvane/libKetrova3.so", "/usr/share/melvane/Antennas.ini",
                             "/usr/share/applications/melvane.desktop", "/usr/share/icons/hicolor/scalable/apps/melvane.svg",
                             "/usr/lib/udev/rules.d/60-melvane.rules", "/usr/share/doc/melvane/copyright",
                             "/usr/share/doc/melvane/changelog.gz",
                             // the work modes copied to a new user's folder
                             "/usr/share/melvane/workmodes/Static logging.txt",
                             "/usr/share/melvane/workmodes/Base station RTCM3 radio.txt",
                             "/usr/share/melvane/workmodes/Rover NTRIP.txt"};
  for (const QString& f : files) EXPECT_TRUE(QFileInfo(s_root + f).isFile()) << f.toStdString();
  if (MELVANE_HAS_GUI) {
    EXPECT_TRUE(QFileInfo(bin("Melvane")).isExecutable());
    // The world map page is shipped data with the map library it loads, nothing of it in bin.
    for (const char* f : {"index.html", "world.js", "LICENSES.txt", "leaflet/leaflet.js", "leaflet/leaflet.css", "leaflet/LICENSE"})
      EXPECT_TRUE(QFileInfo(s_root + "/usr/share/melvane/map.view/" + f).isFile()) << f;
    EXPECT_FALSE(QFileInfo::exists(s_root + "/usr/bin/map.view"));
  }
  // The desktop entry starts an installed program and names the installed icon.
  QFile desktop(s_root + "/usr/share/applications/melvane.desktop");
  ASSERT_TRUE(desktop.open(QIODevice::ReadOnly));
  const QString entry = QString::fromUtf8(desktop.readAll());
  EXPECT_TRUE(entry.startsWith("[Desktop Entry]\n"));
  EXPECT_TRUE(entry.contains("\nExec=Melvane\n"));
  EXPECT_TRUE(entry.contains("\nIcon=melvane\n"));
  const ToolRun control = run("dpkg-deb", {"-f", s_deb, "Package", "Version", "Depends"}, home());
  EXPECT_TRUE(control.out.contains("Package: melvane")) << control.out.toStdString();
  EXPECT_TRUE(control.out.contains("libqt6core6")) << "dependencies found by dpkg-shlibdeps: " << control.out.toStdString();
}

// The udev rule: each rule matches USB devices and gives the group read and write access, nothing else.
TEST_F(Package, UdevRuleLetsTheGroupOpenTheReceiver) {
  QFile f(s_root + "/usr/lib/udev/rules.d/60-melvane.rules");
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  int rules = 0;
  for (const QString& line : QString::fromUtf8(f.readAll()).split('\n')) {
    if (line.trimmed().isEmpty() || line.startsWith('#')) continue;
    ++rules;
    const QStringList parts = line.split(", ");
    EXPECT_EQ(parts.value(0), "SUBSYSTEM==\"usb\"") << line.toStdString();
    EXPECT_TRUE(parts.contains("ENV{DEVTYPE}==\"usb_device\"")) << line.toStdString();
    EXPECT_TRUE(parts.contains("MODE=\"0660\"")) << line.toStdString();
    EXPECT_TRUE(parts.contains("GROUP=\"plugdev\"")) << line.toStdString();
    static const QRegularExpression key(QStringLiteral("^(SUBSYSTEM|ENV\\{\\w+\\}|ATTR\\{\\w+\\})==\"[^\"]+\"$|^(MODE|GROUP)=\"[^\"]+\"$"));
    for (const QString& p : parts) EXPECT_TRUE(key.match(p).hasMatch()) << p.toStdString();
  }
  EXPECT_GE(rules, 1);
}

// Every tool answers --help and --version, and its manual page holds the --help text.
TEST_F(Package, ToolsAnswerHelpAsTheirManualPagesSay) {
  const QStringList tools = QDir(s_root + "/usr/bin").entryList({"melvane-*"}, QDir::Files);
  EXPECT_GE(tools.size(), 4);
  for (const QString& tool : tools) {
    SCOPED_TRACE(tool.toStdString());
    const ToolRun help = run(bin(tool), {"--help"}, home());
    EXPECT_EQ(help.code, 0) << help.err.toStdString();
    const QString text = (help.out.isEmpty() ? help.err : help.out).trimmed();
    EXPECT_FALSE(text.isEmpty());
    const ToolRun version = run(bin(tool), {"--version"}, home());
    EXPECT_EQ(version.code, 0);
    EXPECT_TRUE(version.out.startsWith(tool + " ")) << version.out.toStdString();
    const ToolRun page = run("gzip", {"-dc", s_root + "/usr/share/man/man1/" + tool + ".1.gz"}, home());
    ASSERT_EQ(page.code, 0) << "no manual page";
    const qsizetype from = page.out.indexOf("\n.nf\n"), to = page.out.indexOf("\n.fi\n");
    ASSERT_TRUE(from > 0 && to > from);
    QString body = page.out.mid(from + 5, to - from - 5);
    body.replace("\\&", "").replace("\\e", "\\");
    EXPECT_EQ(body.trimmed(), text);
  }
  if (MELVANE_HAS_GUI) {
    const ToolRun help = run(bin("Melvane"), {"--help"}, home());
    EXPECT_EQ(help.code, 0);
    EXPECT_TRUE(help.out.contains("--demo")) << help.out.toStdString();
  }
}

// The extracted melvane-convert converts the real recording: it finds the extracted decoding library.
TEST_F(Package, ExtractedConverterUsesTheExtractedLibrary) {
  const QString out = s_dir->path() + "/converted";
  const ToolRun r = run(bin("melvane-convert"), {"-j", "1", "-r", "3.02", "-o", out, kData + "/oemv_200911218.gps"}, home());
  EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("46 epochs")) << r.out.toStdString();
  const QStringList obs = QDir(out).entryList({"*.??o", "*.??O"}, QDir::Files);
  ASSERT_EQ(obs.size(), 1) << QDir(out).entryList().join(' ').toStdString();
  QFile f(out + "/" + obs.front());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_TRUE(f.readLine().contains("RINEX VERSION / TYPE"));
  // And the extracted melvane-binex carries it on to BINEX.
  const ToolRun b = run(bin("melvane-binex"), {"+binex", "+", "+out", out + "/x.bnx", out + "/" + obs.front()}, home());
  EXPECT_EQ(b.code, 0) << b.err.toStdString();
}

// Melvane --demo runs offscreen from the extracted folder for 10 s with its simulator; a SIGTERM
// ends both (the program closes properly), and after a SIGKILL the simulator ends by itself.
TEST_F(Package, DemoRunsAndItsSimulatorEndsWithIt) {
  if (!MELVANE_HAS_GUI) GTEST_SKIP() << "built without the program";
  for (const bool killed : {false, true}) {
    SCOPED_TRACE(killed ? "SIGKILL" : "SIGTERM");
    QProcess melvane;
    melvane.setProcessEnvironment(environment(home()));
    melvane.start(bin("Melvane"), {"--demo"});
    ASSERT_TRUE(melvane.waitForStarted(10000));
    qint64 sim = 0;
    const QDeadlineTimer started(30000);
    static const QRegularExpression line(QStringLiteral("demo receiver (\\d+) listening tcp"));
    QByteArray out;
    while (sim == 0 && !started.hasExpired() && melvane.state() == QProcess::Running) {
      melvane.waitForReadyRead(500);
      out += melvane.readAllStandardOutput();
      const QRegularExpressionMatch m = line.match(QString::fromUtf8(out));
      if (m.hasMatch()) sim = m.captured(1).toLongLong();
    }
    ASSERT_GT(sim, 0) << out.toStdString() << melvane.readAllStandardError().toStdString();
    EXPECT_FALSE(melvane.waitForFinished(killed ? 3000 : 10000)) << "the program ended by itself";
    EXPECT_TRUE(alive(sim));
    if (killed) {
      melvane.kill();
      ASSERT_TRUE(melvane.waitForFinished(5000));
    } else {
      melvane.terminate();
      ASSERT_TRUE(melvane.waitForFinished(10000));
      EXPECT_EQ(melvane.exitStatus(), QProcess::NormalExit);
      EXPECT_EQ(melvane.exitCode(), 0);
    }
    EXPECT_TRUE(gone(sim, 5000)) << "the demo simulator outlived the program";
    if (alive(sim)) ::kill(static_cast<pid_t>(sim), SIGKILL);
  }
}

// lintian (where installed) finds no error in the package; its warnings are printed.
TEST_F(Package, LintianFindsNoError) {
  if (QStandardPaths::findExecutable("lintian").isEmpty()) GTEST_SKIP() << "lintian is not installed";
  const ToolRun r = run("lintian", {"--no-tag-display-limit", s_deb}, home(), 600000);
  std::printf("%s", qPrintable(r.out));
  for (const QString& l : r.out.split('\n')) EXPECT_FALSE(l.startsWith("E: ")) << l.toStdString();
}

}  // namespace
