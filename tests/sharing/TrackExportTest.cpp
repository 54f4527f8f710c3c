// The receiver's track to GPX, KML and CSV. The real recording's files are read back by gpsbabel
// (and the GPX by an XML reader at full precision) and must hold exactly the fixes of its BESTPOS
// logs, at their UTC times; the live path is fed a simulated receiver through the frame's routing.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <cstring>
#include <vector>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"
#include "sharing/TrackExport.h"
#include "sharing/TrackRecorder.h"

namespace {

const QString kBin = QStringLiteral(MELVANE_BIN_DIR);
const QString kRecording = QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps");

struct Fix {
  QDateTime utc;
  double latitude, longitude, height;
};

QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The recording's BESTPOS logs with a solution, read here on their own: checked frames (CRC-32 of
// the receiver protocol), header time, latitude, longitude and height. December 2009: GPS - UTC = 15 s.
std::vector<Fix> bestPositions(const QByteArray& bytes) {
  std::vector<Fix> fixes;
  const auto* d = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  const qsizetype n = bytes.size();
  for (qsizetype i = 0; i + 28 <= n; ++i) {
    if (d[i] != 0xAA || d[i + 1] != 0x44 || d[i + 2] != 0x12) continue;
    const qsizetype total = d[i + 3] + gnss::le::u16(d + i + 8) + 4;
    if (i + total > n || gnss::crc32(d + i, static_cast<std::size_t>(total - 4)) != gnss::le::u32(d + i + total - 4)) continue;
    const std::uint8_t* body = d + i + d[i + 3];
    if (gnss::le::u16(d + i + 4) == 42 && gnss::le::u32(body + 4) != 0) {
      const QDateTime gps = QDateTime(QDate(1980, 1, 6), QTime(0, 0), Qt::UTC)
                                .addDays(7LL * gnss::le::u16(d + i + 14))
                                .addMSecs(gnss::le::u32(d + i + 16));
      fixes.push_back({gps.addSecs(-15), gnss::le::f64(body + 8), gnss::le::f64(body + 16), gnss::le::f64(body + 24)});
    }
    i += total - 1;
  }
  return fixes;
}

// gpsbabel's reading of a file as CSV rows (latitude, longitude, altitude, date, time), header dropped.
QList<QStringList> gpsbabel(const QString& format, const QString& path, bool tracks) {
  QProcess p;
  QStringList args;
  if (tracks) args << QStringLiteral("-t");
  args << QStringLiteral("-i") << format << QStringLiteral("-f") << path << QStringLiteral("-o")
       << QStringLiteral("unicsv,utc=0") << QStringLiteral("-F") << QStringLiteral("-");
  p.start(QStringLiteral("gpsbabel"), args);
  p.waitForFinished(60000);
  const QList<QByteArray> lines = p.readAllStandardOutput().split('\n');
  QList<QStringList> rows;
  QStringList header;
  for (const QByteArray& line : lines) {
    if (line.trimmed().isEmpty()) continue;
    const QStringList cells = QString::fromUtf8(line.trimmed()).split(QLatin1Char(','));
    if (header.isEmpty()) {
      header = cells;
      continue;
    }
    auto cell = [&](const char* name) { return cells.value(header.indexOf(QString::fromLatin1(name))); };
    rows.append({cell("Latitude"), cell("Longitude"), cell("Altitude"), cell("Date") + QLatin1Char(' ') + cell("Time")});
  }
  return rows;
}

class RecordingExport : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    fixes = bestPositions(readAll(kRecording));
    ASSERT_EQ(fixes.size(), 46u);  // 49 logs, the first three without a solution
    QProcess decode;
    decode.start(kBin + QStringLiteral("/melvane-decode"),
                 {kRecording, QStringLiteral("--gpx"), path("gpx"), QStringLiteral("--kml"), path("kml"),
                  QStringLiteral("--csv"), path("csv")});
    ASSERT_TRUE(decode.waitForFinished(60000));
    ASSERT_EQ(decode.exitCode(), 0) << decode.readAllStandardError().toStdString();
  }
  QString path(const char* extension) const { return dir.filePath(QStringLiteral("track.") + QLatin1String(extension)); }
  void expectSameFixes(const QList<QStringList>& rows) const {
    ASSERT_EQ(rows.size(), static_cast<qsizetype>(fixes.size()));
    for (std::size_t i = 0; i < fixes.size(); ++i) {
      SCOPED_TRACE(i);
      const QStringList& row = rows[static_cast<qsizetype>(i)];
      EXPECT_NEAR(row[0].toDouble(), fixes[i].latitude, 1e-6);  // gpsbabel's CSV has six decimals
      EXPECT_NEAR(row[1].toDouble(), fixes[i].longitude, 1e-6);
      EXPECT_NEAR(row[2].toDouble(), fixes[i].height, 0.05);
      EXPECT_EQ(row[3], fixes[i].utc.toString(QStringLiteral("yyyy/MM/dd hh:mm:ss")));
    }
  }

  QTemporaryDir dir;
  std::vector<Fix> fixes;
};

