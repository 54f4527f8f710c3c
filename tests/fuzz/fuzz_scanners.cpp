// The message scanners through the receive path (routing, message manager, receiver state), with the
// input cut into blocks of varying size. Besides the sanitizers it checks that the manager hands on
// exactly what three scanners fed byte by byte complete, and the framing invariants.
//
// Input: byte 0 = options (bit 0: repair checksums so that frames, logs and sentences pass their
// checks and reach the decoders), byte 1 = seed of the block sizes, the rest = the received stream.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "decoding/CNmeaFormat.h"
#include "decoding/CNovatelBinary.h"
#include "decoding/CNovatelText.h"
#include "decoding/CRawFormat.h"
#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

namespace {

struct Seen {
  int format;
  std::uint16_t id;
  std::uint32_t length;
  std::uint32_t crc;
  bool operator==(const Seen& o) const {
    return format == o.format && id == o.id && length == o.length && crc == o.crc;
  }
};

Seen seen(const CLogObject& m) { return {m.format(), m.id(), m.length(), gnss::crc32(m.bytes(), m.length())}; }

struct Hook : IMessageHook {
  void onMessage(CLogObject* m) override { got.push_back(seen(*m)); }
  std::vector<Seen> got;
};

void check(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "fuzz_scanners: %s\n", what);
    std::abort();
  }
}

// Gives every binary frame, ASCII log and NMEA sentence found in the bytes a matching checksum.
void repairChecksums(std::vector<std::uint8_t>& s) {
  const std::size_t n = s.size();
  for (std::size_t i = 0; i + 10 <= n; ++i) {
    if (s[i] == 0xAA && s[i + 1] == 0x44 && s[i + 2] == 0x12) {
      const std::size_t total = std::size_t{s[i + 3]} + gnss::le::u16(&s[i + 8]) + 4;
      if (s[i + 3] >= 10 && i + total <= n)
        gnss::le::put32(&s[i + total - 4], gnss::crc32(&s[i], total - 4));
    }
  }
  for (std::size_t i = 0; i < n; ++i) {
    if (s[i] != '#' && s[i] != '$') continue;
    std::size_t end = i + 1;  // the CR of this line
    while (end < n && s[end] != '\r') ++end;
    if (end >= n) break;
    if (s[i] == '#' && end >= i + 10 && s[end - 9] == '*') {
      char digits[9];
      std::snprintf(digits, sizeof digits, "%08x", gnss::crc32(&s[i + 1], end - 9 - (i + 1)));
      std::memcpy(&s[end - 8], digits, 8);
    } else if (s[i] == '$') {
      const void* star = std::memchr(&s[i], '*', end - i);
      if (star) {
        const std::size_t at = static_cast<std::size_t>(static_cast<const std::uint8_t*>(star) - s.data());
        if (at + 2 < end) {
          std::uint8_t x = 0;
          for (std::size_t k = i + 1; k < at; ++k) x ^= s[k];
          char digits[3];
          std::snprintf(digits, sizeof digits, "%02X", x);
          s[at + 1] = static_cast<std::uint8_t>(digits[0]);
          s[at + 2] = static_cast<std::uint8_t>(digits[1]);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::uint8_t options = data[0];
  std::uint32_t seed = data[1] * 2654435761u + 1;
  std::vector<std::uint8_t> stream(data + 2, data + size);
  if (options & 1) repairChecksums(stream);

  // Reference: the three scanners byte by byte, in the manager's order.
  std::vector<Seen> expected;
  {
    CNmeaFormat nmea;
    CNovatelBinary binary;
    CNovatelText text;
    CLogObject* scanners[] = {&nmea, &binary, &text};
    for (std::uint8_t b : stream)
      for (CLogObject* s : scanners)
        if (s->scanByte(b)) {
          check(s->length() <= CLogObject::kBufferSize, "message longer than the buffer");
          expected.push_back(seen(*s));
        }
  }

  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  Hook hook;
  doc.logManager()->setMessageHook(&hook);
  for (std::size_t at = 0; at < stream.size();) {
    seed = seed * 1103515245u + 12345u;
    const std::size_t block = std::min<std::size_t>(stream.size() - at, 1 + (seed >> 8) % 8191);
    frame.routeReceivedBytes(stream.data() + at, block);
    at += block;
  }
  check(hook.got == expected, "manager and byte-by-byte scanners disagree");

  std::uint32_t total = 0;
  for (const auto& m : doc.logManager()->objects()) {
    check(m->count() >= 1 && m->length() <= CLogObject::kBufferSize, "bad message object");
    total += m->count();
  }
  check(total == expected.size(), "message counts do not add up");
  check(std::strlen(frame.ggaUploadBuffer().text()) < 256, "GGA upload buffer not terminated");

  CRawFormat raw;
  for (std::uint8_t b : stream)
    if (raw.nextByte(b)) check(raw.length() <= CRawFormat::kBufferSize, "raw frame longer than the buffer");
  return 0;
}
