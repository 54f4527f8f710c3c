// The two conversion flows on raw files built from the real recording's range frames plus
// position, meteorological and event records: where the occupation and moving-antenna records
// fall, the meteorological file, the event line and the week rules.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "../rinex/RinexTestEnvironment.h"
#include "gnss/Crc32.h"
#include "memory/RawFileBanner.h"
#include "gnss/LittleEndian.h"
#include "rinex/CRinexConverter.h"
#include "rinex/XRinex.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes frame(std::uint16_t id, const Bytes& body, std::uint16_t week = 1562, std::uint32_t ms = 342420000) {
  Bytes f(28, 0);
  f[0] = 0xAA;
  f[1] = 0x44;
  f[2] = 0x12;
  f[3] = 28;
  f[4] = id & 0xFF;
  f[5] = id >> 8;
  f[8] = body.size() & 0xFF;
  f[9] = body.size() >> 8;
  f[13] = 180;
  f[14] = week & 0xFF;
  f[15] = week >> 8;
  for (int i = 0; i < 4; ++i) f[16 + i] = (ms >> (8 * i)) & 0xFF;
  f.insert(f.end(), body.begin(), body.end());
  const std::uint32_t crc = gnss::crc32(f.data(), f.size());
  for (int i = 0; i < 4; ++i) f.push_back((crc >> (8 * i)) & 0xFF);
  return f;
}

void put32(Bytes& b, std::size_t o, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[o + i] = (v >> (8 * i)) & 0xFF;
}
void putF32(Bytes& b, std::size_t o, float v) {
  std::uint32_t u;
  std::memcpy(&u, &v, 4);
  put32(b, o, u);
}
void putF64(Bytes& b, std::size_t o, double v) {
  std::uint64_t u;
  std::memcpy(&u, &v, 8);
  for (int i = 0; i < 8; ++i) b[o + i] = (u >> (8 * i)) & 0xFF;
}

Bytes positionRecord(std::uint32_t mode, std::uint32_t startMs = 0, std::uint32_t endMs = 0) {
  Bytes b(92, 0);
  std::memcpy(&b[4], "N001", 4);
  std::memcpy(&b[12], "PT01", 4);
  putF32(b, 48, 1.5f);
  put32(b, 68, 1562);
  put32(b, 72, 1562);
  put32(b, 76, startMs);
  put32(b, 80, endMs);
  put32(b, 88, mode);
  return frame(153, b);
}

Bytes meteo(bool formA, std::uint32_t hhmmss) {
  Bytes b(formA ? 78 : 24, 0);
  put32(b, 2, 20091218);
  put32(b, 6, hhmmss);
  put32(b, 10, 42);
  putF32(b, 14, 21.5f);
  if (formA) {
    b[34] = 55;
    putF32(b, 42, 1013.25f);
  } else {
    b[18] = 60;
    putF32(b, 20, 990.0f);
  }
  return frame(formA ? 108 : 106, b);
}

// The recording's range frames (id 140), whole.
std::vector<Bytes> rangeFrames() {
  std::ifstream f(MELVANE_SHARED_DATA "/oemv_200911218.gps", std::ios::binary);
  const Bytes d((std::istreambuf_iterator<char>(f)), {});
  std::vector<Bytes> out;
  for (std::size_t i = 0; i + 28 <= d.size(); ++i) {
    if (d[i] != 0xAA || d[i + 1] != 0x44 || d[i + 2] != 0x12) continue;
    const std::size_t len = 28 + gnss::le::u16(&d[i + 8]) + 4;
    if (i + len > d.size() || gnss::le::u16(&d[i + 4]) != 140) continue;
    if (gnss::crc32(&d[i], len - 4) != gnss::le::u32(&d[i + len - 4])) continue;
    Bytes fr(d.begin() + static_cast<long>(i), d.begin() + static_cast<long>(i + len));
    if (fr[13] != 180) continue;  // time status 200 frames are not epochs of the conversion
    out.push_back(fr);
    i += len - 1;
  }
  return out;
}

