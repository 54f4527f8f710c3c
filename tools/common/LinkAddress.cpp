/*
 * Turns a link text into a LinkAddress. parse refuses an empty text, hands texts starting "tcp:"
 * to parseTcp, strips "serial:" before parseSerial, and gives any other text to parseSerial whole.
 * Both helpers fill a local address already holding the default rate. parse copies that address to
 * the caller only on success, so a refused text leaves the caller's address unchanged.
 */
#include "LinkAddress.h"

namespace {

bool parseTcp(const QString& text, LinkAddress* a, QString* error) {
  const QString rest = text.mid(4);
  // The last colon separates the port, so the colons of an IPv6 host stay in it: "fe80::1:5017"
  // gives host "fe80::1".
  const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
  bool ok = false;
  const uint port = colon > 0 ? rest.mid(colon + 1).toUInt(&ok) : 0;
  QString host = colon > 0 ? rest.left(colon) : QString();
  if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) host = host.mid(1, host.size() - 2);
  if (!ok || port == 0 || port > 65535 || host.isEmpty()) {
    *error = QStringLiteral("bad TCP address %1 (want tcp:HOST:PORT)").arg(text);
    return false;
  }
  a->tcp = true;
  a->host = host;
  a->port = static_cast<quint16>(port);
  return true;
}

bool parseSerial(const QString& text, const QString& device, LinkAddress* a, QString* error) {
  // The last '@' separates the rate, so "/dev/by-id/usb@1@4800" keeps "usb@1" in the device name.
  const qsizetype at = device.lastIndexOf(QLatin1Char('@'));
  a->device = at >= 0 ? device.left(at) : device;
  if (at >= 0) {
    bool ok = false;
    a->rate = device.mid(at + 1).toInt(&ok);
    if (!ok || a->rate <= 0) {
      *error = QStringLiteral("bad baud rate in %1 (want DEVICE@BAUD)").arg(text);
      return false;
    }
    a->rateGiven = true;
  }
  if (a->device.isEmpty()) {
    *error = QStringLiteral("no serial device in %1").arg(text);
    return false;
  }
  return true;
}

}  // namespace

bool LinkAddress::parse(const QString& text, LinkAddress* address, QString* error, qint32 defaultRate) {
  LinkAddress a;
  a.rate = defaultRate;
  if (text.isEmpty()) {
    *error = QStringLiteral("no link given (want tcp:HOST:PORT or DEVICE[@BAUD])");
    return false;
  }
  const bool parsed = text.startsWith(QLatin1String("tcp:"))      ? parseTcp(text, &a, error)
                      : text.startsWith(QLatin1String("serial:")) ? parseSerial(text, text.mid(7), &a, error)
                                                                  : parseSerial(text, text, &a, error);
  if (parsed) *address = a;
  return parsed;
}

QString LinkAddress::where() const { return tcp ? QStringLiteral("%1:%2").arg(host).arg(port) : device; }
