/*
 * Converts between the receiver's status bytes, the texts shown in the configuration rows and the
 * SJ commands that write them back. values() reads each setting byte and picks its row text,
 * falling back to the first text or a fixed default for an unknown code. applyCommands() turns the
 * row texts back into codes, and factoryCommands() returns fixed codes. List rows hold the stored
 * texts themselves and are matched by exact text against their choice lists; displayText only
 * translates them for showing.
 */
#include "ReceiverSettingsRows.h"

#include <QCoreApplication>
#include <algorithm>
#include <array>

#include "memory/ReceiverIdentification.h"

// maskValue reads only a leading sign and digits, so a "." or ":" accepted while typing ends the
// number.
const char ReceiverSettingsRows::kMaskCharacters[] = "+-0123456789.:";

namespace {

// Paired by position with intervalTexts(): "100 Hz" is 255, "1 s" is 1 and "1 m" is 60. Both lists
// must keep the same length and order.
constexpr std::array<int, 13> kIntervalCodes{{255, 254, 253, 252, 251, 250, 1, 2, 5, 10, 15, 30, 60}};
// Paired by position with periodTexts(): the first text is 0 and the last is 24.
constexpr std::array<int, 8> kPeriodCodes{{0, 1, 2, 3, 4, 6, 12, 24}};

QStringList utf8List(std::initializer_list<const char*> texts) {
  QStringList out;
  for (const char* t : texts) out << QString::fromUtf8(t);
  return out;
}

QByteArray number(int v) { return QByteArray::number(v); }

}  // namespace

QString ReceiverSettingsRows::itemName(int row) {
  static const char* const kNames[RowCount] = {
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Model of the receiver"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Receiver No."),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Date of manufacture"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Version"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Memory"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Sample Interval(second)"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "GPS Mask Angle(degree)"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "BDS Mask Angle(degree)"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "GLONASS Mask Angle(degree)"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "GALILEO Mask Angle(degree)"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Data Log"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Data Log Session"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Port Configuration"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Work Mode"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Correction Port"),
      QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Format of Correction"),
  };
  // A row outside 0..RowCount-1 gives an empty name instead of reading past the table.
  return row >= 0 && row < RowCount ? QCoreApplication::translate("ReceiverSettingsRows", kNames[row]) : QString();
}

ReceiverSettingsRows::Editor ReceiverSettingsRows::editor(int row) {
  // The four mask rows are adjacent in Row, and so are DataLog through CorrectionFormat;
  // reordering the enum changes which rows can be edited.
  if (row >= GpsMask && row <= GalileoMask) return Editor::Mask;
  if (row == SampleInterval || (row >= DataLog && row <= CorrectionFormat)) return Editor::List;
  return Editor::None;
}

QStringList ReceiverSettingsRows::choices(int row) {
  switch (row) {
    case SampleInterval: return intervalTexts();
    case DataLog: return loggingTexts();
    case DataLogSession: return periodTexts();
    case PortConfiguration: return outputModeTexts();
    case WorkMode: return startupTexts();
    case CorrectionPort: return portTexts();
    case CorrectionFormat: return formatTexts();
    default: return {};
  }
}

QStringList ReceiverSettingsRows::intervalTexts() {
  return {"100 Hz", "50 Hz", "20 Hz", "10 Hz", "5 Hz", "2 Hz", "1 s", "2 s", "5 s", "10 s", "15 s", "30 s", "1 m"};
}
// These texts are shown through displayText and also matched on Apply, so changing one changes
// what applyCommands recognises.
QStringList ReceiverSettingsRows::loggingTexts() { return utf8List({"手动", "自动", "禁用"}); }
QStringList ReceiverSettingsRows::periodTexts() {
  return utf8List({"手动", "1小时", "2小时", "3小时", "4小时", "6小时", "12小时", "1天"});
}
QStringList ReceiverSettingsRows::outputModeTexts() { return utf8List({"正常模式", "原始数据输出", "NMEA0183输出"}); }
QStringList ReceiverSettingsRows::startupTexts() { return utf8List({"不启动", "自启动基站", "自启动移动站"}); }
QStringList ReceiverSettingsRows::portTexts() { return utf8List({"端口1", "端口2", "端口3"}); }
QStringList ReceiverSettingsRows::formatTexts() { return {"CMR", "CMR+", "RTCM 2", "RTCM 3"}; }

