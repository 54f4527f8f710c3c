// The work-mode dialog: the folder and its files (add, edit with a new name, delete, names that
// would leave the folder), and a whole base-station work mode applied to the simulator from the
// list, with the progress, the visible retry of a line the link does not take, and Stop.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include "ProgramSide.h"
#include "ScriptedWorkmodePrompt.h"
#include "SimTestSupport.h"
#include "CMainFrame.h"
#include "gui/CReceiverWorkmode.h"
#include "gui/CWorkmodeEditor.h"
#include "gui/OutputRowsWidget.h"
#include "platform/IPrompt.h"
#include "terminal/CWorkmodeBaseDlg.h"
#include "terminal/CWorkmodeRoverDlg.h"
#include "terminal/WorkmodeFolders.h"
#include "terminal/WorkmodeScriptEngine.h"

namespace {

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class OkPrompt : public IPrompt {
 public:
  Answer ask(const QString& text, Buttons) override {
    asked << text;
    return AnswerOk;
  }
  QStringList asked;
};

// A user who has never run the program: an empty home (the data and settings folders pointed into
// it) and "/" as the current directory, as a program started from the desktop has; put back after.
class NewUser {
 public:
  NewUser() : m_cwd(QDir::currentPath()) {
    for (const char* v : kVars) m_saved.append(qgetenv(v));
    qputenv("HOME", home().toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home() + QStringLiteral("/.config")).toLocal8Bit());
    QDir::setCurrent(QStringLiteral("/"));
  }
  ~NewUser() {
    for (int i = 0; i < 3; ++i) qputenv(kVars[i], m_saved[i]);
    QDir::setCurrent(m_cwd);
  }
  QString home() const { return m_home.path(); }
  QString data() const { return home() + QStringLiteral("/.local/share/Brevant Solution/Melvane"); }

 private:
  static constexpr const char* kVars[3] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"};
  QTemporaryDir m_home;
  QString m_cwd;
  QList<QByteArray> m_saved;
};

}  // namespace

