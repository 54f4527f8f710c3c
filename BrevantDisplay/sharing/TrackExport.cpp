/*
 * Turns a deque of TrackPoint into GPX, KML or CSV on any QIODevice. save writes through QSaveFile
 * and picks the writer by format, and formatOf and extension map between formats and file
 * suffixes. All three writers share the same number formatting and the same UTC text, so one point
 * gives the same values at the same precision in every format.
 */
#include "TrackExport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSaveFile>
#include <QXmlStreamWriter>

namespace {

// Fixed notation never uses an exponent: number(47.5, 9) gives "47.500000000".
QString number(double value, int decimals) { return QString::number(value, 'f', decimals); }

// Position types that carry no correction: none (0), fixed position (1), fixed height (2), single (16).
bool uncorrected(std::uint32_t type) { return type == 1 || type == 2 || type == 16; }

}  // namespace

// Only the last suffix counts, in any case: "day.tar.GPX" gives Gpx. *format is untouched when
// false is returned.
bool TrackExport::formatOf(const QString& path, Format* format) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("gpx")) *format = Format::Gpx;
  else if (suffix == QLatin1String("kml")) *format = Format::Kml;
  else if (suffix == QLatin1String("csv")) *format = Format::Csv;
  else return false;
  return true;
}

QString TrackExport::extension(Format format) {
  switch (format) {
    case Format::Gpx: return QStringLiteral("gpx");
    case Format::Kml: return QStringLiteral("kml");
    // Csv leaves the switch, so every path reaches a return.
    case Format::Csv: break;
  }
  return QStringLiteral("csv");
}

QByteArray TrackExport::utcText(qint64 utcMs) {
  // A UTC QDateTime with ISODateWithMs gives milliseconds and a trailing "Z", all in ASCII, so the
  // Latin-1 conversion loses nothing.
  return QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC).toString(Qt::ISODateWithMs).toLatin1();
}

const char* TrackExport::gpxFix(std::uint32_t positionType) {
  // Type 0 is tested first because uncorrected(0) is false and would otherwise give "dgps".
  if (positionType == 0) return "none";
  return uncorrected(positionType) ? "3d" : "dgps";
}

void TrackExport::writeGpx(QIODevice& out, const std::deque<TrackPoint>& points, const QString& name) {
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("gpx"));
  xml.writeDefaultNamespace(QStringLiteral("http://www.topografix.com/GPX/1/1"));
  xml.writeAttribute(QStringLiteral("version"), QStringLiteral("1.1"));
  xml.writeAttribute(QStringLiteral("creator"), QStringLiteral("Melvane"));
  xml.writeStartElement(QStringLiteral("metadata"));
  xml.writeTextElement(QStringLiteral("name"), name);
  // An empty track writes its name but no start time.
  if (!points.empty()) xml.writeTextElement(QStringLiteral("time"), QString::fromLatin1(utcText(points.front().utcMs)));
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("trk"));
  xml.writeTextElement(QStringLiteral("name"), name);
  xml.writeStartElement(QStringLiteral("trkseg"));
  for (const TrackPoint& p : points) {
    // The schema's order: ele, time, geoidheight, fix, sat, ageofdgpsdata.
    xml.writeStartElement(QStringLiteral("trkpt"));
    xml.writeAttribute(QStringLiteral("lat"), number(p.latitude, 9));
    xml.writeAttribute(QStringLiteral("lon"), number(p.longitude, 9));
    xml.writeTextElement(QStringLiteral("ele"), number(p.height, 4));
    xml.writeTextElement(QStringLiteral("time"), QString::fromLatin1(utcText(p.utcMs)));
    xml.writeTextElement(QStringLiteral("geoidheight"), number(p.undulation, 4));
    xml.writeTextElement(QStringLiteral("fix"), QString::fromLatin1(gpxFix(p.positionType)));
    xml.writeTextElement(QStringLiteral("sat"), QString::number(p.satellitesInSolution));
    // The age is written only for corrected types, which matches where gpxFix gives "dgps".
    if (!uncorrected(p.positionType)) xml.writeTextElement(QStringLiteral("ageofdgpsdata"), number(p.differentialAge, 1));
    xml.writeEndElement();
  }
  // writeEndDocument closes the still-open trkseg, trk and gpx elements.
  xml.writeEndDocument();
}

