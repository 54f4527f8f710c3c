#include "LocalLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <array>

#include "decoding/CLogObject.h"
#include "memory/RawFileBanner.h"
#include "platform/IWallClock.h"

const char LocalLogger::kInterfaceModeText[] = "tbayytffjchav fjpeiqs cuqrmdm er\r\n";

namespace {

struct IntervalText {
  const char* text;
  int code;
};
constexpr std::array<IntervalText, 13> kIntervals{{{"100 Hz", 255},
                                                   {"50 Hz", 254},
                                                   {"20 Hz", 253},
                                                   {"10 Hz", 252},
                                                   {"5 Hz", 251},
                                                   {"2 Hz", 250},
                                                   {"1 s", 1},
                                                   {"2 s", 2},
                                                   {"5 s", 5},
                                                   {"10 s", 10},
                                                   {"15 s", 15},
                                                   {"30 s", 30},
                                                   {"1 m", 60}}};

// Logs the receiver sends when they change rather than at the sampling interval.
constexpr std::array<const char*, 10> kOnChangedLogs{{"bd2ephemb", "bd2rawephemb", "glorawephemb", "gloephemerisb",
                                                      "galephemerisb", "galrawephemb", "gpsephemb", "ionutcb",
                                                      "rawephemb", "refstationb"}};

}  // namespace

LocalLogger::LocalLogger(RawWriter writer, IWallClock* clock)
    : m_write(std::move(writer)), m_clock(clock ? clock : &SystemWallClock::instance()) {}

int LocalLogger::intervalCodeFromText(const QString& text) {
  for (const IntervalText& i : kIntervals)
    if (text == QLatin1String(i.text)) return i.code;
  return 15;
}

double LocalLogger::intervalSeconds(int code) {
  switch (code) {
    case 250: return 0.5;
    case 251: return 0.2;
    case 252: return 0.1;
    case 253: return 0.05;
    case 254: return 0.02;
    case 255: return 0.01;
    default: return code;
  }
}

int LocalLogger::splitHoursFromText(const QString& text) {
  static const std::array<std::pair<const char*, int>, 7> kSplits{{{"1小时", 1},
                                                                    {"2小时", 2},
                                                                    {"3小时", 3},
                                                                    {"4小时", 4},
                                                                    {"6小时", 6},
                                                                    {"12小时", 12},
                                                                    {"1天", 24}}};
  for (const auto& [t, hours] : kSplits)
    if (text == QString::fromUtf8(t)) return hours;
  return 0;
}

int LocalLogger::dayMarker(const QDate& date) {
  const int day = date.dayOfYear();
  int scale = 1;
  for (int d = day; d > 0; d /= 10) scale *= 10;
  return date.year() * scale + day;
}

QByteArray LocalLogger::logCommands(const QStringList& logs, double intervalSeconds, QByteArray* unlogText) {
  QByteArray log;
  for (const QString& name : logs) {
    const QByteArray n = name.toLatin1();
    const bool onChanged = std::any_of(kOnChangedLogs.begin(), kOnChangedLogs.end(),
                                       [&](const char* c) { return n == c; });
    if (onChanged)
      log += "log " + n + " onchanged\r\n";
    else
      log += "log " + n + " ontime " + QByteArray::number(intervalSeconds, 'f', 6) + "\r\n";
    if (unlogText) *unlogText += "unlog " + n + "\r\n";
  }
  return log;
}

QString LocalLogger::fileName(std::uint32_t serial, int dayNumber, int periodIndex, bool textMode) {
  const QChar letter = QLatin1Char(static_cast<char>('a' + std::clamp(periodIndex, 0, 25)));
  return QStringLiteral("%1%2%3.%4")
      .arg(serial, 6, 10, QLatin1Char('0'))
      .arg(dayNumber, 3, 10, QLatin1Char('0'))
      .arg(letter)
      .arg(textMode ? QStringLiteral("txt") : QStringLiteral("cnb"));
}

