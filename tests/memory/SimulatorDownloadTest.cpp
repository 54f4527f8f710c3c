// Downloads from melvane-sim through the program's file manager, over TCP and a pseudo-terminal:
// the directory against the simulator's memory, every file byte for byte against the simulator's
// own dump, resume across 100+ broken connections, damaged blocks, and a receiver that goes away.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTimeZone>

#include "MemoryTestSupport.h"
#include "SimulatorProcess.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "core/ReceiverFetchSession.h"
#include "memory/CDownloadManager.h"
#include "memory/RawFileBanner.h"

using namespace memtest;
using Mode = FileDownloader::Mode;

namespace {

// The same options go to every simulator start and to the list and dump runs, so the files listed
// and dumped here are the memory each test's simulator serves; the serial given here is what the
// banner check later expects back.
const QStringList kMemory = {"--start", "2026-12-12 12:00:00", "--seed", "3", "--serial", "2345", "--baud", "921600"};

// Returns the downloaded file without the banner the program writes at its head, so it can be
// compared with the simulator's dump; a file that cannot be opened gives an empty array.
QByteArray afterBanner(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll().mid(RawFileBanner::kSize);
}

// The file list and one dump per file that is not deleted are made once per suite, in a scratch
// folder that lives until the suite ends; each test gets its own work folder and prompt and starts
// its own simulator.
class SimulatorDownloads : public ::testing::Test {
 protected:
  // Deleted files get no dump, so s_dumps has no entry for them, and the operator[] in
  // expectDownloaded would give an empty array for such an id.
  static void SetUpTestSuite() {
    ensureApplication();
    s_files = SimulatorProcess::listFiles(kMemory);
    s_scratch = new QTemporaryDir;
    for (const SimFile& f : s_files)
      if (!f.deleted) s_dumps[f.id] = SimulatorProcess::dumpFile(kMemory, f.id, s_scratch->path());
  }
  static void TearDownTestSuite() {
    delete s_scratch;
    s_scratch = nullptr;
  }
  void SetUp() override {
    // An empty list means the simulator could not be run or listed; every test stops here instead
    // of passing with nothing to check.
    ASSERT_FALSE(s_files.empty()) << "melvane-sim --list-files gave nothing";
    ASSERT_TRUE(work.isValid());
  }

  // A session on the simulator's TCP port (or its pseudo-terminal) with the directory read.
  std::unique_ptr<ReceiverFetchSession> connect(SimulatorProcess& sim, bool pty = false) {
    auto s = std::make_unique<ReceiverFetchSession>(&prompt);
    s->setWorkFolder(work.path());
    ReceiverFetchSession::Target t;
    if (pty) {
      t.device = sim.ptyDevice();
      // The same baud as the --baud option in kMemory.
      t.baud = 921600;
    } else {
      t.tcp = true;
      t.host = QStringLiteral("127.0.0.1");
      t.port = sim.tcpPort();
    }
    QString error;
    // EXPECT rather than ASSERT because gtest's ASSERT needs a void function; a session that
    // failed to open is still returned, and the caller's checks fail on it.
    EXPECT_TRUE(s->open(t, 10000, &error)) << qPrintable(error);
    EXPECT_TRUE(s->refresh(30000));
    return s;
  }
  // Files whose station is "-" are left out because the program refuses them, which the
  // byte-for-byte test checks at its end.
  std::vector<std::uint32_t> downloadable() const {
    std::vector<std::uint32_t> ids;
    for (const SimFile& f : s_files)
      if (!f.deleted && f.station != "-") ids.push_back(f.id);
    return ids;
  }
  // Same filter as downloadable(); the strict comparison keeps the first of equal sizes, and the
  // result is nullptr when no file qualifies.
  const SimFile* largest() const {
    const SimFile* best = nullptr;
    for (const SimFile& f : s_files)
      if (!f.deleted && f.station != "-" && (!best || f.size > best->size)) best = &f;
    return best;
  }
  // A finished file must be marked Completed, hold the dump's bytes after its banner, and leave no
  // ".part" file behind, which is what an unfinished download keeps.
  void expectDownloaded(ReceiverFetchSession& s, std::uint32_t id) {
    const CZhdFile* f = s.files().directory().find(id);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->status, CZhdFile::Completed) << f->statusText().toStdString() << " " << s.files().lastMessage().toStdString();
    const QString path = s.files().targetPath(*f);
    EXPECT_EQ(afterBanner(path), s_dumps[id]) << qPrintable(path);
    EXPECT_FALSE(QFileInfo::exists(path + ".part"));
  }

