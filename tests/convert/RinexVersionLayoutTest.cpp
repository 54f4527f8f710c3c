// RINEX 3.03, 3.04 and 3.05 observation files from a real recording, line by line against the
// layout of their version: header lines of 60 columns of data and a label from column 61, the
// version's own header lines and signal codes, epoch lines (A1, 1X, I4, 4(1X,I2.2), F11.7, 2X, I1,
// I3) and satellite lines (A1, I2.2, then F14.3, I1, I1 per type, blank when absent). The GLONASS
// navigation file of the same recording record by record: three orbit lines up to 3.04, four in
// 3.05 (status flags, delta tau, URAI, health flags).
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <cstdlib>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "LibraryConvertFixture.h"

namespace {

// One RINEX version to check. index is the version index passed to convert, and versionLine is the
// exact first line the observation file must start with.
struct VersionCase {
  int index;
  const char* versionLine;
  // Header lines the version must hold (whole lines, label included).
  std::vector<std::string> lines;
};

// Indices 4, 5 and 6 give 3.03, 3.04 and 3.05. The navigation test takes index 6 as the version
// with a fourth orbit line.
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

// Splits on LF and drops a CR before it, so files with either line end compare the same. The empty
// piece after a final newline is dropped. A file that cannot be opened gives no lines, and the
// callers' size assertions then fail.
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
  // One 16-column observation field is either all blank or an F14.3 value (sign, blanks or digits,
  // a digit, a point, three decimals). The value is followed by a loss-of-lock digit or blank,
  // then a signal strength of 1-9 or blank.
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
    // Stops at END OF HEADER and leaves i on that line. Every line before it must hold the 60 data
    // columns, at least the start of a label, and no more than 80 columns.
    for (; i < lines.size() && lines[i].find("END OF HEADER") == std::string::npos; ++i) {
      const std::string& l = lines[i];
      EXPECT_GE(l.size(), 61u) << l;
      EXPECT_LE(l.size(), 80u) << l;
      // Maps the system letter to the type count in columns 2-6. For "G    8 C1C ..." this gives
      // typesOf['G'] = 8, which later sizes each satellite line.
      if (l.substr(60, 19) == "SYS / # / OBS TYPES") typesOf[l[0]] = std::stoi(l.substr(1, 5));
    }
    ASSERT_LT(i, lines.size());
    // Each wanted line is looked for only among the header lines, never in the data after END OF
    // HEADER.
    for (const std::string& want : v.lines)
      EXPECT_NE(std::find(lines.begin(), lines.begin() + static_cast<long>(i), want), lines.begin() + static_cast<long>(i))
          << "missing: " << want;
    int epochs = 0, satellites = 0, expected = 0;
    for (++i; i < lines.size(); ++i) {
      const std::string& l = lines[i];
      if (l[0] == '>') {
        EXPECT_EQ(expected, 0) << "satellite lines missing before " << l;
        ASSERT_TRUE(std::regex_match(l, epochLine)) << l;
        // Counting from 0, the event flag sits at column 31 and the satellite count at columns
        // 32-34. expected counts down as satellite lines follow, and an epoch line that comes
        // before it reaches zero fails the check above.
        expected = std::stoi(l.substr(32, 3));
        ++epochs;
        continue;
      }
      // Post-decrement rejects the line when expected is already 0, then lowers the count by one.
      ASSERT_GT(expected--, 0) << "a satellite line more than the epoch line counts: " << l;
      ++satellites;
      ASSERT_TRUE(typesOf.count(l[0])) << l;
      EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(l[1])) && std::isdigit(static_cast<unsigned char>(l[2]))) << l;
      // Trailing blank fields may be cut; never more fields than the system declares.
      ASSERT_LE(l.size(), 3u + 16u * static_cast<std::size_t>(typesOf[l[0]])) << l;
      // Pads a line whose trailing blank fields were cut to the full width of 3 + 16 × types. With
      // 8 types that is 131 columns, so each field can be sliced and matched.
      const std::string padded = l + std::string(3 + 16 * typesOf[l[0]] - l.size(), ' ');
      for (int k = 0; k < typesOf[l[0]]; ++k)
        EXPECT_TRUE(std::regex_match(padded.substr(3 + 16 * k, 16), observation)) << "field " << k << " of " << l;
    }
    // The recording holds 46 epochs. More than 460 satellite lines means more than ten satellites
    // per epoch on average.
    EXPECT_EQ(epochs, 46);
    EXPECT_GT(satellites, 46 * 10);
  }
}

