#include "CNovatelText.h"

#include <algorithm>
#include <cstring>

#include "gnss/Crc32.h"

namespace {

enum State { Waiting = 0, InLog = 1, AfterCr = 2 };

void toLowerHex(std::uint32_t value, char* out) {
  static constexpr char kDigits[] = "0123456789abcdef";
  for (int i = 7; i >= 0; --i, value >>= 4) out[i] = kDigits[value & 0xF];
}

}  // namespace

const CRuntimeClass CNovatelText::classCNovatelText{"CNovatelText", &CLogObject::classCLogObject};

CNovatelText::CNovatelText() : CLogObject(NovatelText) {}
CNovatelText::CNovatelText(const CNovatelText& other) = default;
const CRuntimeClass* CNovatelText::GetRuntimeClass() const { return &classCNovatelText; }

CLogObject* CNovatelText::clone() const {
  auto* copy = new CNovatelText(*this);
  copy->m_state = Waiting;
  copy->m_count = 1;
  return copy;
}

std::uint16_t CNovatelText::logId(const std::uint8_t* log, std::size_t length) {
  return length >= 9 && std::memcmp(log, "#HEADINGA", 9) == 0 ? 971 : 0;
}

bool CNovatelText::crcValid(const std::uint8_t* log, std::size_t length) {
  // Layout: '#' text '*' 8 digits CR LF; the '*' sits 11 bytes before the end.
  if (length < 12 || log[0] != '#' || log[length - 11] != '*') return false;
  const char* digits = reinterpret_cast<const char*>(log + length - 10);
  char expected[8];
  // Standard form: CRC of the text between '#' and '*', lower-case digits.
  toLowerHex(gnss::crc32(log + 1, length - 12), expected);
  if (std::memcmp(expected, digits, 8) == 0) return true;
  // Second form: CRC from '#' through '*' inclusive, its lower-case digits written last digit first.
  toLowerHex(gnss::crc32(log, length - 10), expected);
  for (int i = 0; i < 8; ++i)
    if (expected[7 - i] != digits[i]) return false;
  return true;
}

void CNovatelText::start() {
  m_bytes[0] = '#';
  m_position = 1;
  m_state = InLog;
}

std::uint16_t CNovatelText::finish() {
  const std::uint32_t length = m_position;
  const std::uint8_t* s = m_bytes.data();
  const std::uint16_t id = logId(s, length);
  if (id == 0 || !crcValid(s, length)) return 0;  // other logs never become objects: skip the CRC
  m_id = id;
  m_length = length;
  m_totalLength = length;
  m_headerLength = 0;
  m_bodyLength = 0;
  return id;
}

inline std::uint16_t CNovatelText::step(std::uint8_t byte) {
  if (byte == '#') {  // starts a new log at any point, dropping a partial one
    start();
    return 0;
  }
  switch (m_state) {
    case Waiting:
      return 0;
    case InLog:
      if (byte >= 0x80 || m_position >= kMaxStored) {
        m_state = Waiting;
        return 0;
      }
      m_bytes[m_position++] = byte;
      if (byte == '\r') m_state = AfterCr;
      return 0;
    default:  // AfterCr
      m_state = Waiting;
      if (byte != '\n') return 0;
      m_bytes[m_position++] = byte;
      return finish();
  }
}

std::uint16_t CNovatelText::scanByte(std::uint8_t byte) { return step(byte); }

std::uint16_t CNovatelText::scan(const std::uint8_t* data, std::size_t length, std::size_t& consumed) {
  const auto takeRun = [this](const std::uint8_t* p, std::size_t n) {
    // At most kMaxStored bytes are stored; the byte after them goes to step(), which drops the log.
    const std::size_t run = plainRun(p, std::min<std::size_t>(n, kMaxStored - m_position), '\r', '#');
    std::memcpy(m_bytes.data() + m_position, p, run);
    m_position += static_cast<std::uint32_t>(run);
    return run;
  };
  return scanFromStartByte(data, length, consumed, '#', [this](std::uint8_t b) { return step(b); }, takeRun);
}