std::string readAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class ConversionFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_rinex.connectLibrary()) << m_rinex.lastError().toStdString();
    m_ranges = rangeFrames();
    ASSERT_GE(m_ranges.size(), 12u);
  }
  std::string write(const std::vector<Bytes>& frames, const QByteArray& banner = QByteArray(160, '\0')) {
    const std::string path = m_dir.filePath("flow.cnb").toStdString();
    std::ofstream f(path, std::ios::binary);
    f.write(banner.constData(), banner.size());
    for (const Bytes& b : frames) f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
  }
  CRinexConverter::Result convert(const std::string& path, bool smooth, int version = 1, int referenceWeek = 0) {
    CRinexConverter c(m_rinex.receiverDecode(), m_rinex.rinexFormat());
    CRinexConverter::Options o;
    o.referenceWeek = referenceWeek;
    o.versionIndex = version;
    o.smooth = smooth;
    o.smoothEpochs = 5;
    o.smoothLogPath = m_dir.filePath("Smooth.log").toStdString();
    o.mask = 0x30000011u;
    return c.convert(path, o);
  }
  static int count(const std::string& text, const std::string& what) {
    int n = 0;
    for (std::size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
    return n;
  }

  XRinex m_rinex{QStringLiteral(MELVANE_BIN_DIR)};
  QTemporaryDir m_dir;
  std::vector<Bytes> m_ranges;
};

}  // namespace

TEST_F(ConversionFlow, StreamingWritesTheOccupationAroundItsEpochs) {
  std::vector<Bytes> frames = {m_ranges[0], m_ranges[1], positionRecord(1)};
  for (int i = 2; i < 7; ++i) frames.push_back(m_ranges[i]);
  frames.push_back(positionRecord(2));
  frames.push_back(m_ranges[7]);
  auto r = convert(write(frames), false);
  ASSERT_TRUE(r.converted) << r.error;
  EXPECT_EQ(r.epochs, 8);
  std::string text = readAll(r.outputs[0]);
  const std::size_t occupation = text.find("                            3  7");
  const std::size_t moving = text.find("                            2  1");
  ASSERT_NE(occupation, std::string::npos);
  ASSERT_NE(moving, std::string::npos);
  // Two epochs before the occupation record, five between it and the moving-antenna event, one after.
  auto epochsIn = [&](std::size_t a, std::size_t b) { return count(text.substr(a, b - a), "\n 09 12 18"); };
  EXPECT_EQ(epochsIn(0, occupation), 2);
  EXPECT_EQ(epochsIn(occupation, moving), 5);
  EXPECT_EQ(epochsIn(moving, text.size()), 1);
  EXPECT_NE(text.find("PT01                                                        MARKER NAME"), std::string::npos);

  // With mode 4 the five epochs are written without either record.
  frames[8] = positionRecord(4);
  r = convert(write(frames), false);
  ASSERT_TRUE(r.converted) << r.error;
  text = readAll(r.outputs[0]);
  EXPECT_EQ(r.epochs, 8);
  EXPECT_EQ(text.find("                            3  7"), std::string::npos);
  EXPECT_EQ(text.find("                            2  1"), std::string::npos);

  // An occupation still open at the end: its epochs are dropped.
  frames.resize(8);
  r = convert(write(frames), false);
  EXPECT_EQ(r.epochs, 2);
}

TEST_F(ConversionFlow, CollectedEpochsEnterAndLeaveSegments) {
  // Segment from the fourth epoch's second to the sixth's (milliseconds of week of the frames).
  const std::uint32_t startMs = gnss::le::u32(&m_ranges[3][16]);
  const std::uint32_t endMs = gnss::le::u32(&m_ranges[5][16]);
  std::vector<Bytes> frames;
  for (int i = 0; i < 10; ++i) frames.push_back(m_ranges[i]);
  frames.push_back(positionRecord(2, startMs, endMs));
  auto r = convert(write(frames), true);
  ASSERT_TRUE(r.converted) << r.error;
  EXPECT_EQ(r.epochs, 10);
  const std::string text = readAll(r.outputs[0]);
  const std::size_t occupation = text.find("                            3  7");
  const std::size_t moving = text.find("                            2  1");
  ASSERT_NE(occupation, std::string::npos);
  ASSERT_NE(moving, std::string::npos);
  auto epochsIn = [&](std::size_t a, std::size_t b) { return count(text.substr(a, b - a), "\n 09 12 18"); };
  EXPECT_EQ(epochsIn(0, occupation), 3);
  EXPECT_EQ(epochsIn(occupation, moving), 3);
  EXPECT_EQ(epochsIn(moving, text.size()), 4);
}

