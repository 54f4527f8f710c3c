// RINEX 3.03, 3.04 and 3.05 observation files from a real recording, line by line against the
// layout of their version: header lines of 60 columns of data and a label from column 61, the
// version's own header lines and signal codes, epoch lines (A1, 1X, I4, 4(1X,I2.2), F11.7, 2X, I1,
// I3) and satellite lines (A1, I2.2, then F14.3, I1, I1 per type, blank when absent).
#include <gtest/gtest.h>

#include <QFile>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "LibraryConvertFixture.h"

namespace {

struct VersionCase {
  int index;
  const char* versionLine;
  // Header lines the version must hold (whole lines, label included).
  std::vector<std::string> lines;
};

const VersionCase kVersions[] = {
    {4, "     3.03           O: GNSS OBS DATA    M: Mixed            RINEX VERSION / TYPE",
     {"G    8 C1C L1C S1C D1C C2P L2P S2P D2P                      SYS / # / OBS TYPES ",
      "R    8 C1C L1C S1C D1C C2C L2C S2C D2C                      SYS / # / OBS TYPES ",
      "G L1C                                                       SYS / PHASE SHIFT   ",
      " C1C    0.000 C1P    0.000 C2C    0.000 C2P    0.000        GLONASS COD/PHS/BIS"}},
    {5, "     3.04           O: GNSS OBS DATA    M: Mixed            RINEX VERSION / TYPE",
     {"G    8 C1C L1C S1C D1C C2P L2P S2P D2P                      SYS / # / OBS TYPES ",
      " 24 R01  1 R02 -4 R03  5 R04  6 R05  1 R06 -4 R07  5 R08  6 GLONASS SLOT / FRQ #"}},
    {6, "     3.05           O: GNSS OBS DATA    M: Mixed            RINEX VERSION / TYPE",
     {"R L2C                                                       SYS / PHASE SHIFT   ",
      "    15                                                      LEAP SECONDS        "}},
};

std::vector<std::string> fileLines(const std::string& path) {
  QFile f(QString::fromStdString(path));
  std::vector<std::string> out;
  if (!f.open(QIODevice::ReadOnly)) return out;
  for (QByteArray l : f.readAll().split('\n')) {
    if (l.endsWith('\r')) l.chop(1);
    out.push_back(l.toStdString());
  }
  if (!out.empty() && out.back().empty()) out.pop_back();
  return out;
}

using RinexVersionLayout = LibraryConvertFixture;

}  // namespace

TEST_F(RinexVersionLayout, ObservationFilesFollowTheirVersion) {
  // Month to minute as the writer prints them for every version 3 ("%3d": blank-padded).
  const std::regex epochLine("> \\d{4}( [ \\d]\\d){4} [ \\d]\\d\\.\\d{7}  [0-6][ \\d]{2}\\d");
  const std::regex observation("( {16}|[- \\d]{9}\\d\\.\\d{3}[ 0-9][ 1-9])");
  for (const VersionCase& v : kVersions) {
    SCOPED_TRACE(v.versionLine);
    const std::string out = m_dir.filePath(QString("v%1").arg(v.index)).toStdString();
    const auto r = convert(std::string(MELVANE_SHARED_DATA) + "/oemv_200911218.gps", v.index, false, out);
    ASSERT_TRUE(r.converted) << r.error;
    const std::vector<std::string> lines = fileLines(r.outputs[0]);
    ASSERT_GT(lines.size(), 40u);
    EXPECT_EQ(lines[0], v.versionLine);
    std::map<char, int> typesOf;
    std::size_t i = 0;
    for (; i < lines.size() && lines[i].find("END OF HEADER") == std::string::npos; ++i) {
      const std::string& l = lines[i];
      EXPECT_GE(l.size(), 61u) << l;
      EXPECT_LE(l.size(), 80u) << l;
      if (l.substr(60, 19) == "SYS / # / OBS TYPES") typesOf[l[0]] = std::stoi(l.substr(1, 5));
    }
    ASSERT_LT(i, lines.size());
    for (const std::string& want : v.lines)
      EXPECT_NE(std::find(lines.begin(), lines.begin() + static_cast<long>(i), want), lines.begin() + static_cast<long>(i))
          << "missing: " << want;
    int epochs = 0, satellites = 0, expected = 0;
    for (++i; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (l[0] == '>') {
        EXPECT_EQ(expected, 0) << "satellite lines missing before " << l;
        ASSERT_TRUE(std::regex_match(l, epochLine)) << l;
        expected = std::stoi(l.substr(32, 3));
        ++epochs;
        continue;
      }
      ASSERT_GT(expected--, 0) << "a satellite line more than the epoch line counts: " << l;
      ++satellites;
      ASSERT_TRUE(typesOf.count(l[0])) << l;
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(l[1])) && std::isdigit(static_cast<unsigned char>(l[2]))) << l;
      // Trailing blank fields may be cut; never more fields than the system declares.
      ASSERT_LE(l.size(), 3u + 16u * static_cast<std::size_t>(typesOf[l[0]])) << l;
      const std::string padded = l + std::string(3 + 16 * typesOf[l[0]] - l.size(), ' ');
      for (int k = 0; k < typesOf[l[0]]; ++k)
        EXPECT_TRUE(std::regex_match(padded.substr(3 + 16 * k, 16), observation)) << "field " << k << " of " << l;
    }
    EXPECT_EQ(epochs, 46);
    EXPECT_GT(satellites, 46 * 10);
  }
}
