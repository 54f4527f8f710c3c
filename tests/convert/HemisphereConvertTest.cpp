// Recordings in the Hemisphere binary protocol: the frame search (damaged frames, noise, cut ends),
// telling them from the receiver's own logs, the ephemeris week, the scanner on built recordings,
// and the conversion of a real recording checked with RTKLIB: convbin's epochs, observation values
// and ephemerides from the same file, and rnx2rtkp positions from our files against those from
// convbin's, epoch by epoch.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <tuple>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "../Ketrova3-eph/ConvbinNav.h"
#include "../Ketrova3-range/RinexObsReader.h"
#include "../Ketrova3-writers/HemisphereMessages.h"
#include "RtklibTools.h"
#include "gnss/COrbit.h"
#include "rinex/CObsFile.h"
#include "rinex/HemisphereFrames.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using writers_test::HemisphereChannel;

const std::string kData = MELVANE_SHARED_DATA;
const std::string kRecording = kData + "/cres_20080526_a.bin";
constexpr int kRecordingEpochs = 155;
constexpr int kRecordingEphemerides = 9;

Bytes readBytes(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

void writeBytes(const std::string& path, const Bytes& b) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
}

Bytes operator+(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

Bytes text(const char* s) { return Bytes(s, s + std::strlen(s)); }

Bytes epochFrame(std::uint16_t week, double tow, std::uint8_t firstPrn = 3) {
  std::vector<HemisphereChannel> ch;
  for (std::uint8_t k = 0; k < 6; ++k)
    ch.push_back({static_cast<std::uint8_t>(firstPrn + k), 180, 200, 0, 21000000.0 + 1000.0 * k, 1000.5 + k});
  return writers_test::block96(week, tow, ch);
}

// The library, bound as the program binds it; its checksum test judges the frames.
class Hemisphere : public LibraryConvertFixture {
 protected:
  HemisphereFrames::Check check() const {
    IReceiverDecode* d = m_rinex.receiverDecode();
    return [d](HemisphereFrames::Frame f) {
      std::int32_t ok = 0;
      d->CheckSumForHemisphere(f.data(), static_cast<std::uint16_t>(f.size()), &ok);
      return ok == 1;
    };
  }

  std::vector<std::uint16_t> blocks(const Bytes& input) const {
    HemisphereFrames frames(input, check());
    std::vector<std::uint16_t> out;
    HemisphereFrames::Frame f;
    while (frames.next(f)) out.push_back(HemisphereFrames::blockId(f));
    EXPECT_EQ(frames.consumed(), input.size()) << "every byte is consumed by the end";
    return out;
  }
};

}  // namespace