TEST(WorkmodeDialog, FirstStartMakesTheFoldersListsTheShippedModesAndApplies) {
  NewUser user;
  // What the program does at its start: the work-mode folders, and the window its work folder.
  EXPECT_EQ(WorkmodeFolders::prepare(), user.data());
  OkPrompt questions;
  CMainFrame window(&questions);
  EXPECT_EQ(window.workFolder(), user.home() + QStringLiteral("/Documents/ZET"));
  EXPECT_TRUE(QFileInfo(window.workFolder()).isDir());
  EXPECT_TRUE(QFileInfo(user.data() + QStringLiteral("/workmodes")).isDir());
  EXPECT_TRUE(QFileInfo(user.data() + QStringLiteral("/log")).isDir());
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/workmodes")));

  const QString capture = QDir(user.home()).filePath(QStringLiteral("capture.bin"));
  const QString logSet = QDir(user.home()).filePath(QStringLiteral("logset.txt"));
  SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--capture"), capture,
                         QStringLiteral("--log-set"), logSet, QStringLiteral("--no-default-logs")}))
      << sim.errorText().toStdString();
  ProgramSide program;
  ASSERT_TRUE(program.connectTo(sim.tcpPort()));
  ScriptedWorkmodePrompt prompt;
  CReceiverWorkmode::Options o;  // the dialog as the menu opens it: no folder given
  o.prompt = &prompt;
  o.editor = [](QString* name, QString* text) {
    *name = QStringLiteral("mine");
    *text = QStringLiteral("zet log mine.txt\r\nlog version\r\n");
    return true;
  };
  CReceiverWorkmode dialog(&program.frame, &program.doc, o);
  QStringList listed;
  for (int i = 0; i < dialog.list()->count(); ++i) listed << dialog.list()->item(i)->text();
  EXPECT_EQ(listed, (QStringList{QStringLiteral("Base station RTCM3 radio"), QStringLiteral("Rover NTRIP"),
                                 QStringLiteral("Static logging")}));
  dialog.addMode();
  EXPECT_EQ(readFile(user.data() + QStringLiteral("/workmodes/mine.txt")), QByteArray("zet log mine.txt\r\nlog version\r\n"));
  EXPECT_EQ(dialog.list()->count(), 4);

  dialog.selectMode(QStringLiteral("Static logging"));
  dialog.applyButton()->click();
  ASSERT_TRUE(ProgramSide::pumpUntil([&] { return !dialog.engine().isApplying(); }, 30000));
  EXPECT_TRUE(dialog.engine().error().isEmpty()) << dialog.engine().error().toStdString();
  const QByteArray runLog = readFile(user.data() + QStringLiteral("/log/static.log"));
  EXPECT_TRUE(runLog.contains(" send ok > log rangeb ontime 1\r\n")) << runLog.data();
  EXPECT_TRUE(dialog.notices()->toPlainText().contains(QStringLiteral("Run log: ") + user.data() + QStringLiteral("/log/static.log")));
  EXPECT_EQ(prompt.messages.size(), 1);
  ProgramSide::pumpUntil([&] { return readFile(logSet).contains("SATMSGB"); });
  EXPECT_TRUE(readFile(logSet).startsWith("RANGEB - ONTIME 1\n")) << readFile(logSet).data();

  // The added work mode is applied as well, and a second start copies nothing over the user's files.
  dialog.selectMode(QStringLiteral("mine"));
  dialog.applyButton()->click();
  ASSERT_TRUE(ProgramSide::pumpUntil([&] { return !dialog.engine().isApplying(); }, 30000));
  EXPECT_TRUE(readFile(user.data() + QStringLiteral("/log/mine.txt")).contains("send ok > log version\r\n"));
  QFile::remove(user.data() + QStringLiteral("/workmodes/Rover NTRIP.txt"));
  {
    QFile edited(user.data() + QStringLiteral("/workmodes/Static logging.txt"));
    ASSERT_TRUE(edited.open(QIODevice::WriteOnly));
    edited.write("log version\r\n");
  }
  EXPECT_EQ(WorkmodeFolders::prepare(), user.data());
  EXPECT_FALSE(QFileInfo::exists(user.data() + QStringLiteral("/workmodes/Rover NTRIP.txt")));
  EXPECT_EQ(readFile(user.data() + QStringLiteral("/workmodes/Static logging.txt")), QByteArray("log version\r\n"));
}

