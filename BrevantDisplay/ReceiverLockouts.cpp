#include "ReceiverLockouts.h"

ReceiverLockouts::ReceiverLockouts() {
  for (int s = 0; s < SystemCount; ++s)
    m_satellites[static_cast<std::size_t>(s)].assign(static_cast<std::size_t>(satelliteCount(static_cast<System>(s))), false);
}

int ReceiverLockouts::satelliteCount(System system) {
  switch (system) {
    case Gps: return 32;
    case Bds: return 37;
    case Glonass: return 24;
    case Galileo: return 36;
    default: return 0;
  }
}

bool ReceiverLockouts::systemLocked(System system) const { return valid(system) && m_system[system]; }

void ReceiverLockouts::setSystemLocked(System system, bool locked) {
  if (!valid(system)) return;
  m_system[system] = locked;
  m_satellites[system].assign(m_satellites[system].size(), locked);
}

bool ReceiverLockouts::satelliteLocked(System system, int n) const {
  return valid(system) && n >= 1 && n <= satelliteCount(system) && m_satellites[system][static_cast<std::size_t>(n - 1)];
}

void ReceiverLockouts::setSatelliteLocked(System system, int n, bool locked) {
  if (!valid(system) || n < 1 || n > satelliteCount(system)) return;
  m_satellites[system][static_cast<std::size_t>(n - 1)] = locked;
}
