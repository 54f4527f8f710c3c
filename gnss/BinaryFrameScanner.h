#pragma once
// Framing of the receiver's binary logs: sync 0xAA 0x44 0x12, header length H at offset 3, body
// length L at offset 8, H + L bytes followed by their CRC-32. The one framer of the live stream, the
// raw-file readers, the curve import, the file-block download and the decoding library.
//
// Resynchronisation: whenever a candidate is given up (a sync byte that does not follow, a header
// length or body length out of the reader's limits, a CRC that fails, a frame cut off by the end of
// the input) the search goes on one byte after the candidate's first sync byte, over the bytes the
// candidate had already taken. A good frame that starts inside a bad one (a damaged length field
// swallowing what follows) is therefore found, whichever way the input is cut into blocks.
//
// Two ways in: a stream (scan / scanByte / finish) copies each frame into a buffer owned by the
// caller; a contiguous span (probe) is looked at in place, the caller moving on one byte when it
// answers NotFrame. Both apply the same limits and the same CRC test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

namespace gnss {

// What a reader accepts. capacity: its frame buffer (H + L + 4 at most).
struct FrameLimits {
  std::uint32_t capacity = 65536;
  // The header must reach the body-length field (offsets 8 and 9).
  std::uint8_t minHeaderLength = 10;
  std::uint8_t maxHeaderLength = 255;
  std::uint16_t maxBodyLength = 0xFFFF;
  // Frames whose CRC fails are handed out too (crcOk() false), for readers that ask again for a bad
  // one; the search still goes on inside them afterwards.
  bool reportBadCrc = false;
};

class BinaryFrameScanner {
 public:
  enum class State : std::uint8_t { Hunt, ExpectSync2, ExpectSync3, HeaderLength, Header, BodyAndCrc };
  enum class Probe { Frame, NotFrame, NeedMore };
  static constexpr std::uint32_t kMinHeaderLength = 10;

  explicit BinaryFrameScanner(std::uint32_t capacity) { m_limits.capacity = capacity; }
  explicit BinaryFrameScanner(const FrameLimits& limits) : m_limits(limits) {}

  const FrameLimits& limits() const { return m_limits; }
  State state() const { return m_state; }
  std::uint32_t position() const { return m_position; }
  std::uint8_t headerLength() const { return m_headerLength; }
  std::uint16_t bodyLength() const { return m_bodyLength; }
  std::uint32_t totalLength() const { return m_totalLength; }
  // Whether the last frame handed out passed its CRC (always, unless limits().reportBadCrc).
  bool crcOk() const { return m_crcOk; }
  // Bytes given up so far: passed over while hunting, and the first sync byte of every candidate
  // given up (its other bytes are searched again and counted when passed over).
  std::uint64_t rejectedBytes() const { return m_rejected; }
  void reset() {
    m_state = State::Hunt;
    m_position = 0;
    m_replayBegin = m_replayEnd = 0;
  }

  // One byte; true when a frame is complete in buf[0, totalLength()). The frame may be one found
  // again among bytes already taken (then the byte waits its turn).
  bool scanByte(std::uint8_t byte, std::uint8_t* buf) {
    std::size_t used = 0;
    if (!scan(&byte, 1, buf, used)) return false;
    if (used == 0) queueByte(byte, buf);
    return true;
  }

  // Scans until a frame completes or the bytes run out; `consumed` tells how many of `data` were
  // used (0 when the frame came from bytes taken earlier). Same frames as scanByte over the same bytes.
  bool scan(const std::uint8_t* data, std::size_t length, std::uint8_t* buf, std::size_t& consumed) {
    consumed = 0;
    if (m_replayBegin < m_replayEnd && replay(buf)) return true;
    std::size_t i = 0;
    while (i < length) {
      std::size_t used = 0;
      const Step step = run(data + i, length - i, buf, used);
      i += used;
      if (step == Step::Frame) {
        consumed = i;
        return true;
      }
      if (step == Step::BadFrame) {
        requeue(buf, 0, 0);
        consumed = i;
        return true;
      }
      if (step == Step::GiveUp) {
        requeue(buf, 0, 0);
        if (replay(buf)) {
          consumed = i;
          return true;
        }
      }
    }
    consumed = i;
    return false;
  }

  // The end of the input: an unfinished frame is given up and its bytes searched again. True when
  // that completes a frame; call until false.
  bool finish(std::uint8_t* buf);

