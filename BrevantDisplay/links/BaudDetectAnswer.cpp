#include "links/BaudDetectAnswer.h"

#include <cstdint>

void BaudDetectAnswer::onAnswer(const QByteArray& code, const QByteArray& payload) {
  if (code == "KC" && !payload.isEmpty() && static_cast<std::uint8_t>(payload[0]) == 0xAA) m_result = 1;
}
