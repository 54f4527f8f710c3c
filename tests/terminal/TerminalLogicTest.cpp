// The terminal without widgets: rendering, the bounded text, the save file, command conversion,
// periodic and file sending on a stepped timer.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../links/LinkTestSupport.h"
#include "terminal/CommandTextConverter.h"
#include "terminal/TerminalScreen.h"
#include "terminal/TerminalSender.h"
#include "terminal/TerminalTextRenderer.h"

// Each hex line holds 32 bytes as two digits and a space, so the dash that starts the text column
// sits at 32 times 3, or 96. The 40 bytes cycle from A to Z, so bytes 32 to 39 are G to N, and the
// short second line is padded by 24 empty cells to keep the dash in place.
TEST(TerminalText, HexLinesOf32WithPaddingAndEscapes) {
  QByteArray forty;
  for (int i = 0; i < 40; ++i) forty += static_cast<char>('A' + i % 26);
  const QStringList lines = TerminalTextRenderer::hex(forty).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("41 42 43 ")));
  EXPECT_EQ(lines[0].indexOf(QStringLiteral("- ")), 32 * 3);
  EXPECT_EQ(lines[1], QStringLiteral("47 48 49 4a 4b 4c 4d 4e ") + QString(24 * 3, QLatin1Char(' ')) +
                          QStringLiteral("- GHIJKLMN"));
  // Of the six bytes, 0a, 08, 09 and 0d show as escapes in the text column, while b0 and 00 show
  // nothing; 26 empty cells pad the line to 32.
  EXPECT_EQ(TerminalTextRenderer::hex(QByteArray("\x0a\xb0\x08\x09\x0d\x00", 6)),
            QStringLiteral("0a b0 08 09 0d 00 ") + QString(26 * 3, QLatin1Char(' ')) + QStringLiteral("- \\n\\b\\t\\r\r\n"));
  // The ascii view drops NUL and every byte from 0x80 up, but keeps CR and LF.
  EXPECT_EQ(TerminalTextRenderer::ascii(QByteArray("a\x00\x80\xffz\r\n", 7)), QStringLiteral("az\r\n"));
}

TEST(TerminalText, ScreenBoundsItsTextAndSavesEveryByte) {
  QTemporaryDir dir;
  TerminalScreen screen;
  const QString path = dir.filePath(QStringLiteral("Terminal.log"));
  ASSERT_TRUE(screen.startSaving(path));
  QByteArray all;
  // Bytes above 127 show nothing but are saved in full.
  const QByteArray high(300, static_cast<char>(0xA5));
  screen.addChunk(high);
  all += high;
  EXPECT_TRUE(screen.text().isEmpty());
  for (int i = 0; i < 500; ++i) {
    const QByteArray line = QByteArray("#LINE ") + QByteArray::number(i) + "\r\n";
    screen.addChunk(line);
    all += line;
    // Checked after every chunk: the shown text never grows past kMaxText plus 64 characters,
    // while the file keeps all 500 lines.
    EXPECT_LE(screen.text().size(), TerminalScreen::kMaxText + 64);
  }
  // Changing the view to hex in the middle of saving must not change the saved bytes.
  screen.setMode(TerminalScreen::Hex);
  screen.addChunk("xyz");
  all += "xyz";
  screen.stopSaving();
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), all);
  // savedBytes counts raw bytes: the 300 high bytes, the 500 lines and the 3 hex-mode bytes.
  EXPECT_EQ(screen.savedBytes(), all.size());
  EXPECT_FALSE(screen.saveFailed());
  // A marker tab tab CR LF starts a new screen with what follows its next character, trimmed.
  screen.setMode(TerminalScreen::Ascii);
  // The text before the marker is dropped, the X right after it is skipped, and the rest loses its
  // surrounding spaces and line end.
  screen.addChunk("old\t\t\r\nX  new page \r\n");
  EXPECT_EQ(screen.text(), QStringLiteral("new page"));
  // The first update after a marker asks the view to replace its text, not append to it.
  const TerminalScreen::Update u = screen.takeUpdate();
  EXPECT_TRUE(u.replace);
  EXPECT_EQ(u.text, QStringLiteral("new page"));
  screen.addChunk("a");
  screen.addChunk("b");
  EXPECT_EQ(screen.takeUpdate().text, QStringLiteral("ab")) << "appends are batched";
  EXPECT_FALSE(screen.dirty());
  screen.addChunk(QByteArray(TerminalScreen::kMaxChunk + 1, 'x'));
  EXPECT_FALSE(screen.dirty()) << "an oversize chunk never reaches the view";
}

