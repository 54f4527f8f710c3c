/*
 * Turns a receiver directory entry into the texts the file list shows: display and download names,
 * start and end times, status and size. Times are seconds counted from 1980-01-06 00:00 UTC and
 * are shown in the machine's local time. The file's id is used as its start time.
 */
#include "memory/CZhdFile.h"

#include <QDateTime>
#include <QTimeZone>

#include "memory/SafeFileName.h"

namespace {

QDateTime localTimeOf(std::uint32_t fileSeconds) {
  static const QDateTime kEpoch(QDate(1980, 1, 6), QTime(0, 0), Qt::UTC);
  return kEpoch.addSecs(fileSeconds).toLocalTime();
}

}  // namespace

// Formats 1 and 2 end in .DAT, all others in .cnb. For example, station "BASE", local day of year
// 45 and segment 'A' give "BASE045A.DAT". Without station data the name is empty.
QString CZhdFile::displayName(int downloadFormat) const {
  if (!hasStationData) return {};
  const QString ext = (downloadFormat == 1 || downloadFormat == 2) ? QStringLiteral(".DAT") : QStringLiteral(".cnb");
  return QString::asprintf("%s%03d%c", stationName.toLatin1().constData(), localTimeOf(id).date().dayOfYear(), segment) +
         ext;
}

QString CZhdFile::startText() const {
  const QDateTime t = localTimeOf(id);
  return QString::asprintf("%4d-%02d-%02d %02d:%02d:%02d", t.date().year(), t.date().month(), t.date().day(),
                           t.time().hour(), t.time().minute(), t.time().second());
}

QString CZhdFile::endText() const {
  // An end time before the start means the end is unknown; otherwise only hours and minutes are
  // shown.
  if (endTime < id) return QStringLiteral("Unknown");
  const QTime t = localTimeOf(endTime).time();
  return QString::asprintf("%02d:%02d", t.hour(), t.minute());
}

// Drops the display name's extension and appends the 14 start-time digits (year to second) after
// an underscore, always with .cnb. For example, "BASE045A" becomes "BASE045A_" plus the digits
// plus ".cnb". Without station data the name begins with the underscore.
QString CZhdFile::downloadFileName(int downloadFormat) const {
  QString name = displayName(downloadFormat);
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  if (dot >= 0) name.truncate(dot);
  QString digits = startText();
  digits.remove(QLatin1Char(' ')).remove(QLatin1Char('-')).remove(QLatin1Char(':'));
  // Receiver-provided parts never make a path: whatever the directory said, one plain name.
  return SafeFileName::make(name + QLatin1Char('_') + digits + QStringLiteral(".cnb"));
}

// A non-empty override text takes precedence over the status value.
QString CZhdFile::statusText() const {
  if (!statusOverride.isEmpty()) return statusOverride;
  switch (status) {
    case NotQueued: return {};
    case Canceled: return tr("Canceled");
    case CannotDownload: return tr("Can't be downloaded");
    case Downloaded:
      // Counts of 1000 bytes or more get one thousands separator, so 12,345 bytes shows as
      // "Downloaded 12,345 bytes".
      if (downloaded >= 1000)
        return tr("Downloaded %1 bytes").arg(QString::asprintf("%d,%03d", static_cast<int>(downloaded / 1000),
                                 static_cast<int>(downloaded % 1000)));
      return tr("Downloaded %1 bytes").arg(static_cast<int>(downloaded));
    case Waiting: return tr("Waiting...");
    case StartDownload: return tr("Start download");
    case Downloading: return tr("Downloading...");
    case Completed: return tr("Completed");
    case AbnormalTerminated: return tr("Abnormal terminated");
    default: return {};
  }
}

QString CZhdFile::sizeText(std::uint64_t bytes) {
  // Above 268,435,456 bytes the size is shown as Unknown. Below 1 MiB it is whole KiB padded to
  // three places. Otherwise it is whole MiB, a comma and the remaining KiB, so 2,621,440 bytes
  // (2560 KiB) shows as "2,512".
  if (bytes > 268435456ULL) return tr("Unknown");
  const std::uint64_t kib = bytes / 1024;
  if (bytes < 1024 * 1024) return QString::asprintf("%3d", static_cast<int>(kib));
  return QString::asprintf("%d,%03d", static_cast<int>(kib / 1024), static_cast<int>(kib % 1024));
}
