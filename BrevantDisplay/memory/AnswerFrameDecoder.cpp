#include "AnswerFrameDecoder.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "gnss/LittleEndian.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

void AnswerFrameDecoder::feed(const std::uint8_t* data, std::size_t length) {
  if (!data) return;
  const std::uint8_t* const end = data + length;
  for (const std::uint8_t* p = data; p < end; ++p) {
    if (m_size == 0) {
      // Waiting: every received byte passes here, so skip to the next possible start at once.
      p = frameStart(p, end);
      if (p == end) return;
    }
    m_buf[m_size++] = *p;
    process();
  }
}

const std::uint8_t* AnswerFrameDecoder::frameStart(const std::uint8_t* p, const std::uint8_t* end) {
  // A '$' followed by anything but '$' fails at once, and binary logs are full of lone '$' (a signal
  // strength of 36 dB-Hz): look for "$$" sixteen bytes at a time where SSE2 exists (every x86-64),
  // else eight at a time, stepping by seven so a pair across two words is seen.
#if defined(__SSE2__) || defined(_M_X64)
  const __m128i dollars = _mm_set1_epi8('$');
  while (end - p >= 17) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    const auto pair = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(here, dollars), _mm_cmpeq_epi8(next, dollars))));
    if (pair) return p + std::countr_zero(pair);
    p += 16;
  }
#endif
  constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Fu, kDollars = 0x2424242424242424u;
  while (end - p >= 8) {
    const std::uint64_t v = gnss::le::u64(p) ^ kDollars;
    const std::uint64_t dollar = ~(((v & kLow7) + kLow7) | v | kLow7);  // 0x80 in each '$' byte
    const std::uint64_t pair = dollar & (dollar >> 8);
    if (pair) return p + std::countr_zero(pair) / 8;
    p += 7;
  }
  for (; p < end; ++p)
    if (*p == '$' && (p + 1 == end || p[1] == '$')) return p;  // a last '$' waits for the next block
  return end;
}

// Checks the buffered bytes at the positions that are already known.
AnswerFrameDecoder::Verdict AnswerFrameDecoder::check() const {
  if (m_size >= 1 && m_buf[0] != '$') return Verdict::Invalid;
  if (m_size >= 2 && m_buf[1] != '$') return Verdict::Invalid;
  if (m_size < 6) return Verdict::Incomplete;
  const std::size_t n = m_buf[5];
  if (n > kMaxPayload) return Verdict::Invalid;  // would need more than 64 buffered bytes
  if (m_size >= n + 8 && m_buf[n + 7] != '\r') return Verdict::Invalid;
  if (m_size >= n + 9) return m_buf[n + 8] == '\n' ? Verdict::Complete : Verdict::Invalid;
  return Verdict::Incomplete;
}

void AnswerFrameDecoder::process() {
  while (m_size > 0) {
    switch (check()) {
      case Verdict::Incomplete:
        return;
      case Verdict::Complete: {
        // Take the frame out of the buffer before the sink runs, so a sink that feeds more bytes
        // finds a consistent decoder.
        const std::size_t n = m_buf[5];
        const std::size_t size = n + 9;
        std::array<std::uint8_t, kMaxFrame> frame;
        std::memcpy(frame.data(), m_buf.data(), size);
        std::memmove(m_buf.data(), m_buf.data() + size, m_size - size);
        m_size -= size;
        std::uint8_t x = 0;
        for (std::size_t k = 2; k < 6 + n; ++k) x ^= frame[k];
        AnswerFrame f;
        f.bytes = frame.data();
        f.size = size;
        f.checksumOk = x == frame[6 + n];
        if (m_sink) m_sink(f);
        break;  // bytes left behind a frame found during a re-scan are checked in turn
      }
      case Verdict::Invalid: {
        const auto* next = std::find(m_buf.begin() + 1, m_buf.begin() + static_cast<std::ptrdiff_t>(m_size),
                                     std::uint8_t('$'));
        const auto skip = static_cast<std::size_t>(next - m_buf.begin());
        std::memmove(m_buf.data(), m_buf.data() + skip, m_size - skip);
        m_size -= skip;
        break;
      }
    }
  }
}
