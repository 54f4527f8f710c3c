#include "AddressAllowList.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

QHostAddress plain(const QHostAddress& address) {
  bool isV4 = false;
  const quint32 v4 = address.toIPv4Address(&isV4);
  return isV4 ? QHostAddress(v4) : address;
}

}  // namespace

bool AddressAllowList::parse(const QString& text, QString* error) {
  static const QRegularExpression separators(QStringLiteral("[,;\\s]+"));
  return parse(text.split(separators, Qt::SkipEmptyParts), error);
}

bool AddressAllowList::parse(const QStringList& entries, QString* error) {
  QList<QPair<QHostAddress, int>> subnets;
  for (const QString& raw : entries) {
    const QString entry = raw.trimmed();
    if (entry.isEmpty()) continue;
    QPair<QHostAddress, int> subnet;
    if (entry.contains(QLatin1Char('/'))) {
      subnet = QHostAddress::parseSubnet(entry);
    } else {
      const QHostAddress address(entry);
      if (!address.isNull())
        subnet = {address, address.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128};
    }
    if (subnet.first.isNull() || subnet.second < 0) {
      if (error)
        *error = QCoreApplication::translate("AddressAllowList", "\"%1\" is no address or subnet").arg(entry);
      return false;
    }
    subnet.first = plain(subnet.first);
    subnets.append(subnet);
  }
  m_subnets = subnets;
  return true;
}

bool AddressAllowList::allows(const QHostAddress& address) const {
  if (m_subnets.isEmpty()) return true;
  const QHostAddress peer = plain(address);
  for (const auto& subnet : m_subnets)
    if (peer.isInSubnet(subnet)) return true;
  return false;
}

QStringList AddressAllowList::entries() const {
  QStringList out;
  for (const auto& subnet : m_subnets) {
    const int full = subnet.first.protocol() == QAbstractSocket::IPv4Protocol ? 32 : 128;
    out.append(subnet.second == full ? subnet.first.toString()
                                     : QStringLiteral("%1/%2").arg(subnet.first.toString()).arg(subnet.second));
  }
  return out;
}