// Per the cases, hex input splits on spaces and commas, a lone digit is one byte, three digits
// keep only the last two, and input with no hex digit gives nothing. Text input turns a lone LF
// into CR LF.
TEST(TerminalText, CommandConversion) {
  const struct {
    const char* text;
    bool hex;
    QByteArray bytes;
  } cases[] = {
      {"1 2 ff,AB", true, QByteArray("\x01\x02\xff\xab", 4)},
      {"123", true, QByteArray("\x23", 1)},
      {"zz", true, QByteArray()},
      {"log version\nlog time\r\n", false, "log version\r\nlog time\r\n"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommandTextConverter::toBytes(QString::fromLatin1(c.text), c.hex), c.bytes) << c.text;
  // Imported text stops at the first NUL.
  EXPECT_EQ(CommandTextConverter::importText(QByteArray("ab\0cd", 5), false), QStringLiteral("ab"));
  // Hex import writes 16 upper-case bytes a line: 17 bytes make one full line, then CR LF, then
  // the 17th byte.
  EXPECT_EQ(CommandTextConverter::importText(QByteArray(17, '\x0f'), true),
            QString(QStringLiteral("0F ")).repeated(16) + QStringLiteral("\r\n0F "));
}

TEST(TerminalText, CommandsGetTheirLineEnd) {
  const struct {
    const char* text;
    bool hex;
    bool append;
    QByteArray bytes;
  } cases[] = {
      {"log gprmc ontime 1", false, true, "log gprmc ontime 1\r\n"},
      {"log gprmc ontime 1\n", false, true, "log gprmc ontime 1\r\n"},     // already ended: once only
      {"log a\nlog b", false, true, "log a\r\nlog b\r\n"},               // only the last line lacks one
      {"log gprmc ontime 1", false, false, "log gprmc ontime 1"},           // the box turned off
      {"0d 0a 41", true, true, QByteArray("\r\nA", 3)},                      // hex goes out as typed
      {"", false, true, QByteArray()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CommandTextConverter::commandBytes(QString::fromLatin1(c.text), c.hex, c.append), c.bytes) << c.text;
}

namespace {
struct SenderFixture {
  FakeTimerFactory timers;
  std::vector<QByteArray> sent;
  bool up = true;
  // Declared after timers and sent, so both exist when the sender is built with them. The lambda
  // returns false while up is false, which plays a link that refuses a write.
  TerminalSender sender{&timers, [this](const QByteArray& b) {
                          if (!up) return false;
                          sent.push_back(b);
                          return true;
                        }};
  // The test drives the sender's first created timer, so the sender must have made at least one.
  FakeTimer* timer() { return timers.created[0]; }
};
}  // namespace

TEST(TerminalSend, OnceAndPeriodic) {
  SenderFixture f;
  f.sender.sendPressed();
  // The default command is log version with CR LF, which is 13 bytes.
  EXPECT_EQ(f.sent, std::vector<QByteArray>{"log version\r\n"});
  EXPECT_EQ(f.sender.status(), QStringLiteral("Send 13 bytes."));
  // Periodic at 1 s: one command per tick, the timer re-armed with the interval.
  f.sent.clear();
  f.sender.setPeriodic(true);
  // Periodic sending starts at the default interval of 1000 ms.
  EXPECT_EQ(f.timer()->periodMs(), 1000);
  for (int i = 0; i < 5; ++i) f.timer()->tick();
  EXPECT_EQ(f.sent.size(), 5u);
  EXPECT_EQ(f.sender.counter(), 5u);
  EXPECT_EQ(f.sender.status(), QStringLiteral("Sent 5, length: 13"));
  f.up = false;
  f.timer()->tick();
  EXPECT_EQ(f.sender.counter(), 5u) << "a failed send changes neither counter nor status";
  f.sender.setPeriodic(false);
  EXPECT_FALSE(f.timer()->isActive());
  // A command typed without its line end gets CR LF, once and periodically alike.
  f.up = true;
  f.sent.clear();
  f.sender.setCommandText(QStringLiteral("log gprmc ontime 1"));
  f.sender.sendPressed();
  EXPECT_EQ(f.sender.status(), QStringLiteral("Send 20 bytes."));
  f.sender.setPeriodic(true);
  f.timer()->tick();
  f.sender.setPeriodic(false);
  EXPECT_EQ(f.sent, (std::vector<QByteArray>{"log gprmc ontime 1\r\n", "log gprmc ontime 1\r\n"}));
  // The once-send did not raise the counter: the 5 earlier periodic sends plus this one tick make
  // 6.
  EXPECT_EQ(f.sender.status(), QStringLiteral("Sent 6, length: 20"));
  f.sender.setCommandText(QStringLiteral("log version\r\n"));
  // An interval typed as 50 becomes 100, and exactly one periodic send follows.
  f.up = true;
  f.sent.clear();
  EXPECT_FALSE(f.sender.setInterval(10));
  ASSERT_TRUE(f.sender.setInterval(50));
  f.sender.setPeriodic(true);
  EXPECT_EQ(f.sender.interval(), 100);
  for (int i = 0; i < 5; ++i) f.timer()->tick();
  EXPECT_EQ(f.sent.size(), 1u);
}

TEST(TerminalSend, FileInBlocksByteForByteEvenWhenTheLinkStalls) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("cmd.bin"));
  QByteArray content;
  // The bytes follow a scrambled pattern, so a dropped, repeated or reordered block changes the
  // joined result; 100 KiB plus 17 bytes leaves a short final block.
  for (int i = 0; i < 100 * 1024 + 17; ++i) content += static_cast<char>((i * 7919) >> 3);
  {
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(content);
  }
  SenderFixture f;
  f.sender.setPage(TerminalSender::FilePage);
  f.sender.setFilePath(path);
  // The requested 100000 bytes per send is capped: the first block is 16384 bytes, within
  // kMaxBlock.
  f.sender.setBytesPerSend(100000);
  f.sender.sendPressed();
  // Pressing send on the file page turns periodic sending on and arms the timer.
  EXPECT_TRUE(f.sender.periodic());
  EXPECT_TRUE(f.timer()->isActive());
  f.sender.sendPressed();  // pressing again while sending does nothing
  int ticks = 0;
  while (f.timer()->isActive() && ticks < 100) {
    // The block refused on the third tick must still go out later, since the joined blocks have to
    // equal the file. At 16384 bytes a block, the 102417 bytes need 7 blocks, well within the
    // 100-tick bound.
    f.up = ticks != 2;  // one block is refused by the link
    f.timer()->tick();
    ++ticks;
  }
  QByteArray got;
  for (const QByteArray& b : f.sent) {
    EXPECT_LE(b.size(), TerminalSender::kMaxBlock);
    got += b;
  }
  EXPECT_EQ(got, content);
  EXPECT_EQ(f.sent.front().size(), 16384);
  // The file is done once the loop ends: the sender reports no file in progress.
  EXPECT_FALSE(f.sender.sendingFile());
}
