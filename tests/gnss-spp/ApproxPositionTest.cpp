// Approximate positioning on real RINEX 2.10 recordings of two survey stations, checked against the
// stations' surveyed header positions and against RTKLIB's single-point solutions of the same
// files; and the degenerate inputs that must neither divide by zero nor loop.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>

#include "../gnss/TestNavFile.h"
#include "TestObsFile.h"
#include "gnss/ApproxPosition.h"
#include "gnss/CMatrixf8.h"

namespace {

const std::string kData = MELVANE_SHARED_DATA;

struct Station {
  const char* name;  // file stem
  gnss::Vector3 surveyed;
};
const Station kStations[] = {
    {"07590920.05", {-3976219.5082, 3382372.5671, 3652512.9849}},
    {"30400920.05", {-3978242.4348, 3382841.1715, 3649902.7667}},
};

SPP::ObservationEpoch toEpoch(const testobs::ObsFile& f, const testobs::Epoch& e) {
  SPP::ObservationEpoch out;
  out.time = e.time;
  const int c1 = f.typeIndex("C1"), l1 = f.typeIndex("L1");
  for (const auto& s : e.sats) {
    if (s.system != 'G') continue;
    SPP::SatelliteObservation o;
    o.prn = s.prn;
    o.pseudorange = c1 >= 0 ? s.values[c1] : 0.0;
    o.phase = l1 >= 0 ? s.values[l1] : 0.0;
    out.satellites.push_back(o);
  }
  return out;
}

// The receiver hands over each satellite's current ephemeris: per PRN the one nearest to `t`.
std::vector<gnss::KeplerEphemeris> currentEphemerides(const std::vector<gnss::KeplerEphemeris>& all,
                                                      gnss::GpsTime t) {
  std::vector<gnss::KeplerEphemeris> out;
  for (int prn = 1; prn <= 32; ++prn)
    if (const auto* e = gnss::selectEphemeris(all, gnss::OrbitSystem::Gps, prn, t)) out.push_back(*e);
  return out;
}

struct Loaded {
  testobs::ObsFile obs;
  std::vector<gnss::KeplerEphemeris> nav;
};
Loaded load(const Station& st) {
  Loaded l{testobs::readObs(kData + "/" + st.name + "o"), testnav::readGpsNav(kData + "/" + st.name + "n")};
  return l;
}

double distance(const gnss::Vector3& a, const gnss::Vector3& b) { return (a - b).length(); }

}  // namespace

// --- Real recordings ----------------------------------------------------------------------------

class RealStation : public ::testing::TestWithParam<Station> {};

TEST_P(RealStation, AveragedPositionIsWithinTenMetresOfTheSurveyedPosition) {
  const Loaded l = load(GetParam());
  ASSERT_GE(l.obs.epochs.size(), 30u);
  ASSERT_FALSE(l.nav.empty());
  EXPECT_LT(distance(l.obs.approx, GetParam().surveyed), 1e-3) << "header read wrongly";

  SPP::ApproxPosition ap;
  for (const auto& e : currentEphemerides(l.nav, l.obs.epochs.front().time)) ap.addEphemeris(e);
  gnss::Vector3 pos;
  for (std::size_t i = 0; i < SPP::kEpochsForAverage - 1; ++i) {
    EXPECT_TRUE(ap.addEpoch(toEpoch(l.obs, l.obs.epochs[i])));
    EXPECT_EQ(ap.averagedPosition(pos), -1) << "available after only " << i + 1 << " epochs";
  }
  for (std::size_t i = SPP::kEpochsForAverage - 1; i < l.obs.epochs.size(); ++i)
    ap.addEpoch(toEpoch(l.obs, l.obs.epochs[i]));
  EXPECT_EQ(ap.epochCount(), SPP::kMaxEpochs);

  ASSERT_EQ(ap.averagedPosition(pos), 1);
  const double d = distance(pos, GetParam().surveyed);
  EXPECT_LT(d, 10.0);
  std::printf("[ figure ] %s averaged position %.1f m from the surveyed position\n", GetParam().name, d);
}

