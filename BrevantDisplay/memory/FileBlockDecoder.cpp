#include "memory/FileBlockDecoder.h"

#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

namespace {
constexpr std::uint8_t kSync[3] = {0xAA, 0x44, 0x12};
constexpr std::size_t kMinHeader = 10;  // reaches the message length at bytes 8-9
}  // namespace

void FileBlockDecoder::feed(const std::uint8_t* data, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) byte(data[i]);
}

void FileBlockDecoder::byte(std::uint8_t b) {
  if (m_size < 3) {
    if (b == kSync[m_size]) {
      m_buf[m_size++] = b;
    } else {
      m_size = 0;
      if (b == kSync[0]) m_buf[m_size++] = b;
    }
    return;
  }
  m_buf[m_size++] = b;
  if (m_size == 4) {
    m_header = b;
    if (m_header < kMinHeader || m_header > kMaxHeader) reset();
    return;
  }
  if (m_size == 6 && gnss::le::u16(&m_buf[4]) != kMessageId) {
    reset();
    return;
  }
  if (m_size == 10) {
    const std::size_t body = gnss::le::u16(&m_buf[8]);
    if (body < 8 || body > kMaxBody) {
      reset();
      return;
    }
    m_need = m_header + body + 4;
  }
  if (m_need != 0 && m_size == m_need) complete();
}

void FileBlockDecoder::complete() {
  const std::size_t crcAt = m_need - 4;
  FileBlock block;
  block.crcOk = gnss::crc32(m_buf.data(), crcAt) == gnss::le::u32(&m_buf[crcAt]);
  const std::uint8_t* body = m_buf.data() + m_header;
  block.fileId = gnss::le::u32(body);
  block.number = gnss::le::u32(body + 4);
  block.data = body + 8;
  block.size = crcAt - m_header - 8;
  reset();
  m_sink(block);
}
