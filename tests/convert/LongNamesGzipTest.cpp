// Long file names and gzip output: the names the archives take, built from marker, numbers, country,
// start, span and interval; compressed files that rnx2rtkp reads directly, solving the same positions
// as from the plain short-named files.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cmath>

#include "RtklibTools.h"
#include "rinex/RinexFileNames.h"

// Each table pairs an input with the field it is expected to give; spans just under a unit round
// up to one of it (46 s gives 01M, 3599 s gives 01H, 86399 s gives 01D), while zero and negative
// spans give 00U.
TEST(RinexFileNames, FieldsByValue) {
  struct Period {
    double seconds;
    const char* text;
  } periods[] = {{0.0, "00U"},     {46.0, "01M"},    {900.0, "15M"},      {3599.0, "01H"},     {3600.0, "01H"},
                 {7200.0, "02H"},  {86399.0, "01D"}, {86400.0, "01D"},    {172800.0, "02D"},   {-5.0, "00U"}};
  for (const Period& p : periods) EXPECT_EQ(RinexFileNames::periodField(p.seconds), p.text) << p.seconds;
  struct Frequency {
    double interval;
    const char* text;
  } frequencies[] = {{1.0, "01S"}, {30.0, "30S"}, {0.2, "05Z"}, {0.1, "10Z"}, {60.0, "01M"}, {900.0, "15M"}, {0.0, "00U"}};
  for (const Frequency& f : frequencies) EXPECT_EQ(RinexFileNames::frequencyField(f.interval), f.text) << f.interval;

  struct Station {
    RinexFileNames::Station s;
    const char* id;
  } stations[] = {{{"wtzr", "00", "deu"}, "WTZR00DEU"},
                  {{"ab", "1", ""}, "AB0010XXX"},  // short fields filled
                  {{"a-b_cdef", "12", "CHN"}, "ABCD12CHN"},
                  {{"", "x7", "X1Y"}, "000070XYX"}};
  // Marker and number are padded on the right with 0 and the country with X after dropping
  // characters that do not fit the field, so "x7" keeps only 7 and "X1Y" becomes XYX.
  for (const Station& s : stations) EXPECT_EQ(RinexFileNames::stationId(s.s), s.id);

  // 2009-12-18 is day 352 (334 + 18), giving 2009352 then 2307; 46 s gives 01M. Only the two
  // observation names (MO, MM) also carry the 01S interval field.
  const auto names = RinexFileNames::longNames({"oemv", "00", "JPN"}, {2009, 12, 18, 23, 7, 0.0}, 46.0, 1.0);
  EXPECT_EQ(names[0], "OEMV00JPN_R_20093522307_01M_01S_MO.rnx");
  EXPECT_EQ(names[1], "OEMV00JPN_R_20093522307_01M_GN.rnx");
  EXPECT_EQ(names[2], "OEMV00JPN_R_20093522307_01M_RN.rnx");
  EXPECT_EQ(names[3], "OEMV00JPN_R_20093522307_01M_CN.rnx");
  EXPECT_EQ(names[4], "OEMV00JPN_R_20093522307_01M_EN.rnx");
  EXPECT_EQ(names[5], "OEMV00JPN_R_20093522307_01M_01S_MM.rnx");
}

using LongNamesGzip = rtklib::Fixture;

TEST_F(LongNamesGzip, CompressedLongNamedFilesSolveInRnx2rtkp) {
  const QString conf = m_dir.filePath("spp.conf");
  rtklib::writeSppSettings(conf);
  const std::string input = MELVANE_SHARED_DATA "/oemv_200911218.gps";
  std::map<std::string, gnss::Vector3> plain;
  {
    // Baseline: short names at version index 5, with the first two outputs solved as the reference
    // positions.
    const auto r = convert(input, 5, false, m_dir.filePath("short").toStdString());
    ASSERT_TRUE(r.converted) << r.error;
    plain = rtklib::solve(conf, QString::fromStdString(r.outputs[0]), QString::fromStdString(r.outputs[1]));
  }
  // Each version must yield just three files (MO, GN, RN), each compressed, and solve like the
  // baseline.
  for (int version : {3, 5, 6}) {
    CRinexConverter c(m_rinex.receiverDecode(), m_rinex.rinexFormat());
    CRinexConverter::Options o;
    o.versionIndex = version;
    o.smooth = false;
    o.longNames = true;
    o.gzip = true;
    // Marker number 01 replaces the 00 default, so every name starts OEMV01JPN.
    o.markerNumber = "01";
    o.countryCode = "JPN";
    o.outputDir = m_dir.filePath(QString("long%1").arg(version)).toStdString();
    const auto r = c.convert(input, o);
    ASSERT_TRUE(r.converted) << r.error;
    ASSERT_EQ(r.outputs.size(), 3u);
    EXPECT_EQ(QFileInfo(QString::fromStdString(r.outputs[0])).fileName(), "OEMV01JPN_R_20093522307_01M_01S_MO.rnx.gz");
    EXPECT_EQ(QFileInfo(QString::fromStdString(r.outputs[1])).fileName(), "OEMV01JPN_R_20093522307_01M_GN.rnx.gz");
    EXPECT_EQ(QFileInfo(QString::fromStdString(r.outputs[2])).fileName(), "OEMV01JPN_R_20093522307_01M_RN.rnx.gz");
    for (const std::string& out : r.outputs) {
      // chopped(3) drops ".gz": no uncompressed copy may remain beside the compressed file.
      EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(out).chopped(3))) << "uncompressed file left: " << out;
      QFile f(QString::fromStdString(out));
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      // Every output must begin with the two gzip magic bytes.
      EXPECT_TRUE(f.read(2) == QByteArray("\x1f\x8b", 2)) << out;
    }
    // rnx2rtkp reads the compressed pair itself: the same epochs, the same positions.
    const auto solved =
        rtklib::solve(conf, QString::fromStdString(r.outputs[0]), QString::fromStdString(r.outputs[1]));
    EXPECT_EQ(solved.size(), 46u) << version;
    EXPECT_EQ(solved.size(), plain.size());
    // Epochs are matched by time, and each position must agree with the baseline within 1 mm.
    for (const auto& [time, p] : solved) {
      auto it = plain.find(time);
      ASSERT_NE(it, plain.end()) << time;
      EXPECT_LT(std::hypot(p.x - it->second.x, p.y - it->second.y, p.z - it->second.z), 1e-3) << time;
    }
  }
}
