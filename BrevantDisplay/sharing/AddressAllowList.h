#pragma once
// Which client addresses the stream server takes: single addresses ("192.168.1.20", "::1") and
// subnets ("192.168.1.0/24"). An empty list takes every address. IPv4 clients reached through an
// IPv6 socket ("::ffff:192.168.1.20") are matched by their IPv4 address.
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class AddressAllowList {
 public:
  // Entries separated by commas, blanks or line ends. False with `error` naming the first entry
  // that is no address or subnet (the list is then left as it was).
  bool parse(const QString& text, QString* error);
  bool parse(const QStringList& entries, QString* error);
  bool isEmpty() const { return m_subnets.isEmpty(); }
  bool allows(const QHostAddress& address) const;
  // The entries as given, normalised ("192.168.1.0/24").
  QStringList entries() const;

 private:
  QList<QPair<QHostAddress, int>> m_subnets;
};
