/*
 * Builds the receiver command texts for a Q15's message outputs and its modem link from two maps:
 * the output settings per key and the network fields. ensureDefaults fills a map only when it is
 * empty, so values already set survive. The two link methods check their inputs first and store
 * them into the network map only when they pass; otherwise they return an empty result with a
 * status text.
 */
#include "configuration/Q15ModemSettings.h"

#include <cstdio>

const QStringList& Q15ModemSettings::outputKeys() {
  static const QStringList kKeys = {"LAND", "GGA", "ZDA", "VTG", "GSA", "GSV", "RMC",
                                    "BESTPOS", "BESTVEL", "TIME", "PSRDOP", "RANGECMP"};
  return kKeys;
}

const QStringList& Q15ModemSettings::nmeaKeys() {
  static const QStringList kKeys = {"GGA", "ZDA", "VTG", "GSA", "GSV", "RMC"};
  return kKeys;
}

// Fields are enabled, port, rate and format: GGA and VTG start on COM1 at 5 Hz, LAND, ZDA, GSA and
// GSV at 1 Hz, the rest off.
Q15ModemSettings::Output Q15ModemSettings::defaultOutput(const QString& key) {
  if (key == "GGA" || key == "VTG") return {true, 1, 5, 1};
  if (key == "LAND" || key == "ZDA" || key == "GSA" || key == "GSV") return {true, 1, 1, 1};
  return {false, 1, 1, 1};
}

void Q15ModemSettings::ensureDefaults() {
  if (m_network.isEmpty()) {
    m_network["IP"] = QStringLiteral("0.0.0.0");
    m_network["PORT"] = QStringLiteral("2500");
  }
  if (m_outputs.isEmpty())
    for (const QString& key : outputKeys()) m_outputs[key] = defaultOutput(key);
}

QByteArray Q15ModemSettings::outputCommands() const {
  // withLetter picks whether the format holds a %c for the B or A suffix; the NMEA lines have
  // none.
  auto line = [](const char* format, int port, const char* name, char letter, double interval, bool withLetter) {
    char text[96];
    if (withLetter)
      std::snprintf(text, sizeof text, format, port, name, letter, interval);
    else
      std::snprintf(text, sizeof text, format, port, name, interval);
    return QByteArray(text);
  };
  QByteArray t = "tst gprsmsg off\r\n";
  // value() on a missing key gives a default Output, which is disabled, so an absent key adds no
  // line.
  if (m_outputs.value("LAND").enabled) t += "rtkdynamics land\r\n";
  t += "set rtkfreq 10\r\n";
  for (const QString& key : nmeaKeys()) {
    const Output o = m_outputs.value(key);
    if (!o.enabled) continue;
    const QByteArray name = "GP" + key.toLatin1();
    // The period is the reciprocal of the rate, and a rate of 0 or less counts as 1 Hz: GGA on
    // port 1 at 5 Hz gives "LOG COM1 GPGGA ONTIME 0.2".
    t += line("LOG COM%d %s ONTIME %.1f\r\n", o.port, name.constData(), 0, 1.0 / (o.rateHz > 0 ? o.rateHz : 1), false);
  }
  // mid(7) skips LAND and the six NMEA keys. Format 1 appends B and any other value A, for example
  // BESTPOSB.
  for (const QString& key : outputKeys().mid(7)) {
    const Output o = m_outputs.value(key);
    if (!o.enabled) continue;
    const QByteArray name = key.toLatin1();
    t += line("LOG COM%d %s%c ONTIME %.1f\r\n", o.port, name.constData(), o.format == 1 ? 'B' : 'A',
              1.0 / (o.rateHz > 0 ? o.rateHz : 1), true);
  }
  t += "saveconfig\r\n";
  return t;
}

QList<QByteArray> Q15ModemSettings::mountPointCommands(const QString& address, const QString& port, QString* status) {
  if (address.isEmpty() || port.isEmpty()) {
    if (status) *status = QStringLiteral("Addr cannot be empty.");
    return {};
  }
  m_network["IP"] = address;
  m_network["PORT"] = port;
  const QByteArray param = QByteArray("set datalink gprs cors param ") + kAccessPoint + ' ' + address.toLatin1() + ' ' +
                           port.toLatin1() + " TCP Client\r\n";
  return {"tst gprsmsg on\r\n", "set datalink gprs on\r\n", "tst connect com2 gprs\r\n",
          "interfacemode gprs auto auto on\r\n", param};
}

QByteArray Q15ModemSettings::connectCommand(const QString& mountPoint, const QString& user, const QString& password,
                                            QString* status) {
  QString refusal;
  // Only the first missing field is reported, checked as user, then password, then mount point,
  // and nothing is stored on refusal.
  if (user.isEmpty()) refusal = QStringLiteral("User cannot be empty.");
  else if (password.isEmpty()) refusal = QStringLiteral("Pwd cannot be empty.");
  else if (mountPoint.isEmpty()) refusal = QStringLiteral("Source Node cannot be empty.");
  if (!refusal.isEmpty()) {
    if (status) *status = refusal;
    return {};
  }
  m_network["USER"] = user;
  m_network["PWD"] = password;
  m_network["MOUNT"] = mountPoint;
  return "set datalink gprs cors srctable " + mountPoint.toLatin1() + ' ' + user.toLatin1() + ' ' +
         password.toLatin1() + " \r\n";
}
