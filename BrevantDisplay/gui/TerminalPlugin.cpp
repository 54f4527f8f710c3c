#include "TerminalPlugin.h"

#include "CMainFrame.h"
#include "gui/CReceiverWorkmode.h"
#include "terminal/CSendMsgDlg.h"
#include "terminal/CTermView.h"

void TerminalPlugin::install(CMainFrame* frame) {
  frame->registerViewKind(CTermView::kViewKind, [](CBrevantDisplayDoc* doc) { return new CTermView(doc); });
  auto* terminal = new CSendMsgDlg(frame, frame);
  terminal->setSettingsScope(frame->settings().scope());
  frame->setTerminalDialog(terminal);
  frame->setCommandHandler(CMainFrame::CmdWorkMode, [frame] {
    // The frame has made the terminal view the active view; a work mode starts on an empty one.
    if (auto* view = qobject_cast<CTermView*>(frame->openViewKind(CTermView::kViewKind))) view->clearText();
    CReceiverWorkmode dialog(frame, frame->document(), CReceiverWorkmode::Options(), frame);
    dialog.exec();
  });
}
