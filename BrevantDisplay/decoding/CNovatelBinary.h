#pragma once
// Binary log scanner and kept binary messages (format 1): sync 0xAA 0x44 0x12, header, body, CRC-32.
#include "gnss/BinaryFrameScanner.h"
#include "CLogObject.h"

class CNovatelBinary final : public CLogObject {
 public:
  static const CRuntimeClass classCNovatelBinary;
  // Frames whose header and body together exceed this are dropped (the buffer holds H + L + 4).
  static constexpr std::uint32_t kMaxPayload = kBufferSize - 4;

  CNovatelBinary();
  CNovatelBinary(const CNovatelBinary& other);
  const CRuntimeClass* GetRuntimeClass() const override;

  std::uint16_t scanByte(std::uint8_t byte) override;
  std::uint16_t scan(const std::uint8_t* data, std::size_t length, std::size_t& consumed) override;
  CLogObject* clone() const override;

  // Framing state (0..5), for diagnosis and tests.
  int scannerState() const { return static_cast<int>(m_framer.state()); }

 private:
  std::uint16_t complete();

  gnss::BinaryFrameScanner m_framer{static_cast<std::uint32_t>(kBufferSize)};
};
