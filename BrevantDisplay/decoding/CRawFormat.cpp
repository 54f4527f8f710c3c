#include "CRawFormat.h"

namespace {
constexpr std::size_t kReadChunk = 65536;
}

CRawFormat::CRawFormat() = default;
CRawFormat::~CRawFormat() = default;

std::uint16_t CRawFormat::completeFrame() {
  m_id = gnss::le::u16(m_buffer.data() + 4);
  m_headerLength = m_framer.headerLength();
  m_bodyLength = m_framer.bodyLength();
  m_length = m_framer.totalLength();
  return m_id;
}

std::uint16_t CRawFormat::nextByte(std::uint8_t byte) {
  return m_framer.scanByte(byte, m_buffer.data()) ? completeFrame() : 0;
}

void CRawFormat::resetScanner() { m_framer.reset(); }

bool CRawFormat::open(const QString& path) {
  close();
  m_file.setFileName(path);
  if (!m_file.open(QIODevice::ReadOnly)) return false;
  m_path = path;
  return true;
}

void CRawFormat::close() {
  if (m_file.isOpen()) m_file.close();
  m_path.clear();
  m_readPosition = m_readEnd = 0;
  resetScanner();
}

std::uint16_t CRawFormat::readNextFrame() {
  if (!m_file.isOpen()) return 0;
  if (m_readBuffer.size() != kReadChunk) m_readBuffer.resize(kReadChunk);
  for (;;) {
    if (m_readPosition == m_readEnd) {
      const qint64 got = m_file.read(reinterpret_cast<char*>(m_readBuffer.data()), kReadChunk);
      if (got <= 0) {
        // A frame cut off by the end of the file may hide whole frames among its bytes.
        while (m_framer.finish(m_buffer.data()))
          if (completeFrame() != 0) return m_id;
        return 0;
      }
      m_readPosition = 0;
      m_readEnd = static_cast<std::size_t>(got);
    }
    while (m_readPosition < m_readEnd) {
      std::size_t used = 0;
      const bool frame = m_framer.scan(m_readBuffer.data() + m_readPosition, m_readEnd - m_readPosition,
                                       m_buffer.data(), used);
      m_readPosition += used;
      if (frame && completeFrame() != 0) return m_id;
    }
  }
}
