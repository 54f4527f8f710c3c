// The "Rinex > Binex" dialog: proposals from the input, the refused equal paths, Convert enabled
// with all three paths, and a conversion by the real converter whose output reaches the log while
// the window goes on handling events.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "rinex/CRinexToBinexDlg.h"
#include "rinex/RinexToBinexJob.h"

namespace {

TEST(RinexToBinexDlg, ProposalsAndRefusedPaths) {
  CRinexToBinexDlg dlg(nullptr, QStringLiteral(MELVANE_BIN_DIR));
  QStringList messages;
  dlg.setMessageSink([&](const QString& m) { messages << m; });
  EXPECT_TRUE(dlg.logView()->toPlainText().startsWith("Log..."));
  EXPECT_FALSE(dlg.convertButton()->isEnabled());
  // Choosing the input proposes the other two paths by appending suffixes to the whole input path:
  // "/d/abcd0450.13o" gives "/d/abcd0450.13o.tmp" and "/d/abcd0450.13o.bnx".
  dlg.chooseInput("/d/abcd0450.13o");
  EXPECT_EQ(dlg.temporaryEdit()->text(), "/d/abcd0450.13o.tmp");
  EXPECT_EQ(dlg.outputEdit()->text(), "/d/abcd0450.13o.bnx");
  EXPECT_TRUE(dlg.convertButton()->isEnabled());
  // A temporary path equal to the output is refused. The sink gets the message, the field is
  // cleared, and Convert turns off because a path is now missing.
  dlg.chooseTemporary("/d/abcd0450.13o.bnx");
  EXPECT_EQ(messages, QStringList{"Try another temp file name"});
  EXPECT_TRUE(dlg.temporaryEdit()->text().isEmpty());
  EXPECT_FALSE(dlg.convertButton()->isEnabled());
  // The temporary path is accepted first, so that the output chosen next equals it and is refused.
  dlg.chooseTemporary("/d/t.tmp");
  dlg.chooseOutput("/d/t.tmp");
  EXPECT_EQ(messages.back(), "Try another output file name");
  EXPECT_TRUE(dlg.outputEdit()->text().isEmpty());
}

TEST(RinexToBinexDlg, ConvertsWithoutBlockingTheWindow) {
  QTemporaryDir dir;
  const QString input = dir.filePath("with blank.05n");
  // The blank in the file name lets the log check below show that the output path is quoted in the
  // command.
  ASSERT_TRUE(QFile::copy(QStringLiteral(MELVANE_SHARED_DATA "/07590920.05n"), input));
  CRinexToBinexDlg dlg(nullptr, QStringLiteral(MELVANE_BIN_DIR));
  dlg.show();
  dlg.chooseInput(input);
  bool finished = false, ok = false;
  // The slot is connected before the click, so a quick finish cannot be missed.
  QObject::connect(dlg.job(), &RinexToBinexJob::finished, [&](bool result) {
    finished = true;
    ok = result;
  });
  QTest::mouseClick(dlg.convertButton(), Qt::LeftButton);
  EXPECT_FALSE(dlg.convertButton()->isEnabled()) << "no second run while one goes";
  int spins = 0;
  QElapsedTimer t;
  t.start();
  // Each qWait runs the event loop. If the click blocked until the end, finished would already be
  // true here and spins would stay at zero.
  while (!finished && t.elapsed() < 60000) {
    QTest::qWait(20);
    ++spins;
  }
  ASSERT_TRUE(finished);
  EXPECT_TRUE(ok) << dlg.logView()->toPlainText().toStdString();
  EXPECT_GT(spins, 1) << "the window handled events during the conversion";
  const QString log = dlg.logView()->toPlainText();
  EXPECT_TRUE(log.contains("melvane-binex +binex + +out \"" + input + ".bnx\"")) << log.toStdString();
  // The converter's summary for the shared data file must reach the log.
  EXPECT_TRUE(log.contains("ephemerides in records 0x01: G 162")) << log.toStdString();
  EXPECT_TRUE(QFileInfo(input + ".bnx").size() > 0);
  // The button comes back on once the job has finished.
  EXPECT_TRUE(dlg.convertButton()->isEnabled());
}

// The command is in the "Rinex" menu and opens the dialog.
TEST(RinexToBinexDlg, CommandOpensTheDialog) {
  CMainFrame frame;
  QAction* a = frame.action(CMainFrame::CmdRinexToBinex);
  ASSERT_NE(a, nullptr);
  a->trigger();
  // findChild only finds the dialog if the frame is its parent; the check polls for up to 30
  // seconds.
  QTRY_VERIFY_WITH_TIMEOUT(frame.findChild<CRinexToBinexDlg*>() != nullptr, 30000);
}

}  // namespace
