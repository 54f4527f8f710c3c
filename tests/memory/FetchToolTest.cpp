// melvane-fetch against melvane-sim: the list, downloads that survive 100+ broken connections,
// delete and erase, and its exit codes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "SimulatorProcess.h"
#include "memory/RawFileBanner.h"

using namespace memtest;

namespace {

// The listing, the reference dump and the running simulator all use these arguments, so all three
// describe the same memory.
const QStringList kMemory = {"--start", "2026-12-12 12:00:00", "--seed", "5", "--serial", "777"};
const QString kTool = QStringLiteral(MELVANE_BIN_DIR "/melvane-fetch");

int fetch(const QStringList& args, QByteArray* out = nullptr, QByteArray* err = nullptr) {
  // Every tool run goes through SimulatorProcess::run with the same limit of 300000, which leaves
  // room for a download that reconnects many times.
  return SimulatorProcess::run(kTool, args, out, err, 300000);
}

QString link(const SimulatorProcess& sim) { return QStringLiteral("tcp:127.0.0.1:%1").arg(sim.tcpPort()); }

TEST(MelvaneFetch, ListsDownloadsWithResumeDeletesAndErases) {
  QTemporaryDir work;
  ASSERT_TRUE(work.isValid());
  const std::vector<SimFile> memory = SimulatorProcess::listFiles(kMemory);
  ASSERT_FALSE(memory.empty());
  const SimFile* big = nullptr;
  // Picks the largest file that is not deleted and has a station, so the download spans the most
  // blocks and meets the most dropped connections.
  for (const SimFile& f : memory)
    if (!f.deleted && f.station != "-" && (!big || f.size > big->size)) big = &f;
  ASSERT_NE(big, nullptr);
  const QByteArray want = SimulatorProcess::dumpFile(kMemory, big->id, work.path());
  ASSERT_FALSE(want.isEmpty());

  SimulatorProcess sim;
  // The value for --drop-random is the file size over 150, but never below 1500. A 600000-byte
  // file gives 4000, and a 150000-byte one gives 1500.
  const qint64 mean = std::max<qint64>(1500, big->size / 150);
  ASSERT_TRUE(sim.start(QStringList(kMemory) << "--drop-random" << QString::number(mean) << "--no-default-logs"));

  QByteArray out, err;
  ASSERT_EQ(fetch({link(sim), "--list"}, &out, &err), 0) << err.constData();
  for (const SimFile& f : memory) {
    // Each row is found by its id followed by a space and runs to the next newline. It must name
    // the station between spaces and end in " deleted" exactly when the file is deleted.
    const QByteArray line = QByteArray::number(f.id) + ' ';
    const qsizetype at = out.indexOf(line);
    ASSERT_GE(at, 0) << f.id;
    const QByteArray row = out.mid(at, out.indexOf('\n', at) - at);
    EXPECT_TRUE(row.contains(' ' + f.station.toLatin1() + ' ')) << row.constData();
    EXPECT_EQ(row.endsWith(" deleted"), f.deleted) << row.constData();
  }

  const QString dir = work.filePath("out");
  QDir().mkpath(dir);
  ASSERT_EQ(fetch({link(sim), "--get", QString::number(big->id), "--block", "-o", dir}, &out, &err), 0) << err.constData();
  // The saved path is the last space-separated word of the trimmed output.
  const QString saved = QString::fromLocal8Bit(out.trimmed().split(' ').last());
  QFile f(saved);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << qPrintable(saved);
  // The saved file begins with a banner of RawFileBanner::kSize bytes, and everything after it
  // must equal the dump.
  EXPECT_EQ(f.readAll().mid(RawFileBanner::kSize), want);
  const qsizetype at = err.indexOf("link reopened ");
  ASSERT_GE(at, 0) << err.constData();
  // "link reopened " is 14 characters long, so the next word is the count, which must be at least
  // 100.
  EXPECT_GE(err.mid(at + 14).split(' ').first().toInt(), 100) << err.constData();

  // The file exists now: without --yes it is not replaced, and the run fails.
  EXPECT_EQ(fetch({link(sim), "--get", QString::number(big->id), "-o", dir}, &out, &err), 1);
  // An id that is not in the memory exits with 1 and names the id.
  EXPECT_EQ(fetch({link(sim), "--get", "12345", "-o", dir}, &out, &err), 1);
  EXPECT_TRUE(err.contains("no file 12345")) << err.constData();

  ASSERT_EQ(fetch({link(sim), "--delete", QString::number(big->id), "--yes"}, &out, &err), 0) << err.constData();
  ASSERT_EQ(fetch({link(sim), "--list"}, &out, &err), 0);
  {
    const qsizetype row = out.indexOf(QByteArray::number(big->id) + ' ');
    ASSERT_GE(row, 0);
    EXPECT_TRUE(out.mid(row, out.indexOf('\n', row) - row).endsWith(" deleted")) << out.constData();
  }
  // After erase, every row except the "free " line is marked deleted.
  ASSERT_EQ(fetch({link(sim), "--erase", "--yes"}, &out, &err), 0) << err.constData();
  ASSERT_EQ(fetch({link(sim), "--list"}, &out, &err), 0);
  for (const QByteArray& row : out.split('\n'))
    if (!row.isEmpty() && !row.startsWith("free ")) EXPECT_TRUE(row.endsWith(" deleted")) << row.constData();
  // The free figure must equal 4095 × 131072 = 536739840.
  EXPECT_TRUE(out.contains("free " + QByteArray::number(4095ull * 131072ull))) << out.constData();
}

TEST(MelvaneFetch, ClearErrorsAndExitCodes) {
  QByteArray out, err;
  // A refused connection and a missing serial device exit with 1. A malformed link, a --get with
  // no id and an unknown option exit with 2.
  EXPECT_EQ(fetch({"tcp:127.0.0.1:1", "--list"}, &out, &err), 1);
  EXPECT_TRUE(err.contains("cannot connect")) << err.constData();
  EXPECT_EQ(fetch({"tcp:nowhere", "--list"}, &out, &err), 2);
  EXPECT_EQ(fetch({"tcp:127.0.0.1:1", "--get"}, &out, &err), 2);
  EXPECT_EQ(fetch({"tcp:127.0.0.1:1", "--frobnicate"}, &out, &err), 2);
  EXPECT_EQ(fetch({"/dev/does-not-exist@9600", "--list"}, &out, &err), 1);
  EXPECT_TRUE(err.contains("cannot open")) << err.constData();
}

}  // namespace
