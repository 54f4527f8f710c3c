// The navigation data of RINEX observation input comes either as a RINEX navigation file beside it or
// as the program's own raw file of the same name holding the receiver's ephemeris messages. Both give
// the same conversion: the same header position (found by the library from the navigation data, the
// header having none) and the same navigation records; RTKLIB solves positions from the result.
#include <gtest/gtest.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <sstream>

#include "../Ketrova3-reader/RawNavigationFiles.h"
#include "../rinex/RinexTestEnvironment.h"
#include "RtklibTools.h"
#include "rinex/CObsFile.h"
#include "rinex/CRinexConverter.h"
#include "rinex/XRinex.h"

namespace {

const std::string kData = MELVANE_SHARED_DATA;

std::vector<std::string> lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> out;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  return out;
}

// The observation file of station 0759 without its header position, or moved by one week roll-over too.
void writeObservations(const std::string& path, bool moved = false) {
  std::string text;
  for (const std::string& line : lines(kData + "/07590920.05o"))
    if (line.find("APPROX POSITION XYZ") == std::string::npos) text += line + '\n';
  std::ofstream(path, std::ios::binary) << (moved ? rawnav::movedByRollover(text) : text);
}

std::string headerLine(const std::string& path, const char* label) {
  for (const std::string& line : lines(path)) {
    if (line.find(label) != std::string::npos) return line;
    if (line.find("END OF HEADER") != std::string::npos) break;
  }
  return {};
}

// The records of a version 2 navigation file, eight lines each.
std::vector<std::vector<std::string>> navRecords(const std::string& path) {
  const std::vector<std::string> all = lines(path);
  std::size_t k = 0;
  while (k < all.size() && all[k].find("END OF HEADER") == std::string::npos) ++k;
  std::vector<std::vector<std::string>> out;
  for (++k; k + 8 <= all.size(); k += 8) out.emplace_back(all.begin() + static_cast<std::ptrdiff_t>(k), all.begin() + static_cast<std::ptrdiff_t>(k + 8));
  return out;
}

std::array<double, 3> headerPosition(const std::string& path) {
  std::array<double, 3> p{};
  const std::string line = headerLine(path, "APPROX POSITION XYZ");
  EXPECT_EQ(std::sscanf(line.c_str(), "%lf%lf%lf", &p[0], &p[1], &p[2]), 3) << path;
  return p;
}

double distance(const std::array<double, 3>& a, const std::array<double, 3>& b) {
  return std::sqrt(std::pow(a[0] - b[0], 2) + std::pow(a[1] - b[1], 2) + std::pow(a[2] - b[2], 2));
}

double field(const std::string& line, int k) {
  std::string s = line.substr(4 + 19 * static_cast<std::size_t>(k), 19);
  for (char& c : s)
    if (c == 'D') c = 'E';
  return std::strtod(s.c_str(), nullptr);
}

class RinexNavigationInput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_rinex.connectLibrary()) << m_rinex.lastError().toStdString();
    ASSERT_TRUE(m_dir.isValid());
  }
  std::string path(const QString& name) const { return m_dir.filePath(name).toStdString(); }

  CRinexConverter::Result convert(const std::string& input, const std::string& outDir) {
    CRinexConverter c(m_rinex.receiverDecode(), m_rinex.rinexFormat());
    CRinexConverter::Options o;
    o.versionIndex = 1;
    o.outputDir = outDir;
    o.smoothLogPath = outDir + "/Smooth.log";
    return c.convert(input, o);
  }

  XRinex m_rinex{QStringLiteral(MELVANE_BIN_DIR)};
  QTemporaryDir m_dir;
};

}  // namespace

