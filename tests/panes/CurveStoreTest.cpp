// The curve store: live capacities, navigation sample rejection and references, offline extremes,
// the grid step table, and the offline import of raw bytes (YBM sentences and satellite messages).
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <random>

#include "../decoding/StateTestSupport.h"
#include "panes/CurveStore.h"

using namespace statetest;

namespace {

NavigationRecord navigation(double north, double east = 0) {
  NavigationRecord r;
  r.north = north;
  r.east = east;
  r.quality = 4;
  return r;
}

SatelliteSnapshot snapshot(std::uint8_t antenna, double sow) {
  SatelliteSnapshot s;
  s.antenna = antenna;
  s.secondsOfWeek = sow;
  return s;
}

// "$GPYBM,..." with a given checksum case.
std::string ybm(double north, bool lowerCase = false) {
  char body[200];
  std::snprintf(body, sizeof body, "GPYBM,SN1,123456.00,31.0,121.0,10.5,90.0,1.0,0.1,0.2,0.3,0.4,%.3f,500.0,1,2,4,7,9",
                north);
  std::uint8_t x = 0;
  for (const char* c = body; *c; ++c) x ^= std::uint8_t(*c);
  char tail[8];
  std::snprintf(tail, sizeof tail, lowerCase ? "*%02x\r\n" : "*%02X\r\n", x);
  return std::string("$") + body + tail;
}

}  // namespace

TEST(CurveStore, LiveListsHold300AndDropTheOldest) {
  CurveStore store;
  for (int i = 0; i < 301; ++i) {
    store.addSnapshot(snapshot(1, i));
    if (i < 10) store.addSnapshot(snapshot(0, i));
  }
  store.read([](const CurveStore::Data& d) {
    ASSERT_EQ(d.primary.size(), 300u);
    EXPECT_DOUBLE_EQ(d.primary.front().secondsOfWeek, 1);  // the 301st dropped the first
    EXPECT_EQ(d.secondary.size(), 10u);
  });
  for (int i = 0; i < 350; ++i) store.addNavigationRecord(navigation(i * 0.1));
  store.read([](const CurveStore::Data& d) {
    EXPECT_EQ(d.navigation.size(), 300u);
    EXPECT_DOUBLE_EQ(d.reference[CurveStore::North], 30.0);  // the 301st record (every 100th from the first)
  });
}

TEST(CurveStore, OfflineListsAreUnlimitedAndKeepExtremes) {
  CurveStore store;
  store.setOffline(true);
  for (int i = 0; i < 400; ++i) store.addSnapshot(snapshot(1, i));
  store.addNavigationRecord(navigation(5, -1));
  store.addNavigationRecord(navigation(7, 3));
  store.addNavigationRecord(navigation(6, 0));
  store.read([](const CurveStore::Data& d) {
    EXPECT_EQ(d.primary.size(), 400u);
    EXPECT_DOUBLE_EQ(d.maximum[CurveStore::North], 7);
    EXPECT_DOUBLE_EQ(d.minimum[CurveStore::North], 5);
    EXPECT_DOUBLE_EQ(d.maximum[CurveStore::East], 3);
    EXPECT_DOUBLE_EQ(d.minimum[CurveStore::East], -1);
    EXPECT_DOUBLE_EQ(d.positionStep, 0.1);  // clearing sets both steps to 0.1
  });
}

TEST(CurveStore, AJumpOfMoreThan1000InNorthIsRejectedAndCounted) {
  CurveStore store;
  store.setOffline(true);
  store.addNavigationRecord(navigation(100));
  store.addNavigationRecord(navigation(1600));  // +1500
  store.addNavigationRecord(navigation(1099));  // within 1000 of the last accepted
  store.addNavigationRecord(navigation(std::nan("")));
  EXPECT_EQ(store.rejected(), 1);
  store.read([](const CurveStore::Data& d) { EXPECT_EQ(d.navigation.size(), 2u); });
  EXPECT_EQ(store.progressText(), "0.00% Remove:1");
  store.setOffline(false);
  EXPECT_EQ(store.rejected(), 0);
  EXPECT_EQ(store.progressText(), "0.00%");
}

