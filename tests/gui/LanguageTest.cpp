/*
 * Checks the Chinese interface and the argument rules the language switch uses to restart. The
 * first test installs the program and toolkit translators through CBrevantDisplayApp::loadChinese.
 * It then builds a main frame and a link setup dialog inside an inner block and compares their
 * captions with the expected Chinese texts. The second test runs
 * CBrevantDisplayApp::restartArguments over a table of argument lists and checks how languageCode
 * maps language codes to numbers.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTranslator>

#include "CBrevantDisplayApp.h"
#include "CBrevantDisplayView.h"
#include "CLeftList.h"
#include "links/CLinkSetupDlg.h"
#include <QPushButton>
#include <QRadioButton>
#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "gui/MessageStatisticsModel.h"

namespace {

// With the Chinese texts loaded, the window shows the receiver utility's own Chinese texts.
TEST(Language, ChineseRunShowsTheSystemsChineseTexts) {
  // Settings are cleared first so the frame starts from defaults rather than from what an earlier
  // test stored.
  clearSettings();
  // Both translators are declared outside the inner block, so the frame and dialog are destroyed
  // before the translators are removed.
  QTranslator program, toolkit;
  ASSERT_TRUE(CBrevantDisplayApp::loadChinese(program, toolkit));
  {
    ScriptedPrompt prompt;
    // The second argument is the language index; 1 is Chinese, the same number languageCode gives
    // for "zh_CN" below.
    CMainFrame frame(&prompt, 1);
    frame.newDocument();
    EXPECT_EQ(frame.windowTitle(), QString::fromUtf8("Melvane [未知设备] - 工作路径未设置"));
    EXPECT_EQ(frame.action(CMainFrame::CmdConnect)->text(), QString::fromUtf8("连接"));
    EXPECT_EQ(frame.action(CMainFrame::CmdDisconnect)->text(), QString::fromUtf8("断开"));
    EXPECT_EQ(frame.action(CMainFrame::CmdLinkSetup)->text(), QString::fromUtf8("设置"));
    EXPECT_EQ(frame.action(CMainFrame::CmdTimeView)->text(), QString::fromUtf8("时间视图"));
    EXPECT_EQ(frame.action(CMainFrame::CmdShortcutsBar)->text(), QString::fromUtf8("功能视图"));
    auto* view = qobject_cast<CBrevantDisplayView*>(frame.openViewKind(12));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(frame.documentArea()->activeSubWindow()->windowTitle(), QString::fromUtf8("数据报文"));
    const char* columns[] = {"名称", "ID", "大小", "数量"};
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(view->statistics()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                QString::fromUtf8(columns[c]));
    // The language command names the language it switches to, so in a Chinese run it reads
    // "English" untranslated.
    EXPECT_EQ(frame.action(CMainFrame::CmdLanguage)->text(), QStringLiteral("English"));

    FakeSetupHost host;
    CLinkSetupDlg setup(&host, false);
    EXPECT_EQ(setup.windowTitle(), QString::fromUtf8("连接设置"));
    EXPECT_EQ(setup.typeButton(0)->text(), QString::fromUtf8("串口"));
    EXPECT_EQ(setup.typeButton(1)->text(), QString::fromUtf8("TCP客户端"));
    EXPECT_EQ(setup.typeButton(3)->text(), QString::fromUtf8("数据文件"));
    EXPECT_EQ(setup.applyButton()->text(), QString::fromUtf8("设置"));
    EXPECT_EQ(setup.okButton()->text(), QString::fromUtf8("确定"));
    EXPECT_EQ(setup.cancelButton()->text(), QString::fromUtf8("取消"));
  }
  // Removing the translators lets later tests in the same process see the English texts again.
  QCoreApplication::removeTranslator(&program);
  QCoreApplication::removeTranslator(&toolkit);
}

// The language switch restarts with the same arguments; a demo session, whose settings end with
// it, passes the chosen language on and drops the one it was started with.
TEST(Language, RestartKeepsTheArgumentsAndADemoSessionsLanguage) {
  // Each case gives the current arguments, whether the session is a demo, the language chosen (0
  // English, 1 Chinese) and the arguments expected for the restart.
  const struct {
    QStringList arguments;
    bool demo;
    int language;
    QStringList expected;
  } cases[] = {
      {{}, false, 1, {}},
      {{"--size", "800x600"}, false, 0, {"--size", "800x600"}},
      {{"--demo"}, true, 1, {"--demo", "--language", "zh_CN"}},
      {{"--language", "zh_CN", "--demo"}, true, 0, {"--demo", "--language", "en"}},
      {{"--demo", "--language=en", "--wait", "5"}, true, 1, {"--demo", "--wait", "5", "--language", "zh_CN"}},
  };
  // Example from the last case: "--language=en" is dropped even in its "=" form, "--wait 5" keeps
  // its place, and "--language zh_CN" is appended at the end. Non-demo cases come back unchanged
  // whatever language is chosen.
  for (const auto& c : cases)
    EXPECT_EQ(CBrevantDisplayApp::restartArguments(c.arguments, c.demo, c.language), c.expected)
        << qPrintable(c.arguments.join(' '));
  EXPECT_EQ(CBrevantDisplayApp::languageCode("en"), 0);
  EXPECT_EQ(CBrevantDisplayApp::languageCode("zh_CN"), 1);
  // A code that is neither "en" nor "zh_CN" gives -1.
  EXPECT_EQ(CBrevantDisplayApp::languageCode("de"), -1);
}

}  // namespace
