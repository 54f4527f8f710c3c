#include "gnss/BinaryFrameFile.h"

#include <algorithm>
#include <cstring>

namespace gnss {

BinaryFrameFile::BinaryFrameFile(std::FILE* file, const FrameLimits& limits, std::size_t readSize)
    : m_file(file),
      m_limits(limits),
      m_readSize(std::max<std::size_t>(readSize, 1)),
      m_buffer(std::max<std::size_t>(m_readSize, limits.capacity)) {}

bool BinaryFrameFile::fill(std::size_t need) {
  if (m_end - m_position >= need) return true;
  if (m_position > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_position, m_end - m_position);
    m_end -= m_position;
    m_position = 0;
  }
  while (!m_atEnd && m_file && m_end < need) {
    const std::size_t n = std::fread(m_buffer.data() + m_end, 1, std::min(m_readSize, m_buffer.size() - m_end), m_file);
    m_atEnd = n == 0;
    m_end += n;
    m_read += n;
  }
  return m_end - m_position >= need;
}

bool BinaryFrameFile::giveBackIfBad() {
  if (!m_unchecked) return false;
  m_unchecked = false;
  if (crc32(m_buffer.data() + m_lastStart, m_lastLength) == 0) return false;
  m_position = m_lastStart + 1;
  ++m_rejected;
  return true;
}

bool BinaryFrameFile::next(std::span<const std::uint8_t>& frame) {
  using Probe = BinaryFrameScanner::Probe;
  m_unchecked = false;
  for (;;) {
    if (!fill(1)) return false;
    const std::uint8_t* p = m_buffer.data() + m_position;
    if (*p != 0xAA) {
      const void* hit = std::memchr(p, 0xAA, m_end - m_position);
      const auto* found = static_cast<const std::uint8_t*>(hit);
      const std::size_t at = found ? static_cast<std::size_t>(found - m_buffer.data()) : m_end;
      m_rejected += at - m_position;
      m_position = at;
      continue;
    }
    std::size_t length = 0;
    Probe probe = BinaryFrameScanner::probe(p, m_end - m_position, m_limits, length, false);
    while (probe == Probe::NeedMore) {
      // A frame cut short by the end of the file is given up like any bad one.
      if (!fill(length)) {
        probe = Probe::NotFrame;
        break;
      }
      p = m_buffer.data() + m_position;
      probe = BinaryFrameScanner::probe(p, m_end - m_position, m_limits, length, false);
    }
    const bool deferred = probe == Probe::Frame && m_deferred && m_deferred(le::u16(p + 4));
    if (probe == Probe::Frame && !deferred && crc32(p, length) != 0) probe = Probe::NotFrame;
    if (probe == Probe::NotFrame) {
      ++m_position;
      ++m_rejected;
      continue;
    }
    frame = std::span<const std::uint8_t>(p, length);
    m_unchecked = deferred;
    m_lastStart = m_position;
    m_lastLength = length;
    m_position += length;
    return true;
  }
}

}  // namespace gnss
