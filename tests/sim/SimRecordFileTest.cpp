// Recordings of melvane-sim that follow a path given in a file, and recordings that start with the
// raw data file banner (written by the simulator's own code, read by the program's reader).
#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "RecordingBanner.h"
#include "SimTestSupport.h"
#include "SimTrajectory.h"
#include "gnss/LittleEndian.h"
#include "memory/RawFileBanner.h"

namespace {

// Views the array's bytes as unsigned so the gnss::le readers can take offsets into a message,
// such as the header time at 16 or the latitude at 36.
const std::uint8_t* bytesOf(const QByteArray& b) { return reinterpret_cast<const std::uint8_t*>(b.constData()); }

// Gives an empty array when the file cannot be opened, so a recording that was never written fails
// the later size and count checks instead of stopping the test.
QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// True only when the file opens and every byte is written; a short write counts as failure, so the
// ASSERT around it stops before the simulator reads a cut path.
bool writeText(const QString& path, const QByteArray& text) {
  QFile f(path);
  return f.open(QIODevice::WriteOnly) && f.write(text) == text.size();
}

// The path file mixes a header comment, an empty line, comma separators and a trailing comment, so
// passing means the parser takes all of them. The run lasts 30 s although the path ends at 20 s,
// and --position points elsewhere, yet every expected position lies on the path, so the path
// decides where the receiver is.
TEST(SimTrajectoryFile, PositionsAndVelocityFollowTheLineBetweenThePoints) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("path.txt"));
  // 20 s from one point to the other, then the receiver stands at the last point.
  const double lat0 = 10.0, lon0 = 20.0, h0 = 100.0, lat1 = 10.001, lon1 = 20.002, h1 = 120.0, t1 = 20.0;
  ASSERT_TRUE(writeText(path, "# seconds latitude longitude height\n"
                              "0 10.0 20.0 100.0\n"
                              "\n"
                              "20, 10.001, 20.002, 120.0   # the end\n"));
  const QString rec = dir.filePath(QStringLiteral("rec.bin"));
  ASSERT_EQ(SimProcess::run({QStringLiteral("--record"), rec, QStringLiteral("--duration"), QStringLiteral("30"),
                             QStringLiteral("--start"), QStringLiteral("2026-03-14 09:30:00"), QStringLiteral("--trajectory"),
                             path, QStringLiteral("--position"), QStringLiteral("45,5,0")}),
            0);
  StreamChecker s;
  s.feed(readAll(rec));
  EXPECT_EQ(s.badBinary + s.strayBytes, 0);
  // Messages with id 42 are read here as positions and those with id 99 as velocities; one of each
  // per second is expected.
  const auto pos = s.binary(42);
  const auto vel = s.binary(99);
  ASSERT_EQ(pos.size(), 30u);
  ASSERT_EQ(vel.size(), 30u);
  // Offset 16 is the header time in milliseconds; times are taken from the first record so the
  // test does not depend on where the week starts.
  const std::uint32_t startMs = gnss::le::u32(bytesOf(pos[0]->bytes) + 16);
  // The cosine is taken at the segment's middle latitude (10.0005) to turn longitude degrees into
  // metres. Example: vn = 0.001 × 111132 / 20 ≈ 5.557 m/s and ve = 0.002 × 111132 × 0.9848 / 20 ≈
  // 10.944 m/s, so the ground speed is about 12.27 m/s.
  const double metresPerDegLat = 111132.0, cosLat = std::cos(10.0005 * 3.14159265358979323846 / 180.0);
  const double vn = (lat1 - lat0) * metresPerDegLat / t1, ve = (lon1 - lon0) * metresPerDegLat * cosLat / t1;
  for (std::size_t i = 0; i < pos.size(); ++i) {
    SCOPED_TRACE(i);
    const std::uint8_t* p = bytesOf(pos[i]->bytes);
    const double t = (gnss::le::u32(p + 16) - startMs) / 1000.0;
    EXPECT_DOUBLE_EQ(t, static_cast<double>(i));
    // Clamping at t1 keeps the expected point at the path's end afterwards: at t = 10 s, f = 0.5
    // and latitude 10.0005; at t = 25 s, f = 1 and latitude 10.001.
    const double f = std::min(t, t1) / t1;
    EXPECT_EQ(gnss::le::u32(p + 32), 50u);
    EXPECT_NEAR(gnss::le::f64(p + 36), lat0 + f * (lat1 - lat0), 2e-7);  // centimetres
    EXPECT_NEAR(gnss::le::f64(p + 44), lon0 + f * (lon1 - lon0), 2e-7);
    // Sea level height + undulation = the path's ellipsoidal height.
    EXPECT_NEAR(gnss::le::f64(p + 52) + gnss::le::f32(p + 60), h0 + f * (h1 - h0), 0.1);

    const std::uint8_t* v = bytesOf(vel[i]->bytes);
    // Each velocity record must carry the same header time as the position of the same index,
    // which keeps the pairs compared below aligned.
    EXPECT_EQ(gnss::le::u32(v + 16), gnss::le::u32(p + 16));
    // At exactly t = 20 s the receiver has arrived, so the velocities there are expected to be
    // zero, as at every later second.
    const bool moving = t < t1;
    EXPECT_NEAR(gnss::le::f64(v + 44), moving ? std::hypot(vn, ve) : 0.0, 0.02);
    // Offset 60 holds the vertical speed: (120 − 100) / 20 = 1 m/s while moving.
    EXPECT_NEAR(gnss::le::f64(v + 60), moving ? (h1 - h0) / t1 : 0.0, 0.03);
    // Direction is checked only while moving because it has no meaning at zero speed;
    // atan2(10.944, 5.557) gives about 63.1 degrees.
    if (moving) {
      EXPECT_NEAR(gnss::le::f64(v + 52), std::atan2(ve, vn) * 180.0 / 3.14159265358979323846, 0.5);
    }
  }
}

