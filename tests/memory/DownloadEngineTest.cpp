// The receiver-file manager against a receiver played in code: both download modes, the block
// protocol's edge cases (short files, repeated, out-of-order, damaged and aborted blocks), the
// watchdog on a stepped timer, resume after a lost link, and what is left on disk in each case.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "MemoryTestSupport.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "gnss/LittleEndian.h"
#include "memory/CDownloadManager.h"
#include "memory/RawFileBanner.h"

using namespace memtest;
using Mode = FileDownloader::Mode;

namespace {

// 2026-12-12 08:00:00 in the file time scale.
constexpr std::uint32_t kId = 1481097600u;
constexpr std::uint32_t kOther = kId + 3600;

QByteArray pattern(int size, int seed = 1) {
  QByteArray b(size, '\0');
  for (int i = 0; i < size; ++i) b[i] = static_cast<char>((i * 31 + seed * 7 + i / 251) & 0xFF);
  return b;
}

std::uint16_t pagesFor(qsizetype size) { return static_cast<std::uint16_t>((size + 255) / 256); }

class Downloads : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    core.setWorkFolder(dir.path());
    core.setSerialLink(&rx);
    doc.onNewDocument();
    files().setProgress(&progress);
    files().setWatchdogTimer(&timer);
    files().setLinkControl([this] { return rx.connected; }, [this] { ++reopenRequests; });
  }
  void TearDown() override { ApplicationState::instance().setCurrentDocument(nullptr); }

  FileDownloader& files() { return doc.downloadManager()->files(); }
  // Routes the receiver's answers until it has nothing more to say (bounded).
  void deliver(int limit = 100000) {
    while (!rx.pending.empty() && limit-- > 0) {
      const QByteArray b = rx.pending.front();
      rx.pending.pop_front();
      core.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()));
    }
  }
  // A stored file starts with its head entry: the identifier at bytes 2-5.
  void addFile(std::uint32_t id, QByteArray bytes, const QByteArray& station = "ABCD") {
    if (bytes.size() >= 6) gnss::le::put32(reinterpret_cast<std::uint8_t*>(bytes.data()) + 2, id);
    rx.files[id] = bytes;
    rx.directory.append(headEntry(id, id + 60, pagesFor(bytes.size()), station, 1523, 'A'));
  }
  void readDirectory() {
    files().refreshDirectory();
    deliver();
    ASSERT_TRUE(files().hasDirectory());
  }
  QString finalPath(std::uint32_t id) { return files().targetPath(*files().directory().find(id)); }
  int status(std::uint32_t id) { return files().directory().find(id)->status; }
  // The file's bytes after the 160-byte banner; empty when the file is missing.
  QByteArray downloaded(std::uint32_t id) {
    QFile f(finalPath(id));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll().mid(RawFileBanner::kSize);
  }
  int count(const char* code) const {
    int n = 0;
    for (const Command& c : rx.commands) n += c.code == code;
    return n;
  }
  const Command* last(const char* code) const {
    for (auto it = rx.commands.rbegin(); it != rx.commands.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }

  QTemporaryDir dir;
  StepClock clock;
  ScriptedPrompt prompt;
  MainFrameCore core{&clock, &prompt};
  CBrevantDisplayDoc doc{&core};
  ScriptedReceiver rx;
  RecordingProgress progress;
  SteppedTimer timer;
  int reopenRequests = 0;
};

TEST_F(Downloads, BlockFilesOfEveryLengthArriveWholeWithTheirBanner) {
  // 5000 bytes: blocks of 2048, 2048, 904. An exact multiple ends with an empty block; a file
  // shorter than a block is one short block.
  const struct { int size; int blocks; } cases[] = {{5000, 3}, {4096, 3}, {100, 1}, {2048, 2}, {0, 1}};
  std::uint32_t id = kId;
  for (const auto& c : cases) addFile(++id, pattern(c.size, c.size));
  readDirectory();
  id = kId;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.size);
    ++id;
    const int before = rx.blocksSent;
    ASSERT_EQ(files().download({id}, Mode::Block), 1);
    deliver();
    EXPECT_EQ(rx.blocksSent - before, c.blocks);
    EXPECT_EQ(status(id), CZhdFile::Completed);
    EXPECT_EQ(downloaded(id), rx.files[id]);
    EXPECT_FALSE(QFileInfo::exists(finalPath(id) + ".part"));
    EXPECT_FALSE(files().busy());
    // Each download writes its own banner.
    QFile f(finalPath(id));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const RawFileBanner::Contents b = RawFileBanner::read(f.read(RawFileBanner::kSize));
    EXPECT_TRUE(b.present);
    EXPECT_EQ(b.serial, 4711u);
    EXPECT_EQ(b.model, QByteArray("N72"));
    EXPECT_EQ(b.markerName, QByteArray("ABCD"));
    EXPECT_DOUBLE_EQ(b.antennaHeight, 1.523);
    EXPECT_EQ(b.version, QByteArray("ver 55.5"));
  }
  // The stored name: display name up to its dot, "_", the start digits.
  EXPECT_TRUE(finalPath(kId + 1).endsWith("ABCD346A_20261212080001.cnb")) << qPrintable(finalPath(kId + 1));
}

