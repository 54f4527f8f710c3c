/*
 * Maps StreamServerSettings to and from named entries in the application's store. load starts from
 * the struct's defaults and replaces a field only with a usable stored value, and save writes
 * every field except the password. Flags are stored as 0 or 1, the client buffer in KiB, and the
 * allow-list as one comma-joined string.
 */
#include "StreamServerConfig.h"

namespace {

// A stored number in [low, high], else the fallback.
int within(int value, int low, int high, int fallback) { return value >= low && value <= high ? value : fallback; }

}  // namespace

StreamServerSettings StreamServerConfig::load() const {
  StreamServerSettings s;
  s.tcpEnabled = m_settings.readNumber(kTcpEnabled, 0) != 0;
  // A stored port outside 1..65535, such as 0 or 70000, falls back to the default, so a loaded
  // setting never asks for any free port.
  s.tcpPort = static_cast<quint16>(within(m_settings.readNumber(kTcpPort, s.tcpPort), 1, 65535, s.tcpPort));
  s.casterEnabled = m_settings.readNumber(kCasterEnabled, 0) != 0;
  s.casterPort = static_cast<quint16>(within(m_settings.readNumber(kCasterPort, s.casterPort), 1, 65535, s.casterPort));
  const QString mount = m_settings.readString(kMount).trimmed();
  // A blank or missing mount keeps the default.
  if (!mount.isEmpty()) s.mount = mount;
  s.user = m_settings.readString(kUser);
  // SkipEmptyParts drops empty parts, so "a,,b" gives two entries.
  s.allowList = m_settings.readString(kAllowList).split(QLatin1Char(','), Qt::SkipEmptyParts);
  for (QString& entry : s.allowList) entry = entry.trimmed();
  const int defaultKiB = static_cast<int>(StreamServerSettings::kDefaultClientBuffer / 1024);
  // Stored as KiB in 1..1048576 and converted to bytes: 512 becomes 524288, while 0 gives the 2048
  // KiB default.
  s.clientBuffer = 1024LL * within(m_settings.readNumber(kClientBufferKiB, defaultKiB), 1, 1024 * 1024, defaultKiB);
  // When nothing is stored, the server listens on all interfaces.
  s.listenOnAllInterfaces = m_settings.readNumber(kAllInterfaces, 1) != 0;
  return s;
}

void StreamServerConfig::save(const StreamServerSettings& s) {
  m_settings.writeNumber(kTcpEnabled, s.tcpEnabled ? 1 : 0);
  m_settings.writeNumber(kTcpPort, s.tcpPort);
  m_settings.writeNumber(kCasterEnabled, s.casterEnabled ? 1 : 0);
  m_settings.writeNumber(kCasterPort, s.casterPort);
  m_settings.writeString(kMount, s.mount);
  m_settings.writeString(kUser, s.user);
  m_settings.writeString(kAllowList, s.allowList.join(QLatin1Char(',')));
  // Integer division drops any partial KiB: 1536 bytes is stored as 1.
  m_settings.writeNumber(kClientBufferKiB, static_cast<int>(s.clientBuffer / 1024));
  m_settings.writeNumber(kAllInterfaces, s.listenOnAllInterfaces ? 1 : 0);
}

bool StreamServerConfig::rememberPassword() const { return m_settings.readNumber(kRememberPassword, 0) != 0; }

void StreamServerConfig::setRememberPassword(bool remember) { m_settings.writeNumber(kRememberPassword, remember ? 1 : 0); }

// The user "ops" gives "stream-caster/ops".
QString StreamServerConfig::secretKey(const QString& user) { return QStringLiteral("stream-caster/") + user; }
