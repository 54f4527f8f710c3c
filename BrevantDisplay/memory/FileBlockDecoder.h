#pragma once
// Picks file blocks (binary message 500) out of the received byte stream: sync AA 44 12, header
// length, message ID 500, message length, header + body + CRC-32. Body: file identifier (4 bytes),
// block number (4 bytes, 0 = the receiver gave up), data (2048 bytes in a full block).
// A block whose CRC fails is reported as such (the caller asks for it again); other messages, and
// headers or bodies out of a block's limits, are passed over by the common framer's rules.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "gnss/BinaryFrameScanner.h"

struct FileBlock {
  bool crcOk = false;
  std::uint32_t fileId = 0;
  std::uint32_t number = 0;
  const std::uint8_t* data = nullptr;  // valid during the sink call
  std::size_t size = 0;
};

class FileBlockDecoder {
 public:
  static constexpr std::uint16_t kMessageId = 500;
  static constexpr std::size_t kFullBlock = 2048;
  static constexpr std::size_t kMaxHeader = 64;
  static constexpr std::size_t kMaxBody = 8 + kFullBlock;
  using Sink = std::function<void(const FileBlock&)>;

  explicit FileBlockDecoder(Sink sink) : m_sink(std::move(sink)) {}

  void feed(const std::uint8_t* data, std::size_t length);
  void reset() { m_framer.reset(); }

 private:
  void complete();

  Sink m_sink;
  gnss::BinaryFrameScanner m_framer{
      gnss::FrameLimits{kMaxHeader + kMaxBody + 4, 10, kMaxHeader, kMaxBody, /*reportBadCrc=*/true}};
  std::array<std::uint8_t, kMaxHeader + kMaxBody + 4> m_buf{};
};
