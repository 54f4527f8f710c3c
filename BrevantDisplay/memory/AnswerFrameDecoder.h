#pragma once
// Picks "$$" answer frames out of the received byte stream:
// "$$", two-byte code, address byte, length byte, payload, XOR check byte, CR LF.
// The receiver never sends more than 55 payload bytes per frame, so at most 64 bytes are buffered;
// a frame that cannot fit, or a byte other than CR/LF where they belong, restarts the search at the
// next '$' after the failed frame's start, so a good frame hidden behind a broken one is still found.
#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

// One complete frame as received (the bytes stay valid only during the sink call).
struct AnswerFrame {
  const std::uint8_t* bytes = nullptr;  // from the first '$' to LF
  std::size_t size = 0;
  bool checksumOk = false;

  QByteArray code() const { return QByteArray(reinterpret_cast<const char*>(bytes + 2), 2); }
  std::uint8_t address() const { return bytes[4]; }
  std::size_t payloadSize() const { return bytes[5]; }
  const std::uint8_t* payload() const { return bytes + 6; }
};

class AnswerFrameDecoder {
 public:
  static constexpr std::size_t kMaxFrame = 64;
  static constexpr std::size_t kMaxPayload = kMaxFrame - 9;
  using Sink = std::function<void(const AnswerFrame&)>;

  explicit AnswerFrameDecoder(Sink sink) : m_sink(std::move(sink)) {}

  void feed(const std::uint8_t* data, std::size_t length);
  void reset() { m_size = 0; }
  std::size_t buffered() const { return m_size; }

 private:
  enum class Verdict { Incomplete, Invalid, Complete };
  // The first byte in [p, end) that can start a frame: a '$' followed by '$', or a '$' at the end.
  static const std::uint8_t* frameStart(const std::uint8_t* p, const std::uint8_t* end);
  Verdict check() const;
  void process();

  Sink m_sink;
  std::array<std::uint8_t, kMaxFrame> m_buf{};
  std::size_t m_size = 0;
};
