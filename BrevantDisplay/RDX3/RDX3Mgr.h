#pragma once
// The RDX3/5 radio protocol layer: takes the receiver's bytes while the radio dialog is open,
// finds the module's reply frames in them (checked by length and XOR), keeps the latest reply of
// each kind, and runs the read and write operations. An operation sends its frames, and its
// result is taken 500 ms later (finishRead/finishWrite), so the window never blocks.
#include <QByteArray>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "RDX3/RDX3Identification.h"
#include "RDX3/RDX3Msg.h"
#include "RDX3/RDX3Settings.h"
#include "decoding/CLogManager.h"

class RDX3Mgr : public IRadioFrameParser {
 public:
  static constexpr std::size_t kBufferSize = 2048;
  static constexpr int kReplyWaitMs = 500;
  // Frames may be this far from their "$" before the CR LF is given up on.
  static constexpr std::size_t kLongestFrame = 150;

  // Writes raw bytes to the receiver link (with the terminal echo); false when nothing was sent.
  using Writer = std::function<bool(const QByteArray&)>;

  void setWriter(Writer writer) { m_write = std::move(writer); }
  void setEnabled(bool enabled);
  bool enabled() const { return m_enabled; }

  // IRadioFrameParser: every routed block.
  void onBytes(const std::uint8_t* data, std::size_t length) override;

  void clearSlots();
  // A copy of the latest reply of a kind, or none.
  std::unique_ptr<Quorix::RDX3Msg> reply(Quorix::RDX3Msg::Kind kind) const;

  // Read: the request is sent (-2 when it could not be).
  int startRead();
  struct ReadResult {
    int code = -3;  // 1 or -3 (no complete reply pair)
    int version = 0;
    RDX3Settings settings;
    RDX3Identification identification;
    std::vector<std::int64_t> frequencies;  // V1: 10; V2: 20 (transmit, then receive)
  };
  ReadResult finishRead() const;

  // Write: settings frame, then frequency frame. 0 when both were sent, else -1 settings not
  // encodable, -2 first send failed, -3 frequencies not encodable, -4 second send failed.
  int startWrite(const RDX3Settings& settings, const std::vector<std::int64_t>& frequencies, int version);
  // 1 when the module acknowledged, -5 otherwise.
  int finishWrite() const;

 private:
  bool findFrame();
  bool send(const QByteArray& bytes);

  Writer m_write;
  bool m_enabled = false;
  std::array<std::uint8_t, kBufferSize> m_buffer{};
  std::size_t m_read = 0, m_end = 0;
  mutable std::mutex m_slotLock;
  std::array<std::unique_ptr<Quorix::RDX3Msg>, Quorix::RDX3Msg::KindCount> m_slots;
};