// Every case must end the simulator with exit code 2. The times case repeats 5 after 5, so equal
// times are refused as well as falling ones.
TEST(SimTrajectoryFile, BadPathFilesAreRefused) {
  QTemporaryDir dir;
  const std::pair<const char*, QByteArray> cases[] = {
      {"empty", "# nothing but a comment\n\n"},
      {"three-numbers", "0 10 20\n"},
      {"five-numbers", "0 10 20 30 40\n"},
      {"not-a-number", "0 10 20 abc\n"},
      {"times-go-back", "0 10 20 30\n5 10 20 30\n5 10 20 30\n"},
      {"latitude-out-of-range", "0 91 20 30\n"},
      {"negative-time", "-1 10 20 30\n"},
  };
  for (const auto& [name, text] : cases) {
    SCOPED_TRACE(name);
    const QString path = dir.filePath(QLatin1String(name));
    ASSERT_TRUE(writeText(path, text));
    EXPECT_EQ(SimProcess::run({QStringLiteral("--record"), dir.filePath(QStringLiteral("x.bin")), QStringLiteral("--duration"),
                               QStringLiteral("2"), QStringLiteral("--trajectory"), path},
                              nullptr, 10000),
              2);
    // All cases share x.bin, so its absence after each case shows that no refused run has left a
    // recording behind.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("x.bin"))));
  }
  // A path file that does not exist is refused with the same code.
  EXPECT_EQ(SimProcess::run({QStringLiteral("--record"), dir.filePath(QStringLiteral("x.bin")), QStringLiteral("--duration"),
                             QStringLiteral("2"), QStringLiteral("--trajectory"), dir.filePath(QStringLiteral("missing"))},
                            nullptr, 10000),
            2);
}