  static std::vector<SimFile> s_files;
  static std::map<std::uint32_t, QByteArray> s_dumps;
  static QTemporaryDir* s_scratch;
  QTemporaryDir work;
  ScriptedPrompt prompt;
};

std::vector<SimFile> SimulatorDownloads::s_files;
std::map<std::uint32_t, QByteArray> SimulatorDownloads::s_dumps;
QTemporaryDir* SimulatorDownloads::s_scratch = nullptr;

TEST_F(SimulatorDownloads, DirectoryEqualsTheSimulatorMemoryOverTcpAndPty) {
  SimulatorProcess sim;
  ASSERT_TRUE(sim.start(kMemory, work.filePath("ttySIM")));
  for (bool pty : {false, true}) {
    SCOPED_TRACE(pty ? "pty" : "tcp");
    auto s = connect(sim, pty);
    const auto& files = s->files().directory().files();
    // The count includes deleted files, which the directory also lists.
    ASSERT_EQ(files.size(), s_files.size());
    for (const SimFile& want : s_files) {
      const CZhdFile* f = s->files().directory().find(want.id);
      ASSERT_NE(f, nullptr) << want.id;
      EXPECT_EQ(f->deleted, want.deleted);
      EXPECT_EQ(f->hasStationData, want.station != "-");
      if (f->hasStationData) {
        EXPECT_EQ(f->stationName, want.station);
      }
      // Whole 256-byte pages: never less than the file, less than one page more per block (the
      // simulator lists a deleted file's size as 0).
      if (!want.deleted) {
        EXPECT_GE(static_cast<qint64>(f->size), want.size);
        // Allowed excess is 256 × (size / 130816 + 1): a 200000-byte file gives 200000 / 130816 =
        // 1, so the reported size may be up to 511 bytes larger.
        EXPECT_LT(static_cast<qint64>(f->size) - want.size, 256 * (want.size / 130816 + 1));
      }
      // The id is a count of seconds after 1980-01-06 00:00 UTC; the listing's date must equal it
      // in UTC, while startText() shows the same instant in local time.
      const QDateTime start = QDateTime(QDate(1980, 1, 6), QTime(0, 0), Qt::UTC).addSecs(want.id);
      EXPECT_EQ(start.toString("yyyy-MM-dd hh:mm:ss"), want.date);
      EXPECT_EQ(f->startText(), start.toLocalTime().toString("yyyy-MM-dd hh:mm:ss"));
      // Every file reports the model of the first one.
      EXPECT_EQ(f->model, s->files().directory().files().front().model);
    }
    EXPECT_EQ(s->frame().statusText(), QString("Ready"));
  }
}

TEST_F(SimulatorDownloads, EveryFileArrivesByteForByteInBothModesOverTcp) {
  SimulatorProcess sim;
  ASSERT_TRUE(sim.start(kMemory));
  auto s = connect(sim);
  const auto ids = downloadable();
  ASSERT_GE(ids.size(), 3u);
  for (Mode mode : {Mode::Streamed, Mode::Block}) {
    SCOPED_TRACE(mode == Mode::Block ? "block" : "streamed");
    // The earlier targets are removed and the directory read again, so each mode's pass writes the
    // files itself instead of leaving the first pass's copies to be checked.
    for (std::uint32_t id : ids) QFile::remove(s->files().targetPath(*s->files().directory().find(id)));
    ASSERT_TRUE(s->refresh(10000));
    ASSERT_TRUE(s->download(ids, mode, 120000));
    for (std::uint32_t id : ids) expectDownloaded(*s, id);
  }
  // The banner: serial, start date, model, station and antenna height of the file.
  const CZhdFile* f = s->files().directory().find(ids.front());
  QFile file(s->files().targetPath(*f));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Only the first kSize bytes form the banner; serial 2345 comes from the --serial option, and
  // receiverId is its text.
  const RawFileBanner::Contents b = RawFileBanner::read(file.read(RawFileBanner::kSize));
  EXPECT_EQ(b.serial, 2345u);
  EXPECT_EQ(b.receiverId, QByteArray("2345"));
  EXPECT_EQ(b.markerName, f->stationName.toLatin1());
  EXPECT_NEAR(b.antennaHeight, f->antennaHeightMm / 1000.0, 1e-9);
  // The banner's date is compared with the first ten characters, "yyyy-MM-dd", of the file's start
  // text.
  EXPECT_EQ(QString::asprintf("%04d-%02d-%02d", b.year, b.month, b.day), f->startText().left(10));
  EXPECT_EQ(b.model, s->document().downloadManager()->identification().model.toLatin1());

  // The file without station data is refused with its message; nothing is written for it.
  for (const SimFile& sf : s_files)
    if (sf.station == "-" && !sf.deleted) {
      // download() returns how many downloads it started, so 0 means the file was refused.
      EXPECT_EQ(s->files().download({sf.id}, Mode::Block), 0);
      EXPECT_TRUE(s->files().lastMessage().endsWith(QString("] has no marker name and antenna height")));
    }
}

