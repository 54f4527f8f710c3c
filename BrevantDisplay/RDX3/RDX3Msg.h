#pragma once
// A reply frame of the RDX3/5 radio module, kept as received ("$$", code, 0xB1, length, payload,
// XOR, CR LF). The five reply kinds derive from it; the protocol layer keeps the latest of each.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace Quorix {

class RDX3Msg {
 public:
  enum Kind { RI1_V1, RI2_V1, RI1_V2, RI2_V2, RJ, KindCount };
  static constexpr std::size_t kHeader = 6;

  RDX3Msg(const std::uint8_t* frame, std::size_t length) : m_bytes(frame, frame + length) {}
  virtual ~RDX3Msg() = default;
  virtual Kind kind() const = 0;
  virtual std::unique_ptr<RDX3Msg> clone() const = 0;

  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
  const std::uint8_t* payload() const { return m_bytes.data() + kHeader; }
  std::size_t payloadLength() const { return m_bytes.size() > kHeader + 3 ? m_bytes.size() - kHeader - 3 : 0; }

  // The frame length of each kind, and its 6-byte header.
  static std::size_t frameLength(Kind kind);
  static const std::uint8_t* header(Kind kind);

 private:
  std::vector<std::uint8_t> m_bytes;
};

// The kind and the cloning of one reply class.
template <RDX3Msg::Kind K, typename Self>
class RDX3MsgOf : public RDX3Msg {
 public:
  using RDX3Msg::RDX3Msg;
  Kind kind() const override { return K; }
  std::unique_ptr<RDX3Msg> clone() const override { return std::make_unique<Self>(static_cast<const Self&>(*this)); }
};

}  // namespace Quorix
