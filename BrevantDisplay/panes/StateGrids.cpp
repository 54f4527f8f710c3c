/*
 * Builds the rows of the PVT and time grids from the receiver state. Each row holds a translated
 * name, a formatted value, a translated description and a flag. Names are marked with
 * QT_TRANSLATE_NOOP so the translation tools collect them, then translated at run time in the
 * StateGrids context. The time grid derives each system's time by adding that system's offset to
 * the decoded UTC. Local time adds a standard bias from the caller, which systemStandardBias() can
 * supply from the system time zone.
 */
#include "StateGrids.h"

#include <QCoreApplication>
#include <QTimeZone>
#include <cmath>

#include "decoding/CTrackManager.h"

namespace {

// The seconds are printed from the whole-second QDateTime plus a separately kept fraction, width 6
// with 3 decimals: 5.25 prints as 05.250.
QString stamp(const QDateTime& whole, double fraction) {
  const QDate d = whole.date();
  const QTime t = whole.time();
  return QString::asprintf("%d-%02d-%02d %02d:%02d:%06.3lf", d.year(), d.month(), d.day(), t.hour(), t.minute(),
                           t.second() + fraction);
}

}  // namespace

// Any status not listed shows UNKNOWN.
QString StateGrids::solutionText(std::uint32_t status) {
  switch (status) {
    case 0: return QStringLiteral("SOL_COMPUTED");
    case 1: return QStringLiteral("INSUFFICIENT_OBS");
    case 6: return QStringLiteral("COLD_START");
    default: return QStringLiteral("UNKNOWN");
  }
}

// Any position type not listed shows UNKNOWN.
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
  // Name and description are translated in the same context the markers use, and every PVT row's
  // flag is true.
  auto row = [](const char* name, const QString& value, const char* description) {
    return GridRow{QCoreApplication::translate("StateGrids", name), value,
                   QCoreApplication::translate("StateGrids", description), true};
  };
  // Unlike the time grid, the UTC row prints the decoded fields as they are, with no date check.
  return {
      row(QT_TRANSLATE_NOOP("StateGrids", "Machine time"),
          machineTime.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
          QT_TRANSLATE_NOOP("StateGrids", "Machine date and time")),
      row(QT_TRANSLATE_NOOP("StateGrids", "GNSS time (UTC)"),
          QString::asprintf("%d-%02d-%02d %02d:%02d:%06.3lf", u.year, u.month, u.day, u.hour, u.minute, u.seconds),
          QT_TRANSLATE_NOOP("StateGrids", "GNSS time (UTC)")),
      row(QT_TRANSLATE_NOOP("StateGrids", "GPS week"),
          QString::asprintf("%d", int(state.gpsTime().week)), QT_TRANSLATE_NOOP("StateGrids", "GPS week")),
      row(QT_TRANSLATE_NOOP("StateGrids", "GPS second"),
          QString::asprintf("%.3lf", state.gpsTime().secondsOfWeek), QT_TRANSLATE_NOOP("StateGrids", "GPS second")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Satellite tracked"),
          QString::asprintf("%d", int(p.satellitesTracked)), QT_TRANSLATE_NOOP("StateGrids", "Satellite tracked")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Satellite used"),
          QString::asprintf("%d", int(p.satellitesInSolution)), QT_TRANSLATE_NOOP("StateGrids", "Satellite used")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Solution"),
          solutionText(p.solutionStatus), QT_TRANSLATE_NOOP("StateGrids", "Solution status")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Position"),
          positionTypeText(p.positionType), QT_TRANSLATE_NOOP("StateGrids", "Position type")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Differential age"),
          QString::asprintf("%.3f s", double(p.differentialAge)),
          QT_TRANSLATE_NOOP("StateGrids", "Differential age in seconds")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Solution age"),
          QString::asprintf("%.3f s", double(p.solutionAge)),
          QT_TRANSLATE_NOOP("StateGrids", "Solution age in seconds")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Latitude"),
          QString::asprintf("%.9lf deg", p.latitude), QT_TRANSLATE_NOOP("StateGrids", "Latitude in WGS84")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Longitude"),
          QString::asprintf("%.9lf deg", p.longitude), QT_TRANSLATE_NOOP("StateGrids", "Longitude in WGS84")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Altitude"),
          QString::asprintf("%.3lf m", p.height), QT_TRANSLATE_NOOP("StateGrids", "Altitude in WGS84")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Latitude sigma"),
          QString::asprintf("%.3f m", double(p.latitudeSigma)), QT_TRANSLATE_NOOP("StateGrids", "Latitude sigma")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Longitude sigma"),
          QString::asprintf("%.3f m", double(p.longitudeSigma)), QT_TRANSLATE_NOOP("StateGrids", "Longitude sigma")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Altitude sigma"),
          QString::asprintf("%.3f m", double(p.heightSigma)), QT_TRANSLATE_NOOP("StateGrids", "Altitude sigma")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Horizontal speed"),
          QString::asprintf("%.3lf m/s", v.horizontalSpeed), QT_TRANSLATE_NOOP("StateGrids", "Horizontal speed")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Vertical speed"),
          QString::asprintf("%.3lf m/s", v.verticalSpeed), QT_TRANSLATE_NOOP("StateGrids", "Vertical speed")),
      row(QT_TRANSLATE_NOOP("StateGrids", "Point heading"),
          QString::asprintf("%.3lf deg", v.trackOverGround), QT_TRANSLATE_NOOP("StateGrids", "Single station heading")),
  };
}