TEST_F(ConversionFlow, MeteorologicalFileTakesFormAOnlyAndEventsBecomeLines) {
  Bytes event(40, 0);
  put32(event, 0, 1562);
  putF64(event, 4, 515225.5);
  putF64(event, 12, 0.25);
  std::vector<Bytes> frames = {meteo(false, 230700), m_ranges[0], meteo(true, 230701), frame(231, event), m_ranges[1],
                               meteo(true, 230702)};
  auto r = convert(write(frames), false);
  ASSERT_TRUE(r.converted) << r.error;
  ASSERT_EQ(r.outputs.back().substr(r.outputs.back().size() - 4), ".09M");
  const std::string met = readAll(r.outputs.back());
  EXPECT_EQ(count(met, "END OF HEADER"), 1);
  EXPECT_NE(met.find(" 9 12 18 23  7  1 1013.2   21.5   55\r\n"), std::string::npos) << met;
  EXPECT_NE(met.find(" 9 12 18 23  7  2 1013.2   21.5   55\r\n"), std::string::npos);
  EXPECT_EQ(met.find(" 990.0"), std::string::npos);  // form B passed over
  const std::string obs = readAll(r.outputs[0]);
  EXPECT_NE(obs.find(" 09 12 18 23  7  5.2500000  5  0\r\n"), std::string::npos);

  // Without weather records there is no M file.
  r = convert(write({m_ranges[0], m_ranges[1]}), false);
  ASSERT_TRUE(r.converted);
  for (const std::string& o : r.outputs) EXPECT_NE(o.substr(o.size() - 1), "M");
}

TEST_F(ConversionFlow, EpochsOfWeeksZeroAnd1024AreDroppedAndTheHeaderWaits) {
  std::vector<Bytes> frames;
  for (int i = 0; i < 4; ++i) {
    Bytes f = m_ranges[i];
    if (i < 2) {  // weeks 0 and 1024: rewrite the header week and the CRC
      f[14] = 0;
      f[15] = i == 0 ? 0 : 1024 >> 8;
      const std::uint32_t crc = gnss::crc32(f.data(), f.size() - 4);
      for (int k = 0; k < 4; ++k) f[f.size() - 4 + k] = (crc >> (8 * k)) & 0xFF;
    }
    frames.push_back(f);
  }
  auto r = convert(write(frames), false);
  ASSERT_TRUE(r.converted) << r.error;
  EXPECT_EQ(r.epochs, 2);
  const std::string text = readAll(r.outputs[0]);
  EXPECT_NE(text.find("  2009    12    18    23     7    2.000000      GPS         TIME OF FIRST OBS"), std::string::npos);
}

TEST_F(ConversionFlow, BannerGivesReceiverMarkerHeightAndYear) {
  RawFileBanner::DownloadFields b;
  b.serial = 123456;
  b.startSeconds = 1562 * 604800.0 + 5 * 86400.0;  // 2009-12-18
  b.model = "Q15";
  b.stationName = "BASE1";
  b.antennaHeightMm = 1500;
  const QByteArray banner = RawFileBanner::padded(RawFileBanner::downloadText(b));
  ASSERT_EQ(banner.size(), 160);
  auto r = convert(write({m_ranges[0], m_ranges[1]}, banner), false);
  ASSERT_TRUE(r.converted) << r.error;
  EXPECT_EQ(r.outputs[0].substr(r.outputs[0].size() - 4), ".09O");
  const std::string text = readAll(r.outputs[0]);
  EXPECT_NE(text.find("123456              BrevantX            Q15Pro              REC # / TYPE / VERS"), std::string::npos) << text.substr(0, 800);
  EXPECT_NE(text.find("BASE1                                                       MARKER NAME"), std::string::npos);
  EXPECT_NE(text.find("        1.5000        0.0000        0.0000                  ANTENNA: DELTA H/E/N"), std::string::npos);

  // The program reduces the banner height through the antenna catalogue before writing it.
  CRinexConverter c(m_rinex.receiverDecode(), m_rinex.rinexFormat());
  CRinexConverter::Options o;
  o.smooth = false;
  o.mask = 0x30000011u;
  o.reduceBannerHeight = [](double h) { return h + 0.125; };
  r = c.convert(write({m_ranges[0], m_ranges[1]}, banner), o);
  ASSERT_TRUE(r.converted) << r.error;
  EXPECT_NE(readAll(r.outputs[0]).find("        1.6250        0.0000        0.0000                  ANTENNA: DELTA H/E/N"),
            std::string::npos);
}

