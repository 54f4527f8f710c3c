#pragma once
// The frame search of recordings in the Hemisphere binary protocol: "$BIN", block id (uint16), data
// length (uint16), the data, a 16-bit sum of the data, CR LF. A frame whose check fails, or that
// the end of the input cuts off, is passed over and the search resumes inside it, so a damaged frame
// costs only itself; bytes between frames are skipped.
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <vector>

class HemisphereFrames {
 public:
  using Frame = std::span<const std::uint8_t>;
  // Whether a frame is intact (the decoding library's checksum test).
  using Check = std::function<bool(Frame)>;

  static constexpr std::size_t kHeaderLength = 8;    // "$BIN", block id, data length
  static constexpr std::size_t kTrailerLength = 4;   // sum, CR LF
  // No block of the protocol comes near this; a larger length is a damaged header, and waiting
  // for its bytes would swallow the good frames behind it.
  static constexpr std::size_t kMaxDataLength = 4096;
  // How much of a recording's start recognise() looks at.
  static constexpr std::size_t kRecogniseBytes = 64 * 1024;

  // Reads from `file` (not owned) from its current position.
  HemisphereFrames(std::FILE* file, Check check);
  // Searches `bytes` (copied).
  HemisphereFrames(std::span<const std::uint8_t> bytes, Check check);

  // The next intact frame; valid until the next call. False at the end of the input.
  bool next(Frame& frame);
  // Bytes of the input consumed so far (handed out in frames or passed over).
  std::uint64_t consumed() const { return m_dropped + m_pos; }

  static std::uint16_t blockId(Frame frame);

  // Whether the first bytes of a recording are Hemisphere binary frames rather than the
  // receiver's own binary logs: they hold an intact frame, and more intact frames than the
  // receiver's sync sequences AA 44 12.
  static bool recognise(std::span<const std::uint8_t> head, const Check& check);

 private:
  bool fill(std::size_t need);

  std::FILE* m_file = nullptr;
  Check m_check;
  std::vector<std::uint8_t> m_buffer;
  std::size_t m_pos = 0, m_end = 0;
  std::uint64_t m_dropped = 0;  // bytes moved out of the buffer's front
  bool m_eof = false;
};
