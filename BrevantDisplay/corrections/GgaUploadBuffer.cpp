#include "corrections/GgaUploadBuffer.h"

#include <algorithm>
#include <cstring>

void GgaUploadBuffer::onSentence(const char* sentence, std::size_t length) {
  if (length < 6 || std::memcmp(sentence + 3, "GGA", 3) != 0 || length + 1 >= m_text.size()) return;
  if (!m_fixed.isEmpty()) {
    fill(m_fixed);
    return;
  }
  m_text.fill('\0');
  std::memcpy(m_text.data(), sentence, length);
}

void GgaUploadBuffer::fill(const QByteArray& text) {
  m_text.fill('\0');
  std::memcpy(m_text.data(), text.constData(),
              std::min<std::size_t>(static_cast<std::size_t>(text.size()), m_text.size() - 1));
}