TEST_F(RinexNavigationInput, RawFileOfEphemerisMessagesConvertsLikeTheRinexNavigationFile) {
  QDir().mkpath(m_dir.filePath("rinex"));
  QDir().mkpath(m_dir.filePath("raw"));
  writeObservations(path("rinex/07590920.05o"));
  writeObservations(path("raw/07590920.05o"));
  QFile::copy(QString::fromStdString(kData + "/07590920.05n"), m_dir.filePath("rinex/07590920.05n"));
  const std::vector<SkyEphemeris> records = rawnav::readRinex(kData + "/07590920.05n");
  ASSERT_GT(records.size(), 20u);
  rawnav::writeFile(path("raw/07590920.cnb"), rawnav::banner("BREVANT COLLECTED DATA FILE", "ver 55.0", 160),
                    rawnav::messages41(records));

  const auto a = convert(path("rinex/07590920.05o"), path("outRinex"));
  const auto b = convert(path("raw/07590920.05o"), path("outRaw"));
  ASSERT_TRUE(a.converted) << a.error;
  ASSERT_TRUE(b.converted) << b.error;
  EXPECT_EQ(a.epochs, b.epochs);
  EXPECT_EQ(a.navigationRecords, static_cast<int>(records.size()));
  EXPECT_EQ(b.navigationRecords, a.navigationRecords);
  ASSERT_GE(b.outputs.size(), 2u);

  // The same header position, found from either navigation form.
  const std::array<double, 3> posA = headerPosition(a.outputs[0]), posB = headerPosition(b.outputs[0]);
  const double apart = distance(posA, posB), fromSurvey = distance(posA, {-3976219.5082, 3382372.5671, 3652512.9849});
  EXPECT_LT(apart, 0.001);
  EXPECT_LT(fromSurvey, 10.0);
  std::printf("[ figure ] header position %.2f m from the surveyed one; the two forms %.5f m apart\n", fromSurvey, apart);

  // The same navigation records. The receiver's messages carry the broadcast integers, so their
  // values are the exact multiples of the broadcast units; the RINEX file's text differs from those
  // in the last digits of some fields (the rates of the mean motion, inclination and node). What a
  // message cannot carry differs in defined ways: the accuracy is the URA value of its index, the
  // transmission time is the toe.
  const auto ra = navRecords(a.outputs[1]);
  const auto rb = navRecords(b.outputs[1]);
  ASSERT_EQ(ra.size(), records.size());
  ASSERT_EQ(rb.size(), ra.size());
  // Units of the broadcast fields of lines 2-7 (IS-GPS-200): two values are the same field when they
  // lie within half a unit of each other.
  const double pi = 3.141592653589793, u5 = std::ldexp(1.0, -5), u29 = std::ldexp(1.0, -29);
  const double a31 = std::ldexp(pi, -31), a43 = std::ldexp(pi, -43);
  const double unit[6][4] = {{1, u5, a43, a31},
                             {u29, std::ldexp(1.0, -33), u29, std::ldexp(1.0, -19)},
                             {16, u29, a31, u29},
                             {a31, u5, a31, a43},
                             {a43, 1, 1, 1},
                             {0, 1, std::ldexp(1.0, -31), 1}};
  double worst = 0.0;
  int sameText = 0;
  for (std::size_t k = 0; k < ra.size(); ++k) {
    SCOPED_TRACE("record " + std::to_string(k) + "\n" + ra[k][0]);
    EXPECT_EQ(rb[k][0], ra[k][0]) << "PRN, epoch, clock";
    for (int l = 1; l < 7; ++l) {
      sameText += rb[k][l] == ra[k][l] ? 1 : 0;
      for (int v = l == 6 ? 1 : 0; v < 4; ++v) {
        const double x = field(ra[k][l], v), y = field(rb[k][l], v);
        const double u = unit[l - 1][v];
        EXPECT_LE(std::fabs(x - y), u / 2) << "line " << l + 1 << " value " << v + 1;
        worst = std::max(worst, std::fabs(x - y) / u);
      }
    }
    EXPECT_GE(field(rb[k][6], 0), field(ra[k][6], 0)) << "accuracy";
    EXPECT_EQ(field(rb[k][7], 0), field(ra[k][3], 0)) << "transmission time";
  }
  std::printf("[ figure ] %zu navigation records equal; %d of %zu orbit lines equal as text, largest difference "
              "%.4f of a broadcast unit\n", ra.size(), sameText, ra.size() * 6, worst);

  // RTKLIB solves positions from the observation and navigation files of the raw route.
  if (QStandardPaths::findExecutable("rnx2rtkp").isEmpty()) GTEST_SKIP() << "RTKLIB is not installed";
  const QString conf = m_dir.filePath("spp.conf");
  std::ofstream(conf.toStdString()) << "pos1-posmode=single\npos1-ionoopt=brdc\npos1-tropopt=saas\npos1-navsys=1\n";
  const rtklib::MeanPosition solved =
      rtklib::mean(rtklib::solve(conf, QString::fromStdString(b.outputs[0]), QString::fromStdString(b.outputs[1])));
  const int n = solved.count;
  ASSERT_GT(n, 100);
  const double d = std::sqrt(std::pow(solved.x + 3976219.5082, 2) + std::pow(solved.y - 3382372.5671, 2) +
                             std::pow(solved.z - 3652512.9849, 2));
  EXPECT_LT(d, 10.0);
  std::printf("[ figure ] rnx2rtkp: %d positions from the raw route, mean %.2f m from the surveyed one\n", n, d);
}

