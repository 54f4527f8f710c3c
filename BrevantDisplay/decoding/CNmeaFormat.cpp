#include "CNmeaFormat.h"

#include <algorithm>
#include <cstring>

namespace {

enum State { Waiting = 0, InSentence = 1, AfterCr = 2 };

// Digits and upper-case A-F only: a lower-case checksum letter fails.
int hexValue(std::uint8_t c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

constexpr std::uint32_t code(const char (&s)[4]) {
  return (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[0])) << 16) |
         (static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[1])) << 8) |
         static_cast<std::uint8_t>(s[2]);
}

}  // namespace

const CRuntimeClass CNmeaFormat::classCNmeaFormat{"CNmeaFormat", &CLogObject::classCLogObject};

CNmeaFormat::CNmeaFormat() : CLogObject(Nmea) {}
CNmeaFormat::CNmeaFormat(const CNmeaFormat& other) = default;
const CRuntimeClass* CNmeaFormat::GetRuntimeClass() const { return &classCNmeaFormat; }

CLogObject* CNmeaFormat::clone() const {
  auto* copy = new CNmeaFormat(*this);
  copy->m_state = Waiting;
  copy->m_count = 1;
  return copy;
}

std::uint16_t CNmeaFormat::sentenceId(const std::uint8_t* s, std::size_t length) {
  if (length < 6) return 0;
  switch ((std::uint32_t{s[3]} << 16) | (std::uint32_t{s[4]} << 8) | s[5]) {
    case code("TRA"): return 207;
    case code("TRP"): return 208;
    case code("NTR"): return 209;
    case code("CDT"): return 211;
    case code("GGA"): return length >= 9 && std::memcmp(s + 6, "RTK", 3) == 0 ? 259 : 218;
    case code("GLL"): return 219;
    case code("GSA"): return 221;
    case code("GST"): return 222;
    case code("GSV"): return 223;
    case code("RMB"): return 224;
    case code("RMC"): return 225;
    case code("VTG"): return 226;
    case code("HDT"): return 228;
    case code("HPR"): return 237;
    case code("ZDA"): return 276;
    case code("NAV"): return 238;
    case code("YBM"): return 87;
    default: return 0;
  }
}

std::uint16_t CNmeaFormat::finish() {
  const std::uint32_t length = m_position;
  if (length < 8 || length > 65535) return 0;
  const std::uint8_t* s = m_bytes.data();
  const std::uint16_t id = sentenceId(s, length);
  if (id == 0) return 0;  // unknown sentences never become objects: skip the check
  const std::uint32_t star = m_starPosition;
  if (star == 0 || star + 2 >= length) return 0;
  const int high = hexValue(s[star + 1]);
  const int low = hexValue(s[star + 2]);
  if (high < 0 || low < 0 || ((high << 4) | low) != m_checksum) return 0;
  m_id = id;
  m_length = length;
  m_totalLength = length;
  m_headerLength = 0;
  m_bodyLength = 0;
  return id;
}

inline std::uint16_t CNmeaFormat::step(std::uint8_t byte) {
  switch (m_state) {
    case Waiting:
      if (byte == '$') {
        m_bytes[0] = byte;
        m_position = 1;
        m_checksum = 0;
        m_starPosition = 0;
        m_state = InSentence;
      }
      return 0;
    case InSentence:
      if (byte >= 0x80) {
        m_state = Waiting;
        return 0;
      }
      m_bytes[m_position++] = byte;
      if (byte == '\r') {
        m_state = AfterCr;
        return 0;
      }
      if (m_starPosition == 0) {
        if (byte == '*')
          m_starPosition = m_position - 1;
        else
          m_checksum ^= byte;
      }
      if (m_position >= kDropLength) m_state = Waiting;
      return 0;
    default:  // AfterCr
      m_state = Waiting;
      if (byte == '\n') {
        m_bytes[m_position++] = byte;
        return finish();
      }
      // Not a sentence end: the byte is looked at again as if waiting (it may start a sentence).
      return step(byte);
  }
}

std::uint16_t CNmeaFormat::scanByte(std::uint8_t byte) { return step(byte); }

std::uint16_t CNmeaFormat::scan(const std::uint8_t* data, std::size_t length, std::size_t& consumed) {
  const auto takeRun = [this](const std::uint8_t* p, std::size_t n) {
    // Inside a sentence m_position < kDropLength; a run stops one short of the drop, which step() makes.
    const std::size_t run =
        plainRun(p, std::min<std::size_t>(n, kDropLength - 1 - m_position), '\r', m_starPosition ? '\r' : '*');
    std::memcpy(m_bytes.data() + m_position, p, run);
    if (m_starPosition == 0) {
      // XOR eight bytes at a time, then fold the word.
      std::uint64_t folded = 0;
      std::size_t k = 0;
      for (; k + 8 <= run; k += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + k, 8);
        folded ^= w;
      }
      folded ^= folded >> 32;
      folded ^= folded >> 16;
      folded ^= folded >> 8;
      m_checksum ^= static_cast<std::uint8_t>(folded);
      for (; k < run; ++k) m_checksum ^= p[k];
    }
    m_position += static_cast<std::uint32_t>(run);
    return run;
  };
  return scanFromStartByte(data, length, consumed, '$', [this](std::uint8_t b) { return step(b); }, takeRun);
}