TEST(CurveStore, GridStepTable) {
  const struct {
    double h, position, velocity;
  } rows[] = {{0.005, 0.01, 0.005}, {0.01, 0.01, 0.005}, {0.015, 0.01, 0.01}, {0.05, 0.025, 0.025},
              {0.07, 0.05, 0.05},   {0.2, 0.1, 0.1},     {0.3, 0.25, 0.25},   {1, 0.5, 0.5},
              {1.5, 1, 1},          {3, 2, 2},           {8, 4, 4},           {15, 10, 10},
              {50, 25, 25},         {80, 40, 40}};
  for (const auto& r : rows) {
    EXPECT_DOUBLE_EQ(CurveStore::gridStep(r.h, false), r.position) << r.h;
    EXPECT_DOUBLE_EQ(CurveStore::gridStep(r.h, true), r.velocity) << r.h;
  }
}

TEST(CurveStore, ImportReadsSentencesAndFramesAndSkipsDamage) {
  CurveStore store;
  Bytes file = textBytes(ybm(10));
  const Bytes sat = satMsg({{5, 10, 40, {{{1, 44, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}},
                            {75, 20, 50, {{{1, 33, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}}},
                           7);
  Bytes corrupt = sat;
  corrupt[40] ^= 0xFF;  // the CRC fails: the scan goes on to the next valid frame
  file.insert(file.end(), corrupt.begin(), corrupt.end());
  file.insert(file.end(), sat.begin(), sat.end());
  const Bytes secondary = satMsg({{7, 1, 2, {{{1, 40, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}}}, 1, true);
  file.insert(file.end(), secondary.begin(), secondary.end());
  const std::string lower = ybm(11, true);  // lower-case checksum digits are accepted here
  file.insert(file.end(), lower.begin(), lower.end());
  std::string bad = ybm(12);
  bad[bad.size() - 3] = bad[bad.size() - 3] == '0' ? '1' : '0';  // wrong checksum
  file.insert(file.end(), bad.begin(), bad.end());
  store.setOffline(true);
  store.importBytes(file.data(), file.size());
  EXPECT_DOUBLE_EQ(store.progress(), 1);
  store.read([](const CurveStore::Data& d) {
    ASSERT_EQ(d.navigation.size(), 2u);
    EXPECT_DOUBLE_EQ(d.navigation[0].north, 10);
    EXPECT_DOUBLE_EQ(d.navigation[1].north, 11);
    ASSERT_EQ(d.primary.size(), 1u);
    EXPECT_EQ(d.primary[0].systemCount[SystemGps - 1], 1);
    EXPECT_EQ(d.primary[0].gps[4].cn0[0], 44);
    EXPECT_EQ(d.secondary.size(), 1u);
    EXPECT_EQ(d.systems[SystemGps - 1].size(), 2u);  // G05 and G07
    EXPECT_EQ(d.systems[SystemGalileo - 1].count(75), 1u);
  });
}

TEST(CurveStore, ImportOfRandomTruncatedOrMissingFilesIsClear) {
  QTemporaryDir dir;
  CurveStore store;
  EXPECT_EQ(store.importFile(QString()), CurveStore::NoPath);
  EXPECT_EQ(store.importFile(dir.filePath("missing.cnb")), CurveStore::Unreadable);
  std::mt19937 random(7);
  QByteArray noise(200000, 0);
  for (char& c : noise) c = char(random());
  // Frames cut short and sync bytes with absurd lengths.
  const Bytes sat = satMsg({{5, 10, 40, {{{1, 44, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 0}}}}}, 7);
  noise.append(reinterpret_cast<const char*>(sat.data()), qsizetype(sat.size() / 2));
  noise.append("\xAA\x44\x12\xFF\x00\x00\x00\x00\xFF\xFF", 10);
  noise.append("$GPYBM,1,2,3");
  for (const QByteArray& content : {noise, QByteArray("\xAA\x44"), QByteArray()}) {
    const QString path = dir.filePath("noise.cnb");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    EXPECT_EQ(store.importFile(path), CurveStore::NothingFound);
    EXPECT_FALSE(CurveStore::importMessage(CurveStore::NothingFound).isEmpty());
    EXPECT_FALSE(store.busy());
  }
}
