// The terminal view and the command terminal dialog against the simulator: typed commands and the
// answer in order, hex display, periodic and file sending seen at the receiver, the save file, and
// the simulator's fastest output with the terminal open.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <cstdio>
#include <QElapsedTimer>
#include <QFile>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTabWidget>

#include "ProgramSide.h"
#include "SimTestSupport.h"
#include "terminal/CCommandDlg.h"
#include "terminal/CImportFileDlg.h"
#include "terminal/CSendMsgDlg.h"
#include "terminal/CTermView.h"

namespace {

QByteArray readFile(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The save file without the command echoes: what the receiver sent.
QByteArray withoutEchoes(QByteArray saved) {
  for (;;) {
    const qsizetype open = saved.indexOf("\r\n<command>\r\n");
    if (open < 0) return saved;
    const qsizetype close = saved.indexOf("</command>\r\n", open);
    if (close < 0) return saved;
    saved.remove(open, close + 12 - open);
  }
}

class TerminalSimulator : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    capture = dir.filePath(QStringLiteral("capture.bin"));
  }
  void start(QStringList extra) {
    QStringList args{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--capture"), capture};
    ASSERT_TRUE(sim.start(args + extra)) << sim.errorText().toStdString();
    program = std::make_unique<ProgramSide>();
    ASSERT_TRUE(program->connectTo(sim.tcpPort()));
    view = std::make_unique<CTermView>(&program->doc);
    dialog = std::make_unique<CSendMsgDlg>(&program->frame);
  }
  QTemporaryDir dir;
  QString capture;
  SimProcess sim;
  std::unique_ptr<ProgramSide> program;
  std::unique_ptr<CTermView> view;
  std::unique_ptr<CSendMsgDlg> dialog;
};

}  // namespace

TEST_F(TerminalSimulator, TypedCommandAndAnswerInOrderAsTextAndHexAndInTheSaveFile) {
  start({QStringLiteral("--no-default-logs")});
  const QString save = dir.filePath(QStringLiteral("Terminal.log"));
  ASSERT_TRUE(view->toggleSaving(save));
  view->screen().setMode(TerminalScreen::Hex);
  dialog->commandPage()->setText(QStringLiteral("log version\n"));
  dialog->send();
  EXPECT_EQ(dialog->sender().status(), QStringLiteral("Send 13 bytes."));
  // Until the whole answer is in: one binary log with its CRC.
  ASSERT_TRUE(ProgramSide::pumpUntil([&] {
    StreamChecker stream;
    stream.feed(program->received);
    for (const StreamItem& item : stream.items())
      if (item.kind == StreamItem::Kind::Binary) return true;
    return false;
  }));
  view->flush();
  view->toggleSaving();
  const QByteArray saved = readFile(save);
  // The echo of the command, then the receiver's answer (VERSIONB), in that order.
  const qsizetype echo = saved.indexOf("\r\n<command>\r\nlog version\r\n</command>\r\n");
  const qsizetype answer = saved.indexOf("\xaa\x44\x12");
  ASSERT_GE(echo, 0);
  EXPECT_GT(answer, echo);
  EXPECT_EQ(withoutEchoes(saved), program->received);
  EXPECT_EQ(readFile(capture), QByteArray("log version\r\n"));
  // The hex view shows the same bytes: the echo's "log version" and the answer's sync bytes.
  const QString shown = view->toPlainText();
  EXPECT_TRUE(shown.contains(QStringLiteral("6c 6f 67 20 76 65 72 73 69 6f 6e 0d 0a"))) << shown.left(400).toStdString();
  EXPECT_TRUE(shown.contains(QStringLiteral("aa 44 12 ")));
}

TEST_F(TerminalSimulator, PeriodicSendingOneCommandPerSecond) {
  start({QStringLiteral("--no-default-logs")});
  dialog->commandPage()->setText(QStringLiteral("log time\n"));
  dialog->intervalEdit()->setValue(1000);
  QElapsedTimer t;
  dialog->periodicBox()->click();
  t.start();
  // Three sends, however slowly a loaded machine runs the timer.
  ASSERT_TRUE(ProgramSide::pumpUntil([&] { return dialog->sender().counter() >= 3; }));
  const qint64 elapsed = t.elapsed();
  dialog->periodicBox()->click();
  EXPECT_FALSE(dialog->sender().timerActive()) << "unchecked: no further send";
  const auto counted = static_cast<qint64>(dialog->sender().counter());
  ProgramSide::fileHolds(capture, counted * 10);
  const QByteArray got = readFile(capture);
  const auto sends = static_cast<qint64>(got.count("log time\r\n"));
  EXPECT_EQ(got.size(), sends * 10) << "nothing but the command";
  EXPECT_EQ(sends, counted);
  // One a second: never sooner (each period starts after the send before). How much later a
  // loaded machine sends is a figure, not a fault.
  EXPECT_GE(elapsed, sends * 1000 - 5);
  RecordProperty("ms_per_send", static_cast<int>(elapsed / std::max<qint64>(sends, 1)));
}

