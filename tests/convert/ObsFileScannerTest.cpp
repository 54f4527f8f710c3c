// The file scanner: kinds and marker names by file name, epoch acceptance and cleaning, RINEX 2
// observation input, the packed epoch store and pseudorange smoothing.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "rinex/CObsFile.h"
#include "rinex/HeldEpochStore.h"

namespace {

std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

void writeFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
}

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// A RINEX 2.10 observation header with its position, antenna offsets and list of types.
std::string rinex2Header(const char* system, const char* marker, const char* antenna, const char* types) {
  std::string h;
  h += pad(std::string("     2.10           OBSERVATION DATA    ") + system, 60) + "RINEX VERSION / TYPE\n";
  h += pad(marker, 60) + "MARKER NAME\n";
  h += pad(" -3976219.5082  3382372.5671  3652512.9849", 60) + "APPROX POSITION XYZ\n";
  h += pad(antenna, 60) + "ANTENNA: DELTA H/E/N\n";
  h += pad(types, 60) + "# / TYPES OF OBSERV\n";
  h += pad("", 60) + "END OF HEADER\n";
  return h;
}

}  // namespace

TEST(ObsFileScanner, KindAndMarkerNameFromFileName) {
  EXPECT_EQ(CObsFile::detectKind("/x/ABCD0010.13O"), CObsFile::KindRinex);
  EXPECT_EQ(CObsFile::detectKind("/x/abcd0010.13o"), CObsFile::KindRinex);
  EXPECT_EQ(CObsFile::detectKind("/x/ABCD0010.13N"), CObsFile::KindRaw);
  EXPECT_EQ(CObsFile::detectKind("/x/ABCD0010.CNB"), CObsFile::KindRaw);
  EXPECT_EQ(CObsFile::detectKind("/x/data.gps"), CObsFile::KindRaw);
  struct Case {
    const char* path;
    int method;
    const char* marker;
  } cases[] = {{"/d/ABCD123A.cnb", 2, "ABCD"}, {"/d/ABCD123A.cnb", 0, "ABCD"}, {"/d/ABCD123A.cnb", 1, "ABCD123A"},
               {"/d/AB C123.cnb", 1, "AB"},    {"/d/ABC.cnb", 2, "ABC"}};
  for (const Case& c : cases) EXPECT_EQ(CObsFile::markerNameFromFileName(c.path, c.method), c.marker) << c.path;
}

TEST(ObsFileScanner, EpochTimesMustSitOnAMillisecond) {
  CObsFile f;
  EXPECT_FALSE(f.acceptEpoch(100.0004));   // 0.4 ms after a whole second
  EXPECT_TRUE(f.acceptEpoch(100.001003));  // 3 us after a whole millisecond
  EXPECT_TRUE(f.acceptEpoch(345600.0));
  // No second of the week at all: refused, never rounded (NaN and 1e300 made the rounding undefined).
  for (double t : {std::nan(""), 1e300, -1e300, 604800.5, -0.5}) EXPECT_FALSE(f.acceptEpoch(t)) << t;
}

// An epoch line whose seconds read as NaN ("nan" scans as a number) or lie past the week is passed
// over: the epochs before and after it are read.
TEST(ObsFileScanner, RinexEpochOfADamagedTimeIsPassedOver) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("abcd0010.13o").toStdString();
  const std::string h = rinex2Header("G (GPS)", "ABCD", "        0.0000        0.0000        0.0000", "     2    L1    C1");
  const std::string obs = "  100000001.000    20000001.000  \n";
  // 2013-01-05 is a Saturday: 23:59 and 99 seconds lies past the end of the week.
  const std::string e = " 13  1  1  0  0  0.0000000  0  1G01\n" + obs + " 13  1  1  0  0        nan  0  1G01\n" + obs +
                        " 13  1  5 23 59 99.0000000  0  1G01\n" + obs + " 13  1  1  0  0  2.0000000  0  1G01\n" + obs;
  writeFile(path, h + e);
  CObsFile f;
  ASSERT_EQ(f.scan(path, CObsFile::KindRinex), CObsFile::kScanOk);
  ASSERT_TRUE(f.openForReading());
  double t = -1;
  ASSERT_EQ(f.readNextRecord(t), CObsFile::kRecordEpoch);
  EXPECT_TRUE(f.acceptEpoch(t));
  ASSERT_EQ(f.readNextRecord(t), CObsFile::kRecordEpoch);
  EXPECT_DOUBLE_EQ(std::fmod(t, 86400.0), 2.0);
  EXPECT_EQ(f.readNextRecord(t), CObsFile::kRecordEnd);
}

