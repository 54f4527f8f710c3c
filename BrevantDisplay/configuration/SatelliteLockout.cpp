/*
 * Maps each satellite system to its command word, display name and satellite-number base. Every
 * check-box change sends a lockout or unlockout line through the raw writer and mirrors the change
 * into the ReceiverLockouts state, which the tracked queries read back. That state is either the
 * shared one passed in or one this object owns.
 */
#include "SatelliteLockout.h"

namespace {
const char* const kWords[SatelliteLockout::SystemCount] = {"gps", "bd2", "glonass", "galileo"};
const char* const kNames[SatelliteLockout::SystemCount] = {"GPS", "BDS", "GLONASS", "GALILEO"};
// Added to the 1-based satellite index: Galileo 3 is 70 + 3 = 73, and GLONASS 24 is 37 + 24 = 61.
constexpr int kNumberBase[SatelliteLockout::SystemCount] = {0, 140, 37, 70};

// Holds because System's enumerators take their values from ReceiverLockouts.
ReceiverLockouts::System shared(SatelliteLockout::System system) { return static_cast<ReceiverLockouts::System>(system); }
}  // namespace

SatelliteLockout::SatelliteLockout(RawWriter writer, ReceiverLockouts* state)
    : m_write(std::move(writer)),
      m_own(state ? nullptr : std::make_unique<ReceiverLockouts>()),
      m_state(state ? state : m_own.get()) {}

int SatelliteLockout::satelliteCount(System system) { return ReceiverLockouts::satelliteCount(shared(system)); }

QString SatelliteLockout::systemLabel(System system) {
  return valid(system) ? QString::fromLatin1(kNames[system]) + QLatin1Char(':') : QString();
}

QString SatelliteLockout::satelliteLabel(System system, int n) {
  return valid(system) ? QString::fromLatin1(kNames[system]) + QString::number(n) : QString();
}

int SatelliteLockout::satelliteNumber(System system, int n) { return valid(system) ? kNumberBase[system] + n : 0; }

void SatelliteLockout::setSystemTracked(System system, bool tracked) {
  if (!valid(system)) return;
  write(QByteArray(tracked ? "unlockout " : "lockout ") + kWords[system] + "\r\n");
  m_state->setSystemLocked(shared(system), !tracked);
}

void SatelliteLockout::setSatelliteTracked(System system, int n, bool tracked) {
  // Satellites outside 1..satelliteCount send nothing and leave the state unchanged.
  if (!valid(system) || n < 1 || n > satelliteCount(system)) return;
  write(QByteArray(tracked ? "unlockout " : "lockout ") + QByteArray::number(satelliteNumber(system, n)) + "\r\n");
  m_state->setSatelliteLocked(shared(system), n, !tracked);
}

bool SatelliteLockout::systemTracked(System system) const { return valid(system) && !m_state->systemLocked(shared(system)); }

bool SatelliteLockout::satelliteTracked(System system, int n) const {
  return valid(system) && n >= 1 && n <= satelliteCount(system) && !m_state->satelliteLocked(shared(system), n);
}

void SatelliteLockout::write(const QByteArray& line) {
  if (m_write) m_write(line);
}
