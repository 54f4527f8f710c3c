/*
 * Builds the receiver command lines of the work-mode dialogs from their choice structs. base emits
 * the log lines of each checked correction format on the chosen port. rover emits an input set-up
 * and one log line per checked row. base and rover close each port's block with a "com" line.
 * output emits log lines without a port, which withPort fills in later. Port and baud texts pass
 * through cleanPort and cleanBaud before entering a line, and a rate is checked with validRate
 * before it selects a period.
 */
#include "WorkmodeCommandBuilder.h"

namespace {
// Lines of each base format; "%1" is the port.
const char* const kBaseLines[WorkmodeCommandBuilder::BaseFormatCount][5] = {
    {"log %1 cmrrefb ontime 5\r\n", "log %1 cmrobsb ontime 1\r\n"},
    {"log %1 rtcm3b ontime 5\r\n", "log %1 rtcm1819b ontime 1\r\n"},
    {"log %1 rtcm1004b ontime 1\r\n", "log %1 rtcm1104b ontime 1\r\n", "log %1 rtcm1012b ontime 1\r\n",
     "log %1 rtcm1005b ontime 5\r\n", "log %1 rtcm1033b ontime 5\r\n"},
    {"log %1 rtcm1b ontime 1\r\n", "log %1 rtcm59bdsprcb ontime 1\r\n", "log %1 rtcm3b ontime 5\r\n",
     "log %1 rtcm31b ontime 1\r\n"},
    {"log %1 rtcm1074b ontime 2 0\r\n", "log %1 rtcm1084b ontime 2 0\r\n", "log %1 rtcm1124b ontime 2 1\r\n",
     "log %1 rtcm1005b ontime 5\r\n", "log %1 rtcm1033b ontime 5\r\n"},
    {"log %1 rtcm1075b ontime 2 0\r\n", "log %1 rtcm1085b ontime 2 0\r\n", "log %1 rtcm1125b ontime 2 1\r\n",
     "log %1 rtcm1005b ontime 5\r\n", "log %1 rtcm1033b ontime 5\r\n"},
};

// The valid rate indexes are 0 to 3; NotChecked (-1) and any other value fall outside.
bool validRate(int rate) { return rate >= WorkmodeCommandBuilder::Hz1 && rate <= WorkmodeCommandBuilder::Hz10; }

QByteArray comLine(const QString& port, const QString& baud) {
  // For example, port "COM2" and baud "115200" give "com COM2 115200\r\n".
  return QStringLiteral("com %1 %2\r\n").arg(port, baud).toLatin1();
}
}  // namespace

const QStringList& WorkmodeCommandBuilder::portChoices() {
  static const QStringList list{QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3")};
  return list;
}

const QStringList& WorkmodeCommandBuilder::baudChoices() {
  static const QStringList list{QStringLiteral("9600"),   QStringLiteral("19200"),  QStringLiteral("38400"),
                                QStringLiteral("57600"),  QStringLiteral("115200"), QStringLiteral("230400"),
                                QStringLiteral("460800"), QStringLiteral("921600")};
  return list;
}

const QStringList& WorkmodeCommandBuilder::baseFormatLabels() {
  static const QStringList list{QStringLiteral("CMR"), QStringLiteral("RTCM 2.3"), QStringLiteral("RTCM 3"),
                                QStringLiteral("RTD"), QStringLiteral("RTCM 3.2:MSM4"), QStringLiteral("RTCM 3.2:MSM5")};
  return list;
}

const QStringList& WorkmodeCommandBuilder::roverRows() {
  // Splits into 16 names; index r here is the row rows[r] of RoverChoices, so the count must equal
  // kRoverRows.
  static const QStringList list = QStringLiteral(
                                      "gpgga gpgll gpgsa gpgsv gphdt gprmc gpvtg gpzda gpntr gptra gphpr ptnlpjk "
                                      "headinga gpybm gpgst gphcd")
                                      .split(QLatin1Char(' '));
  return list;
}

const QStringList& WorkmodeCommandBuilder::outputRows() {
  // The 25 names are indexed by OutputChoices::rows in the same way and must equal kOutputRows in
  // count.
  static const QStringList list = QStringLiteral(
                                      "cmrrefb cmrobsb rtcm3b rtcm1819b rtcm1004b rtcm1005b rtcm1012b rtcm1033b "
                                      "rtcm1104b rtcm1b rtcm31b rtcm59b gpgga gpgll gpgsa gpgsv gphdt gprmc gpvtg "
                                      "gpzda gpntr gptra gphpr ptnlpjk headinga")
                                      .split(QLatin1Char(' '));
  return list;
}

QString WorkmodeCommandBuilder::cleanPort(const QString& port) {
  QString out;
  for (const QChar c : port)
    if (c.unicode() < 0x80 && (c.isLetterOrNumber() || c == QLatin1Char('_'))) out.append(c);
  return out;
}

QString WorkmodeCommandBuilder::cleanBaud(const QString& baud) {
  QString out;
  for (const QChar c : baud)
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) out.append(c);
  return out;
}

