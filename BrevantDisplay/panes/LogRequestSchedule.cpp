/*
 * Counts ticks down to each request, doubling the wait from 4 until 16.
 */
#include "LogRequestSchedule.h"

bool LogRequestSchedule::tick() {
  if (--m_countdown > 0) return false;
  if (m_interval < 10) m_interval *= 2;
  m_countdown = m_interval;
  return true;
}