  // A frame at the start of p[0, available): Frame (its length in `length`), NotFrame (move on one
  // byte), or NeedMore (`length` bytes are needed to tell; at the end of the input that is NotFrame).
  // Without `checkCrc` a frame is one by its lengths alone, for a caller that checks the CRC itself.
  static Probe probe(const std::uint8_t* p, std::size_t available, const FrameLimits& limits, std::size_t& length,
                     bool checkCrc = true);

 private:
  enum class Step { Frame, BadFrame, GiveUp, Exhausted };

  static bool headerFits(std::uint32_t header, std::uint32_t body, const FrameLimits& limits) {
    return body <= limits.maxBodyLength && header <= limits.maxHeaderLength &&
           header + body <= limits.capacity - 4;
  }

  // Runs the state machine over src[0, n) (src may lie in buf above the write position).
  Step run(const std::uint8_t* src, std::size_t n, std::uint8_t* buf, std::size_t& used) {
    std::size_t i = 0;
    while (i < n) {
      switch (m_state) {
        case State::Hunt: {
          const void* hit = std::memchr(src + i, 0xAA, n - i);
          const std::size_t at = hit ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - src) : n;
          m_rejected += at - i;
          i = at;
          if (!hit) break;
          ++i;
          buf[0] = 0xAA;
          m_position = 1;
          m_state = State::ExpectSync2;
          break;
        }
        case State::ExpectSync2:
        case State::ExpectSync3: {
          const std::uint8_t byte = src[i++];
          buf[m_position++] = byte;
          if (byte != (m_state == State::ExpectSync2 ? 0x44 : 0x12)) {
            used = i;
            return Step::GiveUp;
          }
          m_state = m_state == State::ExpectSync2 ? State::ExpectSync3 : State::HeaderLength;
          break;
        }
        case State::HeaderLength: {
          const std::uint8_t byte = src[i++];
          buf[m_position++] = byte;
          m_headerLength = byte;
          if (byte < m_limits.minHeaderLength || byte > m_limits.maxHeaderLength) {
            used = i;
            return Step::GiveUp;
          }
          m_state = State::Header;
          break;
        }
        default: {  // Header, BodyAndCrc: copy what is there in one go
          const std::uint32_t end = m_state == State::Header ? m_headerLength : m_totalLength;
          const std::size_t take = std::min<std::size_t>(end - m_position, n - i);
          std::memmove(buf + m_position, src + i, take);
          m_position += static_cast<std::uint32_t>(take);
          i += take;
          if (m_position < end) break;
          if (m_state == State::Header) {
            m_bodyLength = le::u16(buf + 8);
            if (!headerFits(m_headerLength, m_bodyLength, m_limits)) {
              used = i;
              return Step::GiveUp;
            }
            m_totalLength = std::uint32_t{m_headerLength} + m_bodyLength + 4;
            m_state = State::BodyAndCrc;
            break;
          }
          used = i;
          // Running the CRC over the frame including its stored CRC leaves 0 for an intact frame.
          m_crcOk = crc32(buf, m_totalLength) == 0;
          if (m_crcOk) {
            m_state = State::Hunt;
            return Step::Frame;
          }
          return m_limits.reportBadCrc ? Step::BadFrame : Step::GiveUp;
        }
      }
    }
    used = n;
    return Step::Exhausted;
  }

  // Gives up the candidate in buf[0, m_position): its bytes after the first, followed by the bytes
  // buf[restBegin, restEnd) still waiting, are searched again.
  void requeue(std::uint8_t* buf, std::size_t restBegin, std::size_t restEnd);
  // Searches the waiting bytes; true when they complete a frame (the rest waits on).
  bool replay(std::uint8_t* buf);
  // A byte that arrived while waiting bytes remained goes after them.
  void queueByte(std::uint8_t byte, std::uint8_t* buf);

  FrameLimits m_limits;
  State m_state = State::Hunt;
  bool m_crcOk = false;
  std::uint32_t m_position = 0;
  std::uint8_t m_headerLength = 0;
  std::uint16_t m_bodyLength = 0;
  std::uint32_t m_totalLength = 0;
  std::uint64_t m_rejected = 0;
  // Bytes taken by a candidate given up and still to be searched, in buf[m_replayBegin, m_replayEnd).
  // They always lie above the write position, so they are searched in place.
  std::size_t m_replayBegin = 0, m_replayEnd = 0;
};

}  // namespace gnss