TEST(ObsFileScanner, PackedEpochsComeBackExactly) {
  HeldEpochStore store;
  ObsEpochRecord e;
  e.t = 345600.125;
  e.week = 1562;
  ObsSatellite s;
  s.id = 5;
  s.sig[kSigL1] = {20213930.703125, 106224932.51171875, -1140.2265625, 900, 51, 0};      // multiples of 1/256
  s.sig[kSigL2] = {20213929.5701, -82772666.9655901234, 0.1, 1u << 20, 45, 3};           // arbitrary doubles
  e.sats.push_back(s);
  s = ObsSatellite{};
  s.id = 150;
  s.sig[kSig7].phase = 1e-300;
  s.sig[kSig7].sn = 7;
  e.sats.push_back(s);
  store.append(e);
  store.append(ObsEpochRecord{});
  ObsEpochRecord back;
  store.get(0, back);
  ASSERT_EQ(back.sats.size(), 2u);
  EXPECT_EQ(back.t, e.t);
  EXPECT_EQ(back.week, e.week);
  for (std::size_t i = 0; i < 2; ++i)
    for (int k = 0; k < kSignalCount; ++k) {
      const ObsSignal& a = e.sats[i].sig[k];
      const ObsSignal& b = back.sats[i].sig[k];
      EXPECT_EQ(std::memcmp(&a.code, &b.code, 8), 0);
      EXPECT_EQ(std::memcmp(&a.phase, &b.phase, 8), 0) << i << " " << k;
      EXPECT_EQ(std::memcmp(&a.doppler, &b.doppler, 8), 0);
      EXPECT_EQ(a.lock, b.lock);
      EXPECT_EQ(a.sn, b.sn);
      EXPECT_EQ(a.slip, b.slip);
    }
  store.get(1, back);
  EXPECT_TRUE(back.sats.empty());
  store.get(0, back);  // out of order: unpacked again from the start
  ASSERT_EQ(back.sats.size(), 2u);
  EXPECT_EQ(back.sats[0].sig[kSigL1].phase, 106224932.51171875);
  EXPECT_EQ(back.sats[0].sig[kSigL1].lock, 900u);
}

namespace {

// One satellite over `count` epochs: range rising 100 m/s, code noise +-1 m alternating, the phase
// exact; `jumpAt` adds 12 m to code-minus-carrier from that epoch on.
HeldEpochStore arc(int count, double lambda, int jumpAt = -1) {
  HeldEpochStore store;
  for (int i = 0; i < count; ++i) {
    ObsEpochRecord e;
    e.t = 1000 + i;
    e.week = 1500;
    ObsSatellite s;
    s.id = 7;
    const double range = 2.0e7 + 100.0 * i;
    s.sig[kSigL1].phase = range / lambda;
    s.sig[kSigL1].code = range + (i % 2 ? 1.0 : -1.0) + (jumpAt >= 0 && i >= jumpAt ? 12.0 : 0.0);
    s.sig[kSigL1].lock = 100 + i;
    e.sats.push_back(s);
    store.append(e);
  }
  return store;
}

double codeAt(const HeldEpochStore& store, std::size_t i) {
  ObsEpochRecord e;
  store.get(i, e);
  return e.sats[0].sig[kSigL1].code;
}

}  // namespace