TEST_F(Downloads, BlocksAreAcknowledgedAtOnceUnlessAPauseIsSet) {
  // 5000 bytes: blocks 1 and 2 are acknowledged, the short block 3 ends the file. The pause before
  // each acknowledgement is 0 by default (the download runs at the link's rate) and 50 ms when set.
  addFile(kId, pattern(5000, 1));
  addFile(kOther, pattern(5000, 2));
  readDirectory();
  const struct { std::uint32_t id; int pauseMs; } runs[] = {{kId, -1}, {kOther, 50}};
  std::int64_t slept[2] = {};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(runs[i].pauseMs);
    if (runs[i].pauseMs >= 0) files().setAcknowledgeDelayMs(runs[i].pauseMs);
    const std::int64_t before = clock.slept;
    const int acks = count("FF");
    ASSERT_EQ(files().download({runs[i].id}, Mode::Block), 1);
    deliver();
    EXPECT_EQ(status(runs[i].id), CZhdFile::Completed);
    EXPECT_EQ(downloaded(runs[i].id), rx.files[runs[i].id]);
    EXPECT_EQ(count("FF") - acks, 2);
    slept[i] = clock.slept - before;
  }
  EXPECT_EQ(slept[1] - slept[0], 2 * 50);
}

TEST_F(Downloads, ARepeatedOrOutOfOrderBlockIsAskedAgainAndNeverWrittenTwice) {
  addFile(kId, pattern(9000));
  readDirectory();
  // Block 2 is sent twice; block 3 is answered first with block 4 (the receiver skipped ahead).
  int twos = 0;
  bool skipped = false;
  rx.blockFault = [&](std::uint32_t n, QByteArray& bytes) {
    if (n == 2 && twos++ == 0) rx.pending.push_back(bytes);  // an extra copy follows
    if (n == 3 && !skipped) {
      skipped = true;
      bytes = rx.blockBytes(kId, 4);
    }
    return true;
  };
  files().download({kId}, Mode::Block);
  deliver();
  EXPECT_EQ(status(kId), CZhdFile::Completed);
  EXPECT_EQ(downloaded(kId), rx.files[kId]);
  EXPECT_GE(files().counters().repeats, 2);
}

TEST_F(Downloads, DamagedBlocksAreRejectedAndResent) {
  addFile(kId, pattern(20000));
  readDirectory();
  int damaged = 0;
  rx.blockFault = [&](std::uint32_t n, QByteArray& bytes) {
    if (n % 3 == 0 && damaged < 6) {
      ++damaged;
      bytes[40] = static_cast<char>(bytes[40] ^ 0x10);  // inside the data: the CRC fails
    }
    return true;
  };
  files().download({kId}, Mode::Block);
  deliver();
  EXPECT_EQ(files().counters().rejects, damaged);
  EXPECT_EQ(status(kId), CZhdFile::Completed);
  EXPECT_EQ(downloaded(kId), rx.files[kId]);
  // A rejection names the block after the held one ("b2").
  bool sawReject = false;
  for (const Command& c : rx.commands)
    if (c.code == "FF" && c.byteAt(8) == 2) sawReject = true;
  EXPECT_TRUE(sawReject);
}