TEST_F(RinexNavigationInput, RinexNavigationFileIsPreferredAndNeitherMeansNoEphemerides) {
  writeObservations(path("07590920.05o"));
  CObsFile none;
  none.setLibrary(m_rinex.receiverDecode());
  ASSERT_EQ(none.scan(path("07590920.05o"), CObsFile::KindRinex), CObsFile::kScanNoPosition);
  COrbit empty;
  EXPECT_FALSE(none.collectEphemerides(empty));

  // Both present: the RINEX navigation file is taken, the raw file (with one record only) is not.
  const std::vector<SkyEphemeris> records = rawnav::readRinex(kData + "/07590920.05n");
  rawnav::writeFile(path("07590920.cnb"), rawnav::banner("BREVANT COLLECTED DATA FILE", "ver 55.0", 160),
                    rawnav::messages41({records.front()}));
  CObsFile rawOnly;
  rawOnly.setLibrary(m_rinex.receiverDecode());
  rawOnly.scan(path("07590920.05o"), CObsFile::KindRinex);
  COrbit one;
  EXPECT_TRUE(rawOnly.collectEphemerides(one));
  EXPECT_EQ(one.count(COrbit::Gps), 1);

  QFile::copy(QString::fromStdString(kData + "/07590920.05n"), m_dir.filePath("07590920.05n"));
  CObsFile both;
  both.setLibrary(m_rinex.receiverDecode());
  both.scan(path("07590920.05o"), CObsFile::KindRinex);
  COrbit all;
  EXPECT_TRUE(both.collectEphemerides(all));
  EXPECT_EQ(all.count(COrbit::Gps), static_cast<int>(records.size()));
}

TEST_F(RinexNavigationInput, TenBitWeeksOfEitherFormBelongToTheRolloverPeriodOfTheObservations) {
  // Observations of 2024; the receiver's messages carry week 292 for 2340, and so does this RINEX
  // navigation file. A fixed +1024 would date the ephemerides 1024 weeks before the observations.
  for (const char* folder : {"reference", "raw", "rinex"}) QDir().mkpath(m_dir.filePath(folder));
  writeObservations(path("reference/07590920.05o"));
  QFile::copy(QString::fromStdString(kData + "/07590920.05n"), m_dir.filePath("reference/07590920.05n"));
  writeObservations(path("raw/07590920.24o"), true);
  writeObservations(path("rinex/07590920.24o"), true);
  const std::vector<SkyEphemeris> records = rawnav::readRinex(kData + "/07590920.05n");
  rawnav::writeFile(path("raw/07590920.cnb"), rawnav::banner("BREVANT COLLECTED DATA FILE", "ver 55.0", 160),
                    rawnav::messages41(rawnav::movedByRollover(records)));
  std::string nav;
  for (const std::string& line : lines(kData + "/07590920.05n")) nav += line + '\n';
  const std::string full = "1.316000000000D+03";
  for (std::size_t at = nav.find(full); at != std::string::npos; at = nav.find(full, at + 1))
    nav.replace(at, full.size(), "2.920000000000D+02");
  std::ofstream(path("rinex/07590920.24n"), std::ios::binary) << nav;

  const auto reference = convert(path("reference/07590920.05o"), path("outReference"));
  ASSERT_TRUE(reference.converted) << reference.error;
  const std::array<double, 3> position = headerPosition(reference.outputs[0]);
  const auto referenceRecords = navRecords(reference.outputs[1]);
  for (const char* folder : {"raw", "rinex"}) {
    SCOPED_TRACE(folder);
    const auto r = convert(path(QString(folder) + "/07590920.24o"), path(QString("out_") + folder));
    ASSERT_TRUE(r.converted) << r.error;
    ASSERT_GE(r.outputs.size(), 2u);
    EXPECT_LT(distance(headerPosition(r.outputs[0]), position), 0.001);
    const auto out = navRecords(r.outputs[1]);
    ASSERT_EQ(out.size(), referenceRecords.size());
    for (std::size_t k = 0; k < out.size(); ++k)
      EXPECT_EQ(field(out[k][5], 2), field(referenceRecords[k][5], 2) + 1024) << out[k][0];
  }
}
