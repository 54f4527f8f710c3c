/*
 * Runs the wait as plain state: start() arms a 30-second count, each tick() lowers it by one until
 * 0, and the next tick reports Timeout and stops; listArrived() ends it early.
 */
#include "configuration/MountPointFetch.h"

void MountPointFetch::start() {
  m_waiting = true;
  m_countdown = kSeconds;
  m_status = QStringLiteral("Getting source node...");
}

bool MountPointFetch::tick() {
  if (!m_waiting) return false;
  if (m_countdown > 0) {
    --m_countdown;
    m_status = QString::number(m_countdown);
  } else {
    m_status = QStringLiteral("Timeout");
    m_waiting = false;
  }
  return true;
}

void MountPointFetch::listArrived() {
  m_waiting = false;
  m_status = QStringLiteral("Getting source node success.");
}
