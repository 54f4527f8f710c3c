// Which range frames are the primary antenna's: bit 0 of the header's message type marks the
// secondary antenna (the simulator's RANGECMPSLAVEB); other bits of that byte say nothing about the
// antenna (the 2009 recording has 0x02 in every frame, and its epochs must all convert).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <set>
#include <string>

#include "LibraryConvertFixture.h"

namespace {

// The epoch lines ("> 2026 ...") of a version 3 observation file, each once per time.
std::multiset<std::string> epochLines(const std::string& path) {
  QFile f(QString::fromStdString(path));
  std::multiset<std::string> out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (const QByteArray& l : f.readAll().split('\n'))
    if (l.startsWith('>')) out.insert(l.left(29).toStdString());
  return out;
}

using SecondaryAntennaRanges = LibraryConvertFixture;

}  // namespace

TEST_F(SecondaryAntennaRanges, KeptOutOfTheObservationFile) {
  const QString recording = m_dir.filePath("two-antennas.cnb");
  QProcess sim;
  sim.start(QStringLiteral(MELVANE_BIN_DIR "/melvane-sim"),
            {"--no-default-logs", "--seed", "4", "--start", "2026-06-01 00:00:00", "--command",
             "log rangecmpb ontime 1", "--command", "log rangecmpslaveb ontime 1", "--command",
             "log rawephemb onchanged", "--record", recording, "--duration", "30"});
  ASSERT_TRUE(sim.waitForFinished(120000));
  ASSERT_EQ(sim.exitCode(), 0) << sim.readAllStandardError().toStdString();
  const auto r = convert(recording.toStdString(), 3, false, m_dir.filePath("out").toStdString());
  ASSERT_TRUE(r.converted) << r.error;
  const auto epochs = epochLines(r.outputs[0]);
  EXPECT_GE(epochs.size(), 29u);
  EXPECT_LE(epochs.size(), 31u);
  for (const std::string& e : epochs) EXPECT_EQ(epochs.count(e), 1u) << "epoch written twice: " << e;
}

TEST_F(SecondaryAntennaRanges, OtherMessageTypeBitsKeepARealRecordingsEpochs) {
  const auto r = convert(std::string(MELVANE_SHARED_DATA) + "/oemv_200911218.gps", 3, false,
                         m_dir.filePath("real").toStdString());
  ASSERT_TRUE(r.converted) << r.error;
  EXPECT_EQ(epochLines(r.outputs[0]).size(), 46u);
}
