#pragma once
// Picks file blocks (binary message 500) out of the received byte stream: sync AA 44 12, header
// length, message ID 500, message length, header + body + CRC-32. Body: file identifier (4 bytes),
// block number (4 bytes, 0 = the receiver gave up), data (2048 bytes in a full block).
// A block whose CRC fails is reported as such (the caller asks for it again); an ID other than 500,
// a header too short to hold the length or a body longer than a full block restarts the search.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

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
  void reset() { m_size = 0; m_need = 0; }

 private:
  void byte(std::uint8_t b);
  void complete();

  Sink m_sink;
  std::array<std::uint8_t, kMaxHeader + kMaxBody + 4> m_buf{};
  std::size_t m_size = 0;
  std::size_t m_need = 0;  // total bytes of the message being collected, once known
  std::size_t m_header = 0;
};
