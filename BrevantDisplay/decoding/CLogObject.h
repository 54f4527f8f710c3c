#pragma once
// One received message kind: the last copy of the message exactly as received, its identifier,
// length and reception count. The three scanners are objects of the same classes; the objects kept
// per message kind are copied from them.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "CMyObject.h"

class CLogObject : public CMyObject {
 public:
  static const CRuntimeClass classCLogObject;
  static constexpr int kKind = 12;
  static constexpr std::size_t kBufferSize = 65536;
  enum Format { Nmea = 0, NovatelBinary = 1, NovatelText = 2 };

  explicit CLogObject(int format);
  CLogObject(const CLogObject& other);
  CLogObject& operator=(const CLogObject&) = delete;
  const CRuntimeClass* GetRuntimeClass() const override;
  ~CLogObject() override;

  // Feeds one byte to the scanner; returns the message identifier when a checked message is
  // complete (0 otherwise, and for complete messages whose identifier is 0).
  virtual std::uint16_t scanByte(std::uint8_t byte) = 0;
  // Scans bytes until a message with a non-zero identifier completes or the bytes run out, with the
  // same results as scanByte over the same bytes. `consumed` is the number of bytes used, the
  // completing byte included. Returns the identifier, or 0 when no such message completed.
  virtual std::uint16_t scan(const std::uint8_t* data, std::size_t length, std::size_t& consumed);
  // A new kept object of the same class, copied from this scanner, with count 1.
  virtual CLogObject* clone() const = 0;
  // Copies the message (bytes and length) from a scanner into this kept object and counts it.
  void takeMessage(const CLogObject& scanner);
  // Sets the current message directly (kept objects built by hand, e.g. by a file reader or a test);
  // the bytes are cut to the buffer size.
  void assign(std::uint16_t id, const std::uint8_t* data, std::size_t length);

  int format() const { return m_format; }
  std::uint16_t id() const { return m_id; }
  const std::uint8_t* bytes() const { return m_bytes.data(); }
  std::uint32_t length() const { return m_length; }
  std::uint32_t count() const { return m_count; }
  // Binary logs: header length H and body length L of the current message (0 for text formats).
  std::uint8_t headerLength() const { return m_headerLength; }
  std::uint16_t bodyLength() const { return m_bodyLength; }

  // The message name table; "UNKOWN" for identifiers missing from it.
  static const char* messageName(std::uint16_t id);

 protected:
  // Bulk scan for the text scanners, whose state 0 waits for a start byte ('$' or '#'): bytes up to
  // the next start byte cannot change the state, so memchr skips them. In state 1 (inside a message)
  // `takeRun(p, n)` stores the leading bytes that only add to the message and returns how many; the
  // byte after them goes through `step`. Stops after a completion (consumed = bytes used) so the
  // caller handles completions in byte order.
  template <class Step, class TakeRun>
  std::uint16_t scanFromStartByte(const std::uint8_t* data, std::size_t length, std::size_t& consumed,
                                  std::uint8_t startByte, Step step, TakeRun takeRun) {
    std::size_t i = 0;
    while (i < length) {
      if (m_state == 0) {
        const void* hit = std::memchr(data + i, startByte, length - i);
        if (!hit) break;
        i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - data);
      } else if (m_state == 1) {
        i += takeRun(data + i, length - i);
        if (i == length) break;
      }
      if (const std::uint16_t id = step(data[i++])) {
        consumed = i;
        return id;
      }
    }
    consumed = length;
    return 0;
  }

  // How many leading bytes of p[0, n) are below 0x80 and neither `stopA` nor `stopB`: the bytes a
  // text scanner stores without a decision. Eight at a time, since binary logs share the stream and
  // their bodies keep a text scanner inside a false start for long stretches.
  static std::size_t plainRun(const std::uint8_t* p, std::size_t n, std::uint8_t stopA, std::uint8_t stopB) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u, kHigh = 0x8080808080808080u;
    const auto hasByte = [](std::uint64_t w, std::uint8_t c) {
      const std::uint64_t v = w ^ (kOnes * c);
      return ((v - kOnes) & ~v & kHigh) != 0;
    };
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t w;
      std::memcpy(&w, p + i, 8);
      if ((w & kHigh) || hasByte(w, stopA) || hasByte(w, stopB)) break;
    }
    while (i < n && p[i] < 0x80 && p[i] != stopA && p[i] != stopB) ++i;
    return i;
  }

  int m_format;
  std::uint16_t m_id = 0;
  std::vector<std::uint8_t> m_bytes;
  std::uint32_t m_length = 0;
  std::uint32_t m_count = 0;
  // Scanner state of the text scanners (the binary scanner keeps its own framing state).
  int m_state = 0;
  std::uint32_t m_position = 0;
  std::uint8_t m_headerLength = 0;
  std::uint16_t m_bodyLength = 0;
  std::uint32_t m_totalLength = 0;
};