TEST_F(RecordingExport, GpsbabelReadsTheBestPositionsFromGpxAndKml) {
  if (QStandardPaths::findExecutable(QStringLiteral("gpsbabel")).isEmpty()) GTEST_SKIP() << "gpsbabel missing";
  expectSameFixes(gpsbabel(QStringLiteral("gpx"), path("gpx"), true));
  // KML: the timed points of the fixes folder (the path line carries no times).
  expectSameFixes(gpsbabel(QStringLiteral("kml"), path("kml"), false));
}

TEST_F(RecordingExport, GpxAndCsvKeepFullPrecision) {
  QXmlStreamReader xml(readAll(path("gpx")));
  std::size_t i = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    if (xml.name() == QLatin1String("trkpt")) {
      ASSERT_LT(i, fixes.size());
      EXPECT_NEAR(xml.attributes().value(QLatin1String("lat")).toDouble(), fixes[i].latitude, 1e-9);
      EXPECT_NEAR(xml.attributes().value(QLatin1String("lon")).toDouble(), fixes[i].longitude, 1e-9);
      ++i;
    } else if (xml.name() == QLatin1String("ele") && i > 0) {
      EXPECT_NEAR(xml.readElementText().toDouble(), fixes[i - 1].height, 1e-4);
    }
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(i, fixes.size());

  const QList<QByteArray> lines = readAll(path("csv")).split('\n');
  ASSERT_EQ(lines.size(), static_cast<qsizetype>(fixes.size()) + 2);  // header, rows, nothing after the last CR LF
  EXPECT_TRUE(lines.front().startsWith("utc,latitude,longitude,height"));
  for (std::size_t k = 0; k < fixes.size(); ++k) {
    const QList<QByteArray> cells = lines[static_cast<qsizetype>(k) + 1].trimmed().split(',');
    ASSERT_EQ(cells.size(), 16);
    EXPECT_EQ(QDateTime::fromString(QString::fromLatin1(cells[0]), Qt::ISODateWithMs), fixes[k].utc);
    EXPECT_NEAR(cells[1].toDouble(), fixes[k].latitude, 1e-9);
    EXPECT_NEAR(cells[2].toDouble(), fixes[k].longitude, 1e-9);
    EXPECT_EQ(cells[6], "18");  // the recording's position type
  }
}

// The live path: a simulated receiver's output (20 s from 10:00:00 UTC at 40 N, 116.3 E) through the
// frame's routing, as a port delivers it; the document's track afterwards.
std::deque<TrackPoint> liveTrack(const QStringList& logOptions, std::size_t capacity = 0,
                                 const QString& start = QStringLiteral("2026-12-13 10:00:00")) {
  QTemporaryDir dir;
  if (!dir.isValid()) return {};
  const QString recording = dir.filePath(QStringLiteral("sim.cnb"));
  QProcess sim;
  sim.start(kBin + QStringLiteral("/melvane-sim"),
            QStringList{QStringLiteral("--record"), recording, QStringLiteral("--duration"), QStringLiteral("20s"),
                        QStringLiteral("--start"), start, QStringLiteral("--position"),
                        QStringLiteral("40,116.3,50")} +
                logOptions);
  if (!sim.waitForFinished(60000)) return {};
  const QByteArray bytes = readAll(recording);
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  for (qsizetype at = 0; at < bytes.size(); at += 8191)
    frame.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()) + at,
                             static_cast<std::size_t>(std::min<qsizetype>(8191, bytes.size() - at)));
  if (capacity) doc.trackRecorder()->setCapacity(capacity);
  return doc.trackRecorder()->points();
}

