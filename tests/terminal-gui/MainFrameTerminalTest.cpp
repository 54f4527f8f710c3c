// The terminal in the main window: view kind 18 is the terminal view, command 32812 shows the
// command terminal dialog, received blocks and sent commands reach the view in order.
#include <gtest/gtest.h>

#include <QAction>

#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "gui/TerminalPlugin.h"
#include "terminal/CSendMsgDlg.h"
#include "terminal/CTermView.h"

TEST(MainFrameTerminal, ViewAndDialogPluggedIn) {
  ScriptedPrompt prompt;
  CMainFrame frame(&prompt);
  TerminalPlugin::install(&frame);
  frame.newDocument();
  frame.action(CMainFrame::CmdTerminal)->setEnabled(true);
  frame.action(CMainFrame::CmdTerminal)->trigger();
  auto* view = qobject_cast<CTermView*>(frame.openViewKind(CTermView::kViewKind));
  ASSERT_NE(view, nullptr);
  ASSERT_NE(qobject_cast<CSendMsgDlg*>(frame.terminalDialog()), nullptr);
  EXPECT_TRUE(frame.terminalDialog()->isVisible());
  const QByteArray first = "#TIMEA,COM1*1\r\n";
  const QByteArray second = "$GPGGA,1*00\r\n";
  frame.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(first.constData()), static_cast<std::size_t>(first.size()));
  frame.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(second.constData()), static_cast<std::size_t>(second.size()));
  view->flush();
  EXPECT_EQ(view->toPlainText(), QStringLiteral("#TIMEA,COM1*1\n$GPGGA,1*00\n"));
  view->clearText();
  EXPECT_TRUE(view->toPlainText().isEmpty());
}
