/*
 * Tests CMainFrame, the main window: its project list, view windows, panes, title, connection
 * commands, close and language rules, style choice, Folders tab and Rinex menu. The fixture clears
 * settings and builds a frame around a ScriptedPrompt, which records each question with its
 * buttons and returns queued answers. It also counts quit requests and creates a new document,
 * which opens the message list view. Helpers read the active child frame and the view kinds of all
 * child frames. Some tests run posted events or poll with waitFor, because child deletions and the
 * folder tree's updates are not immediate.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>

#include "CBrevantDisplayView.h"
#include "CLeftList.h"
#include "CMainFrame.h"
#include "CProjectConfig.h"
#include "GuiTestSupport.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "../common/WaitFor.h"
#include "gui/CChildFrame.h"
#include "gui/WorkFolderPanel.h"
#include "rinex/CAntennaDlg.h"
#include "rinex/CFileView.h"
#include "rinex/CRinexSettingDlg.h"
#include "rinex/XRinex.h"

namespace {

class MainFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings are cleared before the frame is built, so the work folder, look and language start
    // from defaults.
    clearSettings();
    frame = std::make_unique<CMainFrame>(&prompt);
    // Quitting is replaced by a counter, so a test can see a restart request without ending the
    // process.
    frame->setQuitHandler([this] { ++quits; });
    // A new document opens view kind 12, the message list that the first test checks.
    frame->newDocument();
  }
  CChildFrame* activeChild() const {
    return qobject_cast<CChildFrame*>(frame->documentArea()->activeSubWindow());
  }
  // The kinds are listed in childFrames order, so tests can compare the exact set of open views.
  QList<int> openKinds() const {
    QList<int> kinds;
    for (CChildFrame* c : frame->childFrames()) kinds.append(c->viewKind());
    return kinds;
  }

  ScriptedPrompt prompt;
  std::unique_ptr<CMainFrame> frame;
  int quits = 0;
};

TEST_F(MainFrameTest, NewWindowShowsTheSixProjectItemsAndTheMessageList) {
  CLeftList* list = frame->leftList();
  const char* names[] = {"Messages", "Tracking", "World Map", "File Download", "Rinex Convert", "Terminal"};
  // Each of the six rows must be backed by the project config's object in the same row, with a 48
  // × 48 icon.
  ASSERT_EQ(list->count(), 6);
  CProjectConfig* project = frame->document()->projectConfig();
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(list->item(i)->text(), QString::fromLatin1(names[i]));
    EXPECT_EQ(list->objectAt(i), project->objectAt(i));
    EXPECT_FALSE(list->item(i)->icon().isNull());
    EXPECT_EQ(list->item(i)->icon().availableSizes().value(0), QSize(48, 48));
  }
  // Nothing is selected by filling the list.
  EXPECT_EQ(ApplicationState::instance().currentObject(), nullptr);
  // The new document is shown in the message statistics list, captioned "Data Messages".
  ASSERT_EQ(openKinds(), QList<int>{12});
  // The message list's child window carries the caption "Data Messages" and holds a
  // CBrevantDisplayView.
  EXPECT_EQ(activeChild()->windowTitle(), QStringLiteral("Data Messages"));
  EXPECT_NE(qobject_cast<CBrevantDisplayView*>(activeChild()->widget()), nullptr);
  EXPECT_EQ(ApplicationState::instance().currentDocument(), frame->document());
}

TEST_F(MainFrameTest, ShellHasTheSixPanesTheShortcutsBarAndTheStatusPanes) {
  const QStringList titles = {"PVT View", "Sky View", "Sky View Secondary", "Attitude View", "Curve View",
                              "Time View"};
  for (int i = 0; i < 6; ++i) {
    // Panes are looked up by the command that toggles them; kPaneCommands lists those commands in
    // pane order.
    QDockWidget* pane = frame->pane(CMainFrame::kPaneCommands[i]);
    ASSERT_NE(pane, nullptr);
    EXPECT_EQ(pane->windowTitle(), titles[i]);
  }
  EXPECT_EQ(frame->shortcutsBar()->windowTitle(), QStringLiteral("Shortcuts"));
  // With nothing received, the rate pane starts at zero.
  EXPECT_EQ(frame->rateText(), QStringLiteral("Diff 0 B/S"));

  // Show/hide commands follow and drive the panes.
  frame->show();
  QAction* curve = frame->action(CMainFrame::CmdCurveView);
  // updateCommandStates syncs check marks with pane visibility. Curve Settings is enabled only
  // while the curve pane is visible.
  frame->updateCommandStates();
  EXPECT_TRUE(curve->isChecked());
  EXPECT_TRUE(frame->action(CMainFrame::CmdCurveSettings)->isEnabled());
  curve->trigger();
  EXPECT_FALSE(frame->pane(CMainFrame::CmdCurveView)->isVisible());
  EXPECT_FALSE(curve->isChecked());
  EXPECT_FALSE(frame->action(CMainFrame::CmdCurveSettings)->isEnabled());
  curve->trigger();
  EXPECT_TRUE(frame->pane(CMainFrame::CmdCurveView)->isVisible());
}

TEST_F(MainFrameTest, SelectingTrackingOpensItsViewAndMakesItTheCurrentObject) {
  QList<CMyObject*> refreshed;
  // The handler records which object each pane refresh was for.
  QObject::connect(frame.get(), &CMainFrame::panesRefreshed,
                   [&](CMyObject* object, int) { refreshed.append(object); });
  CMyObject* tracking = frame->document()->projectConfig()->objectAt(1);
  // Row 1 is Tracking. Selecting it opens kind 20 next to the message list, makes Tracking the
  // current object and refreshes the panes once.
  frame->leftList()->selectRow(1);
  EXPECT_EQ(openKinds(), (QList<int>{12, 20}));
  EXPECT_EQ(activeChild()->viewKind(), 20);
  EXPECT_EQ(ApplicationState::instance().currentObject(), tracking);
  EXPECT_EQ(refreshed, QList<CMyObject*>{tracking});
  // The tracking object's display name is the utility's name.
  EXPECT_EQ(tracking->displayName(), QStringLiteral("Brevant Receiver Utility"));

  // Selecting "Messages" again activates the list that is already open.
  frame->leftList()->selectRow(0);
  EXPECT_EQ(openKinds(), (QList<int>{12, 20}));
  EXPECT_EQ(activeChild()->viewKind(), 12);
}

TEST_F(MainFrameTest, OpeningAViewKindTwiceActivatesTheExistingView) {
  QWidget* first = frame->openViewKind(21);
  ASSERT_NE(first, nullptr);
  // Kind 18 is the terminal view, the one the Terminal command opens.
  QWidget* terminal = frame->openViewKind(18);
  EXPECT_EQ(activeChild()->viewKind(), 18);
  // Reopening a kind returns the same widget and activates it, so only three windows exist.
  EXPECT_EQ(frame->openViewKind(21), first);
  EXPECT_EQ(activeChild()->viewKind(), 21);
  EXPECT_EQ(frame->openViewKind(18), terminal);
  EXPECT_EQ(openKinds().size(), 3);
  // Only the six view kinds exist.
  EXPECT_EQ(frame->openViewKind(16), nullptr);
  EXPECT_EQ(frame->openViewKind(0), nullptr);
  EXPECT_EQ(openKinds().size(), 3);
}

TEST_F(MainFrameTest, ClosingTheOnlyViewIsRefusedAndNeverPromptsToSave) {
  CChildFrame* only = frame->childFrames().value(0);
  ASSERT_NE(only, nullptr);
  // The modified flag is set to show that a refused close neither prompts nor keeps the flag.
  frame->document()->setModified(true);
  EXPECT_FALSE(only->close());
  EXPECT_EQ(frame->childFrames().size(), 1);
  EXPECT_FALSE(frame->document()->isModified());

  // With a second view, either may close; the document's view list follows.
  frame->openViewKind(19);
  ASSERT_EQ(frame->childFrames().size(), 2);
  // The view count is taken before the close and compared after the deferred deletion has run.
  const int views = frame->document()->viewCount();
  EXPECT_TRUE(only->close());
  // Child frames are deleted later, so pending deletions are run before counting.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(openKinds(), QList<int>{19});
  EXPECT_EQ(frame->document()->viewCount(), views - 1);
  // The remaining window is now the only view, so closing it is refused again.
  EXPECT_FALSE(frame->childFrames().value(0)->close());
  EXPECT_TRUE(prompt.asked.isEmpty());
}

TEST_F(MainFrameTest, WindowTitleFollowsDeviceTextAndWorkPath) {
  // The title is rendered in the interface language, English here.
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Melvane [Unknown device] - Work path not set"));
  // The core keeps the system's own texts; only the title renders them in the interface language.
  EXPECT_EQ(frame->deviceText(), QString::fromUtf8("未知设备"));
  EXPECT_EQ(frame->workPathText(), QString::fromUtf8("工作路径未设置"));
  EXPECT_EQ(frame->MainFrameCore::windowTitle(), QString::fromUtf8("Melvane [未知设备] - 工作路径未设置"));

  // The device text goes into the brackets unchanged.
  frame->setDeviceText(QStringLiteral("Q15mini-G-000123 COM3"));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Melvane [Q15mini-G-000123 COM3] - Work path not set"));

  HintRecorder views;
  // The recorder joins the document as a view to catch the hints it sends.
  frame->document()->addView(&views);
  QTemporaryDir work;
  // QSignalSpy counts workFolderChanged emissions.
  QSignalSpy changed(frame.get(), &CMainFrame::workFolderChanged);
  frame->changeWorkFolder(work.path());
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Melvane [Q15mini-G-000123 COM3] - ") + work.path());
  EXPECT_EQ(AppSettings().storedWorkFolder(), work.path());
  EXPECT_EQ(frame->workFolder(), work.path());
  EXPECT_EQ(changed.count(), 1);
  // One change of folder sends exactly one WorkFolder hint.
  EXPECT_EQ(std::count(views.hints.begin(), views.hints.end(), Hint::WorkFolder), 1);

  // An empty path gives a not-set text that differs from the one a new frame starts with.
  frame->changeWorkFolder(QString());
  EXPECT_EQ(frame->workPathText(), QString::fromUtf8("未设置工作路径"));
  // The recorder is a local, so it is detached before it goes out of scope.
  frame->document()->removeView(&views);

  // A new window starts from the stored work folder.
  frame->changeWorkFolder(work.path());
  // A new frame reads the folder stored by the previous call.
  CMainFrame second(&prompt);
  EXPECT_EQ(second.windowTitle(), QStringLiteral("Melvane [Unknown device] - ") + work.path());
}

TEST_F(MainFrameTest, ConnectionCommandsAreEnabledByTheConnectionState) {
  FakeLinks links;
  // FakeLinks stands in for the frame's links and counts connects and disconnects.
  frame->setFrameLinks(&links);
  const int whenConnected[] = {CMainFrame::CmdDisconnect, CMainFrame::CmdDisconnectToolbar,
                               CMainFrame::CmdCorrectionSource, CMainFrame::CmdTerminal,
                               CMainFrame::CmdWorkMode, CMainFrame::CmdSkyGps, CMainFrame::CmdRdx,
                               CMainFrame::CmdReceiverSettings, CMainFrame::CmdSetupBoard};
  // Connect and Link Setup are enabled only when disconnected, the listed commands only when
  // connected, and About and Language in both states.
  auto expectState = [&](bool connected) {
    EXPECT_EQ(frame->action(CMainFrame::CmdConnect)->isEnabled(), !connected);
    EXPECT_EQ(frame->action(CMainFrame::CmdLinkSetup)->isEnabled(), !connected);
    for (int cmd : whenConnected) EXPECT_EQ(frame->action(cmd)->isEnabled(), connected) << cmd;
    EXPECT_TRUE(frame->action(CMainFrame::CmdAbout)->isEnabled());
    EXPECT_TRUE(frame->action(CMainFrame::CmdLanguage)->isEnabled());
  };
  expectState(false);
  frame->action(CMainFrame::CmdConnect)->trigger();
  EXPECT_EQ(links.connects, 1);
  expectState(true);
  // The command terminal opens the terminal view.
  frame->action(CMainFrame::CmdTerminal)->trigger();
  EXPECT_TRUE(openKinds().contains(18));
  // The toolbar's Disconnect counts as one disconnect and returns the commands to the disconnected
  // set.
  frame->action(CMainFrame::CmdDisconnectToolbar)->trigger();
  EXPECT_EQ(links.disconnects, 1);
  expectState(false);
  // The links are a local destroyed before the fixture's frame, so they are detached first.
  frame->setFrameLinks(nullptr);
}

TEST_F(MainFrameTest, CloseAsksOnlyWhileLoggingOnAConnectedLink) {
  FakeLinks links;
  frame->setFrameLinks(&links);
  bool logging = true;
  int correctionStops = 0;
  // Logging stays on throughout, so whether the question is asked depends only on the connection.
  frame->setLoggingActiveQuery([&] { return logging; });
  frame->setStopCorrectionHandler([&] { ++correctionStops; });
  frame->show();

  // Not connected: no question.
  frame->document()->setModified(true);
  EXPECT_TRUE(frame->close());
  EXPECT_TRUE(prompt.asked.isEmpty());
  EXPECT_FALSE(frame->document()->isModified());
  EXPECT_EQ(correctionStops, 1);

  frame->show();
  links.connected = true;
  // Answers are used in order: Cancel refuses the first close and Ok lets the second one through.
  prompt.answers = {IPrompt::AnswerCancel, IPrompt::AnswerOk};
  EXPECT_FALSE(frame->close());
  ASSERT_EQ(prompt.asked.size(), 1);
  EXPECT_EQ(prompt.asked[0], QStringLiteral("Close connection disregarding raw data logging?"));
  EXPECT_EQ(prompt.buttons[0], IPrompt::OkCancel);
  // The refused close did not stop corrections.
  EXPECT_EQ(correctionStops, 1);
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->close());
  // Corrections are stopped once more, on the close that Ok allowed.
  EXPECT_EQ(correctionStops, 2);
  frame->setFrameLinks(nullptr);
}

TEST_F(MainFrameTest, LanguageSwitchWritesTheOtherLanguageAndAsksToRestart) {
  // Each case gives the running language, the answer, the question expected, the language stored
  // (always the other one: 0 stores 1, 1 stores 0) and the quits expected (1 only on Ok).
  struct Case {
    int language;
    IPrompt::Answer answer;
    const char* text;
    int stored;
    int quits;
  } cases[] = {
      {0, IPrompt::AnswerCancel, "Restart the app to switch to Chinese", 1, 0},
      {0, IPrompt::AnswerOk, "Restart the app to switch to Chinese", 1, 1},
      {1, IPrompt::AnswerCancel, "Restart the app to switch to English", 0, 0},
      {1, IPrompt::AnswerOk, "Restart the app to switch to English", 0, 1},
  };
  for (const Case& c : cases) {
    // Each case starts from cleared settings, so the stored language comes only from that case.
    clearSettings();
    ScriptedPrompt answers;
    answers.answers = {c.answer};
    CMainFrame window(&answers, c.language);
    int quit = 0;
    window.setQuitHandler([&] { ++quit; });
    window.action(CMainFrame::CmdLanguage)->trigger();
    ASSERT_EQ(answers.asked.size(), 1);
    EXPECT_EQ(answers.asked[0], QString::fromUtf8(c.text));
    EXPECT_EQ(answers.buttons[0], IPrompt::OkCancel);
    // The other language is stored even when the restart is cancelled.
    EXPECT_EQ(AppSettings().language(), c.stored);
    EXPECT_EQ(quit, c.quits);
    EXPECT_EQ(window.language(), c.language);  // this run keeps its language
  }
}

TEST_F(MainFrameTest, StyleChoiceIsRememberedAndOfferedChecked) {
  // 219 is the look that cleared settings start with.
  EXPECT_EQ(frame->currentLook(), 219);
  const auto looks = frame->styleCommands();
  ASSERT_GE(looks.size(), 2);
  // Every look offered must use a command within 205–210 or 215–219.
  for (const auto& [command, name] : looks)
    EXPECT_TRUE((command >= 205 && command <= 210) || (command >= 215 && command <= 219)) << command;
  frame->action(218)->trigger();  // the dark palette
  EXPECT_EQ(AppSettings().applicationLook(), 218);
  EXPECT_TRUE(frame->action(218)->isChecked());
  EXPECT_FALSE(frame->action(219)->isChecked());
  // A window lightness below 100 shows that the dark palette reached the application.
  EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);

  CMainFrame second(&prompt);
  // A new frame picks up the stored look 218 and shows it checked.
  EXPECT_EQ(second.currentLook(), 218);
  EXPECT_TRUE(second.action(218)->isChecked());
  second.applyLook(219);
  // applyLook(219) brings back a light palette (above 150) and stores 219.
  EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 150);
  EXPECT_EQ(AppSettings().applicationLook(), 219);
}

// The "Folders" tab: the work folder at the top of the tree, a folder clicked in it, Up to the
// parent and Choose folder... each make the work folder, and the RINEX output folder follows.
TEST_F(MainFrameTest, FoldersTabChoosesGoesUpAndTheRinexOutputFollows) {
  WorkFolderPanel* panel = frame->folderPanel();
  ASSERT_NE(panel, nullptr);
  // A new user's work folder is created on disk.
  EXPECT_TRUE(QFileInfo(frame->workFolder()).isDir()) << "a new user's work folder is made";
  // The tree's top folder is updated later, so the test polls and compares it with the cleanPath
  // form of the work folder.
  EXPECT_TRUE(testwait::waitFor([&] { return panel->topFolder() == QDir::cleanPath(frame->workFolder()); }))
      << panel->topFolder().toStdString();

  QTemporaryDir base;
  const QString chosen = QDir(base.path()).filePath(QStringLiteral("survey"));
  ASSERT_TRUE(QDir().mkpath(chosen + QStringLiteral("/day1")));
  // The chooser stands in for the folder dialog. It checks that it receives the current work
  // folder and returns the chosen path.
  panel->setChooser([&](const QString& current) {
    EXPECT_EQ(current, QDir::cleanPath(frame->workFolder()));
    return chosen;
  });
  panel->chooseAction()->trigger();
  EXPECT_EQ(frame->workFolder(), chosen);
  EXPECT_EQ(AppSettings().storedWorkFolder(), chosen);
  // The RINEX output path is the work folder with a trailing slash.
  EXPECT_EQ(XRinex().pathOfOutput(), chosen + QStringLiteral("/"));
  EXPECT_EQ(frame->windowTitle(), QStringLiteral("Melvane [Unknown device] - ") + chosen);
  EXPECT_TRUE(testwait::waitFor([&] { return panel->topFolder() == chosen; })) << panel->topFolder().toStdString();

  // A sub-folder clicked in the tree, then Up twice: back to the folder chosen and on to its parent.
  ASSERT_TRUE(testwait::waitFor([&] { return panel->clickFolder(chosen + QStringLiteral("/day1")); }));
  // Clicking day1 in the tree makes it the work folder, and the RINEX output follows it.
  EXPECT_EQ(frame->workFolder(), chosen + QStringLiteral("/day1"));
  EXPECT_EQ(XRinex().pathOfOutput(), chosen + QStringLiteral("/day1/"));
  // Up moves to the parent: from day1 to survey, then from survey to the temporary base folder.
  panel->upAction()->trigger();
  EXPECT_EQ(frame->workFolder(), chosen);
  panel->upAction()->trigger();
  EXPECT_EQ(frame->workFolder(), QDir::cleanPath(base.path()));
  EXPECT_EQ(XRinex().pathOfOutput(), QDir::cleanPath(base.path()) + QStringLiteral("/"));
  EXPECT_TRUE(testwait::waitFor([&] { return panel->topFolder() == QDir::cleanPath(base.path()); }));

  // A cancelled choice changes nothing; at the top of the file system there is no way up.
  panel->setChooser([](const QString&) { return QString(); });
  // The chooser returns an empty string, which counts as cancelled and leaves the work folder
  // unchanged.
  panel->chooseAction()->trigger();
  EXPECT_EQ(frame->workFolder(), QDir::cleanPath(base.path()));
  // The file system root has no parent, so Up is disabled.
  frame->changeWorkFolder(QDir::rootPath());
  EXPECT_FALSE(panel->upAction()->isEnabled());
}

// The Rinex menu reaches the Rinex Convert view's commands; the GPS week of the settings dialog
// is kept by the view and shown again.
TEST_F(MainFrameTest, RinexMenuReachesConversionSettingsAndAntennas) {
  // The Rinex menu is found as the top-level menu that holds the RINEX-to-BINEX command.
  QMenu* rinex = nullptr;
  for (QAction* a : frame->menuBar()->actions())
    if (a->menu() && a->menu()->actions().contains(frame->action(CMainFrame::CmdRinexToBinex))) rinex = a->menu();
  ASSERT_NE(rinex, nullptr);
  for (int command : {int(CMainFrame::CmdRinexConvert), int(CMainFrame::CmdRinexSettings), int(CMainFrame::CmdAntennas)}) {
    ASSERT_NE(frame->action(command), nullptr) << command;
    EXPECT_TRUE(rinex->actions().contains(frame->action(command))) << command;
    EXPECT_TRUE(frame->action(command)->isEnabled()) << command;
  }

  int weekShown = -1;
  // The zero-delay timer fires inside the modal dialog's own event loop, which trigger starts.
  // There it reads the week shown, sets the new week and accepts. If no settings dialog is active
  // it does nothing, and weekShown stays -1.
  const auto answerSettings = [&](int week) {
    QTimer::singleShot(0, [&weekShown, week] {
      auto* dialog = qobject_cast<CRinexSettingDlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      weekShown = dialog->weekBox()->value();
      dialog->weekBox()->setValue(week);
      dialog->accept();
    });
  };
  answerSettings(2100);
  frame->action(CMainFrame::CmdRinexSettings)->trigger();
  // The first dialog shows week 0, the view's starting week.
  EXPECT_EQ(weekShown, 0);
  // The settings command has already opened the view, so openViewKind returns that same view.
  auto* view = qobject_cast<CFileView*>(frame->openViewKind(CFileView::kViewKind));
  ASSERT_NE(view, nullptr) << "the settings command opens the Rinex Convert view";
  EXPECT_EQ(view->gpsWeek(), 2100);
  answerSettings(2200);
  frame->action(CMainFrame::CmdRinexSettings)->trigger();
  // The second dialog shows 2100, the week the view kept from the first one.
  EXPECT_EQ(weekShown, 2100);
  EXPECT_EQ(view->gpsWeek(), 2200);

  bool antennasShown = false;
  // The same timer technique confirms that the antenna dialog opened modally, then rejects it.
  QTimer::singleShot(0, [&antennasShown] {
    auto* dialog = qobject_cast<CAntennaDlg*>(QApplication::activeModalWidget());
    antennasShown = dialog != nullptr;
    if (dialog) dialog->reject();
  });
  frame->action(CMainFrame::CmdAntennas)->trigger();
  EXPECT_TRUE(antennasShown);
  // Convert with nothing selected converts nothing, says what to do and leaves the view showing.
  frame->action(CMainFrame::CmdRinexConvert)->trigger();
  // Convert leaves the existing view in place rather than opening another.
  EXPECT_EQ(frame->openViewKind(CFileView::kViewKind), view);
  EXPECT_EQ(frame->statusTextPane()->text(), QStringLiteral("Select the files to convert in the Rinex Convert list."));
}

}  // namespace