const qint64 kSimStart = QDateTime(QDate(2026, 12, 13), QTime(10, 0), Qt::UTC).toMSecsSinceEpoch();

TEST(LiveTrack, FollowsTheReceiverWithItsVelocities) {
  // The default output: BESTPOSB and BESTVELB (and GPGGA, which then adds nothing).
  const std::deque<TrackPoint> points = liveTrack({});
  ASSERT_EQ(points.size(), 20u);
  for (std::size_t i = 0; i < points.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(points[i].utcMs, kSimStart + static_cast<qint64>(i) * 1000);
    EXPECT_NEAR(points[i].latitude, 40, 1e-5);
    EXPECT_NEAR(points[i].longitude, 116.3, 1e-5);
    EXPECT_TRUE(points[i].hasVelocity);  // BESTVELB of the same epoch
    EXPECT_LT(points[i].horizontalSpeed, 1.0);
  }
  // The bound drops the oldest points first.
  const std::deque<TrackPoint> newest = liveTrack({}, 5);
  ASSERT_EQ(newest.size(), 5u);
  EXPECT_EQ(newest.front().utcMs, kSimStart + 15000);
}

TEST(LiveTrack, AnNmeaReceiverIsTrackedByItsGgaSentences) {
  // GPGGA carries the time of day; the date comes from GPNAV, which follows it in each second, so
  // the first second has no point. Across midnight the time of day starts again on the next date.
  const QStringList nmea = {QStringLiteral("--no-default-logs"), QStringLiteral("--command"), QStringLiteral("log gpgga ontime 1"),
                            QStringLiteral("--command"), QStringLiteral("log gpnav ontime 1")};
  for (const qint64 start : {kSimStart, kSimStart + 14 * 3600000LL - 10000}) {
    const QString startText = QDateTime::fromMSecsSinceEpoch(start, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    SCOPED_TRACE(startText.toStdString());
    const std::deque<TrackPoint> points = liveTrack(nmea, 0, startText);
    ASSERT_EQ(points.size(), 19u);
    for (std::size_t i = 0; i < points.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(points[i].utcMs, start + static_cast<qint64>(i + 1) * 1000);
      EXPECT_NEAR(points[i].latitude, 40, 1e-5);
      EXPECT_NEAR(points[i].longitude, 116.3, 1e-5);
      EXPECT_NE(points[i].positionType, 0u);
      EXPECT_FALSE(points[i].hasVelocity);
    }
  }
}

TEST(TrackExportFiles, AFailedWriteLeavesNoFile) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  std::deque<TrackPoint> points(3);
  QString error;
  const QString missingFolder = dir.filePath(QStringLiteral("none/track.gpx"));
  EXPECT_FALSE(TrackExport::save(missingFolder, TrackExport::Format::Gpx, points, &error));
  EXPECT_TRUE(error.contains(missingFolder));
  EXPECT_FALSE(QFile::exists(missingFolder));

  TrackExport::Format format{};
  const struct {
    const char* name;
    bool known;
    TrackExport::Format format;
  } cases[] = {{"a.GPX", true, TrackExport::Format::Gpx}, {"b.kml", true, TrackExport::Format::Kml},
               {"c.Csv", true, TrackExport::Format::Csv}, {"d.txt", false, {}}, {"gpx", false, {}}};
  for (const auto& c : cases) {
    EXPECT_EQ(TrackExport::formatOf(QString::fromLatin1(c.name), &format), c.known) << c.name;
    if (c.known) EXPECT_EQ(format, c.format) << c.name;
  }
}

}  // namespace