TEST(ObsFileScanner, SmoothingSlidesThenAppliesTheArcEnd) {
  const double lambda = 0.1902936728;
  HeldEpochStore store = arc(10, lambda);
  QTemporaryDir dir;
  const std::string log = dir.filePath("Smooth.log").toStdString();
  CObsFile::smooth(store, 3, log);
  // d_i = P_i - lambda L_i = noise_i (-1, +1, -1, ...). Epochs 0-6 (1-7 counted from one) get the mean
  // of the window starting at them as it slides; epochs 7-9 the mean of the last three.
  for (int i = 0; i < 10; ++i) {
    const double range = 2.0e7 + 100.0 * i;
    const int first = i <= 6 ? i : 7;
    double mean = 0.0;
    for (int k = first; k < first + 3; ++k) mean += (k % 2 ? 1.0 : -1.0);
    mean /= 3.0;
    EXPECT_NEAR(codeAt(store, i), range + mean, 1e-6) << i;
  }
  const std::string text = readAll(log);
  EXPECT_NE(text.find("***************** 7 ****************\r\n"), std::string::npos);
  EXPECT_NE(text.find(" B1/L1,         0 --->     9,"), std::string::npos) << text;
  EXPECT_EQ(text.find("Warning!"), std::string::npos);
  // One " Smooth:" line per epoch smoothed as the window slides (epochs 0-6, in order): the epoch, the
  // values the arc had taken when the window moved on, and the mean it got. Epochs 7-9 are smoothed
  // by the arc's end and have the B1/L1 line instead.
  std::string slides;
  for (std::size_t p = text.find(" Smooth:"); p != std::string::npos; p = text.find(" Smooth:", p + 1))
    slides += text.substr(p, text.find('\n', p) + 1 - p);
  std::string expected;
  for (int i = 0; i <= 6; ++i) {
    char line[80];
    std::snprintf(line, sizeof line, " Smooth:  %5d/%5d, %16.3f \r\n", i, i + 3, i % 2 ? 1.0 / 3.0 : -1.0 / 3.0);
    expected += line;
  }
  EXPECT_EQ(slides, expected);
  EXPECT_NE(text.find(" Smooth:      0/    3,           -0.333 \r\n"), std::string::npos) << text;
  EXPECT_LT(text.rfind(" Smooth:"), text.find(" B1/L1,")) << "the slides come before the arc's end";
}

TEST(ObsFileScanner, SmoothingSplitsTheArcAtAJump) {
  const double lambda = 0.1902936728;
  HeldEpochStore store = arc(10, lambda, 5);
  QTemporaryDir dir;
  const std::string log = dir.filePath("Smooth.log").toStdString();
  CObsFile::smooth(store, 100, log);
  // Two arcs, each smoothed with its own mean: epochs before the jump never see the 12 m.
  for (int i = 0; i < 10; ++i) {
    const double range = 2.0e7 + 100.0 * i + (i >= 5 ? 12.0 : 0.0);
    const double mean = i < 5 ? -0.2 : 0.2;  // (-1+1-1+1-1)/5 and (+1-1+1-1+1)/5
    EXPECT_NEAR(codeAt(store, i), range + mean, 1e-6) << i;
  }
  EXPECT_NE(readAll(log).find("Warning!     5 /     5,           14.000"), std::string::npos) << readAll(log);
}

TEST(ObsFileScanner, SmoothingUsesTheGlonassChannelWavelength) {
  // GLONASS slot 1 (number 38) has channel +1: with the GPS wavelength code-minus-carrier would
  // drift by metres per epoch and smoothing would bend the code.
  const double lambda = 299792458.0 / (1602.0e6 + 0.5625e6);
  HeldEpochStore store;
  for (int i = 0; i < 20; ++i) {
    ObsEpochRecord e;
    e.t = i;
    e.week = 1500;
    ObsSatellite s;
    s.id = 38;
    const double range = 2.0e7 + 700.0 * i;
    s.sig[kSigL1].phase = range / lambda;
    s.sig[kSigL1].code = range;
    e.sats.push_back(s);
    store.append(e);
  }
  CObsFile::smooth(store, 10, "");
  for (int i = 0; i < 20; ++i) EXPECT_NEAR(codeAt(store, i), 2.0e7 + 700.0 * i, 1e-4) << i;
}

