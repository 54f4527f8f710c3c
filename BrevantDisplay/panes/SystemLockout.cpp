#include "SystemLockout.h"

bool SystemLockout::isLocked(int system) const { return system >= 1 && system <= 4 && m_locked[std::size_t(system - 1)]; }

QByteArray SystemLockout::commandText(int system, bool lock) {
  static const char* const names[] = {"gps", "glonass", "bd2", "galileo"};
  if (system < 1 || system > 4) return {};
  return QByteArray(lock ? "lockout " : "unlockout ") + names[system - 1] + "\r\n";
}

QByteArray SystemLockout::toggle(int system, bool send) {
  if (system < 1 || system > 4) return {};
  bool& flag = m_locked[std::size_t(system - 1)];
  flag = !flag;
  if (!send) return {};
  const QByteArray text = commandText(system, flag);
  if (m_writer) m_writer(text);
  return text;
}
