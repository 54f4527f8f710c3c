/*
 * Searches a byte stream for Hemisphere frames. fill keeps a window over the file, moving unread
 * bytes to the front and counting the discarded ones in m_dropped. next walks that window to each
 * "$BIN" whose length is plausible, whose bytes are all present and whose Check passes. recognise
 * runs the same search over an in-memory head and compares the result with a count of sync
 * sequences.
 */
#include "rinex/HemisphereFrames.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "gnss/LittleEndian.h"

namespace {
constexpr std::size_t kReadSize = 64 * 1024;
constexpr char kStart[] = "$BIN";
}  // namespace

HemisphereFrames::HemisphereFrames(std::FILE* file, Check check)
    : m_file(file), m_check(std::move(check)), m_buffer(kReadSize + kHeaderLength + kMaxDataLength + kTrailerLength) {}

HemisphereFrames::HemisphereFrames(std::span<const std::uint8_t> bytes, Check check)
    : m_check(std::move(check)), m_buffer(bytes.begin(), bytes.end()), m_end(bytes.size()), m_eof(true) {}

std::uint16_t HemisphereFrames::blockId(Frame frame) {
  return frame.size() >= kHeaderLength ? gnss::le::u16(frame.data() + 4) : std::uint16_t{0};
}

bool HemisphereFrames::fill(std::size_t need) {
  if (m_end - m_pos >= need) return true;
  if (m_eof || !m_file) return false;
  if (m_pos > 0) {
    std::memmove(m_buffer.data(), m_buffer.data() + m_pos, m_end - m_pos);
    m_end -= m_pos;
    m_dropped += m_pos;
    m_pos = 0;
  }
  while (!m_eof && m_end < need) {
    const std::size_t n = std::fread(m_buffer.data() + m_end, 1, m_buffer.size() - m_end, m_file);
    if (n == 0) m_eof = true;
    m_end += n;
  }
  return m_end - m_pos >= need;
}

bool HemisphereFrames::next(Frame& frame) {
  for (;;) {
    if (!fill(kHeaderLength)) {
      m_pos = m_end;  // what is left cannot hold a frame
      return false;
    }
    const std::uint8_t* p = m_buffer.data() + m_pos;
    if (std::memcmp(p, kStart, 4) != 0) {
      // The search starts after the current byte so the same '$' is not found again; a '$' that
      // does not begin "$BIN" is rejected on the next pass.
      const void* start = std::memchr(p + 1, '$', m_end - m_pos - 1);
      m_pos = start ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(start) - m_buffer.data()) : m_end;
      continue;
    }
    const std::size_t length = gnss::le::u16(p + 6);
    const std::size_t total = kHeaderLength + length + kTrailerLength;
    if (length > kMaxDataLength || !fill(total)) {
      ++m_pos;  // a damaged length, or a frame cut off at the end: look inside it
      continue;
    }
    const Frame candidate(m_buffer.data() + m_pos, total);
    // With no Check given, every candidate is rejected.
    if (!m_check || !m_check(candidate)) {
      ++m_pos;
      continue;
    }
    m_pos += total;
    frame = candidate;
    return true;
  }
}

bool HemisphereFrames::recognise(std::span<const std::uint8_t> head, const Check& check) {
  const std::span<const std::uint8_t> part = head.first(std::min(head.size(), kRecogniseBytes));
  HemisphereFrames frames(part, check);
  std::size_t intact = 0;
  Frame f;
  while (frames.next(f)) ++intact;
  std::size_t syncs = 0;
  // The sync sequences are counted over the same bytes: 3 intact frames against 5 syncs answers
  // false.
  for (std::size_t i = 0; i + 3 <= part.size(); ++i)
    if (part[i] == 0xAA && part[i + 1] == 0x44 && part[i + 2] == 0x12) ++syncs;
  return intact > 0 && intact > syncs;
}
