// Our RINEX files fed to RTKLIB: tests/oracle/nav_oracle.py converts a recording with melvane-convert
// and with convbin, solves single-point positions per satellite system with all our navigation files
// given together, and compares solutions and navigation records with convbin's. Simulated recordings
// on either side of the GPS week roll-overs, and the real receiver recording.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <utility>

namespace {

const QString kScript = QStringLiteral(MELVANE_SOURCE_DIR "/tests/oracle/nav_oracle.py");

struct OracleRun {
  int exitCode = -1;
  QString output;
};

OracleRun runOracle(const QStringList& args) {
  QProcess p;
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start(QStringLiteral("python3"), QStringList{kScript, QStringLiteral("--bin"), QStringLiteral(MELVANE_BIN_DIR)} + args);
  p.waitForFinished(900000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAll())};
}

class NavOracle : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"python3", "convbin", "rnx2rtkp"})
      if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
        GTEST_SKIP() << tool << " is not installed: the RTKLIB comparison is skipped";
  }
};

}  // namespace

// Four systems, both RINEX versions, before the 2019 roll-over, after it, and after the 2038 one.
class NavOracleSimulated : public NavOracle, public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(NavOracleSimulated, EverySystemSolvesAndMatchesConvbin) {
  const auto [start, version] = GetParam();
  const OracleRun r = runOracle({"--simulate", start, "--duration", "240", "--version", version});
  EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
  EXPECT_TRUE(r.output.contains("PASS")) << r.output.toStdString();
}

INSTANTIATE_TEST_SUITE_P(WeekRollOvers, NavOracleSimulated,
                         ::testing::Values(std::pair{"2018-06-01 00:00:00", "3.02"}, std::pair{"2018-06-01 00:00:00", "2.11"},
                                           std::pair{"2026-12-13 00:00:00", "3.02"}, std::pair{"2026-12-13 00:00:00", "2.11"},
                                           std::pair{"2026-12-13 00:00:00", "3.04"}, std::pair{"2026-12-13 00:00:00", "3.05"},
                                           std::pair{"2039-03-01 00:00:00", "3.02"}, std::pair{"2039-03-01 00:00:00", "2.11"}));

// The real 2009 recording (GPS and GLONASS): every epoch solved with both systems together, within
// 1 m of the solution from convbin's files; the receiver's BESTPOS is the truth.
TEST_F(NavOracle, RealRecordingWithGlonass) {
  for (const char* version : {"3.02", "2.11", "3.04", "3.05"}) {
    SCOPED_TRACE(version);
    const OracleRun r = runOracle({"--raw", QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps"), "--truth",
                                   "35.872993257,138.389660375", "--version", version, "--systems", "G,GR"});
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
  }
}
