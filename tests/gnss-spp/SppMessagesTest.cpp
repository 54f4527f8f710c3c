// Receiver messages for the approximate positioning: ephemeris subframes checked field by field
// against RTKLIB's conversion of the same recording, crafted range records for the bit layout and
// the selection rules, and the position of a real recording against the receiver's own and
// RTKLIB's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../gnss/TestNavFile.h"
#include "gnss/ApproxPosition.h"
#include "gnss/Crc32.h"
#include "gnss/SppMessages.h"

namespace {

const std::string kRecording = std::string(MELVANE_SHARED_DATA) + "/oemv_200911218.gps";
const gnss::Vector3 kReceiverPosition{-3869296, 3436570, 3717374};  // the receiver's BESTPOS, rounded

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> frames(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<Bytes> out;
  for (std::size_t i = 0; i + 32 <= data.size(); ++i) {
    if (data[i] != 0xAA || data[i + 1] != 0x44 || data[i + 2] != 0x12) continue;
    const std::size_t total = data[i + 3] + (data[i + 8] | (data[i + 9] << 8)) + 4;
    if (i + total > data.size()) continue;
    Bytes m(data.begin() + i, data.begin() + i + total);
    SPP::MessageFrame f;
    if (!SPP::checkFrame(m.data(), m.size(), f)) continue;
    out.push_back(std::move(m));
    i += total - 1;
  }
  return out;
}

std::uint16_t messageId(const Bytes& m) { return static_cast<std::uint16_t>(m[4] | (m[5] << 8)); }

// A message with a 28-byte header and the CRC appended.
Bytes message(std::uint16_t id, const Bytes& body, std::uint16_t week = 1562, std::uint32_t ms = 428820000,
              std::uint8_t timeStatus = 180) {
  Bytes m(28, 0);
  m[0] = 0xAA;
  m[1] = 0x44;
  m[2] = 0x12;
  m[3] = 28;
  m[4] = id & 0xFF;
  m[5] = id >> 8;
  m[8] = body.size() & 0xFF;
  m[9] = (body.size() >> 8) & 0xFF;
  m[13] = timeStatus;
  m[14] = week & 0xFF;
  m[15] = week >> 8;
  for (int k = 0; k < 4; ++k) m[16 + k] = (ms >> (8 * k)) & 0xFF;
  m.insert(m.end(), body.begin(), body.end());
  const std::uint32_t crc = gnss::crc32(m.data(), m.size());
  for (int k = 0; k < 4; ++k) m.push_back((crc >> (8 * k)) & 0xFF);
  return m;
}

void put32(Bytes& b, std::size_t at, std::uint32_t v) {
  for (int k = 0; k < 4; ++k) b[at + k] = (v >> (8 * k)) & 0xFF;
}

struct Record {
  std::uint32_t status = (1u << 12) | (1u << 11) | (1u << 10) | 4u;  // code, parity and phase locked
  int prn = 5;
  double pseudorange = 21000000.0;
  std::uint32_t adr = 0x12345600;
  double doppler = -1234.5;
  std::uint32_t lock = 320;  // 1/32 s
};

Bytes rangeBody(const std::vector<Record>& records) {
  Bytes b(4 + 24 * records.size(), 0);
  put32(b, 0, static_cast<std::uint32_t>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) {
    const Record& r = records[i];
    const std::size_t at = 4 + 24 * i;
    put32(b, at, r.status);
    const std::uint32_t dop = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::lround(r.doppler * 256))) & 0x0FFFFFFFu;
    const std::uint64_t pr = static_cast<std::uint64_t>(std::llround(r.pseudorange * 128));
    put32(b, at + 4, dop | (static_cast<std::uint32_t>(pr & 0xF) << 28));
    put32(b, at + 8, static_cast<std::uint32_t>(pr >> 4));
    put32(b, at + 12, r.adr);
    b[at + 17] = static_cast<std::uint8_t>(r.prn);
    put32(b, at + 18, r.lock);
  }
  return b;
}

std::string findProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  if (!path) return {};
  std::stringstream dirs(path);
  std::string dir;
#ifdef _WIN32
  const char sep = ';';
#else
  const char sep = ':';
#endif
  while (std::getline(dirs, dir, sep)) {
    std::error_code ec;
    const auto p = std::filesystem::path(dir) / name;
    if (!dir.empty() && std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  return {};
}

}  // namespace

