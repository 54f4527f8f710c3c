#include "gnss/BinaryFrameFile.h"

#include <algorithm>

namespace gnss {

BinaryFrameFile::BinaryFrameFile(std::FILE* file, const FrameLimits& limits, std::size_t block)
    : m_file(file), m_block(std::max<std::size_t>(block, 1)), m_framer(limits), m_frame(limits.capacity) {}

bool BinaryFrameFile::next(std::span<const std::uint8_t>& frame) {
  for (;;) {
    bool found = false;
    if (m_position < m_end) {
      std::size_t used = 0;
      found = m_framer.scan(m_block.data() + m_position, m_end - m_position, m_frame.data(), used);
      m_position += used;
    } else if (!m_atEnd && m_file) {
      m_position = 0;
      m_end = std::fread(m_block.data(), 1, m_block.size(), m_file);
      m_read += m_end;
      m_atEnd = m_end == 0;
      continue;
    } else if (!m_framer.finish(m_frame.data())) {
      return false;
    } else {
      found = true;
    }
    if (found) {
      frame = std::span<const std::uint8_t>(m_frame.data(), m_framer.totalLength());
      return true;
    }
  }
}

}  // namespace gnss