QString ReceiverSettingsRows::displayText(const QString& value) {
  // The list values are the receiver utility's stored texts; they are compared and written back
  // as they are, and only shown in the interface language.
  static const struct {
    const char* stored;
    const char* shown;
  } kShown[] = {{"手动", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Manual")},
                {"自动", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Automatic")},
                {"禁用", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Disabled")},
                {"1小时", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "1 hour")},
                {"2小时", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "2 hours")},
                {"3小时", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "3 hours")},
                {"4小时", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "4 hours")},
                {"6小时", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "6 hours")},
                {"12小时", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "12 hours")},
                {"1天", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "1 day")},
                {"正常模式", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Normal mode")},
                {"原始数据输出", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Raw data output")},
                {"NMEA0183输出", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "NMEA0183 output")},
                {"不启动", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "No auto start")},
                {"自启动基站", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Auto start as base")},
                {"自启动移动站", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Auto start as rover")},
                {"端口1", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Port 1")},
                {"端口2", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Port 2")},
                {"端口3", QT_TRANSLATE_NOOP("ReceiverSettingsRows", "Port 3")}};
  // Values not in the table, such as interval and format texts or the serial number, come back
  // unchanged.
  for (const auto& s : kShown)
    if (value == QString::fromUtf8(s.stored)) return QCoreApplication::translate("ReceiverSettingsRows", s.shown);
  return value;
}

// "2 s" is index 7 and gives code 2; an unknown or empty text gives 15.
int ReceiverSettingsRows::intervalCode(const QString& text) {
  const qsizetype i = intervalTexts().indexOf(text);
  return i < 0 ? 15 : kIntervalCodes[static_cast<std::size_t>(i)];
}

// An unknown code shows as "5 s", so the next Apply writes it back as 5.
QString ReceiverSettingsRows::intervalText(int code) {
  const auto it = std::find(kIntervalCodes.begin(), kIntervalCodes.end(), code);
  return it == kIntervalCodes.end() ? QStringLiteral("5 s") : intervalTexts().at(it - kIntervalCodes.begin());
}

int ReceiverSettingsRows::periodCode(const QString& text) {
  const qsizetype i = periodTexts().indexOf(text);
  return i < 0 ? 0 : kPeriodCodes[static_cast<std::size_t>(i)];
}

// An unknown code falls back to the first text, whose code is 0.
QString ReceiverSettingsRows::periodText(int code) {
  const auto it = std::find(kPeriodCodes.begin(), kPeriodCodes.end(), code);
  return periodTexts().at(it == kPeriodCodes.end() ? 0 : it - kPeriodCodes.begin());
}

int ReceiverSettingsRows::maskValue(const QString& text) {
  // As a decimal integer from the start ("12.5" is 12); no digits at all gives the default.
  const QString t = text.trimmed();
  qsizetype i = 0;
  bool negative = false;
  // A sign is consumed here, but a sign without digits still returns the default of 15.
  if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) negative = t[i++] == QLatin1Char('-');
  long long v = 0;
  bool digits = false;
  // The unicode check limits this to ASCII digits, since isDigit accepts other scripts too.
  // Capping at 1000 keeps a long run of digits from overflowing.
  while (i < t.size() && t[i].isDigit() && t[i].unicode() < 128) {
    v = std::min<long long>(v * 10 + (t[i++].unicode() - '0'), 1000);
    digits = true;
  }
  if (!digits) return 15;
  // "-5" becomes 0, "120" becomes 90 and "12.5" becomes 12.
  return static_cast<int>(std::clamp<long long>(negative ? -v : v, 0, 90));
}

QStringList ReceiverSettingsRows::values(const ReceiverIdentification& id, const QString& versionText) {
  QStringList v;
  // The serial is zero-padded to six digits: 42 shows as 000042.
  v << id.model << QStringLiteral("%1").arg(id.serial, 6, 10, QLatin1Char('0')) << id.thirdWord;
  QString version;
  // The "H:" prefix appears only when the identification carried a hardware code.
  if (!id.hardwareCode.isEmpty()) version = QStringLiteral("H:%1 ").arg(id.hardwareCode);
  v << version + versionText;
  // The product is computed in 64 bits before dividing: a status word of 2048 gives 2048 * 128 /
  // 1024 = 256MB.
  v << QStringLiteral("%1MB").arg(static_cast<qint64>(id.statusWord(32)) * 128 / 1024);
  v << intervalText(id.statusByte(49));
  v << QString::number(id.statusByte(50)) << QString::number(id.statusByte(56)) << QString::number(id.statusByte(57))
    << QString::number(id.statusByte(58));
  // Logging, output and start-up codes other than 1 or 2, port codes above 2 and format codes
  // above 3 all show as the first text.
  const int logging = id.statusByte(42);
  v << loggingTexts().at(logging == 1 || logging == 2 ? logging : 0);
  v << periodText(id.statusByte(43));
  const int output = id.statusByte(40);
  v << outputModeTexts().at(output == 1 || output == 2 ? output : 0);
  const int startup = id.statusByte(96);
  v << startupTexts().at(startup == 1 || startup == 2 ? startup : 0);
  const int port = id.statusByte(62);
  v << portTexts().at(port <= 2 ? port : 0);
  const int format = id.statusByte(63);
  v << formatTexts().at(format <= 3 ? format : 0);
  return v;
}

std::vector<QByteArray> ReceiverSettingsRows::applyCommands(const QStringList& values) {
  // Rows missing from a short list read as empty and so take each conversion's fallback.
  auto at = [&](int row) { return row < values.size() ? values.at(row) : QString(); };
  std::vector<QByteArray> out;
  // Because SJ writes consecutive bytes, byte 49 (interval) and byte 50 (GPS mask) share one
  // command. "2 s" with mask "12" gives "SJ, b49, b2, b12".
  out.push_back("SJ, b49, b" + number(intervalCode(at(SampleInterval))) + ", b" + number(maskValue(at(GpsMask))));
  out.push_back("SJ, b56, b" + number(maskValue(at(BdsMask))) + ", b" + number(maskValue(at(GlonassMask))) + ", b" +
                number(maskValue(at(GalileoMask))));
  const qsizetype logging = loggingTexts().indexOf(at(DataLog));
  // An unrecognised logging text is written as 0.
  out.push_back("SJ, b42, b" + number(logging < 0 ? 0 : static_cast<int>(logging)) + ", b" +
                number(periodCode(at(DataLogSession))));
  const qsizetype output = outputModeTexts().indexOf(at(PortConfiguration));
  // Only indices 1 and 2 are written as they are; index 0 and unrecognised texts both write 0.
  out.push_back("SJ, b40, b" + number(output == 1 || output == 2 ? static_cast<int>(output) : 0));
  const qsizetype startup = startupTexts().indexOf(at(WorkMode));
  out.push_back("SJ, b96, b" + number(startup == 1 || startup == 2 ? static_cast<int>(startup) : 0));
  const qsizetype port = portTexts().indexOf(at(CorrectionPort));
  // Port and format commands are added only for a recognised text, so an unknown value sends
  // nothing for that byte.
  if (port >= 0) out.push_back("SJ, b62, b" + number(static_cast<int>(port)));
  const qsizetype format = formatTexts().indexOf(at(CorrectionFormat));
  if (format >= 0) out.push_back("SJ, b63, b" + number(static_cast<int>(format)));
  // Every sequence ends with these two, and the SI answer reports the status bytes that values()
  // reads.
  out.push_back("SJ");
  out.push_back("SI");
  return out;
}

std::vector<QByteArray> ReceiverSettingsRows::factoryCommands() {
  // The factory values are interval code 15 (shown as "15 s") with every mask 15, logging, period,
  // output and start-up 0, and 255 for the correction port and format. values() shows 255 for
  // those two as their first text.
  return {"SJ, b49, b15, b15", "SJ, b56, b15, b15, b15", "SJ, b42, b0, b0", "SJ, b40, b0", "SJ, b96, b0",
          "SJ, b62, b255",     "SJ, b63, b255",          "SJ",              "SI"};
}