TEST_F(Hemisphere, FrameSearchSkipsNoiseAndDamageAndFindsEveryIntactFrame) {
  const Bytes e1 = epochFrame(1481, 100.0), e2 = epochFrame(1481, 101.0);
  const Bytes eph = writers_test::block95(5, 100, {});
  Bytes badSum = e1;
  badSum[20] ^= 0x40;
  Bytes noCrLf = e2;
  noCrLf[noCrLf.size() - 2] = ' ';
  // A header claiming 300 data bytes, whose span holds a whole intact frame.
  const Bytes swallowing = text("$BIN") + Bytes{96, 0, 0x2C, 0x01};
  Bytes hugeLength = text("$BIN") + Bytes{96, 0, 0xFF, 0xFF};
  const struct Case {
    const char* name;
    Bytes input;
    std::vector<std::uint16_t> expected;
  } cases[] = {
      {"back to back", e1 + eph + e2, {96, 95, 96}},
      {"noise before, between and after", text("$$$BI$BINx\r\n") + e1 + text("\xAA\x44\x12 junk $BI") + eph + text("$B"),
       {96, 95}},
      {"a wrong sum drops that frame only", badSum + eph, {95}},
      {"no CR LF at the end", noCrLf + e1, {96}},
      {"a frame inside a damaged frame's length", swallowing + e1 + eph, {96, 95}},
      {"a length beyond any block", hugeLength + eph, {95}},
      {"a frame cut off at the end", e1 + Bytes(e2.begin(), e2.begin() + 100), {96}},
      {"a start marker as the last bytes", eph + text("$BIN"), {95}},
      {"nothing", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(blocks(c.input), c.expected) << c.name;
}

TEST_F(Hemisphere, FrameSearchFromAFileReadsAcrossItsReadBlocks) {
  // More than one read block of frames, each starting at an odd offset.
  Bytes input;
  for (int k = 0; k < 400; ++k) input = input + text("x") + epochFrame(1481, 1000.0 + k);
  const std::string path = m_dir.filePath("many.bin").toStdString();
  writeBytes(path, input);
  std::FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  HemisphereFrames frames(f, check());
  HemisphereFrames::Frame frame;
  int n = 0;
  while (frames.next(frame)) {
    std::uint16_t size = 0;
    std::int32_t ok = 0;
    tag_ServerEpoch e{};
    m_rinex.receiverDecode()->DecodeHemisphereData(frame.data(), static_cast<std::uint16_t>(frame.size()),
                                                   reinterpret_cast<std::uint8_t*>(&e), &size, &ok);
    ASSERT_EQ(ok, 1);
    EXPECT_EQ(e.m_t, 1000.0 + n);
    ++n;
  }
  std::fclose(f);
  EXPECT_EQ(n, 400);
  EXPECT_EQ(frames.consumed(), input.size());
}

TEST_F(Hemisphere, RecognisedByTheFirstBytesNotConfusedWithTheReceiversOwnLogs) {
  const Bytes hemisphere = readBytes(kRecording);
  const Bytes own = readBytes(kData + "/oemv_200911218.gps");
  ASSERT_FALSE(hemisphere.empty());
  ASSERT_FALSE(own.empty());
  EXPECT_TRUE(HemisphereFrames::recognise(hemisphere, check()));
  EXPECT_FALSE(HemisphereFrames::recognise(own, check()));
  // One stray intact frame among the receiver's own logs does not make them Hemisphere frames.
  const Bytes ownHead(own.begin(), own.begin() + 20000);
  EXPECT_FALSE(HemisphereFrames::recognise(ownHead + epochFrame(1481, 1.0) + ownHead, check()));
  EXPECT_FALSE(HemisphereFrames::recognise(text("$BIN$BIN$BIN no frames here"), check()));
  EXPECT_FALSE(HemisphereFrames::recognise({}, check()));
}

TEST(HemisphereEphemerisWeek, NearestWeekToTheObservationsWithTheSameTenBits) {
  const struct {
    int library, observation, expected;
  } cases[] = {
      {1481, 1481, 1481},  // the recording's own case
      {1481, 1482, 1481},  // ephemeris of the previous week, still the same 10 bits
      {1276, 2300, 2300},  // after the second rollover: the library's 1024 + 252 is 1024 weeks short
      {2047, 2049, 2047},  // 10-bit 1023 just before a rollover, observations just after it
      {1026, 2047, 2050},  // 10-bit 2 just after a rollover, observations just before it
      {1481, 0, 1481},     // no observations: the library's week stays
  };
  for (const auto& c : cases)
    EXPECT_EQ(CObsFile::hemisphereEphemerisWeek(c.library, c.observation), c.expected)
        << c.library << " " << c.observation;
}

TEST_F(Hemisphere, ScannerTakesEpochsAndEphemeridesOfABuiltRecording) {
  // Week 2300: the ephemeris's 10-bit week is 252, which the library takes as 1276.
  writers_test::GpsOrbit orbit;
  orbit.week10 = 2300 % 1024;
  orbit.toe = orbit.toc = 7200.0;
  const Bytes eph = writers_test::block95(7, 3600, orbit);
  std::vector<HemisphereChannel> ch = {{7, 180, 50, 0, 21000000.0, 10.0},
                                       {9, 170, 50, 0, 22000000.0, 20.0},
                                       {7, 150, 10, 0, 21000001.0, 11.0},  // a second channel on PRN 7
                                       {40, 160, 50, 0, 23000000.0, 30.0}};  // not GPS
  // An epoch before the receiver knew the week is passed over; it would date nothing right.
  Bytes input = text("noise") + epochFrame(0, 3599.0) + writers_test::block96(2300, 3600.0, ch) + eph + eph;
  Bytes damaged = epochFrame(2300, 3601.0);
  damaged[30] ^= 1;
  input = input + damaged + epochFrame(2300, 3602.0);
  const std::string path = m_dir.filePath("built.bin").toStdString();
  writeBytes(path, input);

  CObsFile scan;
  scan.setLibrary(m_rinex.receiverDecode());
  ASSERT_EQ(scan.scan(path, CObsFile::detectKind(path)), CObsFile::kScanOk);
  EXPECT_EQ(scan.typeCode(), CObsFile::kHemisphereTypeCode);
  EXPECT_EQ(scan.receiverType(), "Hemisphere");
  EXPECT_EQ(scan.epochCount(), 2);
  EXPECT_EQ(scan.firstWeek(), 2300);
  EXPECT_EQ(scan.startSecond(), 3600.0);
  EXPECT_EQ(scan.endSecond(), 3602.0);
  EXPECT_EQ(scan.meanInterval(), 2.0);
  COrbit store;
  ASSERT_TRUE(scan.collectEphemerides(store));
  ASSERT_EQ(store.gps().size(), 1u) << "a repeated ephemeris is taken once";
  EXPECT_EQ(store.gps()[0].record().ID, 7);
  EXPECT_EQ(store.gps()[0].record().week, 2300);
  EXPECT_EQ(store.gps()[0].record().toe, 7200.0);

  ASSERT_TRUE(scan.openForReading());
  double t = 0.0;
  ASSERT_EQ(scan.readNextRecord(t), CObsFile::kRecordEpoch);
  EXPECT_EQ(t, 3600.0);
  ASSERT_TRUE(scan.acceptEpoch(t));
  ObsEpochRecord e;
  scan.decodeEpoch(e);
  EXPECT_EQ(e.week, 2300);
  ASSERT_EQ(e.sats.size(), 2u) << "PRN 7 once, PRN 40 not at all";
  EXPECT_EQ(e.sats[0].id, 7);
  EXPECT_EQ(e.sats[0].sig[kSigL1].code, 21000000.0) << "the first channel's values";
  EXPECT_NEAR(e.sats[0].sig[kSigL1].phase, 10.0 / 0.19029367279836487, 1e-9);
  EXPECT_EQ(e.sats[0].sig[kSigL1].sn, 49);  // 10 ln(0.8192 * 180) = 49.93
  EXPECT_EQ(e.sats[0].sig[kSigL1].lock, 50u);
  EXPECT_EQ(e.sats[1].id, 9);
  ASSERT_EQ(scan.readNextRecord(t), CObsFile::kRecordEpoch);
  EXPECT_EQ(t, 3602.0) << "the damaged epoch is passed over";
  EXPECT_EQ(scan.readNextRecord(t), CObsFile::kRecordEnd);
}

// An epoch whose time is no second of the week (NaN, negative, beyond the week) passed the checksum
// all the same: it is passed over by the scan and the reading alike. A NaN first epoch once made the
// scan's start date undefined.
TEST_F(Hemisphere, EpochsOfAbsurdTimesArePassedOver) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Bytes input = epochFrame(2300, nan) + epochFrame(2300, 3600.0) + epochFrame(2300, -1.0) +
                      epochFrame(2300, 1e300) + epochFrame(2300, 3601.0) + epochFrame(2300, nan);
  const std::string path = m_dir.filePath("absurd.bin").toStdString();
  writeBytes(path, input);
  CObsFile scan;
  scan.setLibrary(m_rinex.receiverDecode());
  ASSERT_GE(scan.scan(path, CObsFile::detectKind(path)), 0);
  EXPECT_EQ(scan.epochCount(), 2);
  EXPECT_EQ(scan.startSecond(), 3600.0);
  EXPECT_EQ(scan.endSecond(), 3601.0);
  EXPECT_EQ(scan.startDate(), 2300 * 7);
  ASSERT_TRUE(scan.openForReading());
  double t = 0.0;
  ASSERT_EQ(scan.readNextRecord(t), CObsFile::kRecordEpoch);
  EXPECT_EQ(t, 3600.0);
  ASSERT_EQ(scan.readNextRecord(t), CObsFile::kRecordEpoch);
  EXPECT_EQ(t, 3601.0);
  EXPECT_EQ(scan.readNextRecord(t), CObsFile::kRecordEnd);
}

TEST_F(Hemisphere, PhaseOfTheRealRecordingRunsWithTheCode) {
  CObsFile scan;
  scan.setLibrary(m_rinex.receiverDecode());
  ASSERT_EQ(scan.scan(kRecording, CObsFile::detectKind(kRecording)), CObsFile::kScanOk);
  EXPECT_EQ(scan.epochCount(), kRecordingEpochs);
  ASSERT_TRUE(scan.openForReading());
  std::map<int, std::pair<double, double>> previous;  // satellite -> code, phase (m)
  int compared = 0;
  double t = 0.0;
  while (scan.readNextRecord(t) == CObsFile::kRecordEpoch) {
    ASSERT_TRUE(scan.acceptEpoch(t));
    ObsEpochRecord e;
    scan.decodeEpoch(e);
    for (const ObsSatellite& s : e.sats) {
      const double code = s.sig[kSigL1].code, phase = s.sig[kSigL1].phase * 0.19029367279836487;
      auto p = previous.find(s.id);
      // Over one second code and phase move by up to some 900 m, together within the code's noise
      // (a phase of the other sign would miss by twice the move).
      if (p != previous.end() && code != 0.0 && phase != 0.0) {
        EXPECT_NEAR(phase - p->second.second, code - p->second.first, 5.0) << "G" << int(s.id) << " at " << t;
        ++compared;
      }
      previous[s.id] = {code, phase};
    }
  }
  EXPECT_GT(compared, kRecordingEpochs * 8);
}

TEST_F(Hemisphere, SmoothingKeepsWholeArcsOfTheRealRecording) {
  // Code minus carrier stays within metres over an arc only when the phase runs with the code;
  // otherwise it jumps by hundreds of metres an epoch and every epoch splits the arc.
  const std::string out = m_dir.filePath("smoothed").toStdString();
  const auto r = convert(kRecording, 3, true, out, 20);
  ASSERT_TRUE(r.converted) << r.error;
  EXPECT_EQ(r.epochs, kRecordingEpochs);
  std::ifstream log(out + "/Smooth.log");
  std::string line;
  int arcs = 0;
  while (std::getline(log, line)) {
    EXPECT_EQ(line.find("Warning!"), std::string::npos) << line;
    arcs += line.find("B1/L1") != std::string::npos ? 1 : 0;
  }
  EXPECT_GE(arcs, 8);
  EXPECT_LE(arcs, 14) << "about one arc per satellite";
}

TEST_F(Hemisphere, DamagedRealRecordingLosesOnlyItsDamagedFrames) {
  const Bytes original = readBytes(kRecording);
  ASSERT_EQ(original.size(), 131116u);
  // Block-96 frames start at 64 (the first epoch) and then every 312..n bytes; find them.
  std::vector<std::size_t> epochStarts;
  for (std::size_t i = 0; i + 8 <= original.size(); ++i)
    if (std::memcmp(&original[i], "$BIN", 4) == 0 && original[i + 4] == 96 && original[i + 5] == 0) epochStarts.push_back(i);
  ASSERT_EQ(epochStarts.size(), static_cast<std::size_t>(kRecordingEpochs));
  Bytes damaged(original.begin(), original.begin() + static_cast<std::ptrdiff_t>(epochStarts[100]));
  damaged[epochStarts[10] + 40] ^= 0x10;   // a wrong sum
  damaged[epochStarts[20] + 6] = 0xFF;     // a wrong length
  damaged[epochStarts[20] + 7] = 0xFF;
  // Noise with start markers between two frames, and the file cut inside epoch 100.
  damaged.insert(damaged.begin() + static_cast<std::ptrdiff_t>(epochStarts[50]), 700, '$');
  const Bytes noise = text("$BIN") + Bytes{0x60, 0x00, 0x2C, 0x01} + text("$BIN");
  damaged.insert(damaged.begin() + static_cast<std::ptrdiff_t>(epochStarts[50]), noise.begin(), noise.end());
  damaged = damaged + Bytes(original.begin() + static_cast<std::ptrdiff_t>(epochStarts[100]),
                            original.begin() + static_cast<std::ptrdiff_t>(epochStarts[100] + 200));
  const std::string path = m_dir.filePath("damaged.bin").toStdString();
  writeBytes(path, damaged);

  const auto r = convert(path, 3, false, m_dir.filePath("out").toStdString());
  ASSERT_TRUE(r.converted) << r.error;
  EXPECT_EQ(r.epochs, 100 - 2);
}

TEST_F(Hemisphere, NoiseWithStartMarkersIsNoRecordingAndEndsQuickly) {
  Bytes noise;
  std::uint32_t x = 12345;
  for (int k = 0; k < 300000; ++k) {
    x = x * 1103515245u + 12345u;
    noise.push_back(static_cast<std::uint8_t>(x >> 16));
    if (k % 997 == 0) noise = noise + text("$BIN") + Bytes{96, 0, static_cast<std::uint8_t>(x >> 8), 0};
  }
  const std::string path = m_dir.filePath("noise.bin").toStdString();
  writeBytes(path, noise);
  const auto r = convert(path, 3, false, m_dir.filePath("out").toStdString());
  EXPECT_FALSE(r.converted);
  EXPECT_NE(r.error.find("no receiver data recognised"), std::string::npos) << r.error;
}

// --- The real recording against RTKLIB ----------------------------------------------------------

namespace {

class HemisphereRtklib : public rtklib::Fixture {
 protected:
  // convbin's files of the recording, in RINEX `version` ("3.02", "2.11").
  std::pair<QString, QString> convbin(const QString& version) {
    const QString obs = m_dir.filePath("convbin" + version + ".obs"), nav = m_dir.filePath("convbin" + version + ".nav");
    rtklib::run("convbin", {"-r", "hemis", QString::fromStdString(kRecording), "-v", version, "-d", m_dir.path(), "-o",
                            obs, "-n", nav});
    return {obs, nav};
  }
  // A RINEX 2 observation file as RINEX 3.02, read by convbin (our reader of the tests reads 3).
  QString asVersion3(const QString& obs) {
    const QString out = obs + ".v3";
    QFile::remove(out);
    rtklib::run("convbin", {"-r", "rinex", "-v", "3.02", "-od", "-os", obs, "-d", QFileInfo(out).path(), "-o", out});
    return out;
  }
};

}  // namespace

TEST_F(HemisphereRtklib, EpochsAndObservationValuesEqualConvbins) {
  const struct {
    int versionIndex;
    const char* convbinVersion;
  } versions[] = {{1, "2.11"}, {3, "3.02"}};
  for (const auto& v : versions) {
    SCOPED_TRACE(v.convbinVersion);
    const std::string out = m_dir.filePath(QString("ours%1").arg(v.versionIndex)).toStdString();
    const auto r = convert(kRecording, v.versionIndex, false, out);  // unsmoothed: the receiver's values
    ASSERT_TRUE(r.converted) << r.error;
    EXPECT_EQ(r.epochs, kRecordingEpochs);
    QString ours = QString::fromStdString(r.outputs[0]), theirs = convbin(v.convbinVersion).first;
    if (v.versionIndex < 2) {
      ours = asVersion3(ours);
      theirs = asVersion3(theirs);
    }
    RinexObsReader a, b;
    ASSERT_TRUE(a.read(ours)) << a.error();
    ASSERT_TRUE(b.read(theirs)) << b.error();
    ASSERT_EQ(a.epochs().size(), b.epochs().size());
    int compared = 0;
    for (std::size_t e = 0; e < a.epochs().size(); ++e) {
      const RinexObsEpoch& x = a.epochs()[e];
      const RinexObsEpoch& y = b.epochs()[e];
      EXPECT_EQ(std::tie(x.year, x.month, x.day, x.hour, x.minute), std::tie(y.year, y.month, y.day, y.hour, y.minute));
      EXPECT_NEAR(x.second, y.second, 1e-7) << "epoch " << e;
      // The same GPS and SBAS satellites with the same code, phase and Doppler (convbin keeps the
      // Doppler in single precision: a few thousandths of a hertz apart).
      for (const auto& [sat, values] : y.satellites) {
        auto mine = x.satellites.find(sat);
        ASSERT_NE(mine, x.satellites.end()) << sat << " epoch " << e;
        for (const char* type : {"C1C", "L1C", "D1C"}) {
          auto p = mine->second.find(type);
          auto q = values.find(type);
          if (q == values.end()) continue;  // the version 2 comparison carries no Doppler
          ASSERT_NE(p, mine->second.end()) << sat << " " << type << " epoch " << e;
          EXPECT_NEAR(p->second.value, q->second.value, type[0] == 'D' ? 0.0025 : 0.0011)
              << sat << " " << type << " epoch " << e;
          ++compared;
        }
        EXPECT_GT(mine->second.count("S1C"), 0u) << "signal strength of " << sat << " epoch " << e;
      }
      EXPECT_EQ(x.satellites.size(), y.satellites.size()) << "epoch " << e;
    }
    EXPECT_GE(compared, 2 * (1395 + 310)) << "every GPS and SBAS code and phase of the recording";
  }
}

TEST_F(HemisphereRtklib, EphemeridesEqualConvbinsFieldByField) {
  const auto r = convert(kRecording, 3, false, m_dir.filePath("ours").toStdString());
  ASSERT_TRUE(r.converted) << r.error;
  ASSERT_GE(r.outputs.size(), 2u);
  EXPECT_EQ(r.navigationRecords, kRecordingEphemerides);
  std::vector<convbin::NavRecord> ours = convbin::readNav(r.outputs[1]), theirs;
  for (const convbin::NavRecord& n : convbin::readNav(convbin("3.02").second.toStdString()))
    if (n.system == 'G') theirs.push_back(n);
  ASSERT_EQ(ours.size(), static_cast<std::size_t>(kRecordingEphemerides));
  ASSERT_EQ(theirs.size(), ours.size());
  for (const convbin::NavRecord& a : ours) {
    auto b = std::find_if(theirs.begin(), theirs.end(), [&](const convbin::NavRecord& x) { return x.prn == a.prn; });
    ASSERT_NE(b, theirs.end()) << "G" << a.prn;
    EXPECT_EQ(std::tie(a.year, a.month, a.day, a.hour, a.minute), std::tie(b->year, b->month, b->day, b->hour, b->minute));
    EXPECT_EQ(a.second, b->second);
    ASSERT_GE(a.values.size(), 27u);
    ASSERT_GE(b->values.size(), 27u);
    // Clock, orbit, week, health, group delay and IODC. Not compared: the codes on L2, the
    // transmission time and the fit interval, which the library's record does not carry, and the
    // accuracy, whose index each writer turns into metres its own way (3.0 against 2.8 m).
    for (std::size_t k = 0; k <= 26; ++k) {
      if (k == 20 || k == 23) continue;
      const double tolerance = std::max(1e-12, std::fabs(b->values[k]) * 1e-10);
      EXPECT_NEAR(a.values[k], b->values[k], tolerance) << "G" << a.prn << " value " << k;
    }
  }
}

TEST_F(HemisphereRtklib, PositionsFromOurFilesEqualThoseFromConvbinsEpochByEpoch) {
  const QString conf = m_dir.filePath("spp.conf");
  rtklib::writeSppSettings(conf);
  const auto [refObs, refNav] = convbin("3.02");
  const auto reference = rtklib::solve(conf, refObs, refNav);
  ASSERT_GT(reference.size(), 100u) << "rnx2rtkp gave no positions from convbin's files";
  for (int version = 0; version < 4; ++version) {
    SCOPED_TRACE(version);
    const auto r = convert(kRecording, version, false, m_dir.filePath(QString("v%1").arg(version)).toStdString());
    ASSERT_TRUE(r.converted) << r.error;
    const auto ours = rtklib::solve(conf, QString::fromStdString(r.outputs[0]), QString::fromStdString(r.outputs[1]));
    EXPECT_EQ(ours.size(), reference.size());
    double worst = 0.0;
    for (const auto& [time, p] : reference) {
      auto q = ours.find(time);
      if (q == ours.end()) {
        ADD_FAILURE() << "no position at " << time;
        continue;
      }
      worst = std::max(worst, std::sqrt(std::pow(p.x - q->second.x, 2) + std::pow(p.y - q->second.y, 2) +
                                        std::pow(p.z - q->second.z, 2)));
    }
    EXPECT_LT(worst, 1.0);
    std::printf("version index %d: %zu positions, at most %.4f m from those of convbin's files\n", version,
                ours.size(), worst);

    // The header's approximate position: the scanner's own single-point solution, metres from the
    // mean of rnx2rtkp's.
    std::ifstream obs(r.outputs[0]);
    std::string line;
    while (std::getline(obs, line) && line.find("APPROX POSITION XYZ") == std::string::npos) {
    }
    gnss::Vector3 header{}, mean{};
    ASSERT_EQ(std::sscanf(line.c_str(), "%lf%lf%lf", &header.x, &header.y, &header.z), 3) << line;
    for (const auto& [time, p] : reference) {
      mean.x += p.x / reference.size();
      mean.y += p.y / reference.size();
      mean.z += p.z / reference.size();
    }
    const double off = std::sqrt(std::pow(header.x - mean.x, 2) + std::pow(header.y - mean.y, 2) + std::pow(header.z - mean.z, 2));
    EXPECT_LT(off, 15.0);
    std::printf("version index %d: header position %.1f m from the mean of rnx2rtkp's\n", version, off);
  }
}