TEST(SppMessages, CompressedRangeRecordsAndTheirSelection) {
  Record good;
  Record rollover;  // raw ADR 0xFFFFFF00 with a pseudorange of one wavelength: N = 2, phase +1 cycle
  rollover.prn = 6;
  rollover.pseudorange = 0.19029367279836;
  rollover.adr = 0xFFFFFF00u;
  Record noParity = good, noCode = good, l2 = good, glonass = good, sbas = good, noPhaseLock = good;
  noParity.status &= ~(1u << 11);
  noParity.prn = 7;
  noCode.status &= ~(1u << 12);
  noCode.prn = 8;
  l2.status |= 9u << 21;
  l2.prn = 9;
  glonass.status |= 1u << 16;
  glonass.prn = 10;
  sbas.prn = 120;
  noPhaseLock.status &= ~(1u << 10);  // phase 0, so the record is dropped
  noPhaseLock.prn = 11;
  const Bytes m = message(140, rangeBody({good, rollover, noParity, noCode, l2, glonass, sbas, noPhaseLock}));

  SPP::ObservationEpoch e;
  ASSERT_TRUE(SPP::decodeRangeMessage(m.data(), m.size(), e));
  EXPECT_EQ(e.time.week, 1562);
  EXPECT_DOUBLE_EQ(e.time.sow, 428820.0);
  ASSERT_EQ(e.satellites.size(), 2u);
  EXPECT_EQ(e.satellites[0].prn, 5);
  EXPECT_DOUBLE_EQ(e.satellites[0].pseudorange, 21000000.0);
  EXPECT_DOUBLE_EQ(e.satellites[0].doppler, -1234.5);
  EXPECT_DOUBLE_EQ(e.satellites[0].lockTime, 10.0);
  const double adr = 0x12345600u / 256.0;
  const double n = std::round((21000000.0 / 0.19029367279836 + adr) / 8388608.0);
  EXPECT_DOUBLE_EQ(e.satellites[0].phase, -(adr - 8388608.0 * n));
  EXPECT_EQ(e.satellites[1].prn, 6);
  EXPECT_DOUBLE_EQ(e.satellites[1].phase, 1.0);

  // Broken frames are refused before any record is read.
  Bytes bad = m;
  bad[40] ^= 1;
  EXPECT_FALSE(SPP::decodeRangeMessage(bad.data(), bad.size(), e));
  Bytes tooMany = rangeBody({good});
  put32(tooMany, 0, 5);  // claims more records than the body holds
  const Bytes over = message(140, tooMany);
  EXPECT_FALSE(SPP::decodeRangeMessage(over.data(), over.size(), e));
  const Bytes other = message(43, rangeBody({good}));
  EXPECT_FALSE(SPP::decodeRangeMessage(other.data(), other.size(), e));
  EXPECT_FALSE(SPP::decodeRangeMessage(m.data(), m.size() - 1, e));
  EXPECT_FALSE(SPP::decodeRangeMessage(nullptr, 0, e));
}

TEST(SppMessages, EphemerisWeekAndAccuracyRules) {
  // Subframe 1 with week 700 (10 bits) and URA index N; the rest zero.
  struct Case {
    int ura;
    std::uint32_t refWeek;
    int week;
    double accuracy;
  };
  const Case cases[] = {
      {0, 1600, 1724, 2.0}, {3, 1600, 1724, std::pow(2.0, 2.5)}, {8, 1600, 1724, 64.0}, {14, 1000, 700, 4096.0},
      {15, 1700, 1724, 9999999.99}, {0, 2700, 2748, 2.0},  // the full week nearest the receiver's
  };
  for (const Case& c : cases) {
    Bytes body(12 + 90, 0);
    put32(body, 0, 17);
    put32(body, 4, c.refWeek);
    // Word 3 of subframe 1 starts at byte 12 + 6: week in bits 1-10, URA in bits 13-16.
    const std::uint32_t word3 = (700u << 14) | (static_cast<std::uint32_t>(c.ura) << 8);
    body[18] = (word3 >> 16) & 0xFF;
    body[19] = (word3 >> 8) & 0xFF;
    body[20] = word3 & 0xFF;
    const Bytes m = message(41, body);
    gnss::KeplerEphemeris e;
    double accuracy = 0;
    ASSERT_TRUE(SPP::decodeEphemerisMessage(m.data(), m.size(), e, &accuracy));
    EXPECT_EQ(e.prn, 17);
    EXPECT_EQ(e.week, c.week) << c.refWeek;
    EXPECT_DOUBLE_EQ(accuracy, c.accuracy) << c.ura;
  }
  Bytes body(12 + 90, 0);
  put32(body, 0, 33);  // no GPS PRN
  const Bytes m = message(41, body);
  gnss::KeplerEphemeris e;
  EXPECT_FALSE(SPP::decodeEphemerisMessage(m.data(), m.size(), e));
  const Bytes shortBody = message(41, Bytes(50, 0));
  EXPECT_FALSE(SPP::decodeEphemerisMessage(shortBody.data(), shortBody.size(), e));
}