// A recording without a banner starts with its first message: reading must not skip it (the
// banner's 150 bytes are passed over only when there is a banner).
TEST_F(ConversionFlow, ARecordingWithoutABannerLosesNoMessage) {
  RawFileBanner::DownloadFields b;
  b.startSeconds = 1562 * 604800.0 + 5 * 86400.0;
  const std::vector<Bytes> frames(m_ranges.begin(), m_ranges.begin() + 6);
  for (const QByteArray& banner : {RawFileBanner::padded(RawFileBanner::downloadText(b)), QByteArray()}) {
    const auto r = convert(write(frames, banner), false);
    ASSERT_TRUE(r.converted) << r.error;
    EXPECT_EQ(r.epochs, 6) << (banner.isEmpty() ? "without a banner" : "with a banner");
  }
}

TEST_F(ConversionFlow, SampleIntervalKeepsEpochsOnItsMultiples) {
  CRinexConverter c(m_rinex.receiverDecode(), m_rinex.rinexFormat());
  CRinexConverter::Options o;
  o.versionIndex = 1;
  o.smooth = false;
  o.sampleSeconds = 30;
  o.mask = 0x30000011u;
  const auto r = c.convert(write(m_ranges), o);
  ASSERT_TRUE(r.converted) << r.error;
  EXPECT_EQ(r.epochs, 2);  // 23:07:00 and 23:07:30 (seconds of week 515220 and 515250)
  const std::string text = readAll(r.outputs[0]);
  EXPECT_NE(text.find("    30.000                                                  INTERVAL"), std::string::npos);
  EXPECT_NE(text.find("\n 09 12 18 23  7 30.0000000  0"), std::string::npos);
}

namespace {

// A full range message (id 43) with GPS PRN 1-32, then GLONASS slots 38-61, then Galileo PRN 1-4,
// up to `satellites` in all: band 1 only, or with `everySignal` each satellite's every signal
// (GPS L1, L2P, L2C, L5; GLONASS L1, L2; Galileo E1, E5b, E5a).
Bytes fullRangeFrame(int satellites, std::uint32_t ms, bool everySignal = false) {
  struct Record {
    std::uint32_t system, prn, type, channel;
    int index;
  };
  std::vector<Record> records;
  for (int i = 0; i < satellites; ++i) {
    if (i < 32) {
      for (std::uint32_t type : {0u, 9u, 17u, 2u})
        if (type == 0 || everySignal) records.push_back({0, static_cast<std::uint32_t>(i + 1), type, 0, i});
    } else if (i < 56) {
      for (std::uint32_t type : {0u, 5u})
        if (type == 0 || everySignal) records.push_back({1, static_cast<std::uint32_t>(38 + i - 32), type, 7, i});
    } else {
      for (std::uint32_t type : {2u, 17u, 12u})
        if (type == 2 || everySignal) records.push_back({3, static_cast<std::uint32_t>(1 + i - 56), type, 0, i});
    }
  }
  Bytes body(4 + 44 * records.size(), 0);
  put32(body, 0, static_cast<std::uint32_t>(records.size()));
  for (std::size_t k = 0; k < records.size(); ++k) {
    const Record& r = records[k];
    const std::size_t o = 4 + 44 * k;
    const double range = 2.2e7 + 1000.0 * r.index + 3.0 * r.type;
    body[o] = static_cast<std::uint8_t>(r.prn);
    body[o + 2] = static_cast<std::uint8_t>(r.channel);
    putF64(body, o + 4, range);
    putF64(body, o + 16, -range / 0.19);
    putF32(body, o + 28, 100.0f);
    putF32(body, o + 32, 45.0f);
    putF32(body, o + 36, 300.0f);
    put32(body, o + 40, 4u | (1u << 10) | (1u << 11) | (1u << 12) | (r.system << 16) | (r.type << 21));
  }
  return frame(43, body, 1562, ms);
}

}  // namespace