TEST_F(RinexVersionLayout, GlonassNavigationRecordsFollowTheirVersion) {
  // A D19.12 field is a sign or blank, one digit, a point, twelve decimals and a signed two-digit
  // exponent after D: 19 characters.
  const std::string field = "[ -]\\d\\.\\d{12}D[+-]\\d\\d";
  // The first record line holds R with a two-digit slot, the year and five two-digit time fields,
  // then three D19.12 fields.
  const std::regex first("R\\d\\d \\d{4}( \\d\\d){5}(" + field + "){3}");
  const std::regex orbit("    (" + field + "){4}");
  // Reads the k-th D19.12 field after the four leading blanks, so k = 1 starts at index 23. It
  // turns D into E so strtod reads the exponent.
  const auto value = [](const std::string& line, int k) {
    std::string t = line.substr(4 + 19 * static_cast<std::size_t>(k), 19);
    for (char& ch : t)
      if (ch == 'D') ch = 'E';
    return std::strtod(t.c_str(), nullptr);
  };
  for (const VersionCase& v : kVersions) {
    SCOPED_TRACE(v.versionLine);
    const bool v305 = v.index == 6;
    const std::string out = m_dir.filePath(QString("nav%1").arg(v.index)).toStdString();
    const auto r = convert(std::string(MELVANE_SHARED_DATA) + "/oemv_200911218.gps", v.index, false, out);
    ASSERT_TRUE(r.converted) << r.error;
    std::string glonass;
    for (const std::string& f : r.outputs)
      if (std::toupper(static_cast<unsigned char>(f.back())) == 'G') glonass = f;
    ASSERT_FALSE(glonass.empty()) << "no GLONASS navigation file";
    const std::vector<std::string> lines = fileLines(glonass);
    ASSERT_FALSE(lines.empty());
    // The first 20 columns of the observation version line carry the version number, so the
    // navigation file must state the same version.
    EXPECT_EQ(lines[0], std::string(v.versionLine).substr(0, 20) +
                            "N: GNSS NAV DATA    R: GLONASS          RINEX VERSION / TYPE");
    std::size_t i = 0;
    while (i < lines.size() && lines[i].find("END OF HEADER") == std::string::npos) ++i;
    ++i;
    // A record is the first line plus three orbit lines, with a fourth orbit line in 3.05.
    const std::size_t perRecord = v305 ? 5 : 4;
    ASSERT_GT(lines.size(), i);
    // After the header, the line count must divide evenly into records, so a record cut short or
    // one with an extra line shows up here.
    ASSERT_EQ((lines.size() - i) % perRecord, 0u) << "a record cut short or a line too many";
    int records = 0;
    for (; i + perRecord <= lines.size(); i += perRecord, ++records) {
      ASSERT_TRUE(std::regex_match(lines[i], first)) << lines[i];
      for (std::size_t k = 1; k <= 3; ++k) EXPECT_TRUE(std::regex_match(lines[i + k], orbit)) << lines[i + k];
      if (!v305) continue;
      // BROADCAST ORBIT - 4 (4X,4D19.12), field by field.
      const std::string& o4 = lines[i + 4];
      ASSERT_EQ(o4.size(), 80u) << o4;
      EXPECT_EQ(o4.substr(0, 4), "    ");
      EXPECT_EQ(o4.substr(4, 19), std::string(19, ' ')) << "status flags: not held, blank";
      ASSERT_TRUE(std::regex_match(o4.substr(23, 19), std::regex(field))) << o4;
      const double deltaTau = value(o4, 1);
      // 16 × 2^-30 s (about 1.49e-8 s) bounds a 5-bit magnitude in steps of 2^-30 s. 999999999.999
      // is accepted as the unknown value.
      EXPECT_TRUE(deltaTau == 999999999.999 || std::fabs(deltaTau) < 16.0 * std::ldexp(1.0, -30))
          << "delta tau: 5 bits of 2^-30 s, or unknown: " << o4;
      ASSERT_TRUE(std::regex_match(o4.substr(42, 19), std::regex(field))) << o4;
      const double urai = value(o4, 2);
      EXPECT_TRUE(urai >= 0 && urai <= 15 && urai == std::floor(urai)) << "URAI: F_T 0-15: " << o4;
      EXPECT_EQ(o4.substr(61, 19), std::string(19, ' ')) << "health flags: not held, blank";
    }
    EXPECT_GT(records, 0);
  }
}
