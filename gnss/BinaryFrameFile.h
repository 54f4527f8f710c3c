#pragma once
// The binary frames of a raw data file, in file order: the common framer's probe over the file read
// into one buffer, each frame handed out in place (no copy: the conversion reads every raw file
// twice). A bad frame, or one cut short by the end of the file, costs its first sync byte only, as
// in the stream scanner.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "gnss/BinaryFrameScanner.h"

namespace gnss {

class BinaryFrameFile {
 public:
  static constexpr std::size_t kDefaultRead = 1 << 16;

  // Reads `file` (not owned; may be null: no frames) from its current position on, at most `readSize`
  // bytes per read. The buffer holds max(readSize, limits.capacity) bytes.
  BinaryFrameFile(std::FILE* file, const FrameLimits& limits, std::size_t readSize = kDefaultRead);

  // The next frame whose CRC checks; false at the end of the file. The view stays valid until the next call.
  bool next(std::span<const std::uint8_t>& frame);
  // Bytes of the file taken so far, counted from where reading began.
  std::uint64_t consumed() const { return m_read - (m_end - m_position); }
  // Bytes passed over outside frames.
  std::uint64_t rejectedBytes() const { return m_rejected; }

  // Frames whose identifier `deferred` accepts are handed out before their CRC is checked, for a
  // reader whose decoder checks it anyway (the library's range decoder): a frame it refuses goes
  // through giveBackIfBad(), which takes it back if its CRC fails, and the search goes on one byte
  // after its first sync byte as for any bad frame.
  void deferCrc(bool (*deferred)(std::uint16_t id)) { m_deferred = deferred; }
  bool giveBackIfBad();

 private:
  // At least `need` bytes from m_position on, unless the file ends first.
  bool fill(std::size_t need);

  std::FILE* m_file;
  FrameLimits m_limits;
  std::size_t m_readSize;
  std::vector<std::uint8_t> m_buffer;
  std::size_t m_position = 0, m_end = 0;
  std::uint64_t m_read = 0, m_rejected = 0;
  bool m_atEnd = false;
  bool (*m_deferred)(std::uint16_t) = nullptr;
  bool m_unchecked = false;  // the last frame handed out is one whose CRC was deferred
  std::size_t m_lastStart = 0, m_lastLength = 0;
};

}  // namespace gnss
