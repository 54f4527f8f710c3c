// RTKLIB reads our BINEX back: the RINEX files of the shared data and RINEX 2.11 and 3.02
// conversions of a simulator recording with GPS, GLONASS, Galileo and BeiDou.
#include <QTemporaryDir>

#include "BinexRoundTrip.h"

namespace {
using namespace binextest;

const QString kData = QStringLiteral(MELVANE_SHARED_DATA);

// Signals RTKLIB 2.4.3 decodes from record 0x7f-05 but leaves out of its RINEX output.
const std::set<std::string> kRtklibDrops = {};

class BinexRtklib : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!rtklibInstalled()) GTEST_SKIP() << "RTKLIB (convbin, rnx2rtkp) is not installed";
    ASSERT_TRUE(dir.isValid());
  }
  QString path(const QString& name) const { return dir.filePath(name); }

  // Converts every file (observation first), joins the BINEX files, and has convbin read them.
  void roundTrip(const QStringList& inputs, const QString& obsBack, const QString& navBack) {
    QStringList parts;
    for (int i = 0; i < inputs.size(); ++i) {
      const QString bnx = path(QStringLiteral("part%1.bnx").arg(i));
      convert(inputs[i], path(QStringLiteral("part%1.tmp").arg(i)), bnx);
      if (HasFatalFailure()) return;
      parts << bnx;
    }
    concatenate(parts, path("all.bnx"));
    convbin(path("all.bnx"), obsBack, navBack);
  }

  QTemporaryDir dir;
};

// The two RINEX 2.10 pairs: GPS L1 C/A and L2 P(Y), every epoch and satellite; RTKLIB's positions
// from what it read back equal those from the original files.
TEST_F(BinexRtklib, SharedRinexFilesComeBack) {
  for (const QString station : {"07590920", "30400920"}) {
    SCOPED_TRACE(station.toStdString());
    const QString obs = kData + "/" + station + ".05o", nav = kData + "/" + station + ".05n";
    roundTrip({obs, nav}, path(station + ".obs"), path(station + ".nav"));
    if (HasFatalFailure()) return;
    const ObsFile in = readObs(obs), back = readObs(path(station + ".obs"));
    const Comparison c = compare(in, back, {});
    EXPECT_GT(c.compared, 1500);
    EXPECT_TRUE(c.notGivenBack.empty());
    EXPECT_GT(compareNav({nav}, path(station + ".nav"))['G'], 100);
    expectSamePositions(solve(dir.path(), 1, {obs, nav}), solve(dir.path(), 1, {path(station + ".obs"), path(station + ".nav")}), 0.001);
  }
}