TEST_F(ConversionFlow, AnEpochOfSixtySatellitesCountsAsEmpty) {
  CRinexConverter c(m_rinex.receiverDecode(), m_rinex.rinexFormat());
  CRinexConverter::Options o;
  o.smooth = false;
  o.mask = 0x30000211u;  // GPS L1, GLONASS L1, Galileo E1; code and phase
  const auto r = c.convert(write({fullRangeFrame(60, 342420000), fullRangeFrame(59, 342421000)}), o);
  ASSERT_TRUE(r.converted) << r.error;
  EXPECT_EQ(r.epochs, 1);
  const std::string text = readAll(r.outputs[0]);
  EXPECT_EQ(count(text, "\n 09 12 16 23  7  1.0000000  0 59G01G02"), 1) << text.substr(0, 2000);
  EXPECT_EQ(count(text, "\n 09 12 16 23  7  0.0000000"), 0);
}

TEST_F(ConversionFlow, RecordsAfterTheLastEpochAreStillRead) {
  // Reading goes on to the end of the file even when every epoch the scan counted has been read:
  // an event and weather records after the last epoch belong in the output.
  Bytes event(40, 0);
  put32(event, 0, 1562);
  putF64(event, 4, 515230.0);
  std::vector<Bytes> frames = {m_ranges[0], m_ranges[1], frame(231, event), meteo(true, 230711)};
  for (bool smooth : {false, true}) {
    SCOPED_TRACE(smooth);
    const auto r = convert(write(frames), smooth);
    ASSERT_TRUE(r.converted) << r.error;
    EXPECT_EQ(r.epochs, 2);
    EXPECT_NE(readAll(r.outputs[0]).find(" 09 12 18 23  7 10.0000000  5  0\r\n"), std::string::npos);
    EXPECT_NE(readAll(r.outputs.back()).find(" 9 12 18 23  7 11 1013.2   21.5   55\r\n"), std::string::npos);
  }
}

TEST_F(ConversionFlow, DamagedRangeFramesAreSearchedLikeAnyOtherFrame) {
  auto withCount = [](std::int32_t count, const Bytes& inner) {
    Bytes body(4, 0);
    put32(body, 0, static_cast<std::uint32_t>(count));
    body.insert(body.end(), inner.begin(), inner.end());
    return frame(140, body);
  };
  // A range frame whose CRC is wrong is no frame: the search goes on from its fourth byte and
  // finds the frame inside it. Without records the library would accept it as an empty epoch.
  Bytes badCrc = withCount(0, m_ranges[2]);
  badCrc.back() ^= 0x01;
  // A frame damaged in its records: dropped, nothing inside it to find.
  Bytes damaged = m_ranges[4];
  damaged[40] ^= 0x10;
  // A frame with the right CRC that the library refuses (more records than it takes): passed over
  // whole, so the frame inside it is not an epoch.
  const Bytes refused = withCount(1000, m_ranges[6]);
  for (const bool smooth : {false, true}) {
    auto r = convert(write({m_ranges[0], m_ranges[1], badCrc, m_ranges[3], damaged, m_ranges[5], refused, m_ranges[7]}),
                     smooth);
    ASSERT_TRUE(r.converted) << r.error;
    EXPECT_EQ(r.epochs, 6) << smooth;  // ranges 0, 1, 2 (inside the bad frame), 3, 5, 7
    const std::string text = readAll(r.outputs[0]);
    EXPECT_EQ(count(text, "\n 09 12 18"), 6) << smooth;
    auto second = [](const Bytes& f) {
      char s[16];
      std::snprintf(s, sizeof s, "%11.7f", std::fmod(gnss::le::u32(&f[16]) / 1000.0, 60.0));
      return std::string(s);
    };
    for (int i : {2, 7}) EXPECT_NE(text.find(second(m_ranges[i]) + "  0"), std::string::npos) << i << " " << smooth;
    for (int i : {4, 6}) EXPECT_EQ(text.find(second(m_ranges[i]) + "  0"), std::string::npos) << i << " " << smooth;
  }
}