// The path's ends and a segment across the antimeridian (which takes the short way).
TEST(SimTrajectoryFile, EndsHoldAndTheAntimeridianIsCrossedTheShortWay) {
  std::vector<TrajectoryPoint> points;
  std::string why;
  // Point one is at 10 s and longitude 179.999, point two at 20 s and longitude -179.999, both on
  // the equator, so no cosine enters the east speed.
  ASSERT_TRUE(SimTrajectory::parse("10 0 179.999 5\n20 0 -179.999 5\n", &points, &why)) << why;
  ASSERT_EQ(points.size(), 2u);
  // Before the first point's time the state is that point with zero velocity.
  const SimTrajectory::State before = SimTrajectory::at(points, 3);  // waits at the first point
  EXPECT_DOUBLE_EQ(before.longitudeDeg, 179.999);
  EXPECT_EQ(before.velocityEast, 0.0);
  // 17.5 s is 75 % of the 10 s segment. The short way is 0.002 degrees east, so 179.999 + 0.0015 =
  // 180.0005, which wraps to -179.9995; the speed is 0.002 × 111132 / 10 ≈ 22.23 m/s east.
  const SimTrajectory::State middle = SimTrajectory::at(points, 17.5);
  EXPECT_NEAR(middle.longitudeDeg, -179.9995, 1e-9);
  EXPECT_NEAR(middle.velocityEast, 0.002 * 111132.0 / 10, 1e-6);
  EXPECT_NEAR(middle.velocityNorth, 0.0, 1e-12);
  const SimTrajectory::State after = SimTrajectory::at(points, 1e6);
  EXPECT_DOUBLE_EQ(after.longitudeDeg, -179.999);
  EXPECT_EQ(after.velocityEast, 0.0);
  // A failed parse names the offending line in why; the line holding x is the second.
  EXPECT_FALSE(SimTrajectory::parse("0 0 0 0\nx\n", &points, &why));
  EXPECT_NE(why.find("line 2"), std::string::npos) << why;
}