TEST_F(Downloads, BlockZeroAbortsKeepsOnlyAPartialFileAndCancelsTheQueue) {
  addFile(kId, pattern(9000));
  addFile(kOther, pattern(3000));
  readDirectory();
  rx.blockFault = [&](std::uint32_t n, QByteArray& bytes) {
    if (n == 3) bytes = block(kId, 0, {});
    return true;
  };
  EXPECT_EQ(files().download({kId, kOther}, Mode::Block), 2);
  deliver();
  EXPECT_EQ(status(kId), CZhdFile::AbnormalTerminated);
  EXPECT_EQ(status(kOther), CZhdFile::Canceled);
  EXPECT_FALSE(QFileInfo::exists(finalPath(kId)));
  QFile part(finalPath(kId) + ".part");
  ASSERT_TRUE(part.open(QIODevice::ReadOnly));
  EXPECT_EQ(part.readAll().mid(160), rx.files[kId].left(4096));  // blocks 1 and 2, once each
  EXPECT_FALSE(files().busy());
}

TEST_F(Downloads, ASilentStallIsResumedByTheWatchdogAndALinkThatNeverReturnsFails) {
  addFile(kId, pattern(12000));
  readDirectory();
  // Block 3 is lost once: nothing arrives until the watchdog asks for the held block again.
  bool lost = false;
  rx.blockFault = [&](std::uint32_t n, QByteArray&) {
    if (n == 3 && !lost) return !(lost = true);
    return true;
  };
  files().download({kId}, Mode::Block);
  deliver();
  ASSERT_EQ(status(kId), CZhdFile::Downloading);
  EXPECT_TRUE(timer.isActive());
  EXPECT_EQ(timer.periodMs(), 5000);
  timer.tick();
  timer.tick();
  EXPECT_TRUE(rx.pending.empty());  // two quiet ticks are allowed
  timer.tick();
  const Command* resume = last("FF");
  ASSERT_NE(resume, nullptr);
  EXPECT_EQ(resume->byteAt(8), 2);
  EXPECT_EQ(resume->u32(4), 2u);  // the held block
  deliver();
  EXPECT_EQ(status(kId), CZhdFile::Completed);
  EXPECT_EQ(downloaded(kId), rx.files[kId]);
  EXPECT_FALSE(timer.isActive());

  // Now the link goes down for good: each stalled round asks for a reopen, then the download fails.
  addFile(kOther, pattern(9000));
  readDirectory();
  rx.blockFault = [&](std::uint32_t n, QByteArray&) {
    if (n == 2) rx.connected = false;
    return n < 2;
  };
  files().download({kOther}, Mode::Block);
  deliver();
  files().onLinkLost();
  EXPECT_EQ(reopenRequests, 1);  // at once, not after three ticks
  for (int i = 0; i < 3 * (FileDownloader::kGiveUpRounds + 1); ++i) timer.tick();
  EXPECT_EQ(reopenRequests, 1 + FileDownloader::kGiveUpRounds);
  EXPECT_EQ(status(kOther), CZhdFile::AbnormalTerminated);
  EXPECT_FALSE(QFileInfo::exists(finalPath(kOther)));
  EXPECT_TRUE(files().lastMessage().contains("does not answer")) << qPrintable(files().lastMessage());
  EXPECT_FALSE(files().busy());
}

TEST_F(Downloads, ALostLinkResumesFromTheHeldBlockAtOnce) {
  addFile(kId, pattern(30000));
  readDirectory();
  // The link breaks with every third block sent; the block in flight is lost with it.
  int sent = 0;
  rx.blockFault = [&](std::uint32_t, QByteArray&) {
    if (++sent % 3 == 0 && rx.connected) {
      rx.connected = false;
      return false;
    }
    return true;
  };
  files().setLinkControl([this] { return rx.connected; }, [this] {
    ++reopenRequests;
    rx.connected = true;
  });
  files().download({kId}, Mode::Block);
  for (int guard = 0; guard < 100 && files().busy(); ++guard) {
    deliver();
    if (!rx.connected) {
      files().onLinkLost();
      files().onLinkRestored();
    }
  }
  EXPECT_GE(reopenRequests, 7);
  EXPECT_EQ(status(kId), CZhdFile::Completed);
  EXPECT_EQ(downloaded(kId), rx.files[kId]);
}

