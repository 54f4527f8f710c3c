#include "StateGrids.h"

#include <QTimeZone>
#include <cmath>

#include "decoding/CTrackManager.h"

namespace {

QString stamp(const QDateTime& whole, double fraction) {
  const QDate d = whole.date();
  const QTime t = whole.time();
  return QString::asprintf("%d-%02d-%02d %02d:%02d:%06.3lf", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                           t.second() + fraction);
}

}  // namespace

QString StateGrids::solutionText(std::uint32_t status) {
  switch (status) {
    case 0: return QStringLiteral("SOL_COMPUTED");
    case 1: return QStringLiteral("INSUFFICIENT_OBS");
    case 6: return QStringLiteral("COLD_START");
    default: return QStringLiteral("UNKNOWN");
  }
}

QString StateGrids::positionTypeText(std::uint32_t type) {
  switch (type) {
    case 0: return QStringLiteral("NONE");
    case 1: return QStringLiteral("FIXEDPOS");
    case 11: return QStringLiteral("PPP");
    case 16: return QStringLiteral("SINGLE");
    case 17: return QStringLiteral("PSRDIFF");
    case 34: return QStringLiteral("NARROW_FLOAT");
    case 49: return QStringLiteral("WIDE_INT");
    case 50: return QStringLiteral("NARROW_INT");
    case 51: return QStringLiteral("SUPER WIDE-LANE");
    default: return QStringLiteral("UNKNOWN");
  }
}

QList<GridRow> StateGrids::pvtRows(const CTrackManager& state, const QDateTime& machineTime) {
  const PositionSolution& p = state.position();
  const VelocitySolution& v = state.velocity();
  const UtcDateTime& u = state.utc();
  auto row = [](const char* name, const QString& value, const char* description) {
    return GridRow{QString::fromLatin1(name), value, QString::fromLatin1(description), true};
  };
  return {
      row("Machine time", machineTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), "Machine date and time"),
      row("GNSS time (UTC)",
          QString::asprintf("%d-%02d-%02d %02d:%02d:%06.3lf", u.year, u.month, u.day, u.hour, u.minute, u.seconds),
          "GNSS time (UTC)"),
      row("GPS week", QString::asprintf("%d", int(state.gpsTime().week)), "GPS week"),
      row("GPS second", QString::asprintf("%.3lf", state.gpsTime().secondsOfWeek), "GPS second"),
      row("Satellite tracked", QString::asprintf("%d", int(p.satellitesTracked)), "Satellite tracked"),
      row("Satellite used", QString::asprintf("%d", int(p.satellitesInSolution)), "Satellite used"),
      row("Solution", solutionText(p.solutionStatus), "Solution status"),
      row("Position", positionTypeText(p.positionType), "Position type"),
      row("Differential age", QString::asprintf("%.3f s", double(p.differentialAge)), "Differential age in seconds"),
      row("Solution age", QString::asprintf("%.3f s", double(p.solutionAge)), "Solution age in seconds"),
      row("Latitude", QString::asprintf("%.9lf deg", p.latitude), "Latitude in WGS84"),
      row("Longitude", QString::asprintf("%.9lf deg", p.longitude), "Longitude in WGS84"),
      row("Altitude", QString::asprintf("%.3lf m", p.height), "Altitude in WGS84"),
      row("Latitude sigma", QString::asprintf("%.3f m", double(p.latitudeSigma)), "Latitude sigma"),
      row("Longitude sigma", QString::asprintf("%.3f m", double(p.longitudeSigma)), "Longitude sigma"),
      row("Altitude sigma", QString::asprintf("%.3f m", double(p.heightSigma)), "Altitude sigma"),
      row("Horizontal speed", QString::asprintf("%.3lf m/s", v.horizontalSpeed), "Horizontal speed"),
      row("Vertical speed", QString::asprintf("%.3lf m/s", v.verticalSpeed), "Vertical speed"),
      row("Point heading", QString::asprintf("%.3lf deg", v.trackOverGround), "Single station heading"),
  };
}

int StateGrids::systemStandardBias() {
  return QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc());
}

QList<GridRow> StateGrids::timeRows(const CTrackManager& state, int standardBiasSeconds) {
  const UtcDateTime& u = state.utc();
  const SystemTimeOffsets& o = state.systemOffsets();
  // A damaged or absent date (before the first time message) shows every item empty.
  const QDate date(u.year, u.month, u.day);
  const bool valid = date.isValid() && u.hour >= 0 && u.hour < 24 && u.minute >= 0 && u.minute < 60 &&
                     std::isfinite(u.seconds) && u.seconds >= 0 && u.seconds < 61;
  double whole = 0;
  const double fraction = valid ? std::modf(u.seconds, &whole) : 0;
  const QDateTime utc = valid ? QDateTime(date, QTime(u.hour, u.minute), QTimeZone::utc()).addSecs(qint64(whole))
                              : QDateTime();
  QList<GridRow> rows;
  const struct {
    const char* time;
    const char* leap;
    const SystemTimeOffset* offset;
  } systems[] = {{"GPS time", "GPS leap second", &o.gpsMinusUtc},
                 {"BDS time", "BDS leap second", &o.bdsMinusUtc},
                 {"GLO time", "GLO leap second", &o.glonassMinusUtc}};
  for (const auto& s : systems) {
    const bool shown = valid && s.offset->present;
    rows.append({QString::fromLatin1(s.time), shown ? stamp(utc.addSecs(s.offset->seconds), fraction) : QString(),
                 QString::fromLatin1(s.time), s.offset->present});
  }
  rows.append({QStringLiteral("local time"), valid ? stamp(utc.addSecs(standardBiasSeconds), fraction) : QString(),
               QStringLiteral("local time"), true});
  for (const auto& s : systems) {
    const bool shown = valid && s.offset->present;
    rows.append({QString::fromLatin1(s.leap), shown ? QString::number(s.offset->seconds) : QString(),
                 QString::fromLatin1(s.leap), s.offset->present});
  }
  return rows;
}
