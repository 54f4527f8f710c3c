#pragma once
// Appends big-endian numbers and bit fields (most significant bit first) to a byte vector: the
// message bodies of the BINEX records are built with it.
#include <bit>
#include <cstdint>
#include <vector>

class BigEndianWriter {
 public:
  void u8(std::uint32_t v) { m_bytes.push_back(static_cast<std::uint8_t>(v)); }
  void u16(std::uint32_t v) {
    u8(v >> 8);
    u8(v);
  }
  void u32(std::uint32_t v) {
    u16(v >> 16);
    u16(v);
  }
  void i32(std::int32_t v) { u32(static_cast<std::uint32_t>(v)); }
  void f32(double v) { u32(std::bit_cast<std::uint32_t>(static_cast<float>(v))); }
  void f64(double v) {
    const std::uint64_t b = std::bit_cast<std::uint64_t>(v);
    u32(static_cast<std::uint32_t>(b >> 32));
    u32(static_cast<std::uint32_t>(b));
  }
  // `bits` low bits of `v` (two's complement for negative values), at most 32 at a time; whole
  // bytes are appended as they fill.
  void bits(std::int64_t v, int count) {
    for (int i = count - 1; i >= 0; --i) {
      m_acc = static_cast<std::uint8_t>((m_acc << 1) | ((static_cast<std::uint64_t>(v) >> i) & 1u));
      if (++m_accBits == 8) {
        m_bytes.push_back(m_acc);
        m_acc = 0;
        m_accBits = 0;
      }
    }
  }
  void append(const std::vector<std::uint8_t>& b) { m_bytes.insert(m_bytes.end(), b.begin(), b.end()); }
  const std::vector<std::uint8_t>& bytes() const { return m_bytes; }
  std::size_t size() const { return m_bytes.size(); }

 private:
  std::vector<std::uint8_t> m_bytes;
  std::uint8_t m_acc = 0;
  int m_accBits = 0;
};
