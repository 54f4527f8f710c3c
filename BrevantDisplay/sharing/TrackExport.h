#pragma once
// Writes the receiver's track (positions with UTC times and the curve values of each epoch) as
// GPX 1.1, KML 2.2 or CSV. A file is written under a temporary name and renamed when complete, so
// a failed export never leaves half a file in place of a good one.
#include <QByteArray>
#include <QString>
#include <deque>

#include "TrackPoint.h"

class QIODevice;

class TrackExport {
 public:
  enum class Format { Gpx, Kml, Csv };

  // The format a file name asks for by its extension (.gpx, .kml, .csv; any case); false when none.
  static bool formatOf(const QString& path, Format* format);
  static QString extension(Format format);

  static void writeGpx(QIODevice& out, const std::deque<TrackPoint>& points, const QString& name);
  static void writeKml(QIODevice& out, const std::deque<TrackPoint>& points, const QString& name);
  static void writeCsv(QIODevice& out, const std::deque<TrackPoint>& points);

  // The whole file; false with `error` set when it cannot be written.
  static bool save(const QString& path, Format format, const std::deque<TrackPoint>& points, QString* error);

  // "2009-12-18T23:06:47.000Z".
  static QByteArray utcText(qint64 utcMs);
  // GPX's kind of fix for a position type: "none", "3d" (single point, fixed) or "dgps" (corrected).
  static const char* gpxFix(std::uint32_t positionType);
};
