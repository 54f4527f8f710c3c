#include "RandomDrop.h"

std::int64_t RandomDrop::next() {
  if (!enabled()) return -1;
  return std::uniform_int_distribution<std::int64_t>(1, 2 * m_mean)(m_random);
}
