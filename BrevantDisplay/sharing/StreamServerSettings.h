#pragma once
// What the stream server serves and to whom: a raw TCP port, an NTRIP caster, or both, with the
// caster's one mount point and its user, the address allow-list and each client's backlog bound.
#include <QString>
#include <QStringList>
#include <QtGlobal>

struct StreamServerSettings {
  static constexpr qint64 kDefaultClientBuffer = 2 * 1024 * 1024;

  bool tcpEnabled = false;
  quint16 tcpPort = 5018;
  bool casterEnabled = false;
  quint16 casterPort = 2101;
  QString mount = QStringLiteral("MELVANE");
  QString user;
  QString password;  // never stored with the settings: the keychain or the operator gives it
  QStringList allowList;
  // A client whose unsent bytes would pass this is dropped.
  qint64 clientBuffer = kDefaultClientBuffer;
  bool listenOnAllInterfaces = true;  // false: loopback only
};