TEST_F(SimulatorDownloads, StreamedDownloadsOverAPseudoTerminal) {
  SimulatorProcess sim;
  ASSERT_TRUE(sim.start(kMemory, work.filePath("ttySIM")));
  auto s = connect(sim, true);
  const auto ids = downloadable();
  // The pseudo-terminal run gets a longer timeout than the TCP one.
  ASSERT_TRUE(s->download(ids, Mode::Streamed, 180000));
  for (std::uint32_t id : ids) expectDownloaded(*s, id);
}

TEST_F(SimulatorDownloads, BlockModeResumesAcrossMoreThanAHundredBrokenConnections) {
  const SimFile* big = largest();
  ASSERT_NE(big, nullptr);
  // Cuts at random points, about every two blocks (logs of the receiver share the connection).
  const qint64 mean = std::max<qint64>(1500, big->size / 150);
  SimulatorProcess sim;
  ASSERT_TRUE(sim.start(QStringList(kMemory) << "--drop-random" << QString::number(mean) << "--no-default-logs"));
  auto s = connect(sim);
  ASSERT_TRUE(s->download({big->id}, Mode::Block, 300000));
  expectDownloaded(*s, big->id);
  // Both the session's reopen count and the file manager's link-loss counter must reach 100.
  EXPECT_GE(s->reopens(), 100) << "mean " << mean << " size " << big->size;
  EXPECT_GE(s->files().counters().linkLosses, 100);
}

TEST_F(SimulatorDownloads, DamagedBlocksAreRejectedAndTheFileIsWhole) {
  const SimFile* big = largest();
  ASSERT_NE(big, nullptr);
  SimulatorProcess sim;
  ASSERT_TRUE(sim.start(QStringList(kMemory) << "--corrupt" << "0.00002" << "--no-default-logs"));
  auto s = connect(sim);
  // A damaged header is only found by the watchdog: let it look often.
  s->setWatchdogPeriodMs(300);
  ASSERT_TRUE(s->download({big->id}, Mode::Block, 300000));
  expectDownloaded(*s, big->id);
  // At least one rejected block or resume shows the damage was met, while the file still equals
  // the dump.
  EXPECT_GT(s->files().counters().rejects + s->files().counters().resumes, 0);
}

TEST_F(SimulatorDownloads, AReceiverThatGoesAwayEndsInAClearFailureAndNoCompleteLookingFile) {
  const SimFile* big = largest();
  ASSERT_NE(big, nullptr);
  SimulatorProcess sim;
  ASSERT_TRUE(sim.start(QStringList(kMemory) << "--no-default-logs"));
  auto s = connect(sim);
  s->setWatchdogPeriodMs(200);
  // A short watchdog period and two give-up rounds make the failure come soon after the receiver
  // stops answering.
  s->files().setGiveUpRounds(2);
  // The download is started and runs on its own, hence the waits below.
  ASSERT_EQ(s->files().download({big->id}, Mode::Block), 1);
  // Waiting for more than 8192 bytes makes the kill land in the middle of the file.
  ASSERT_TRUE(s->waitUntil([&] { return s->files().directory().find(big->id)->downloaded > 8192; }, 30000));
  sim.kill();
  ASSERT_TRUE(s->waitUntil([&] { return !s->files().busy(); }, 30000));
  const CZhdFile* f = s->files().directory().find(big->id);
  EXPECT_EQ(f->status, CZhdFile::AbnormalTerminated);
  const QString path = s->files().targetPath(*f);
  // No file with the final name exists, only the ".part" file.
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_TRUE(QFileInfo::exists(path + ".part"));
  EXPECT_TRUE(s->files().lastMessage().contains("does not answer")) << qPrintable(s->files().lastMessage());
}

}  // namespace