// Values of the first epoch of 0759 read off both files as text, without the converter's reader:
// the pseudorange comes back to the millimetre and the phase keeps its fraction of a cycle.
TEST_F(BinexRtklib, FirstEpochAsText) {
  const QString obs = kData + "/07590920.05o";
  roundTrip({obs}, path("0759.obs"), path("0759.nav"));
  if (HasFatalFailure()) return;
  QFile f(path("0759.obs"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromLatin1(f.readAll());
  const qsizetype at = text.indexOf(QStringLiteral("\nG03 "));
  ASSERT_GE(at, 0);
  const QString line = text.mid(at + 1, 80);
  // Input: G03 L1 55923622.160, C1 24767686.375, L2 43647388.242, P2 24767684.822.
  EXPECT_EQ(line.mid(3, 16).trimmed(), QStringLiteral("24767686.375")) << line.toStdString();
  EXPECT_TRUE(line.mid(19, 14).trimmed().endsWith(QStringLiteral(".160"))) << line.toStdString();
  EXPECT_EQ(line.mid(35, 16).trimmed(), QStringLiteral("24767684.822")) << line.toStdString();
  EXPECT_TRUE(line.mid(51, 14).trimmed().endsWith(QStringLiteral(".242"))) << line.toStdString();
}

// A recording of the simulated receiver (GPS, GLONASS, Galileo, BeiDou, three signals each),
// converted to RINEX 2.11, 3.02 and 3.05 (GLONASS records with their fourth orbit line) by
// melvane-convert, then to BINEX and back through RTKLIB.
class BinexSimulator : public BinexRtklib, public ::testing::WithParamInterface<const char*> {};

TEST_P(BinexSimulator, AllFourSystemsComeBack) {
  const QString version = QString::fromLatin1(GetParam());
  const QString recording = path("sim.cnb");
  const ToolRun sim = run(QStringLiteral(MELVANE_BIN_DIR "/melvane-sim"),
                          {"--nav", kData + "/brdc1820.10n", "--record", recording, "--duration", "300", "--position",
                           "40,116.3,50", "--seed", "5", "--no-default-logs", "--command", "log rangecmpb ontime 1",
                           "--command", "log rawephemb onchanged", "--command", "log gloephemeris onchanged",
                           "--command", "log galephemeris onchanged", "--command", "log bd2rawephemb onchanged"});
  ASSERT_EQ(sim.code, 0) << sim.err.toStdString();
  const QString out = path("rinex");
  const ToolRun conv = run(QStringLiteral(MELVANE_BIN_DIR "/melvane-convert"), {"-j", "1", "-r", version, "-o", out, recording});
  ASSERT_EQ(conv.code, 0) << conv.err.toStdString() << conv.out.toStdString();
  QStringList obs, navs;
  for (const QFileInfo& fi : QDir(out).entryInfoList(QDir::Files, QDir::Name)) {
    const QChar last = fi.suffix().back().toLower();
    (last == 'o' ? obs : navs) << fi.absoluteFilePath();
  }
  ASSERT_EQ(obs.size(), 1) << out.toStdString();
  ASSERT_GE(navs.size(), 4) << "one navigation file per system";
  roundTrip(QStringList{obs} + navs, path("back.obs"), path("back.nav"));
  if (HasFatalFailure()) return;

  const ObsFile in = readObs(obs.front()), back = readObs(path("back.obs"));
  // BDS B1I is band 2 (C2I) from 3.03 on and band 1 in the 3.02 file RTKLIB gives back: not compared
  // by name in the 3.05 case (the 2.11 and 3.02 cases compare it).
  const std::set<std::string> drops = version == "3.05" ? std::set<std::string>{"C 2I"} : kRtklibDrops;
  const Comparison c = compare(in, back, drops);
  std::set<char> systems;
  for (const auto& [t, sats] : back)
    for (const auto& [sat, sigs] : sats) systems.insert(sat[0]);
  EXPECT_EQ(systems, (std::set<char>{'C', 'E', 'G', 'R'}));
  EXPECT_GT(c.compared, 10000);
  // Every system's navigation records come back.
  const std::map<char, long> nav = compareNav(navs, path("back.nav"));
  for (const char s : {'G', 'R', 'E', 'C'}) EXPECT_GT(nav.count(s) ? nav.at(s) : 0, 3) << s;
  // The positions of each system RTKLIB solves from the input (it reads no version-2 Galileo and
  // BeiDou navigation files, and solves no fix of the simulator's GLONASS alone) are the same.
  int solvedSystems = 0;
  for (const int navsys : {1, 4, 8, 32}) {
    SCOPED_TRACE(navsys);
    const auto in = solve(dir.path(), navsys, QStringList{obs.front()} + navs);
    if (in.empty()) continue;
    ++solvedSystems;
    expectSamePositions(in, solve(dir.path(), navsys, {path("back.obs"), path("back.nav")}), 0.01);
  }
  EXPECT_GE(solvedSystems, version == "2.11" ? 1 : 3);
}

INSTANTIATE_TEST_SUITE_P(Versions, BinexSimulator, ::testing::Values("2.11", "3.02", "3.05"));

}  // namespace

namespace {

// A small RINEX 3.02 file made for the edge cases: a GPS phase drifting 60 m a second from its
// pseudorange (BINEX holds the difference within +-167 m, so the arc must restart with the slip
// flag), a GLONASS satellite with its frequency number, one without (its phase cannot be put in
// metres: left out), Doppler and strength values.
TEST_F(BinexRtklib, PhaseArcsAndGlonassFrequencies) {
  const double lambda1 = 299792458.0 / 1.57542e9;
  const double lambdaR01 = 299792458.0 / (1.602e9 - 4 * 0.5625e6);
  QByteArray text =
      "     3.02           OBSERVATION DATA    M                   RINEX VERSION / TYPE\n"
      "G    4 C1C L1C D1C S1C                                      SYS / # / OBS TYPES\n"
      "R    2 C1C L1C                                              SYS / # / OBS TYPES\n"
      "  2020     7     1     0     0    0.0000000     GPS         TIME OF FIRST OBS\n"
      "  1 R01 -4                                                  GLONASS SLOT / FRQ #\n"
      "                                                            END OF HEADER\n";
  for (int i = 0; i < 10; ++i) {
    const double cg = 21000000.123 + 100.0 * i, lg = (cg + 60.0 * i) / lambda1 + 0.25;
    const double cr = 20000000.456 - 50.0 * i, lr = cr / lambdaR01 - 12345.678;
    text += QString::asprintf("> 2020 07 01 00 00%11.7f  0  3\n", double(i)).toLatin1();
    text += QString::asprintf("G05%14.3f  %14.3f  %14.3f  %14.3f  \n", cg, lg, -1234.567 + i, 45.25).toLatin1();
    text += QString::asprintf("R01%14.3f  %14.3f  \n", cr, lr).toLatin1();
    text += QString::asprintf("R02%14.3f  %14.3f  \n", cr + 1000.0, lr).toLatin1();
  }
  QFile f(path("edge.obs"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(text);
  f.close();
  const ToolRun r = binex({"+binex", "+", "+out", path("edge.bnx"), path("edge.obs")});
  ASSERT_EQ(r.code, 0) << r.err.toStdString();
  EXPECT_TRUE(r.out.contains("left out: 1 GLONASS signals without a known frequency number") ||
              r.out.contains("GLONASS signals without a known frequency number"))
      << r.out.toStdString();
  EXPECT_TRUE(r.out.contains("phase arcs restarted")) << r.out.toStdString();
  convbin(path("edge.bnx"), path("edge.back"), path("edge.nav"));
  if (HasFatalFailure()) return;
  const ObsFile in = readObs(path("edge.obs"), {2}), back = readObs(path("edge.back"));
  const Comparison c = compare(in, back, {});
  EXPECT_EQ(c.compared, 20);
  // R02 is not there at all; G05 carries a slip flag where the arc restarted.
  int slips = 0;
  for (const auto& [t, sats] : back) {
    EXPECT_FALSE(sats.count("R02"));
    if (t != back.begin()->first && (sats.at("G05").at("1C").lli & 1)) ++slips;
  }
  EXPECT_GE(slips, 2);
}

}  // namespace
