#pragma once
// The binary frames of a raw data file, in file order: the common framer over the file read in
// blocks. At the end of the file a frame cut short is given up and its bytes searched again, as for
// any bad frame. Shared by the program's raw-file readers and the decoding library.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <vector>

#include "gnss/BinaryFrameScanner.h"

namespace gnss {

class BinaryFrameFile {
 public:
  static constexpr std::size_t kDefaultBlock = 1 << 16;

  // Reads `file` (not owned; may be null: no frames) from its current position on, `block` bytes at a time.
  BinaryFrameFile(std::FILE* file, const FrameLimits& limits, std::size_t block = kDefaultBlock);

  // The next frame whose CRC checks; false at the end of the file. The view stays valid until the next call.
  bool next(std::span<const std::uint8_t>& frame);
  // Bytes of the file taken so far, counted from where reading began.
  std::uint64_t consumed() const { return m_read - (m_end - m_position); }
  const BinaryFrameScanner& scanner() const { return m_framer; }

 private:
  std::FILE* m_file;
  std::vector<std::uint8_t> m_block;
  std::size_t m_position = 0, m_end = 0;
  std::uint64_t m_read = 0;
  bool m_atEnd = false;
  BinaryFrameScanner m_framer;
  std::vector<std::uint8_t> m_frame;
};

}  // namespace gnss