TEST(WorkmodeDialog, WorkModesOfTheCurrentDirectoryAreStillUsed) {
  NewUser user;
  QTemporaryDir old;
  ASSERT_TRUE(QDir(old.path()).mkpath(QStringLiteral("workmodes")));
  {
    QFile f(old.filePath(QStringLiteral("workmodes/kept.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("log version\r\n");
  }
  ASSERT_TRUE(QDir::setCurrent(old.path()));
  CReceiverWorkmode dialog(nullptr, nullptr, CReceiverWorkmode::Options());
  ASSERT_EQ(dialog.list()->count(), 1);
  EXPECT_EQ(dialog.list()->item(0)->text(), QStringLiteral("kept"));
  EXPECT_TRUE(QFileInfo(old.filePath(QStringLiteral("log"))).isDir());
  EXPECT_FALSE(QFileInfo::exists(old.filePath(QStringLiteral("workmodes/Rover NTRIP.txt"))));
}

TEST(WorkmodeDialog, FolderFilesAndNames) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("workmodes")));
  {
    QFile f(dir.filePath(QStringLiteral("workmodes/rover.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("  \r\nlog com1 gpgga ontime 1\r\n");
  }
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("workmodes/folder.txt")));  // not a regular file
  QString nextName, nextText;
  OkPrompt questions;
  CReceiverWorkmode::Options o;
  o.workingDirectory = dir.path();
  o.questions = &questions;
  o.editor = [&](QString* name, QString* text) {
    *name = nextName;
    *text = nextText;
    return true;
  };
  CReceiverWorkmode dialog(nullptr, nullptr, o);
  ASSERT_EQ(dialog.list()->count(), 1);
  EXPECT_EQ(dialog.store().modes().value(QStringLiteral("rover")), QStringLiteral("log com1 gpgga ontime 1\r\n"));
  EXPECT_FALSE(dialog.applyButton()->isEnabled());

  // Add through the real editor's rules: name a:b/c is abc, commas and semicolons go.
  CWorkmodeEditor editor;
  editor.nameEdit()->setText(QStringLiteral("a:b/c"));
  editor.textEdit()->setPlainText(QStringLiteral("log com1,gpgga;ontime 1"));
  editor.accept();
  EXPECT_EQ(editor.result(), QDialog::Accepted);
  nextName = editor.name();
  nextText = editor.text();
  dialog.addMode();
  EXPECT_EQ(readFile(dir.filePath(QStringLiteral("workmodes/abc.txt"))), QByteArray("log com1gpggaontime 1\r\n"));
  // Names that would leave the folder or open a device never become files.
  for (const char* bad : {"..", "con", "nul.txt"}) {
    CWorkmodeEditor e;
    e.nameEdit()->setText(QString::fromLatin1(bad));
    e.textEdit()->setPlainText(QStringLiteral("x"));
    e.accept();
    EXPECT_NE(e.result(), QDialog::Accepted) << bad;
  }
  // Renaming in the editor leaves two entries and two files.
  dialog.selectMode(QStringLiteral("abc"));
  nextName = QStringLiteral("abd");
  nextText = QStringLiteral("log version\r\n");
  dialog.editMode();
  EXPECT_EQ(dialog.list()->count(), 3);
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("workmodes/abc.txt"))));
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("workmodes/abd.txt"))));
  dialog.selectMode(QStringLiteral("abc"));
  dialog.deleteMode();
  EXPECT_EQ(questions.asked, QStringList{QStringLiteral("Delete abc?")});
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("workmodes/abc.txt"))));
  EXPECT_EQ(dialog.list()->count(), 2);
}

