#include "SystemLockout.h"

ReceiverLockouts::System SystemLockout::shared(int system) {
  static const ReceiverLockouts::System systems[] = {ReceiverLockouts::Gps, ReceiverLockouts::Glonass, ReceiverLockouts::Bds,
                                                     ReceiverLockouts::Galileo};
  return systems[system - 1];
}

bool SystemLockout::isLocked(int system) const { return system >= 1 && system <= 4 && m_state->systemLocked(shared(system)); }

QByteArray SystemLockout::commandText(int system, bool lock) {
  static const char* const names[] = {"gps", "glonass", "bd2", "galileo"};
  if (system < 1 || system > 4) return {};
  return QByteArray(lock ? "lockout " : "unlockout ") + names[system - 1] + "\r\n";
}

QByteArray SystemLockout::toggle(int system, bool send) {
  if (system < 1 || system > 4) return {};
  const bool locked = !m_state->systemLocked(shared(system));
  m_state->setSystemLocked(shared(system), locked);
  if (!send) return {};
  const QByteArray text = commandText(system, locked);
  if (m_writer) m_writer(text);
  return text;
}