TEST_F(Downloads, StreamedFilesArriveWholeAndADamagedOrForeignStreamFails) {
  addFile(kId, pattern(55 * 40));  // ends with an empty frame
  addFile(kOther, pattern(3001));
  readDirectory();
  files().download({kId, kOther}, Mode::Streamed);
  deliver();
  EXPECT_EQ(status(kId), CZhdFile::Completed);
  EXPECT_EQ(status(kOther), CZhdFile::Completed);
  EXPECT_EQ(downloaded(kId), rx.files[kId]);
  EXPECT_EQ(downloaded(kOther), rx.files[kOther]);
  EXPECT_FALSE(doc.downloadManager()->isTransferring());

  // The first frame must carry the file's identifier at payload bytes 2-5.
  const std::uint32_t foreign = kId + 7;
  addFile(foreign, QByteArray(10, 'x'));
  rx.files[foreign] = QByteArray(10, 'x');  // no identifier where it belongs
  readDirectory();
  prompt.answers = {IPrompt::AnswerYes};
  files().download({foreign}, Mode::Streamed);
  deliver();
  EXPECT_EQ(status(foreign), CZhdFile::AbnormalTerminated);
  EXPECT_FALSE(QFileInfo::exists(files().targetPath(*files().directory().find(foreign))));

  // A frame with a bad checksum in the middle: the file cannot be whole.
  QFile::remove(finalPath(kOther));
  readDirectory();
  rx.streamFault = [](QByteArray& frames) { frames[64 * 10 + 7] = static_cast<char>(frames[64 * 10 + 7] ^ 0x01); };
  files().download({kOther}, Mode::Streamed);
  deliver();
  EXPECT_EQ(status(kOther), CZhdFile::AbnormalTerminated);
  EXPECT_FALSE(QFileInfo::exists(finalPath(kOther)));
  EXPECT_TRUE(QFileInfo::exists(finalPath(kOther) + ".part"));
}

TEST_F(Downloads, ExistingFilesAreReplacedOnlyWhenTheUserSaysSo) {
  addFile(kId, pattern(3000));
  readDirectory();
  {
    QFile f(finalPath(kId));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("keep me");
  }
  prompt.answers = {IPrompt::AnswerNo};
  EXPECT_EQ(files().download({kId}, Mode::Block), 0);
  ASSERT_EQ(prompt.questions.size(), 1);
  EXPECT_TRUE(prompt.questions[0].startsWith(QString("File ["))) << qPrintable(prompt.questions[0]);
  EXPECT_TRUE(prompt.questions[0].endsWith(QString("] exists. Overwrite it?")));
  deliver();
  QFile kept(finalPath(kId));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
  kept.close();

  prompt.answers = {IPrompt::AnswerYes};
  EXPECT_EQ(files().download({kId}, Mode::Block), 1);
  deliver();
  EXPECT_EQ(downloaded(kId), rx.files[kId]);
}

TEST_F(Downloads, FilesWithoutStationDataOrUnknownAreRefused) {
  rx.files[kId] = pattern(100);
  QByteArray noStation = headEntry(kId, kId, 1, QByteArray(8, '\xFF'), 0, 'A');
  rx.directory = noStation;
  readDirectory();
  EXPECT_EQ(files().download({kId, 12345u}, Mode::Streamed), 0);
  EXPECT_TRUE(progress.messages.last().startsWith(QString("File [")));
  EXPECT_TRUE(progress.messages.last().endsWith(QString("] has no marker name and antenna height")));
  deliver();
  EXPECT_EQ(count("FW"), 0);
  // A download command for a file that is not in the directory is never written.
  EXPECT_FALSE(core.sendCommand("FW,l12345"));
  EXPECT_EQ(count("FW"), 0);
}

TEST_F(Downloads, MoreBytesThanTheDirectoryGivesStopTheDownloadAsFailed) {
  rx.files[kId] = pattern(30000);
  rx.directory = headEntry(kId, kId, 20, "ABCD", 0, 'A');  // 5120 bytes announced
  readDirectory();
  files().download({kId}, Mode::Block);
  deliver();
  EXPECT_EQ(status(kId), CZhdFile::AbnormalTerminated);
  EXPECT_GE(count("FT"), 1);
  EXPECT_FALSE(QFileInfo::exists(finalPath(kId)));
}

TEST_F(Downloads, StopKeepsAPartialFileAndTheNextFileStarts) {
  addFile(kId, pattern(9000));
  addFile(kOther, pattern(2500));
  readDirectory();
  files().download({kId, kOther}, Mode::Block);
  // Deliver only up to the second block of the first file.
  for (int i = 0; i < 4 && !rx.pending.empty(); ++i) {
    const QByteArray b = rx.pending.front();
    rx.pending.pop_front();
    core.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()));
  }
  ASSERT_EQ(status(kId), CZhdFile::Downloading);
  rx.pending.clear();
  files().stop({kId});
  EXPECT_EQ(status(kId), CZhdFile::Canceled);
  EXPECT_GE(count("FT"), 1);
  EXPECT_FALSE(QFileInfo::exists(finalPath(kId)));
  EXPECT_TRUE(QFileInfo::exists(finalPath(kId) + ".part"));
  deliver();
  EXPECT_EQ(status(kOther), CZhdFile::Completed);
}

