// Conversions of real data checked with RTKLIB: convbin and rnx2rtkp read our files back in every
// RINEX version, single-point positions from our observation and navigation files land on the
// receiver's own position (or the RINEX header's), and our observation values are the ones convbin
// writes from the same recording.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>

#include "../Ketrova3-range/RinexObsReader.h"
#include "RtklibTools.h"

namespace {

const std::string kData = MELVANE_SHARED_DATA;
const std::string kRecording = kData + "/oemv_200911218.gps";

struct Input {
  const char* file;
  double x, y, z;  // where the antenna is: receiver BESTPOS or the RINEX header
};
const Input kInputs[] = {
    // BESTPOS of the recording: 35.872993257 N, 138.389660375 E, 964.282 m above sea level plus an
    // undulation of 39.250 m.
    {"oemv_200911218.gps", -3869296.795, 3436571.312, 3717369.581},
    {"07590920.05o", -3976219.5082, 3382372.5671, 3652512.9849},
    {"30400920.05o", -3978242.4348, 3382841.1715, 3649902.7667},
};

using RtklibConvert = rtklib::Fixture;

}  // namespace

TEST_F(RtklibConvert, PositionsFromOurFilesInEveryVersion) {
  const QString conf = m_dir.filePath("spp.conf");
  rtklib::writeSppSettings(conf);
  for (int version = 0; version < 4; ++version) {
    for (const Input& in : kInputs) {
      const std::string out = m_dir.filePath(QString("v%1").arg(version)).toStdString();
      const auto r = convert(kData + "/" + in.file, version, true, out);
      ASSERT_TRUE(r.converted) << in.file << ": " << r.error;
      ASSERT_GE(r.outputs.size(), 2u);
      EXPECT_GT(r.epochs, 40) << in.file;
      const QString obs = QString::fromStdString(r.outputs[0]);
      const QString nav = QString::fromStdString(r.outputs[1]);

      // convbin reads the observation file back, every epoch.
      const QString back = m_dir.filePath("back.obs");
      QFile::remove(back);
      rtklib::run("convbin", {"-r", "rinex", "-v", "3.02", "-od", "-os", obs, "-o", back});
      RinexObsReader reader;
      ASSERT_TRUE(reader.read(back)) << reader.error() << " v" << version << " " << in.file;
      EXPECT_EQ(static_cast<int>(reader.epochs().size()), r.epochs) << "v" << version << " " << in.file;

      // rnx2rtkp positions from our pair.
      const rtklib::MeanPosition solved = rtklib::mean(rtklib::solve(conf, obs, nav));
      const int n = solved.count;
      ASSERT_GT(n, 40) << "rnx2rtkp gave no positions from v" << version << " " << in.file;
      const double d = std::sqrt(std::pow(solved.x - in.x, 2) + std::pow(solved.y - in.y, 2) + std::pow(solved.z - in.z, 2));
      EXPECT_LT(d, 10.0) << "v" << version << " " << in.file;
      std::printf("rnx2rtkp mean of %d positions, version index %d, %s: %.2f m from the reference\n", n, version,
                  in.file, d);
    }
  }
}

TEST_F(RtklibConvert, ObservationValuesEqualConvbins) {
  const std::string out = m_dir.path().toStdString();
  const auto r = convert(kRecording, 3, false, out);  // no smoothing: the receiver's own values
  ASSERT_TRUE(r.converted) << r.error;
  const QString theirs = m_dir.filePath("convbin.obs");
  rtklib::run("convbin", {"-r", "nov", "-od", "-os", "-v", "3.02", QString::fromStdString(kRecording), "-o", theirs});
  RinexObsReader ours, ref;
  ASSERT_TRUE(ours.read(QString::fromStdString(r.outputs[0]))) << ours.error();
  ASSERT_TRUE(ref.read(theirs)) << ref.error();
  ASSERT_EQ(ours.epochs().size(), ref.epochs().size());
  // Our type names and convbin's for the same receiver signals.
  const std::map<std::string, std::string> gpsNames = {{"C1C", "C1C"}, {"L1C", "L1C"}, {"D1C", "D1C"}, {"S1C", "S1C"},
                                                       {"C2P", "C2W"}, {"L2P", "L2W"}, {"D2P", "D2W"}, {"S2P", "S2W"}};
  const std::map<std::string, std::string> gloNames = {{"C1C", "C1C"}, {"L1C", "L1C"}, {"D1C", "D1C"}, {"S1C", "S1C"},
                                                       {"C2C", "C2P"}, {"L2C", "L2P"}, {"D2C", "D2P"}, {"S2C", "S2P"}};
  int compared = 0;
  for (std::size_t e = 0; e < ours.epochs().size(); ++e) {
    const auto& a = ours.epochs()[e];
    const auto& b = ref.epochs()[e];
    EXPECT_EQ(a.second, b.second);
    for (const auto& [sat, values] : a.satellites) {
      auto it = b.satellites.find(sat);
      ASSERT_NE(it, b.satellites.end()) << sat << " epoch " << e;
      const auto& names = sat[0] == 'R' ? gloNames : gpsNames;
      for (const auto& [type, v] : values) {
        auto n = names.find(type);
        if (n == names.end()) continue;
        auto theirsValue = it->second.find(n->second);
        if (theirsValue == it->second.end()) continue;
        EXPECT_NEAR(v.value, theirsValue->second.value, 0.0011) << sat << " " << type << " epoch " << e;
        ++compared;
      }
    }
  }
  EXPECT_GT(compared, 46 * 14 * 6);
}