void TrackExport::writeKml(QIODevice& out, const std::deque<TrackPoint>& points, const QString& name) {
  QXmlStreamWriter xml(&out);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("kml"));
  xml.writeDefaultNamespace(QStringLiteral("http://www.opengis.net/kml/2.2"));
  xml.writeStartElement(QStringLiteral("Document"));
  xml.writeTextElement(QStringLiteral("name"), name);
  auto coordinates = [](const TrackPoint& p) {
    // KML orders a tuple as longitude, latitude, height: latitude 47.5, longitude 8.25 and height
    // 400 give "8.250000000,47.500000000,400.0000".
    return number(p.longitude, 9) + QLatin1Char(',') + number(p.latitude, 9) + QLatin1Char(',') + number(p.height, 4);
  };
  // The path as one line, then every fix as a timed point with its values.
  xml.writeStartElement(QStringLiteral("Placemark"));
  xml.writeTextElement(QStringLiteral("name"), name);
  xml.writeStartElement(QStringLiteral("LineString"));
  // Absolute mode places heights above sea level, not above the ground.
  xml.writeTextElement(QStringLiteral("altitudeMode"), QStringLiteral("absolute"));
  QString line;
  // One tuple per line; an empty track gives an empty coordinates element.
  for (const TrackPoint& p : points) line += coordinates(p) + QLatin1Char('\n');
  xml.writeTextElement(QStringLiteral("coordinates"), line);
  xml.writeEndElement();
  xml.writeEndElement();
  xml.writeStartElement(QStringLiteral("Folder"));
  xml.writeTextElement(QStringLiteral("name"), QStringLiteral("Fixes"));
  for (const TrackPoint& p : points) {
    // The time is formatted once and used as both the placemark's name and its timestamp.
    const QString time = QString::fromLatin1(utcText(p.utcMs));
    xml.writeStartElement(QStringLiteral("Placemark"));
    xml.writeTextElement(QStringLiteral("name"), time);
    xml.writeStartElement(QStringLiteral("TimeStamp"));
    xml.writeTextElement(QStringLiteral("when"), time);
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("ExtendedData"));
    auto data = [&xml](const char* key, const QString& value) {
      xml.writeStartElement(QStringLiteral("Data"));
      xml.writeAttribute(QStringLiteral("name"), QString::fromLatin1(key));
      xml.writeTextElement(QStringLiteral("value"), value);
      xml.writeEndElement();
    };
    data("positionType", QString::number(p.positionType));
    data("satellites", QString::number(p.satellitesInSolution));
    data("latitudeSigma", number(p.latitudeSigma, 4));
    data("longitudeSigma", number(p.longitudeSigma, 4));
    data("heightSigma", number(p.heightSigma, 4));
    // Velocity values are written only when a velocity of the same epoch was recorded.
    if (p.hasVelocity) {
      data("horizontalSpeed", number(p.horizontalSpeed, 4));
      data("trackOverGround", number(p.trackOverGround, 3));
      data("verticalSpeed", number(p.verticalSpeed, 4));
    }
    xml.writeEndElement();
    xml.writeStartElement(QStringLiteral("Point"));
    xml.writeTextElement(QStringLiteral("altitudeMode"), QStringLiteral("absolute"));
    xml.writeTextElement(QStringLiteral("coordinates"), coordinates(p));
    xml.writeEndElement();
    xml.writeEndElement();
  }
  xml.writeEndDocument();
}

void TrackExport::writeCsv(QIODevice& out, const std::deque<TrackPoint>& points) {
  // Sixteen columns with CRLF line ends; each row below adds its fields in this same order.
  out.write("utc,latitude,longitude,height,undulation,solution_status,position_type,satellites_tracked,"
            "satellites_in_solution,latitude_sigma,longitude_sigma,height_sigma,differential_age,"
            "horizontal_speed,track_over_ground,vertical_speed\r\n");
  for (const TrackPoint& p : points) {
    QByteArray row = utcText(p.utcMs);
    auto add = [&row](const QString& field) { row += ',' + field.toLatin1(); };
    add(number(p.latitude, 9));
    add(number(p.longitude, 9));
    add(number(p.height, 4));
    add(number(p.undulation, 4));
    add(QString::number(p.solutionStatus));
    add(QString::number(p.positionType));
    add(QString::number(p.satellitesTracked));
    add(QString::number(p.satellitesInSolution));
    add(number(p.latitudeSigma, 4));
    add(number(p.longitudeSigma, 4));
    add(number(p.heightSigma, 4));
    add(number(p.differentialAge, 1));
    // Empty fields keep a row without velocity at sixteen columns.
    add(p.hasVelocity ? number(p.horizontalSpeed, 4) : QString());
    add(p.hasVelocity ? number(p.trackOverGround, 3) : QString());
    add(p.hasVelocity ? number(p.verticalSpeed, 4) : QString());
    out.write(row + "\r\n");
  }
}

bool TrackExport::save(const QString& path, Format format, const std::deque<TrackPoint>& points, QString* error) {
  QSaveFile file(path);
  // `error` may be null; the false return still reports the failure.
  if (!file.open(QIODevice::WriteOnly)) {
    if (error) *error = QCoreApplication::translate("TrackExport", "Cannot write %1: %2").arg(path, file.errorString());
    return false;
  }
  // completeBaseName keeps inner dots: "day.1.gpx" names the track "day.1".
  const QString name = QFileInfo(path).completeBaseName();
  switch (format) {
    case Format::Gpx: writeGpx(file, points, name); break;
    case Format::Kml: writeKml(file, points, name); break;
    case Format::Csv: writeCsv(file, points); break;
  }
  // QSaveFile replaces the target only on commit, which fails if any write failed, and the old
  // file then stays in place.
  if (!file.commit()) {
    if (error) *error = QCoreApplication::translate("TrackExport", "Cannot write %1: %2").arg(path, file.errorString());
    return false;
  }
  return true;
}
