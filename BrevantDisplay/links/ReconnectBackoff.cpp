#include "links/ReconnectBackoff.h"

#include <algorithm>

int ReconnectBackoff::nextDelayMs() {
  const int delay = m_delayMs;
  m_delayMs = std::min(m_delayMs * 2, kLongestDelayMs);
  return delay;
}
