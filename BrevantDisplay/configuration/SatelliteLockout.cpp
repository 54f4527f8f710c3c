#include "SatelliteLockout.h"

namespace {
const char* const kWords[SatelliteLockout::SystemCount] = {"gps", "bd2", "glonass"};
}

SatelliteLockout::SatelliteLockout(RawWriter writer) : m_write(std::move(writer)) {
  for (int s = 0; s < SystemCount; ++s)
    m_satellites[static_cast<std::size_t>(s)].assign(static_cast<std::size_t>(satelliteCount(static_cast<System>(s))), true);
  m_system.fill(true);
}

int SatelliteLockout::satelliteCount(System system) {
  switch (system) {
    case Gps: return 32;
    case Bds: return 37;
    case Glonass: return 24;
    default: return 0;
  }
}

QString SatelliteLockout::systemLabel(System system) {
  switch (system) {
    case Gps: return QStringLiteral("GPS:");
    case Bds: return QStringLiteral("BDS:");
    case Glonass: return QStringLiteral("GLONASS:");
    default: return {};
  }
}

QString SatelliteLockout::satelliteLabel(System system, int n) {
  const QString name = systemLabel(system);
  return name.left(name.size() - 1) + QString::number(n);
}

int SatelliteLockout::satelliteNumber(System system, int n) {
  switch (system) {
    case Gps: return n;
    case Bds: return 140 + n;
    case Glonass: return 37 + n;
    default: return 0;
  }
}

void SatelliteLockout::open() {
  for (int s = 0; s < SystemCount; ++s) {
    write(QByteArray("unlockout ") + kWords[s] + "\r\n");
    m_system[static_cast<std::size_t>(s)] = true;
    m_satellites[static_cast<std::size_t>(s)].assign(m_satellites[static_cast<std::size_t>(s)].size(), true);
  }
}

void SatelliteLockout::setSystemTracked(System system, bool tracked) {
  if (system < 0 || system >= SystemCount) return;
  write(QByteArray(tracked ? "unlockout " : "lockout ") + kWords[system] + "\r\n");
  m_system[system] = tracked;
  m_satellites[system].assign(m_satellites[system].size(), tracked);
}

void SatelliteLockout::setSatelliteTracked(System system, int n, bool tracked) {
  if (system < 0 || system >= SystemCount || n < 1 || n > satelliteCount(system)) return;
  write(QByteArray(tracked ? "unlockout " : "lockout ") + QByteArray::number(satelliteNumber(system, n)) + "\r\n");
  m_satellites[system][static_cast<std::size_t>(n - 1)] = tracked;
}

bool SatelliteLockout::satelliteTracked(System system, int n) const {
  if (system < 0 || system >= SystemCount || n < 1 || n > satelliteCount(system)) return false;
  return m_satellites[system][static_cast<std::size_t>(n - 1)];
}

void SatelliteLockout::write(const QByteArray& line) {
  if (m_write) m_write(line);
}