TEST_P(RealStation, EverySingleEpochSolvesNearTheSurveyedPosition) {
  const Loaded l = load(GetParam());
  double worst = 0.0;
  for (const auto& e : l.obs.epochs) {
    const SPP::EpochSolution s = SPP::solveEpoch(toEpoch(l.obs, e), currentEphemerides(l.nav, e.time));
    ASSERT_TRUE(s.solved) << "epoch at " << e.time.sow;
    EXPECT_LE(s.iterations, 10);
    EXPECT_EQ(s.geometricRanges.size(), static_cast<std::size_t>(s.satellites));
    for (double r : s.geometricRanges) EXPECT_TRUE(r > 1.9e7 && r < 2.7e7) << r;
    worst = std::fmax(worst, distance(s.position, GetParam().surveyed));
  }
  EXPECT_LT(worst, 30.0);
  std::printf("[ figure ] %s worst single epoch %.1f m from the surveyed position\n", GetParam().name, worst);
}

INSTANTIATE_TEST_SUITE_P(Stations, RealStation, ::testing::ValuesIn(kStations),
                         [](const auto& info) { return std::string("S") + std::string(info.param.name).substr(0, 4); });

// --- RTKLIB as oracle ---------------------------------------------------------------------------

namespace {

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
#ifdef _WIN32
  const char sep = ';';
#else
  const char sep = ':';
#endif
  std::stringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, sep)) {
    const std::filesystem::path p = std::filesystem::path(dir) / name;
    std::error_code ec;
    if (!dir.empty() && std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

// rnx2rtkp's single-point positions by GPS seconds of week.
std::map<long, gnss::Vector3> rtklibSolutions(const std::string& program, const Station& st, bool iono, bool trop) {
  const auto dir = std::filesystem::temp_directory_path() / ("spp_oracle_" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  const auto conf = dir / "spp.conf", out = dir / "out.pos";
  {
    std::ofstream c(conf);
    c << "pos1-posmode=single\npos1-elmask=0\npos1-navsys=1\nstats-errphaseel=0\nout-solformat=xyz\n"
      << "out-timesys=gpst\nout-timeform=tow\n"
      << "pos1-ionoopt=" << (iono ? "brdc" : "off") << "\npos1-tropopt=" << (trop ? "saas" : "off") << "\n";
  }
  const std::string cmd = "\"" + program + "\" -k \"" + conf.string() + "\" -o \"" + out.string() + "\" \"" +
                          kData + "/" + st.name + "o\" \"" + kData + "/" + st.name + "n\" 2>"
#ifdef _WIN32
                          "NUL";
#else
                          "/dev/null";
#endif
  std::map<long, gnss::Vector3> sol;
  if (std::system(cmd.c_str()) == 0) {
    std::ifstream in(out);
    std::string line;
    while (std::getline(in, line)) {
      if (line.empty() || line[0] == '%') continue;
      std::istringstream s(line);
      int week = 0;
      double sow = 0;
      gnss::Vector3 p;
      if (s >> week >> sow >> p.x >> p.y >> p.z) sol[std::lround(sow)] = p;
    }
  }
  std::filesystem::remove_all(dir);
  return sol;
}

}  // namespace

TEST(ApproxPositionOracle, SingleEpochSolutionsMatchRtklibWithTheSameModel) {
  const std::string rnx2rtkp = findProgram("rnx2rtkp");
  if (rnx2rtkp.empty()) GTEST_SKIP() << "rnx2rtkp (RTKLIB) is not installed";
  for (const Station& st : kStations) {
    SCOPED_TRACE(st.name);
    const Loaded l = load(st);
    for (bool trop : {false, true}) {
      const auto oracle = rtklibSolutions(rnx2rtkp, st, false, trop);
      ASSERT_GT(oracle.size(), 100u);
      int compared = 0;
      double worst = 0.0;
      for (const auto& e : l.obs.epochs) {
        const auto it = oracle.find(std::lround(e.time.sow));
        if (it == oracle.end()) continue;
        const SPP::EpochSolution s =
            SPP::solveEpoch(toEpoch(l.obs, e), currentEphemerides(l.nav, e.time), trop);
        ASSERT_TRUE(s.solved);
        worst = std::fmax(worst, distance(s.position, it->second));
        ++compared;
      }
      EXPECT_GT(compared, 100);
      // Same satellites, same weights, same atmosphere model: only the small differences of orbit
      // constants, group delay and iteration detail remain.
      EXPECT_LT(worst, 0.1) << (trop ? "with" : "without") << " troposphere";
      std::printf("[ figure ] %s %s troposphere: worst difference to rnx2rtkp %.3f m over %d epochs\n", st.name,
                  trop ? "with" : "without", worst, compared);
    }
  }
}

// --- Degenerate input ---------------------------------------------------------------------------

namespace {

struct Scene {
  Loaded l = load(kStations[0]);
  SPP::ObservationEpoch first = toEpoch(l.obs, l.obs.epochs.front());
  std::vector<gnss::KeplerEphemeris> eph = currentEphemerides(l.nav, first.time);
};

}  // namespace

TEST(ApproxPositionDegenerate, TooFewOrUnusableSatellitesGiveNoSolution) {
  Scene sc;
  ASSERT_GE(sc.first.satellites.size(), 5u);
  struct Case {
    const char* what;
    void (*change)(SPP::ObservationEpoch&);
  };
  const Case cases[] = {
      {"three satellites", [](SPP::ObservationEpoch& e) { e.satellites.resize(3); }},
      {"no satellites", [](SPP::ObservationEpoch& e) { e.satellites.clear(); }},
      {"one satellite five times (singular)",
       [](SPP::ObservationEpoch& e) { e.satellites.assign(5, e.satellites.front()); }},
      {"pseudoranges not finite",
       [](SPP::ObservationEpoch& e) {
         for (auto& s : e.satellites) s.pseudorange = std::numeric_limits<double>::quiet_NaN();
       }},
      {"pseudoranges zero",
       [](SPP::ObservationEpoch& e) {
         for (auto& s : e.satellites) s.pseudorange = 0.0;
       }},
      {"PRNs outside GPS",
       [](SPP::ObservationEpoch& e) {
         for (auto& s : e.satellites) s.prn += 40;
       }},
      {"time not finite",
       [](SPP::ObservationEpoch& e) { e.time.sow = std::numeric_limits<double>::infinity(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SPP::ObservationEpoch e = sc.first;
    c.change(e);
    const SPP::EpochSolution s = SPP::solveEpoch(e, sc.eph);
    EXPECT_FALSE(s.solved);
    EXPECT_LE(s.iterations, SPP::kMaxSolutionIterations);
  }
}

TEST(ApproxPositionDegenerate, BrokenOrbitsOrAbsurdRangesEndWithinTheIterationBound) {
  Scene sc;
  std::vector<gnss::KeplerEphemeris> zeroOrbits = sc.eph;
  for (auto& e : zeroOrbits) e.roota = 0.0;  // every satellite at the Earth's centre
  EXPECT_FALSE(SPP::solveEpoch(sc.first, zeroOrbits).solved);

  std::vector<gnss::KeplerEphemeris> hugeOrbits = sc.eph;
  for (auto& e : hugeOrbits) e.roota = 1e300;
  EXPECT_FALSE(SPP::solveEpoch(sc.first, hugeOrbits).solved);

  SPP::ObservationEpoch absurd = sc.first;
  for (std::size_t i = 0; i < absurd.satellites.size(); ++i) absurd.satellites[i].pseudorange = 1e30 * (i + 1);
  const SPP::EpochSolution s = SPP::solveEpoch(absurd, sc.eph);
  EXPECT_LE(s.iterations, SPP::kMaxSolutionIterations);
}

TEST(ApproxPositionStore, StorageRulesAndAvailability) {
  Scene sc;
  SPP::ApproxPosition ap;
  gnss::Vector3 pos{1, 2, 3};

  // No ephemeris: not available even with enough epochs.
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(ap.addEpoch(toEpoch(sc.l.obs, sc.l.obs.epochs[i])));
  EXPECT_EQ(ap.averagedPosition(pos), -1);
  EXPECT_EQ(pos, (gnss::Vector3{1, 2, 3}));

  // Ephemerides: repeats and non-GPS are not stored, at most 30 are.
  ASSERT_TRUE(ap.addEphemeris(sc.eph.front()));
  EXPECT_FALSE(ap.addEphemeris(sc.eph.front()));
  gnss::KeplerEphemeris gal = sc.eph.front();
  gal.system = gnss::OrbitSystem::Galileo;
  EXPECT_FALSE(ap.addEphemeris(gal));
  for (int k = 0; k < 40; ++k) {
    gnss::KeplerEphemeris e = sc.eph.front();
    e.toe += 7200.0 * (k + 1);
    ap.addEphemeris(e);
  }
  EXPECT_EQ(ap.ephemerisCount(), SPP::kMaxEphemerides);

  // An epoch with only 4 usable GPS satellites is not stored; one with 5 is.
  SPP::ApproxPosition b;
  SPP::ObservationEpoch e = sc.first;
  e.satellites.resize(4);
  EXPECT_FALSE(b.addEpoch(e));
  e = sc.first;
  e.satellites.resize(5);
  e.satellites[4].pseudorange = 0.0;  // unusable, leaves 4
  EXPECT_FALSE(b.addEpoch(e));
  e.satellites[4].pseudorange = sc.first.satellites[4].pseudorange;
  EXPECT_TRUE(b.addEpoch(e));
  EXPECT_EQ(b.epochCount(), 1u);
  b.clear();
  EXPECT_EQ(b.epochCount(), 0u);
}

TEST(ApproxPositionStore, SolutionsThatDisagreeAreLeftOutOrRefused) {
  const gnss::Vector3 c{-3976219.5, 3382372.6, 3652513.0};
  std::vector<gnss::Vector3> s(10, c);
  s[3] += gnss::Vector3{500, 0, 0};
  s[7] += gnss::Vector3{0, -2000, 0};
  s[1] += gnss::Vector3{0, 0, 4};
  gnss::Vector3 avg;
  int used = 0;
  ASSERT_TRUE(SPP::averageSolutions(s, avg, &used));
  EXPECT_EQ(used, 8);
  EXPECT_NEAR(avg.z, c.z + 0.5, 1e-6);
  EXPECT_NEAR(avg.x, c.x, 1e-6);

  // No majority agrees: nothing is reported.
  std::vector<gnss::Vector3> scattered;
  for (int i = 0; i < 10; ++i) scattered.push_back(c + gnss::Vector3{1000.0 * i, 0, 0});
  EXPECT_FALSE(SPP::averageSolutions(scattered, avg));
  EXPECT_FALSE(SPP::averageSolutions({}, avg));
}

TEST(CMatrixf8, ProductTransposeAndInverse) {
  SPP::CMatrixf8 a(2, 2);
  a(0, 0) = 4;
  a(0, 1) = 7;
  a(1, 0) = 2;
  a(1, 1) = 6;
  SPP::CMatrixf8 inv;
  ASSERT_TRUE(a.inverse(inv));
  const SPP::CMatrixf8 p = a * inv;
  for (std::size_t r = 0; r < 2; ++r)
    for (std::size_t c = 0; c < 2; ++c) EXPECT_NEAR(p(r, c), r == c ? 1.0 : 0.0, 1e-12);
  EXPECT_EQ(a.transposed()(0, 1), 2.0);

  SPP::CMatrixf8 singular(3, 3);
  for (std::size_t i = 0; i < 3; ++i)
    for (std::size_t j = 0; j < 3; ++j) singular(i, j) = static_cast<double>(i + 1);  // equal columns
  SPP::CMatrixf8 untouched = SPP::CMatrixf8::identity(1);
  EXPECT_FALSE(singular.inverse(untouched));
  EXPECT_EQ(untouched.rows(), 1u);
  EXPECT_FALSE(SPP::CMatrixf8(2, 3).inverse(inv));
  EXPECT_FALSE(SPP::CMatrixf8(3, 3).inverse(inv));
  SPP::CMatrixf8 nan = SPP::CMatrixf8::identity(2);
  nan(1, 1) = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(nan.inverse(inv));
  EXPECT_TRUE((SPP::CMatrixf8(2, 3) * SPP::CMatrixf8(2, 3)).empty());
  EXPECT_TRUE(SPP::CMatrixf8(0, 5).empty());
}