LocalLogger::StartResult LocalLogger::start(const Options& options) {
  if (m_logging) return StartResult::AlreadyLogging;
  if (options.folder.isEmpty() || !QFileInfo(options.folder).isDir()) return StartResult::InvalidFolder;
  if (options.logs.isEmpty()) return StartResult::NoLogs;
  m_options = options;
  const QDateTime now = m_clock->now();
  m_startedAt = now;
  m_dayNumber = dayMarker(now.date());
  m_periodIndex = now.time().hour();
  m_currentPath.clear();
  m_runFiles.clear();
  m_paths.clear();
  m_unlogText.clear();
  m_logText = logCommands(options.logs, intervalSeconds(options.intervalCode), &m_unlogText).toUpper();
  m_unlogText = m_unlogText.toUpper();
  m_logging = true;
  if (m_write) {
    m_write(QByteArray(kInterfaceModeText));
    m_write(m_logText);
  }
  return StartResult::Started;
}

void LocalLogger::linkRestored() {
  // A receiver that restarted meanwhile lost the logs it was asked for: asked again, the run goes on
  // in the same files.
  if (!m_logging || !m_write) return;
  m_write(QByteArray(kInterfaceModeText));
  m_write(m_logText);
}

void LocalLogger::stop(StopMode mode) {
  if (!m_logging) return;
  m_logging = false;
  if (m_write && mode == UnlogAll) {
    m_write(QByteArray(kInterfaceModeText));
    m_write(m_unlogText);
  }
}

qint64 LocalLogger::elapsedSeconds() const {
  return m_logging && m_startedAt.isValid() ? m_startedAt.secsTo(m_clock->now()) : 0;
}

void LocalLogger::onMessage(CLogObject* message) {
  if (!message || !m_logging) return;
  record(QByteArray(CLogObject::messageName(message->id())), message->format() == CLogObject::NovatelBinary,
         message->bytes(), message->length());
}

bool LocalLogger::accepts(const QByteArray& name, bool binary) const {
  if (binary == m_options.textMode) return false;
  // Table names may join kinds ("GPSEPHEMB/BD2EPHEMB"): any of them selected will do.
  const QList<QByteArray> parts = name.split('/');
  return std::any_of(parts.begin(), parts.end(),
                     [&](const QByteArray& p) { return !p.isEmpty() && m_logText.contains(p); });
}

void LocalLogger::choosePeriod(const QDateTime& now) {
  const int split = m_options.splitHours;
  if (split <= 0) return;
  const int hour = now.time().hour();
  const int day = now.date().dayOfYear();
  int candidate = split >= 24 ? 0 : std::clamp(hour - hour % split, 0, 23);
  if (day == m_dayNumber && candidate < m_periodIndex) candidate = m_periodIndex;
  if (m_periodIndex < candidate || m_dayNumber < day || m_dayNumber > day + 360) {
    m_periodIndex = candidate;
    m_dayNumber = day;
  }
}

QString LocalLogger::runPath(const QString& intended) {
  const auto known = m_paths.find(intended);
  if (known != m_paths.end()) return known->second;
  // A name an earlier run wrote is never reused: the next free variant is taken.
  QString path = intended;
  const QFileInfo info(intended);
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_%1.").arg(n) + info.suffix();
  m_paths[intended] = path;
  return path;
}

void LocalLogger::record(const QByteArray& name, bool binary, const std::uint8_t* data, std::size_t length) {
  if (!m_logging || !data || length == 0 || !accepts(name, binary)) return;
  const QDateTime now = m_clock->now();
  choosePeriod(now);
  const QString intended = QDir(m_options.folder)
                               .filePath(fileName(m_options.serial, m_dayNumber, m_periodIndex, m_options.textMode));
  const QString path = runPath(intended);
  // A file of this run that has gone meanwhile is made again with its banner.
  const bool created = m_runFiles.contains(path) && QFileInfo::exists(path);
  QFile file(path);
  QByteArray bytes;
  if (created) {
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered)) return;
  } else {
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) return;
    if (!m_runFiles.contains(path)) m_runFiles.append(path);
    // Logs sent on change come again into the new file.
    if (m_write) m_write(m_logText);
    RawFileBanner::LocalLogFields fields;
    fields.serial = m_options.serial;
    fields.date = now.date();
    fields.model = m_options.model;
    fields.hardwareCode = m_options.hardwareCode;
    const QByteArray text = RawFileBanner::localLogText(fields);
    bytes = m_options.textMode ? text : RawFileBanner::padded(text);
  }
  bytes.append(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
  // One write per message: a hard stop cuts at most this message.
  qint64 done = 0;
  while (done < bytes.size()) {
    const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
    if (n <= 0) break;
    done += n;
  }
  file.close();
  m_currentPath = path;
  if (m_onFile) m_onFile(path);
}
