#include "ReceivedCapture.h"

bool ReceivedCapture::open(const std::string& path) {
  m_file.open(path, std::ios::binary | std::ios::trunc);
  return m_file.is_open();
}

void ReceivedCapture::write(const std::uint8_t* data, std::size_t length) {
  if (!m_file.is_open() || !data || length == 0) return;
  m_file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(length));
  // Flushed at once: a test reads the file while the simulator runs.
  m_file.flush();
  m_bytes += length;
}
