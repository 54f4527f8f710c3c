// Position, velocity and time logs: fixed body offsets, truncated messages ignored, and the
// position of a real receiver recording.
#include <gtest/gtest.h>

#include <QFile>
#include <cmath>
#include <numbers>

#include "StateTestSupport.h"

using namespace statetest;

namespace {

Bytes bestPosBody() {
  Bytes b(72, 0);
  std::uint8_t* p = b.data() - 28;  // offsets below are from the message start
  gnss::le::put32(p + 28, 1);
  gnss::le::put32(p + 32, 50);
  gnss::le::putF64(p + 36, 31.123456789);
  gnss::le::putF64(p + 44, -121.5);
  gnss::le::putF64(p + 52, 12.75);
  gnss::le::putF32(p + 60, -9.5f);
  gnss::le::put32(p + 64, 61);
  gnss::le::putF32(p + 68, 0.25f);
  gnss::le::putF32(p + 72, 0.5f);
  gnss::le::putF32(p + 76, 0.75f);
  std::memcpy(p + 80, "AB12", 4);
  gnss::le::putF32(p + 84, 3.0f);
  gnss::le::putF32(p + 88, 1.5f);
  p[92] = 24;
  p[93] = 19;
  return b;
}

Bytes bestVelBody() {
  Bytes b(44, 0);
  std::uint8_t* p = b.data() - 28;
  gnss::le::put32(p + 28, 0);
  gnss::le::put32(p + 32, 8);
  gnss::le::putF64(p + 44, 1.25);
  gnss::le::putF64(p + 52, 271.5);
  gnss::le::putF64(p + 60, -0.125);
  return b;
}

Bytes timeBody() {
  Bytes b(44, 0);
  std::uint8_t* p = b.data() - 28;
  gnss::le::put32(p + 56, 2026);
  p[60] = 12;
  p[61] = 31;
  p[62] = 23;
  p[63] = 59;
  gnss::le::put32(p + 64, 59999);
  return b;
}

TEST(BinaryLogs, BestPosFillsThePositionSolution) {
  CTrackManager state;
  EXPECT_EQ(feedBinary(state, binaryFrame(42, bestPosBody())), 42);
  const PositionSolution& p = state.position();
  EXPECT_EQ(p.solutionStatus, 1u);
  EXPECT_EQ(p.positionType, 50u);
  EXPECT_DOUBLE_EQ(p.latitude, 31.123456789);
  EXPECT_DOUBLE_EQ(p.longitude, -121.5);
  EXPECT_DOUBLE_EQ(p.height, 12.75);
  EXPECT_FLOAT_EQ(p.undulation, -9.5f);
  EXPECT_EQ(p.datumId, 61u);
  EXPECT_FLOAT_EQ(p.latitudeSigma, 0.25f);
  EXPECT_FLOAT_EQ(p.longitudeSigma, 0.5f);
  EXPECT_FLOAT_EQ(p.heightSigma, 0.75f);
  EXPECT_EQ(std::string(p.baseStationId.data(), 4), "AB12");
  EXPECT_FLOAT_EQ(p.differentialAge, 3.0f);
  EXPECT_FLOAT_EQ(p.solutionAge, 1.5f);
  EXPECT_EQ(p.satellitesTracked, 24);
  EXPECT_EQ(p.satellitesInSolution, 19);
}

TEST(BinaryLogs, BestVelAndTime) {
  CTrackManager state;
  EXPECT_EQ(feedBinary(state, binaryFrame(99, bestVelBody())), 99);
  EXPECT_DOUBLE_EQ(state.velocity().horizontalSpeed, 1.25);
  EXPECT_DOUBLE_EQ(state.velocity().trackOverGround, 271.5);
  EXPECT_DOUBLE_EQ(state.velocity().verticalSpeed, -0.125);
  EXPECT_EQ(feedBinary(state, binaryFrame(101, timeBody())), 101);
  const UtcDateTime& u = state.utc();
  EXPECT_EQ(u.year, 2026);
  EXPECT_EQ(u.month, 12);
  EXPECT_EQ(u.day, 31);
  EXPECT_EQ(u.hour, 23);
  EXPECT_EQ(u.minute, 59);
  EXPECT_DOUBLE_EQ(u.seconds, 59.999);
}

// Each binary kind, cut anywhere before the end of its last field, leaves the state as it was:
// whether the header declares the short body or the message itself ends early.
TEST(BinaryLogs, TruncatedMessagesOfEveryKindAreIgnored) {
  struct Kind {
    std::uint16_t id;
    Bytes body;
    std::size_t needed;  // bytes from the message start through the last field
  };
  const Kind kinds[] = {{42, bestPosBody(), 94},
                        {99, bestVelBody(), 68},
                        {101, timeBody(), 68},
                        {911, satMsgBody({{7, 1, 2, {}}}, 0), 38}};
  for (const Kind& k : kinds) {
    SCOPED_TRACE(k.id);
    {  // the full message does change the state
      CTrackManager state;
      const QByteArray before = fingerprint(state);
      feedBinary(state, binaryFrame(k.id, k.body));
      EXPECT_NE(fingerprint(state), before);
    }
    const Bytes full = binaryFrame(k.id, k.body);
    for (std::size_t cut = 0; cut < k.needed; ++cut) {
      SCOPED_TRACE(cut);
      CTrackManager state;
      const QByteArray before = fingerprint(state);
      HeldMessage shortMessage(CLogObject::NovatelBinary, k.id, full, cut);
      EXPECT_EQ(state.Decode(&shortMessage), k.id);
      if (cut >= 28)
        feedBinary(state, binaryFrame(k.id, Bytes(k.body.begin(), k.body.begin() + static_cast<long>(cut - 28))));
      EXPECT_EQ(fingerprint(state), before);
    }
  }
}

// A body declared shorter than the fields: the CRC bytes after it are not read as fields.
TEST(BinaryLogs, CrcIsNeverReadAsAField) {
  CTrackManager state;
  Bytes body = bestPosBody();
  body.resize(62);  // ends 4 bytes before the last field; the CRC would fill the gap
  feedBinary(state, binaryFrame(42, body));
  EXPECT_EQ(state.position().positionType, 0u);
}

TEST(BinaryLogs, OtherKindsAndFormatsChangeNothingButReturnTheirId) {
  struct Case {
    int format;
    std::uint16_t id;
  };
  // Ids of state messages under the wrong format, and other ids.
  const Case cases[] = {{CLogObject::Nmea, 42},          {CLogObject::NovatelText, 911}, {CLogObject::NovatelBinary, 218},
                        {CLogObject::NovatelBinary, 971}, {CLogObject::NovatelBinary, 43}, {CLogObject::Nmea, 225},
                        {CLogObject::NovatelText, 0},     {7, 42}};
  const Bytes frame = binaryFrame(42, bestPosBody());
  for (const Case& c : cases) {
    CTrackManager state;
    const QByteArray before = fingerprint(state);
    EXPECT_EQ(feed(state, c.format, c.id, frame), c.id);
    EXPECT_EQ(fingerprint(state), before) << c.format << " " << c.id;
  }
  CTrackManager state;
  EXPECT_EQ(state.Decode(nullptr), 0);
}

// Geodetic latitude, longitude (degrees) and ellipsoidal height of an ECEF point (WGS 84).
void ecefToGeodetic(double x, double y, double z, double& lat, double& lon, double& h) {
  const double a = 6378137.0, e2 = 6.69437999014e-3;
  const double p = std::hypot(x, y);
  double phi = std::atan2(z, p * (1 - e2));
  for (int i = 0; i < 10; ++i) {
    const double n = a / std::sqrt(1 - e2 * std::sin(phi) * std::sin(phi));
    h = p / std::cos(phi) - n;
    phi = std::atan2(z, p * (1 - e2 * n / (n + h)));
  }
  lat = phi * 180 / std::numbers::pi;
  lon = std::atan2(y, x) * 180 / std::numbers::pi;
}

// The real recording's BESTPOS logs give the antenna position known for that recording.
TEST(BinaryLogs, RealRecordingBestPosMatchesTheKnownAntennaPosition) {
  QFile file(QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray data = file.readAll();
  const auto* d = reinterpret_cast<const std::uint8_t*>(data.constData());
  const std::size_t n = static_cast<std::size_t>(data.size());
  CTrackManager state;
  int decoded = 0;
  for (std::size_t i = 0; i + 10 <= n; ++i) {
    if (d[i] != 0xAA || d[i + 1] != 0x44 || d[i + 2] != 0x12) continue;
    const std::size_t total = d[i + 3] + gnss::le::u16(d + i + 8) + 4u;
    if (gnss::le::u16(d + i + 4) != 42 || i + total > n || gnss::crc32(d + i, total) != 0) continue;
    feedBinary(state, Bytes(d + i, d + i + total));
    ++decoded;
  }
  EXPECT_EQ(decoded, 49);
  double lat = 0, lon = 0, h = 0;
  ecefToGeodetic(-3869296, 3436570, 3717374, lat, lon, h);
  const PositionSolution& p = state.position();
  EXPECT_NEAR(p.latitude, lat, 1e-4);
  EXPECT_NEAR(p.longitude, lon, 1e-4);
  EXPECT_NEAR(p.height + p.undulation, h, 5.0);  // height above sea level + undulation
  EXPECT_EQ(p.datumId, 61u);                     // WGS 84
  EXPECT_EQ(p.solutionStatus, 0u);
  EXPECT_GT(p.satellitesTracked, 0);
  EXPECT_LE(p.satellitesInSolution, p.satellitesTracked);
}

}  // namespace