TEST(ObsFileScanner, RinexInputWithTwoListLinesSevenTypesAndLossOfLock) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("abcd0010.13o").toStdString();
  const std::string h = rinex2Header("M (MIXED)", "SITE_a12", "        1.2500        0.0000        0.0000",
                                     "     7    L1    C1    L2    P2    P1    S1    S2");
  // 14 satellites: 13 GPS + R05 (dropped).
  std::string list;
  for (int k = 1; k <= 13; ++k) {
    char b[4];
    std::snprintf(b, sizeof b, "G%02d", k);
    list += b;
  }
  list += "R05";
  std::string e = " 13  1  1  0  0  0.0000000  0 14" + list.substr(0, 36) + "\n" + std::string(32, ' ') + list.substr(36) + "\n";
  for (int k = 1; k <= 14; ++k) {
    char l1[40], rest[120];
    const char lli = k == 1 ? '1' : (k == 2 ? '2' : ' ');
    std::snprintf(l1, sizeof l1, "%14.3f%c ", 100000000.0 + k, lli);
    std::snprintf(rest, sizeof rest, "%14.3f  %14.3f  %14.3f  %14.3f  \n%14.3f  %14.3f  %14.3f  \n", 20000000.0 + k,
                  80000000.0 + k, 20000010.0 + k, 20000020.0 + k, 45.0, 40.0, 0.0);
    e += std::string(l1) + rest;
  }
  writeFile(path, h + e);

  CObsFile f;
  ASSERT_EQ(f.scan(path, CObsFile::detectKind(path)), CObsFile::kScanOk);
  EXPECT_EQ(f.markerName(), "A12");
  EXPECT_EQ(f.typeCode(), 200);
  EXPECT_DOUBLE_EQ(f.antennaHeight(), 1.25);
  EXPECT_EQ(f.epochCount(), 1);
  ASSERT_TRUE(f.openForReading());
  double t = -1;
  ASSERT_EQ(f.readNextRecord(t), CObsFile::kRecordEpoch);
  EXPECT_DOUBLE_EQ(t, 2 * 86400.0);  // 2013-01-01 is a Tuesday
  ASSERT_TRUE(f.acceptEpoch(t));
  ObsEpochRecord rec;
  f.decodeEpoch(rec);
  ASSERT_EQ(rec.sats.size(), 13u);  // R05 left out
  EXPECT_EQ(rec.sats[0].sig[kSigL1].phase, 0.0);  // loss-of-lock digit 1
  EXPECT_EQ(rec.sats[1].sig[kSigL1].phase, 100000002.0);  // digit 2 is taken
  EXPECT_EQ(rec.sats[12].id, 13);
  EXPECT_EQ(rec.sats[12].sig[kSigL1].code, 20000013.0);
  EXPECT_EQ(rec.sats[12].sig[kSigL2].code, 20000023.0);
  EXPECT_EQ(rec.sats[12].sig[kSigP1].code, 20000033.0);
  EXPECT_EQ(rec.sats[12].sig[kSigL2].phase, 80000013.0);
  EXPECT_EQ(f.readNextRecord(t), CObsFile::kRecordEnd);

  // Without MARKER NAME the file name gives it.
  const std::string other = dir.filePath("wxyz0010.13o").toStdString();
  std::string h2 = h;
  h2.erase(h2.find("SITE_a12"), 72);
  writeFile(other, h2 + e);
  CObsFile g;
  ASSERT_EQ(g.scan(other, CObsFile::KindRinex), CObsFile::kScanOk);
  EXPECT_EQ(g.markerName(), "wxyz");

  // A navigation file given as observation input is refused.
  const std::string nav = dir.filePath("abcd0010.13x").toStdString();
  writeFile(nav, pad("     2.10           N: GPS NAV DATA", 60) + "RINEX VERSION / TYPE\n");
  CObsFile n;
  EXPECT_EQ(n.scan(nav, CObsFile::KindRinex), CObsFile::kScanNotObs);
}

