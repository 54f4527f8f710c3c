// With every signal declared (the setting for tools that expect the receiver family's fixed list of
// observation types), the observation files are byte for byte the ones the conversion wrote before it
// learnt to declare only the signals a file holds. The hashes were taken from files written by that
// earlier conversion, from the same real recording, with the same fixed program-line time. (Hemisphere
// recordings are left out: they now carry their SBAS satellites and Doppler as convbin writes them,
// checked value by value against convbin in HemisphereConvertTest.)
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <algorithm>
#include <string>
#include <vector>

#include "LibraryConvertFixture.h"

namespace {

struct Case {
  const char* file;
  int version;
  bool smooth;
  const char* sha256;
};

const Case kCases[] = {
    {"oemv_200911218.gps", 1, false, "66c2180555292f2b3a3bd1b63268015022397d0bce7bfa54008e19ec1577b7e3"},
    {"oemv_200911218.gps", 3, false, "705eb1e8ad45c0908b9713210ef64bc5ced3b85e43affb1e30a64fcb5c0f9ac9"},
    {"oemv_200911218.gps", 3, true, "525aee5f1b934164d0c2f349fa1be1c4d4ce1a0b6b980f9ae7a2c43076052a23"},
};

QByteArray sha256Of(const std::string& path) {
  QFile f(QString::fromStdString(path));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

using AllSignalsOutput = LibraryConvertFixture;

}  // namespace

TEST_F(AllSignalsOutput, ObservationFilesEqualThoseWithTheFixedList) {
  int n = 0;
  for (const Case& c : kCases) {
    const std::string out = m_dir.filePath(QString("case%1").arg(n++)).toStdString();
    CRinexConverter conv(m_rinex.receiverDecode(), m_rinex.rinexFormat());
    CRinexConverter::Options o;
    o.versionIndex = c.version;
    o.smooth = c.smooth;
    o.outputDir = out;
    o.smoothLogPath = out + "/Smooth.log";
    o.allSignals = true;
    o.now = 1765600000;  // 2025-12-13 04:26:40 UTC on the version 3 program line
    const auto r = conv.convert(std::string(MELVANE_SHARED_DATA) + "/" + c.file, o);
    ASSERT_TRUE(r.converted) << c.file << ": " << r.error;
    EXPECT_EQ(sha256Of(r.outputs[0]).toStdString(), c.sha256) << c.file << " version index " << c.version
                                                              << (c.smooth ? " smoothed" : "");
  }
}

// Without the setting, the type lists name only what the recording observed: the receiver
// recording tracks GPS L1/L2P and GLONASS L1/L2 (no Galileo, BDS, L2C or L5), the Hemisphere one
// GPS and SBAS L1 only; the records carry exactly the declared columns (convbin reads every value back).
TEST_F(AllSignalsOutput, OnlyObservedSignalsAreDeclared) {
  struct Expected {
    const char* file;
    int version;
    std::vector<std::string> typeLines;
  } cases[] = {
      {"oemv_200911218.gps", 3,
       {"G    8 C1C L1C S1C D1C C2P L2P S2P D2P                      SYS / # / OBS TYPES ",
        "R    8 C1C L1C S1C D1C C2C L2C S2C D2C                      SYS / # / OBS TYPES "}},
      {"oemv_200911218.gps", 1, {"     8    C1    L1    S1    D1    L2    S2    D2    P2      # / TYPES OF OBSERV "}},
      {"cres_20080526_a.bin", 5,
       {"G    4 C1C L1C S1C D1C                                      SYS / # / OBS TYPES ",
        "S    4 C1C L1C S1C D1C                                      SYS / # / OBS TYPES "}},
      {"cres_20080526_a.bin", 1, {"     4    C1    L1    S1    D1                              # / TYPES OF OBSERV "}},
  };
  int n = 0;
  for (const Expected& c : cases) {
    const std::string out = m_dir.filePath(QString("observed%1").arg(n++)).toStdString();
    const auto r = convert(std::string(MELVANE_SHARED_DATA) + "/" + c.file, c.version, false, out);
    ASSERT_TRUE(r.converted) << c.file << ": " << r.error;
    QFile f(QString::fromStdString(r.outputs[0]));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    std::vector<std::string> typeLines;
    std::size_t widest = 0;
    bool body = false;
    for (const QByteArray& raw : f.readAll().split('\n')) {
      const std::string line = raw.endsWith('\r') ? raw.chopped(1).toStdString() : raw.toStdString();
      if (line.find("END OF HEADER") != std::string::npos) body = true;
      else if (!body && (line.find("OBS TYPES") != std::string::npos || line.find("TYPES OF OBSERV") != std::string::npos))
        typeLines.push_back(line);
      else if (body && c.version >= 2 && !line.empty() && line[0] != '>')
        widest = std::max(widest, line.size());
    }
    EXPECT_EQ(typeLines, c.typeLines) << c.file << " version index " << c.version;
    // Version 3 satellite lines: three characters and 16 per declared type at most.
    const std::size_t types = c.typeLines.empty() ? 0 : std::stoul(c.typeLines[0].substr(1, 5));
    if (c.version >= 2) EXPECT_LE(widest, 3 + 16 * types) << c.file;
  }
}