TEST(SppMessages, EphemeridesOfARecordingMatchConvbin) {
  const std::string convbin = findProgram("convbin");
  if (convbin.empty()) GTEST_SKIP() << "convbin (RTKLIB) is not installed";
  const auto dir = std::filesystem::temp_directory_path() / ("spp_convbin_" + std::to_string(std::rand()));
  std::filesystem::create_directories(dir);
  const auto nav = dir / "rec.nav", obs = dir / "rec.obs";
  const std::string cmd = "\"" + convbin + "\" -r nov -v 2.11 -o \"" + obs.string() + "\" -n \"" + nav.string() +
                          "\" \"" + kRecording + "\"" +
#ifdef _WIN32
                          " >NUL 2>&1";
#else
                          " >/dev/null 2>&1";
#endif
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const auto reference = testnav::readGpsNav(nav.string());
  std::filesystem::remove_all(dir);
  ASSERT_FALSE(reference.empty());

  int compared = 0;
  for (const Bytes& m : frames(kRecording)) {
    if (messageId(m) != 41) continue;
    gnss::KeplerEphemeris e;
    ASSERT_TRUE(SPP::decodeEphemerisMessage(m.data(), m.size(), e));
    const gnss::KeplerEphemeris* r = nullptr;
    for (const auto& x : reference)
      if (x.prn == e.prn && x.toe == e.toe) r = &x;
    if (!r) continue;
    SCOPED_TRACE("PRN " + std::to_string(e.prn));
    EXPECT_EQ(e.week, r->week);
    EXPECT_EQ(e.toc, r->toc);
    EXPECT_EQ(e.health, r->health);
    // RINEX prints 12 significant digits.
    const auto near = [](double a, double b) { return std::fabs(a - b) <= 1e-11 * std::fmax(1.0, std::fabs(b)) + 1e-22; };
    const std::pair<double, double> fields[] = {
        {e.roota, r->roota}, {e.es, r->es},         {e.i0, r->i0},       {e.omega0, r->omega0}, {e.ws, r->ws},
        {e.Ms0, r->Ms0},     {e.deltan, r->deltan}, {e.omegaot, r->omegaot}, {e.itoet, r->itoet}, {e.Cuc, r->Cuc},
        {e.Cus, r->Cus},     {e.Crc, r->Crc},       {e.Crs, r->Crs},     {e.Cic, r->Cic},       {e.Cis, r->Cis},
        {e.af0, r->af0},     {e.af1, r->af1},       {e.af2, r->af2},     {e.tgd, r->tgd},
    };
    for (std::size_t k = 0; k < std::size(fields); ++k)
      EXPECT_TRUE(near(fields[k].first, fields[k].second)) << "field " << k << ": " << fields[k].first << " vs "
                                                           << fields[k].second;
    ++compared;
  }
  EXPECT_GE(compared, 5);
  std::printf("[ figure ] %d ephemeris messages compared with convbin\n", compared);
}

TEST(SppMessages, RecordingGivesThePositionOfTheReceiver) {
  SPP::ApproxPosition ap;
  int ranges = 0;
  for (const Bytes& m : frames(kRecording)) {
    if (messageId(m) == 41) ap.addEphemerisMessage(m.data(), m.size());
    if (messageId(m) == 140) ranges += ap.addRangeMessage(m.data(), m.size()) ? 1 : 0;
  }
  EXPECT_GT(ap.ephemerisCount(), 4u);
  EXPECT_GE(ranges, 10);
  gnss::Vector3 p;
  ASSERT_EQ(ap.averagedPosition(p), 1);
  const double d = (p - kReceiverPosition).length();
  EXPECT_LT(d, 20.0);
  std::printf("[ figure ] recording: averaged position %.1f m from the receiver's own\n", d);
}
