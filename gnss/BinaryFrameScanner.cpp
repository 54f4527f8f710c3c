#include "gnss/BinaryFrameScanner.h"

namespace gnss {

void BinaryFrameScanner::requeue(std::uint8_t* buf, std::size_t restBegin, std::size_t restEnd) {
  const std::size_t candidate = m_position;  // at least the first sync byte
  const std::size_t rest = restEnd - restBegin;
  if (rest != 0 && restBegin != candidate) std::memmove(buf + candidate, buf + restBegin, rest);
  ++m_rejected;
  m_replayBegin = 1;
  m_replayEnd = candidate + rest;
  m_state = State::Hunt;
  m_position = 0;
}

bool BinaryFrameScanner::replay(std::uint8_t* buf) {
  while (m_replayBegin < m_replayEnd) {
    const std::size_t begin = m_replayBegin, end = m_replayEnd;
    std::size_t used = 0;
    const Step step = run(buf + begin, end - begin, buf, used);
    m_replayBegin = begin + used;
    switch (step) {
      case Step::Frame:
        return true;
      case Step::BadFrame:
        requeue(buf, begin + used, end);
        return true;
      case Step::GiveUp:
        requeue(buf, begin + used, end);
        break;
      case Step::Exhausted:
        break;
    }
  }
  m_replayBegin = m_replayEnd = 0;
  return false;
}

void BinaryFrameScanner::queueByte(std::uint8_t byte, std::uint8_t* buf) {
  // The frame just handed out, buf[0, m_totalLength), stays untouched.
  if (m_replayBegin >= m_replayEnd) m_replayBegin = m_replayEnd = m_totalLength;
  if (m_replayEnd == m_limits.capacity && m_replayBegin > m_totalLength) {
    std::memmove(buf + m_totalLength, buf + m_replayBegin, m_replayEnd - m_replayBegin);
    m_replayEnd -= m_replayBegin - m_totalLength;
    m_replayBegin = m_totalLength;
  }
  if (m_replayEnd < m_limits.capacity) {
    buf[m_replayEnd++] = byte;
  } else {
    ++m_rejected;  // only a reported bad frame filling the whole buffer leaves no room
  }
}

bool BinaryFrameScanner::finish(std::uint8_t* buf) {
  for (;;) {
    if (m_replayBegin < m_replayEnd && replay(buf)) return true;
    if (m_state == State::Hunt) return false;
    requeue(buf, 0, 0);
  }
}

BinaryFrameScanner::Probe BinaryFrameScanner::probe(const std::uint8_t* p, std::size_t available,
                                                    const FrameLimits& limits, std::size_t& length, bool checkCrc) {
  if (available == 0 || p[0] != 0xAA) return Probe::NotFrame;
  auto need = [&](std::size_t n) {
    length = n;
    return available < n;
  };
  if (need(3)) return Probe::NeedMore;
  if (p[1] != 0x44 || p[2] != 0x12) return Probe::NotFrame;
  if (need(4)) return Probe::NeedMore;
  const std::uint32_t header = p[3];
  if (header < limits.minHeaderLength || header > limits.maxHeaderLength) return Probe::NotFrame;
  if (need(header)) return Probe::NeedMore;
  const std::uint32_t body = le::u16(p + 8);
  if (!headerFits(header, body, limits)) return Probe::NotFrame;
  if (need(std::size_t{header} + body + 4)) return Probe::NeedMore;
  return !checkCrc || crc32(p, length) == 0 ? Probe::Frame : Probe::NotFrame;
}

}  // namespace gnss