TEST_F(ConversionFlow, TheLargestEpochIsWrittenWhole) {
  // 58 satellites of three systems with every signal and kind (as many as one range message of
  // full records can carry): nearly 12 000 characters in version 3. No satellite may be left out
  // for want of room.
  for (int version : {1, 3}) {
    SCOPED_TRACE(version);
    CRinexConverter c(m_rinex.receiverDecode(), m_rinex.rinexFormat());
    CRinexConverter::Options o;
    o.versionIndex = version;
    o.smooth = false;
    o.mask = 0xF0000E3Fu;  // GPS L1, L2P, L2C, L5; GLONASS L1, L2; Galileo E1, E5b, E5a; every kind
    const auto r = c.convert(write({fullRangeFrame(58, 342420000, true)}), o);
    ASSERT_TRUE(r.converted) << r.error;
    ASSERT_EQ(r.epochs, 1);
    const std::string text = readAll(r.outputs[0]);
    const std::string body = text.substr(text.find('\n', text.find("END OF HEADER")) + 1);
    if (version == 3) {
      EXPECT_EQ(body.substr(0, 35), "> 2009 12 16 23  7  0.0000000  0 58");
      EXPECT_EQ(count(body, "\nG"), 32);
      EXPECT_EQ(count(body, "\nR"), 24);
      EXPECT_EQ(count(body, "\nE"), 2);
      EXPECT_GT(body.size(), 11500u);
    } else {
      EXPECT_EQ(body.substr(0, 32), " 09 12 16 23  7  0.0000000  0 58");
      EXPECT_EQ(count(body, "\n"), 5 + 58 * 2) << body.substr(0, 600);  // five epoch lines, two per satellite
      EXPECT_NE(body.find("R24E01E02"), std::string::npos);
    }
  }
}

TEST_F(ConversionFlow, RinexVersion3InputGivesWhatVersion2InputGives) {
  // The recording converted to versions 2.11 and 3.02, each then converted again to 2.11: the same
  // epochs, observations and ephemerides come out of both (version 3 navigation files included).
  auto convertTo = [&](const std::string& input, int version, const char* folder) {
    CRinexConverter c(m_rinex.receiverDecode(), m_rinex.rinexFormat());
    CRinexConverter::Options o;
    o.versionIndex = version;
    o.smooth = false;
    o.mask = 0xF0000003u;  // GPS L1 and L2P, every kind
    o.outputDir = m_dir.filePath(folder).toStdString();
    return c.convert(input, o);
  };
  const std::string raw = MELVANE_SHARED_DATA "/oemv_200911218.gps";
  const auto v2 = convertTo(raw, 1, "v2");
  const auto v3 = convertTo(raw, 3, "v3");
  ASSERT_TRUE(v2.converted && v3.converted) << v2.error << v3.error;
  const auto from2 = convertTo(v2.outputs[0], 1, "from2");
  const auto from3 = convertTo(v3.outputs[0], 1, "from3");
  ASSERT_TRUE(from2.converted) << from2.error;
  ASSERT_TRUE(from3.converted) << from3.error;
  EXPECT_EQ(from3.epochs, from2.epochs);
  EXPECT_GT(from3.epochs, 40);
  EXPECT_EQ(from3.navigationRecords, from2.navigationRecords);
  EXPECT_GT(from3.navigationRecords, 0);
  auto data = [](const std::string& path) {
    const std::string text = readAll(path);
    return text.substr(text.find("END OF HEADER"));
  };
  EXPECT_EQ(data(from3.outputs[0]), data(from2.outputs[0]));
  // The navigation records agree to the last digit or two: the version 2 and 3 files print the
  // same orbits, but each reading and printing rounds once more.
  auto numbers = [&](const std::string& path) {
    std::string text = data(path).substr(14);
    std::replace(text.begin(), text.end(), 'D', 'E');
    std::vector<double> v;
    std::istringstream in(text);
    for (double x; in >> x;) v.push_back(x);
    return v;
  };
  const std::vector<double> a = numbers(from3.outputs[1]), b = numbers(from2.outputs[1]);
  ASSERT_EQ(a.size(), b.size());
  EXPECT_GT(a.size(), 100u);
  for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-10 * std::fabs(b[i]) + 1e-20) << i;
}