TEST(ObsFileScanner, RinexVersion3Input) {
  // GPS types over two list lines, in an order where the preferred names come late: C1 from C1C, P1
  // from C1P rather than C1W, P2 from C2W, L1 from L1C, L2 from L2W. Other systems pass over; an
  // event record in the middle is skipped.
  QTemporaryDir dir;
  const std::string path = dir.filePath("site0010.13o").toStdString();
  std::string h;
  h += pad("     3.02           OBSERVATION DATA    M: Mixed", 60) + "RINEX VERSION / TYPE\n";
  h += pad("SITE", 60) + "MARKER NAME\n";
  h += pad(" -3976219.5082  3382372.5671  3652512.9849", 60) + "APPROX POSITION XYZ\n";
  h += pad("G   14 C1W C2W S1C L2W D1C S2W D2W C2X L2X S2X D2X C5Q L5Q", 60) + "SYS / # / OBS TYPES\n";
  h += pad("       C1C L1C C1P", 60) + "SYS / # / OBS TYPES\n";
  h += pad("R    2 C1C L1C", 60) + "SYS / # / OBS TYPES\n";
  h += pad("  2013     1     1     0     0    0.0000000     GPS", 60) + "TIME OF FIRST OBS\n";
  h += pad("", 60) + "END OF HEADER\n";
  auto field = [](double v, char lli = ' ') {
    char b[20];
    std::snprintf(b, sizeof b, "%14.3f%c ", v, lli);
    return std::string(b);
  };
  auto satLine = [&](int prn, double base, char lli) {
    char id[4];
    std::snprintf(id, sizeof id, "G%02d", prn);
    std::string l = id;
    // C1W C2W S1C L2W D1C S2W D2W C2X L2X S2X D2X C5Q L5Q C1C L1C C1P
    const double values[16] = {base + 1, base + 2, 45, base * 5, -100, 40, -80, 0, 0, 0, 0, 0, 0, base, base * 4, base + 3};
    for (int k = 0; k < 16; ++k) l += values[k] == 0 ? std::string(16, ' ') : field(values[k], k == 14 ? lli : ' ');
    return l + "\n";
  };
  std::string e;
  e += "> 2013 01 01 00 00  0.0000000  0  3\n" + satLine(5, 2.1e7, ' ') + "R07  19000000.000  \n" + satLine(12, 2.2e7, '1');
  e += ">                              4  1\n" + pad("A COMMENT", 60) + "COMMENT\n";
  e += "> 2013 01 01 00 00 30.0000000  0  1\n" + satLine(5, 2.1e7 + 30, '2');
  writeFile(path, h + e);

  CObsFile f;
  ASSERT_EQ(f.scan(path, CObsFile::detectKind(path)), CObsFile::kScanOk);
  EXPECT_EQ(f.typeCode(), 300);
  EXPECT_EQ(f.epochCount(), 2);
  EXPECT_DOUBLE_EQ(f.meanInterval(), 30.0);
  ASSERT_TRUE(f.openForReading());
  double t = -1;
  ASSERT_EQ(f.readNextRecord(t), CObsFile::kRecordEpoch);
  EXPECT_DOUBLE_EQ(t, 2 * 86400.0);
  ASSERT_TRUE(f.acceptEpoch(t));
  ObsEpochRecord rec;
  f.decodeEpoch(rec);
  ASSERT_EQ(rec.sats.size(), 2u);  // R07 left out
  EXPECT_EQ(rec.sats[0].id, 5);
  EXPECT_DOUBLE_EQ(rec.sats[0].sig[kSigL1].code, 2.1e7);
  EXPECT_DOUBLE_EQ(rec.sats[0].sig[kSigP1].code, 2.1e7 + 3);
  EXPECT_DOUBLE_EQ(rec.sats[0].sig[kSigL2].code, 2.1e7 + 2);
  EXPECT_DOUBLE_EQ(rec.sats[0].sig[kSigL1].phase, 8.4e7);
  EXPECT_DOUBLE_EQ(rec.sats[0].sig[kSigL2].phase, 1.05e8);
  EXPECT_EQ(rec.sats[1].id, 12);
  EXPECT_EQ(rec.sats[1].sig[kSigL1].phase, 0.0);  // loss-of-lock digit 1
  ASSERT_EQ(f.readNextRecord(t), CObsFile::kRecordEpoch);  // the event record is passed over
  EXPECT_DOUBLE_EQ(t, 2 * 86400.0 + 30);
  ASSERT_TRUE(f.acceptEpoch(t));
  f.decodeEpoch(rec);
  ASSERT_EQ(rec.sats.size(), 1u);
  EXPECT_DOUBLE_EQ(rec.sats[0].sig[kSigL1].phase, (2.1e7 + 30) * 4);  // digit 2 is taken
  EXPECT_EQ(f.readNextRecord(t), CObsFile::kRecordEnd);
}