TEST_F(TerminalSimulator, FileOf100kBArrivesByteForByte) {
  start({QStringLiteral("--no-default-logs")});
  const QString path = dir.filePath(QStringLiteral("commands.bin"));
  QByteArray content;
  for (int i = 0; i < 100 * 1024; ++i) content += static_cast<char>((i * 131 + i / 977) & 0xff);
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
  }
  dialog->tabs()->setCurrentIndex(1);
  dialog->filePage()->setPath(path);
  dialog->filePage()->setBytesPerSend(16384);
  dialog->intervalEdit()->setValue(100);
  dialog->send();
  ASSERT_TRUE(ProgramSide::pumpUntil([&] { return readFile(capture).size() >= content.size(); }))
      << readFile(capture).size();
  ProgramSide::pumpUntil([&] { return !dialog->sender().sendingFile(); });
  EXPECT_EQ(readFile(capture), content);
  EXPECT_FALSE(dialog->sender().sendingFile());
}

TEST_F(TerminalSimulator, FastestOutputKeepsTheWindowResponsiveAndSavesEveryByte) {
  const QStringList receiver{QStringLiteral("--seed"), QStringLiteral("7"), QStringLiteral("--start"),
                             QStringLiteral("2026-03-14 09:30:00")};
  QElapsedTimer sinceStart;
  sinceStart.start();
  start(QStringList{QStringLiteral("--no-pace"), QStringLiteral("--speed"), QStringLiteral("50")} + receiver);
  view->show();
  const QString save = dir.filePath(QStringLiteral("fast.log"));
  ASSERT_TRUE(view->toggleSaving(save));
  QElapsedTimer run;
  run.start();
  QElapsedTimer gap;
  gap.start();
  qint64 longest = 0;
  // Until 300 kB came in (a few seconds; longer on a loaded machine).
  while (program->received.size() < 300000 && run.elapsed() < 60000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    longest = std::max(longest, gap.restart());
  }
  view->toggleSaving();
  EXPECT_GE(program->received.size(), 300000) << "the receiver was fast";
  const QByteArray saved = readFile(save);
  EXPECT_EQ(saved, program->received);
  // The same receiver recorded (same seed and start) holds the saved bytes as one unbroken piece:
  // nothing was lost, doubled or reordered on the way from the receiver to the save file.
  const QString recording = dir.filePath(QStringLiteral("same-seed.cnb"));
  const qint64 simulatedSeconds = (sinceStart.elapsed() / 1000 + 10) * 50;
  ASSERT_EQ(SimProcess::run(QStringList{QStringLiteral("--record"), recording, QStringLiteral("--duration"),
                                        QString::number(simulatedSeconds)} + receiver,
                            nullptr, 120000),
            0);
  const QByteArray recorded = readFile(recording);
  const qsizetype firstSync = saved.indexOf("\xaa\x44\x12");
  ASSERT_GE(firstSync, 0);
  const qsizetype at = recorded.indexOf(saved.mid(firstSync, 256));
  ASSERT_GE(at, 0) << "the saved stream is not in the recording";
  EXPECT_TRUE(recorded.mid(at, saved.size() - firstSync) == saved.mid(firstSync));
  EXPECT_LE(view->toPlainText().size(), TerminalScreen::kMaxText + 70000);
  // A window frozen for seconds is a fault even in the sanitizer build on a loaded machine; the
  // responsiveness figure (under 100 ms) is the release build's bench, bench_gui_terminal.
  EXPECT_LT(longest, 5000);
  RecordProperty("longest_gap_ms", static_cast<int>(longest));
  std::printf("fastest output: %lld bytes in %lld ms, longest event-loop gap %lld ms\n",
              static_cast<long long>(program->received.size()), static_cast<long long>(run.elapsed()),
              static_cast<long long>(longest));
}