// The simulator writes the banner with its own code: the program's reader finds every field in it,
// and the 160 bytes are the ones the program writes at the head of a local log for the same receiver.
TEST(SimRecordBanner, TheProgramsReaderFindsEveryFieldTheSimulatorWrote) {
  // The cases cover the largest 32-bit serial, an empty model and hardware code, and a model
  // longer than the banner holds; version is what the reader is expected to report for each case.
  const struct {
    std::uint32_t serial;
    int year, month, day;
    const char* model;
    const char* hardwareCode;
    const char* version;
  } cases[] = {
      {204517, 2026, 3, 14, "Q15", "801", "ver 55.5"},
      {7, 1999, 12, 31, "Q17", "H103-X", "ver 55.2"},
      {4294967295u, 2038, 1, 19, "", "", "ver 55.0"},
      {1234, 2026, 12, 13, "Q15 with a model name long enough to push the banner past its 160 bytes of room", "301",
       "ver 55.3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.serial);
    RecordingBannerFields sim;
    sim.serial = c.serial;
    sim.year = c.year;
    sim.month = c.month;
    sim.day = c.day;
    sim.model = c.model;
    sim.hardwareCode = c.hardwareCode;
    // The banner comes out at exactly kSize bytes for every case, the long model included.
    const std::string written = RecordingBanner::bytes(sim);
    ASSERT_EQ(written.size(), std::size_t{RawFileBanner::kSize});
    const QByteArray bytes = QByteArray::fromStdString(written);

    // The program's own writer builds its local log banner from the same fields; once padded, it
    // must equal the simulator's bytes exactly.
    RawFileBanner::LocalLogFields program;
    program.serial = c.serial;
    program.date = QDate(c.year, c.month, c.day);
    program.model = c.model;
    program.hardwareCode = QString::fromLatin1(c.hardwareCode);
    EXPECT_EQ(bytes, RawFileBanner::padded(RawFileBanner::localLogText(program)));

    // The three appended bytes are the ones a plain recording starts with (checked in the next
    // test), so the reader sees a banner followed by data and must put the data start right after
    // the banner.
    const RawFileBanner::Contents read = RawFileBanner::read(bytes + QByteArray("\xAA\x44\x12"));
    EXPECT_TRUE(read.present);
    EXPECT_EQ(read.dataOffset, RawFileBanner::kSize);
    EXPECT_EQ(read.version, QByteArray(c.version));
    EXPECT_EQ(read.serial, c.serial);
    // The marker name is the serial padded with zeros to six digits: 7 gives 000007, 204517 stays
    // as it is, and 4294967295 keeps all ten digits.
    EXPECT_EQ(read.markerName, QByteArray::number(c.serial).rightJustified(6, '0'));
    EXPECT_EQ(read.year, c.year);
    EXPECT_EQ(read.month, c.month);
    EXPECT_EQ(read.day, c.day);
    // The model read back may be shorter than the one written, as in the long case, but it must be
    // a leading part of it.
    EXPECT_TRUE(QByteArray(c.model).startsWith(read.model)) << read.model.constData();
    EXPECT_EQ(read.antennaHeight, 0.0);
  }
}

TEST(SimRecordBanner, RecordingStartsWithTheBannerOnlyWhenAsked) {
  QTemporaryDir dir;
  // Both runs share the start time and serial, so their receiver streams can be compared byte for
  // byte.
  auto record = [&](bool banner) {
    const QString path = dir.filePath(banner ? QStringLiteral("b.cnb") : QStringLiteral("n.cnb"));
    QStringList args{QStringLiteral("--record"), path, QStringLiteral("--duration"), QStringLiteral("3"),
                     QStringLiteral("--start"), QStringLiteral("2026-03-14 09:30:00"), QStringLiteral("--serial"),
                     QStringLiteral("7042")};
    if (banner) args << QStringLiteral("--banner");
    EXPECT_EQ(SimProcess::run(args), 0);
    return readAll(path);
  };
  const QByteArray withBanner = record(true);
  const QByteArray plain = record(false);
  ASSERT_GT(plain.size(), 1000);
  // Without --banner the file starts straight with the receiver's stream, and the reader finds no
  // banner in its first kSize bytes.
  EXPECT_TRUE(plain.startsWith("\xAA\x44\x12"));
  EXPECT_FALSE(RawFileBanner::read(plain.left(RawFileBanner::kSize)).present);

  ASSERT_EQ(withBanner.size(), plain.size() + RawFileBanner::kSize);
  const RawFileBanner::Contents c = RawFileBanner::read(withBanner.left(RawFileBanner::kSize));
  EXPECT_TRUE(c.present);
  EXPECT_EQ(c.dataOffset, RawFileBanner::kSize);
  EXPECT_EQ(c.serial, 7042u);
  EXPECT_EQ(c.year, 2026);
  EXPECT_EQ(c.month, 3);
  EXPECT_EQ(c.day, 14);
  EXPECT_EQ(c.model, QByteArray("Q15"));
  EXPECT_EQ(c.version, QByteArray("ver 55.5"));  // the simulated receiver's hardware code 801
  EXPECT_EQ(c.markerName, QByteArray("007042"));
  EXPECT_EQ(c.antennaHeight, 0.0);
  // After the banner: the receiver's stream, byte for byte as without it.
  EXPECT_EQ(withBanner.mid(c.dataOffset), plain);
  // The data after the banner parses without bad or stray bytes and holds three position messages
  // for the three seconds.
  StreamChecker s;
  s.feed(withBanner.mid(c.dataOffset));
  EXPECT_EQ(s.badBinary + s.badNmea + s.badAscii + s.strayBytes, 0);
  EXPECT_EQ(s.binary(42).size(), 3u);

  // --banner together with TCP output is refused with a nonzero exit code.
  EXPECT_NE(SimProcess::run({QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--banner")}, nullptr,
                            10000),
            0);
}

}  // namespace