// Ionosphere, UTC and leap seconds in the headers: from the receiver's IONUTC log when the recording
// has one, from the leap-second table when not (and then no ionosphere lines at all), from the
// navigation file's header for RINEX input.
TEST_F(ConversionFlow, IonosphereUtcAndLeapSecondsFromTheRecordingOrItsNavigationFile) {
  std::ifstream in(MELVANE_SHARED_DATA "/oemv_200911218.gps", std::ios::binary);
  const Bytes d((std::istreambuf_iterator<char>(in)), {});
  std::vector<Bytes> ephemerides;
  for (std::size_t i = 0; i + 28 <= d.size() && ephemerides.size() < 9; ++i) {
    if (d[i] != 0xAA || d[i + 1] != 0x44 || d[i + 2] != 0x12 || gnss::le::u16(&d[i + 4]) != 41) continue;
    const std::size_t len = 28 + gnss::le::u16(&d[i + 8]) + 4;
    if (i + len <= d.size()) ephemerides.emplace_back(d.begin() + static_cast<long>(i), d.begin() + static_cast<long>(i + len));
  }
  ASSERT_EQ(ephemerides.size(), 9u);
  Bytes ionutc(108, 0);
  putF64(ionutc, 0, 1.118e-8);
  putF64(ionutc, 32, 88060.0);
  put32(ionutc, 64, 1562);
  put32(ionutc, 68, 61440);
  putF64(ionutc, 72, -2.79396772385e-9);
  put32(ionutc, 88, 1562);
  put32(ionutc, 92, 7);
  put32(ionutc, 96, 16);  // not the table's 15 for 2009: the receiver's word counts
  put32(ionutc, 100, 16);

  auto header = [](const std::string& path) {
    const std::string text = readAll(path);
    return text.substr(0, text.find("END OF HEADER"));
  };
  for (const bool withLog : {true, false}) {
    SCOPED_TRACE(withLog ? "with IONUTC" : "without IONUTC");
    std::vector<Bytes> frames = ephemerides;
    if (withLog) frames.push_back(frame(8, ionutc));
    frames.insert(frames.end(), m_ranges.begin(), m_ranges.begin() + 3);
    const auto r = convert(write(frames), false);
    ASSERT_TRUE(r.converted) << r.error;
    ASSERT_GE(r.outputs.size(), 2u);
    const std::string nav = header(r.outputs[1]);
    const std::string leap = withLog ? "    16" : "    15";
    EXPECT_NE(nav.find(leap + std::string(54, ' ') + "LEAP SECONDS"), std::string::npos) << nav;
    EXPECT_NE(header(r.outputs[0]).find(leap + std::string(54, ' ') + "LEAP SECONDS"), std::string::npos);
    if (withLog) {
      EXPECT_NE(nav.find("    1.1180D-08  0.0000D+00  0.0000D+00  0.0000D+00          ION ALPHA"), std::string::npos) << nav;
      EXPECT_NE(nav.find("    8.8060D+04  0.0000D+00  0.0000D+00  0.0000D+00          ION BETA"), std::string::npos) << nav;
      EXPECT_NE(nav.find("   -2.793967723850D-09 0.000000000000D+00    61440     1562 DELTA-UTC: A0,A1,T,W"),
                std::string::npos) << nav;
    } else {
      EXPECT_EQ(nav.find("ION ALPHA"), std::string::npos) << nav;
      EXPECT_EQ(nav.find("DELTA-UTC"), std::string::npos) << nav;
    }
  }

  // RINEX input: the values of the navigation file's header.
  CRinexConverter c(m_rinex.receiverDecode(), m_rinex.rinexFormat());
  CRinexConverter::Options o;
  o.outputDir = m_dir.filePath("rinex").toStdString();
  const auto r = c.convert(MELVANE_SHARED_DATA "/07590920.05o", o);
  ASSERT_TRUE(r.converted) << r.error;
  const std::string nav = header(r.outputs[1]);
  EXPECT_NE(nav.find("    1.1180D-08  1.4900D-08 -5.9600D-08 -5.9600D-08          ION ALPHA"), std::string::npos) << nav;
  EXPECT_NE(nav.find("    8.8060D+04  1.6380D+04 -1.9660D+05 -1.3110D+05          ION BETA"), std::string::npos) << nav;
  EXPECT_NE(nav.find("   -2.793967723850D-09-5.329070518200D-15    61440     1061 DELTA-UTC: A0,A1,T,W"),
            std::string::npos) << nav;
  EXPECT_NE(nav.find("    13" + std::string(54, ' ') + "LEAP SECONDS"), std::string::npos) << nav;
}