TEST(WorkmodeDialog, MissingOrReadOnlyFolderIsNamed) {
  QTemporaryDir dir;
  CReceiverWorkmode::Options o;
  o.workingDirectory = dir.path();
  o.editor = [](QString* name, QString* text) {
    *name = QStringLiteral("m");
    *text = QStringLiteral("log version\r\n");
    return true;
  };
  CReceiverWorkmode missing(nullptr, nullptr, o);
  EXPECT_EQ(missing.list()->count(), 0);
  EXPECT_TRUE(missing.notices()->toPlainText().contains(QStringLiteral("No work-mode folder")));
  missing.addMode();
  EXPECT_EQ(missing.list()->count(), 1) << "the entry shows until the dialog closes";
  EXPECT_TRUE(missing.notices()->toPlainText().contains(QStringLiteral("Cannot write")));

  // A file that cannot be written (a read-only folder; here a folder in the file's place, which
  // stops root too) is named, and the other entries stay usable.
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("workmodes/m.txt")));
  QFile::setPermissions(dir.filePath(QStringLiteral("workmodes")), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
  CReceiverWorkmode readOnly(nullptr, nullptr, o);
  readOnly.addMode();
  EXPECT_TRUE(readOnly.notices()->toPlainText().contains(QStringLiteral("Cannot write")));
  QFile::setPermissions(dir.filePath(QStringLiteral("workmodes")),
                        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(WorkmodeDialog, BaseStationAppliedToTheSimulator) {
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("workmodes")));
  ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("log")));
  {
    QFile f(dir.filePath(QStringLiteral("workmodes/base.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("zet log base.txt\r\nunlogall\r\nzet set comport\r\nzet fix position\r\nzet set base\r\n"
            "log com1 bestposb ontime 1\r\nsaveconfig\r\n");
  }
  const QString capture = dir.filePath(QStringLiteral("capture.bin"));
  const QString logSet = dir.filePath(QStringLiteral("logset.txt"));
  SimProcess sim;
  ASSERT_TRUE(sim.start({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--capture"), capture,
                         QStringLiteral("--log-set"), logSet}))
      << sim.errorText().toStdString();
  ProgramSide program;
  ASSERT_TRUE(program.connectTo(sim.tcpPort()));
  ScriptedWorkmodePrompt prompt;
  prompt.port = QStringLiteral("COM2");
  prompt.position = GeoPosition{39.98, 116.31, 60};
  prompt.base->port = QStringLiteral("COM2");
  prompt.base->formats[WorkmodeCommandBuilder::Rtcm3] = true;
  CReceiverWorkmode::Options o;
  o.workingDirectory = dir.path();
  o.prompt = &prompt;
  CReceiverWorkmode dialog(&program.frame, &program.doc, o);
  dialog.selectMode(QStringLiteral("base"));
  ASSERT_TRUE(dialog.applyButton()->isEnabled());
  dialog.applyButton()->click();
  EXPECT_FALSE(dialog.list()->isEnabled());
  EXPECT_TRUE(dialog.stopButton()->isEnabled());
  ASSERT_TRUE(ProgramSide::pumpUntil([&] { return !dialog.engine().isApplying(); }, 20000));
  EXPECT_EQ(dialog.applyButton()->text(), QStringLiteral("Apply"));
  EXPECT_TRUE(dialog.list()->isEnabled());
  const QByteArray sent("unlogall\r\nfix position 39.980000000 116.310000000 60.000\r\n"
                        "log COM2 rtcm1004b ontime 1\r\nlog COM2 rtcm1104b ontime 1\r\nlog COM2 rtcm1012b ontime 1\r\n"
                        "log COM2 rtcm1005b ontime 5\r\nlog COM2 rtcm1033b ontime 5\r\ncom COM2 115200\r\n"
                        "log com1 bestposb ontime 1\r\nsaveconfig\r\n");
  const QByteArray kept("RTCM1004B COM2 ONTIME 1\nRTCM1104B COM2 ONTIME 1\nRTCM1012B COM2 ONTIME 1\n"
                        "RTCM1005B COM2 ONTIME 5\nRTCM1033B COM2 ONTIME 5\nBESTPOSB COM1 ONTIME 1\n");
  ProgramSide::fileHolds(capture, sent.size());
  EXPECT_EQ(readFile(capture), sent);
  ProgramSide::pumpUntil([&] { return readFile(logSet) == kept; });
  EXPECT_EQ(readFile(logSet), kept);

  // A link that does not take the line: the dialog names the waiting line, Stop ends it.
  program.socket.close();
  dialog.applyButton()->click();
  ProgramSide::pumpUntil([&] { return dialog.waitLine()->text().contains(QStringLiteral("Line 2")); });
  EXPECT_TRUE(dialog.engine().isApplying());
  EXPECT_TRUE(dialog.waitLine()->text().contains(QStringLiteral("Line 2"))) << dialog.waitLine()->text().toStdString();
  dialog.stopButton()->click();
  EXPECT_FALSE(dialog.engine().isApplying());
  EXPECT_TRUE(dialog.applyButton()->isEnabled());
}

TEST(WorkmodeDialog, SetupDialogsGiveTheirChoices) {
  CWorkmodeBaseDlg base;
  base.portList()->setCurrentText(QStringLiteral("COM3"));
  base.formatBox(WorkmodeCommandBuilder::Cmr)->setChecked(true);
  EXPECT_EQ(WorkmodeCommandBuilder::base(base.choices()),
            QByteArray("log COM3 cmrrefb ontime 5\r\nlog COM3 cmrobsb ontime 1\r\ncom COM3 115200\r\n"));
  CWorkmodeRoverDlg rover;
  EXPECT_FALSE(rover.outputPort()->isEnabled());
  rover.outputEnabled()->setChecked(true);
  EXPECT_TRUE(rover.outputPort()->isEnabled());
  rover.rows()->setRate(14, WorkmodeCommandBuilder::Hz2);  // gpgst
  EXPECT_EQ(WorkmodeCommandBuilder::rover(rover.choices()),
            QByteArray("log COM1 gpgst ontime 0.5\r\ncom COM1 115200\r\n"));
}
