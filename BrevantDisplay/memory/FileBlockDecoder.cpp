/*
 * Splits received bytes into framed messages and passes each message-500 frame with a body of at
 * least 8 bytes to the sink as a FileBlock whose data points into m_buf.
 */
#include "memory/FileBlockDecoder.h"

#include "gnss/LittleEndian.h"

void FileBlockDecoder::feed(const std::uint8_t* data, std::size_t length) {
  std::size_t done = 0;
  for (;;) {
    std::size_t used = 0;
    // Each scan consumes some bytes and may finish one frame in m_buf, so one feed can yield
    // several blocks.
    const bool frame = m_framer.scan(data + done, length - done, m_buf.data(), used);
    done += used;
    if (!frame) break;
    complete();
  }
}

void FileBlockDecoder::complete() {
  // Body: file identifier and block number (8 bytes), then the data.
  const std::size_t header = m_framer.headerLength();
  const std::size_t body = m_framer.bodyLength();
  if (gnss::le::u16(&m_buf[4]) != kMessageId || body < 8) return;
  FileBlock block;
  block.crcOk = m_framer.crcOk();
  const std::uint8_t* at = m_buf.data() + header;
  block.fileId = gnss::le::u32(at);
  block.number = gnss::le::u32(at + 4);
  block.data = at + 8;
  block.size = body - 8;
  m_sink(block);
}