TEST_F(Downloads, AnotherReceiverAnsweringRefreshesTheDirectoryInsteadOfDownloading) {
  addFile(kId, pattern(3000));
  readDirectory();
  rx.serial = 999;
  files().download({kId}, Mode::Block);
  deliver();
  EXPECT_EQ(count("FB"), 0);
  EXPECT_EQ(count("FM"), 2);
}

TEST_F(Downloads, FormattingErasesToTheLastBlockOrStopsWhenCancelled) {
  prompt.answers = {IPrompt::AnswerYes};
  ASSERT_TRUE(files().formatMemory());
  EXPECT_EQ(progress.opened.last(), QString("Erasing memory blocks..."));
  EXPECT_EQ(progress.max, 4095);
  deliver();
  // 1..200, 201..400, ... 4001..4095: 21 commands, the last for 95 blocks, then "FM".
  EXPECT_EQ(count("MK"), 21);
  const Command* lastMk = last("MK");
  EXPECT_EQ(lastMk->byteAt(0) | (lastMk->byteAt(1) << 8), 4001);
  EXPECT_EQ(lastMk->byteAt(2), 95);
  EXPECT_EQ(rx.commands.back().code, QByteArray("FM"));
  EXPECT_EQ(core.statusText(), QString("Ready"));
  EXPECT_FALSE(progress.isOpen);
  EXPECT_EQ(progress.values.back(), 4000);

  rx.commands.clear();
  prompt.answers = {IPrompt::AnswerYes};
  ASSERT_TRUE(files().formatMemory());
  files().cancelFromProgress();
  deliver();
  EXPECT_EQ(count("MK"), 1);
  EXPECT_EQ(count("FM"), 0);
  EXPECT_EQ(core.statusText(), QString("Erased memory block 200"));
  EXPECT_FALSE(progress.isOpen);

  prompt.answers = {IPrompt::AnswerNo};
  rx.commands.clear();
  EXPECT_FALSE(files().formatMemory());
  EXPECT_TRUE(rx.commands.empty());
}

TEST_F(Downloads, DeleteEditAndEmptySendTheirCommands) {
  addFile(kId, pattern(100), "A99");
  addFile(kOther, pattern(100), "B1");
  readDirectory();
  rx.commands.clear();
  files().deleteFiles({kId});
  ASSERT_EQ(rx.commands.size(), 2u);
  EXPECT_EQ(rx.commands[0].code, QByteArray("FS"));
  EXPECT_EQ(rx.commands[0].u32(0), kId);
  EXPECT_EQ(rx.commands[1].code, QByteArray("FM"));
  EXPECT_EQ(files().directory().find(kId)->statusText(), QString::asprintf("Delete %08u.cnb", kId));

  rx.commands.clear();
  FileDownloader::StationEdit edit;
  edit.name = "A99";
  edit.segment = 'C';
  edit.kinematic = true;
  edit.antennaHeightM = 1.5;
  files().editStation({kId, kOther}, edit);
  std::vector<const Command*> fx;
  for (const Command& c : rx.commands)
    if (c.code == "FX") fx.push_back(&c);
  ASSERT_EQ(fx.size(), 2u);
  EXPECT_EQ(fx[0]->payload.toHex(' '), QByteArray("80 c1 47 58 dc 05 41 39 39 00 c3 00 00 00 00"));
  // The second file: the next name, the same height, its own segment letter and type.
  EXPECT_EQ(fx[1]->payload.mid(6, 4), QByteArray("A100"));
  EXPECT_EQ(fx[1]->byteAt(10), 'A');
  EXPECT_EQ(rx.commands.back().code, QByteArray("FM"));

  rx.commands.clear();
  files().emptyMemory();
  ASSERT_EQ(rx.commands.size(), 2u);
  EXPECT_EQ(rx.commands[0].code, QByteArray("MH"));
  deliver();
  EXPECT_EQ(progress.mapEnabled, (std::vector<bool>{false, true}));
}

}  // namespace
