// Pictures of the terminal and work-mode windows for a look at their layout: written only when
// MELVANE_SHOTS_DIR names a folder (xvfb-run or offscreen), otherwise skipped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "gui/CReceiverWorkmode.h"
#include "gui/CWorkmodeEditor.h"
#include "terminal/CGetPjkParaDlg.h"
#include "terminal/CGetPositionDlg.h"
#include "terminal/CSendMsgDlg.h"
#include "terminal/CTermView.h"
#include "terminal/CWorkmodeBaseDlg.h"
#include "terminal/CWorkmodeRoverDlg.h"
#include "terminal/CWorkmodeSelectLogDlg.h"

TEST(WindowShots, TerminalAndWorkmodeWindows) {
  const QString out = qEnvironmentVariable("MELVANE_SHOTS_DIR");
  if (out.isEmpty()) GTEST_SKIP() << "MELVANE_SHOTS_DIR not set";
  QDir().mkpath(out);
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  const auto shot = [&out](QWidget& w, const char* name) {
    w.show();
    QApplication::processEvents();
    EXPECT_TRUE(w.grab().save(QDir(out).filePath(QString::fromLatin1(name))));
  };
  CTermView view(&doc);
  view.resize(700, 300);
  view.screen().addChunk("\r\n<command>\r\nlog version\r\n</command>\r\n#VERSIONA,COM1,0,55.0,FINESTEERING*12345678\r\n");
  view.flush();
  shot(view, "terminal-view.png");
  CSendMsgDlg send(&frame);
  shot(send, "send-msg.png");
  QTemporaryDir dir;
  QDir(dir.path()).mkpath(QStringLiteral("workmodes"));
  CReceiverWorkmode::Options o;
  o.workingDirectory = dir.path();
  CReceiverWorkmode workmode(&frame, &doc, o);
  workmode.store().save(QStringLiteral("base"), QStringLiteral("zet set base\r\n"));
  shot(workmode, "workmode.png");
  CWorkmodeBaseDlg base;
  shot(base, "workmode-base.png");
  CWorkmodeRoverDlg rover;
  shot(rover, "workmode-rover.png");
  CWorkmodeSelectLogDlg select;
  shot(select, "workmode-output.png");
  CGetPositionDlg position(GeoPosition{39.98, 116.31, 60}, {});
  shot(position, "workmode-position.png");
  CGetPjkParaDlg pjk(PjkParameters{});
  shot(pjk, "workmode-pjk.png");
  CWorkmodeEditor editor;
  editor.setValues(QStringLiteral("base"), QStringLiteral("zet log run1.txt\r\nzet set base\r\n"));
  shot(editor, "workmode-editor.png");
}
