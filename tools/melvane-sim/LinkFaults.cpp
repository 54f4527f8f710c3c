#include "LinkFaults.h"

#include <algorithm>

LinkFaults::LinkFaults(const FaultOptions& options, std::uint64_t seed)
    : m_options(options), m_random(seed), m_randomDrop(options.dropRandomMean, seed) {
  reset();
}

void LinkFaults::reset() {
  m_sent = 0;
  m_dropped = false;
  m_dropAt = m_options.dropAfter;
  const std::int64_t draw = m_randomDrop.next();
  if (draw >= 0 && (m_dropAt < 0 || draw < m_dropAt)) m_dropAt = draw;
}

void LinkFaults::corrupt(std::uint8_t* data, std::size_t length) {
  if (m_options.corruptRate <= 0) return;
  std::uniform_real_distribution<double> chance(0.0, 1.0);
  std::uniform_int_distribution<int> bit(0, 7);
  for (std::size_t i = 0; i < length; ++i)
    if (chance(m_random) < m_options.corruptRate) data[i] ^= static_cast<std::uint8_t>(1u << bit(m_random));
}

std::vector<std::uint8_t> LinkFaults::apply(const std::vector<std::uint8_t>& bytes, bool* drop) {
  *drop = false;
  if (m_options.silent || m_dropped) return {};
  std::int64_t allowed = static_cast<std::int64_t>(bytes.size());
  if (m_options.stallAfter >= 0) allowed = std::min(allowed, std::max<std::int64_t>(0, m_options.stallAfter - m_sent));
  if (m_dropAt >= 0 && m_sent + allowed >= m_dropAt) {
    allowed = std::max<std::int64_t>(0, m_dropAt - m_sent);
    *drop = true;
    m_dropped = true;
  }
  std::vector<std::uint8_t> out(bytes.begin(), bytes.begin() + allowed);
  corrupt(out.data(), out.size());
  m_sent += allowed;
  return out;
}