int WorkmodeCommandBuilder::outputPeriod(int rate) {
  static const int periods[] = {1, 2, 5, 10};
  // Hz5 (index 2) gives 5, and an invalid rate gives 0; output never uses the 0, since it skips
  // invalid rows.
  return validRate(rate) ? periods[rate] : 0;
}

QString WorkmodeCommandBuilder::roverPeriod(int rate) {
  static const char* const periods[] = {"1", "0.5", "0.2", "0.1"};
  return validRate(rate) ? QString::fromLatin1(periods[rate]) : QString();
}

QByteArray WorkmodeCommandBuilder::base(const BaseChoices& choices) {
  // A cancelled dialog yields nothing. Otherwise the com line is added even when no format is
  // checked.
  if (choices.cancelled) return {};
  const QString port = cleanPort(choices.port);
  QByteArray out;
  for (int f = 0; f < BaseFormatCount; ++f) {
    if (!choices.formats[static_cast<std::size_t>(f)]) continue;
    for (const char* line : kBaseLines[f])
      if (line) out += QString::fromLatin1(line).arg(port).toLatin1();
  }
  out += comLine(port, cleanBaud(choices.baud));
  return out;
}

QByteArray WorkmodeCommandBuilder::rover(const RoverChoices& choices) {
  QByteArray out;
  if (choices.cancelled) return out;
  if (choices.inputEnabled) {
    const QString port = cleanPort(choices.inputPort);
    out += QStringLiteral("interfacemode %1 auto auto on\r\n").arg(port).toLatin1();
    out += comLine(port, cleanBaud(choices.inputBaud));
  }
  if (choices.outputEnabled) {
    const QString port = cleanPort(choices.outputPort);
    for (int r = 0; r < kRoverRows; ++r) {
      const int rate = choices.rows[static_cast<std::size_t>(r)];
      // For example, row 0 (gpgga) at Hz5 on port COM2 gives "log COM2 gpgga ontime 0.2\r\n".
      if (!validRate(rate)) continue;
      out += QStringLiteral("log %1 %2 ontime %3\r\n").arg(port, roverRows()[r], roverPeriod(rate)).toLatin1();
    }
    out += comLine(port, cleanBaud(choices.outputBaud));
  }
  return out;
}

QByteArray WorkmodeCommandBuilder::output(const OutputChoices& choices) {
  QByteArray out;
  if (choices.cancelled) return out;
  for (int r = 0; r < kOutputRows; ++r) {
    const int rate = choices.rows[static_cast<std::size_t>(r)];
    if (!validRate(rate)) continue;
    // Row 12 (gpgga) at Hz5 gives "log gpgga ontime 5\r\n", with no port yet.
    out += QStringLiteral("log %1 ontime %2\r\n").arg(outputRows()[r]).arg(outputPeriod(rate)).toLatin1();
  }
  return out;
}

QByteArray WorkmodeCommandBuilder::withPort(const QByteArray& lines, const QString& port) {
  const QString clean = cleanPort(port);
  if (clean.isEmpty()) return lines;
  QByteArray out = lines;
  // Every occurrence of the bytes "log" is replaced, so "log gpgga ontime 1\r\n" with port "COM2"
  // becomes "log COM2 gpgga ontime 1\r\n". A port that cleans to nothing leaves the lines
  // unchanged.
  return out.replace("log", "log " + clean.toLatin1());
}

QByteArray WorkmodeCommandBuilder::baudRateCommand(const QString& port, const QString& baud) {
  return comLine(cleanPort(port), cleanBaud(baud));
}