int StateGrids::systemStandardBias() {
  // standardTimeOffset leaves out daylight saving, so the local time row shows standard time all
  // year. The offset is taken at the current UTC instant.
  return QTimeZone::systemTimeZone().standardTimeOffset(QDateTime::currentDateTimeUtc());
}

QList<GridRow> StateGrids::timeRows(const CTrackManager& state, int standardBiasSeconds) {
  const UtcDateTime& u = state.utc();
  const SystemTimeOffsets& o = state.systemOffsets();
  // A damaged or absent date (before the first time message) shows every item empty.
  const QDate date(u.year, u.month, u.day);
  // Seconds up to, but not including, 61 are accepted, leaving room for a leap second.
  const bool valid = date.isValid() && u.hour >= 0 && u.hour < 24 && u.minute >= 0 && u.minute < 60 &&
                     std::isfinite(u.seconds) && u.seconds >= 0 && u.seconds < 61;
  double whole = 0;
  // modf splits 12.345 into a whole 12 and a fraction of 0.345. The whole seconds go into the
  // QDateTime and stamp adds the fraction back.
  const double fraction = valid ? std::modf(u.seconds, &whole) : 0;
  // Building from hour and minute and then adding the seconds lets 60 roll into the next minute,
  // where QTime with 60 seconds would be invalid.
  const QDateTime utc = valid ? QDateTime(date, QTime(u.hour, u.minute), QTimeZone::utc()).addSecs(qint64(whole))
                              : QDateTime();
  QList<GridRow> rows;
  // GPS, BDS and GLONASS rows appear in this order, each naming its offset to UTC.
  const struct {
    const char* time;
    const char* leap;
    const SystemTimeOffset* offset;
  } systems[] = {
      {QT_TRANSLATE_NOOP("StateGrids", "GPS time"), QT_TRANSLATE_NOOP("StateGrids", "GPS leap second"), &o.gpsMinusUtc},
      {QT_TRANSLATE_NOOP("StateGrids", "BDS time"), QT_TRANSLATE_NOOP("StateGrids", "BDS leap second"), &o.bdsMinusUtc},
      {QT_TRANSLATE_NOOP("StateGrids", "GLO time"), QT_TRANSLATE_NOOP("StateGrids", "GLO leap second"),
       &o.glonassMinusUtc}};
  const auto text = [](const char* source) { return QCoreApplication::translate("StateGrids", source); };
  for (const auto& s : systems) {
    // A system's value is shown only when the UTC time is valid and its offset present. The row's
    // flag carries the offset's presence alone.
    const bool shown = valid && s.offset->present;
    // UTC 12:00:00.250 with a GPS offset of 18 seconds shows 12:00:18.250.
    rows.append({text(s.time), shown ? stamp(utc.addSecs(s.offset->seconds), fraction) : QString(), text(s.time),
                 s.offset->present});
  }
  // The local time row's flag is always true; its value is empty only when the UTC time is not
  // valid.
  rows.append({text(QT_TRANSLATE_NOOP("StateGrids", "local time")),
               valid ? stamp(utc.addSecs(standardBiasSeconds), fraction) : QString(),
               text(QT_TRANSLATE_NOOP("StateGrids", "local time")), true});
  // The leap rows follow local time in the same system order and show the offset itself in
  // seconds.
  for (const auto& s : systems) {
    const bool shown = valid && s.offset->present;
    rows.append({text(s.leap), shown ? QString::number(s.offset->seconds) : QString(), text(s.leap),
                 s.offset->present});
  }
  return rows;
}