// A receiver that lost the week rollover dates its epochs 1024 weeks early (here the recording's
// frames with their week less 1024, as such a receiver sends them). The GPS week of the settings
// puts the epochs back into their own 1024-week cycle: the same records as from the true weeks.
TEST_F(ConversionFlow, TheGpsWeekOfTheSettingsDatesEpochsOfAReceiverThatLostTheRollover) {
  std::vector<Bytes> frames(m_ranges.begin(), m_ranges.begin() + 6);
  std::vector<Bytes> rolled;
  for (Bytes f : frames) {
    const std::uint16_t week = gnss::le::u16(&f[14]) - 1024;
    f[14] = week & 0xFF;
    f[15] = week >> 8;
    const std::uint32_t crc = gnss::crc32(f.data(), f.size() - 4);
    for (int i = 0; i < 4; ++i) f[f.size() - 4 + i] = (crc >> (8 * i)) & 0xFF;
    rolled.push_back(f);
  }
  // Everything after the header: the epoch records.
  const auto records = [](const std::string& text) {
    const std::size_t end = text.find("END OF HEADER");
    return end == std::string::npos ? std::string() : text.substr(end);
  };
  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "collect-then-write" : "streaming");
    auto r = convert(write(frames), smooth);
    ASSERT_TRUE(r.converted) << r.error;
    const std::string truth = readAll(r.outputs[0]);
    ASSERT_EQ(count(truth, "\n 09 12 18"), 6);

    r = convert(write(rolled), smooth);
    ASSERT_TRUE(r.converted) << r.error;
    const std::string asRecorded = readAll(r.outputs[0]);
    EXPECT_EQ(count(asRecorded, "\n 09 12 18"), 0) << "without a week the epochs stay 1024 weeks early";

    for (const int week : {1562, 1900, 1200}) {  // the week itself, or any week of its cycle's half
      r = convert(write(rolled), smooth, 1, week);
      ASSERT_TRUE(r.converted) << r.error;
      const std::string resolved = readAll(r.outputs[0]);
      EXPECT_EQ(records(resolved), records(truth)) << week;
      EXPECT_NE(resolved.find("  2009    12    18"), std::string::npos) << "TIME OF FIRST OBS of the true week";
    }
  }
  // melvane-convert --week, through its worker process: the same records.
  const std::string rolledPath = write(rolled);
  auto truth = convert(write(frames), false);
  ASSERT_TRUE(truth.converted) << truth.error;
  const std::string truthText = readAll(truth.outputs[0]);
  const QString out = m_dir.filePath(QStringLiteral("tool"));
  QProcess tool;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("store")));
  tool.setProcessEnvironment(env);
  tool.start(QStringLiteral(MELVANE_BIN_DIR "/melvane-convert"),
             {QStringLiteral("--week"), QStringLiteral("1562"), QStringLiteral("-r"), QStringLiteral("2.11"),
              QStringLiteral("--mask"), QStringLiteral("30000011"), QStringLiteral("--smooth"), QStringLiteral("0"),
              QStringLiteral("-j"), QStringLiteral("1"), QStringLiteral("-o"), out, QString::fromStdString(rolledPath)});
  ASSERT_TRUE(tool.waitForFinished(120000));
  EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().constData();
  const QStringList written = QDir(out).entryList({QStringLiteral("*.??O")}, QDir::Files);
  ASSERT_EQ(written.size(), 1) << QDir(out).entryList().join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(records(readAll(QDir(out).filePath(written.front()).toStdString())), records(truthText));

  EXPECT_EQ(CRinexConverter::resolveWeek(538, 1562), 1562);
  EXPECT_EQ(CRinexConverter::resolveWeek(538, 0), 538);
  EXPECT_EQ(CRinexConverter::resolveWeek(2400, 2399), 2400);
  EXPECT_EQ(CRinexConverter::resolveWeek(352, 2400), 2400);
}
