#pragma once
// Comma-separated fields of one received text message (NMEA sentence or ASCII log) and strict
// number readers: a field that is empty or not entirely a number reads as "missing", so the
// decoders leave the state field unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

class SentenceFields {
 public:
  // The message text ends at its length, the first NUL, CR or LF, or the first "*" (the checksum
  // is not a field). Fields are split at commas; empty fields count.
  SentenceFields(const std::uint8_t* bytes, std::size_t length);
  explicit SentenceFields(std::string_view text);

  std::size_t count() const { return m_count; }
  // An empty view for fields past the end.
  std::string_view field(std::size_t i) const {
    if (i >= m_count) return {};
    return i < kInline ? m_inline[i] : m_more[i - kInline];
  }

  // The message text without line end and checksum.
  static std::string_view messageText(const std::uint8_t* bytes, std::size_t length);
  static std::vector<std::string_view> split(std::string_view text, char separator = ',');

 private:
  // Every received sentence is split once: the fields of any sentence the receiver sends fit
  // inline, so splitting allocates nothing; longer texts go on in m_more.
  static constexpr std::size_t kInline = 48;
  std::array<std::string_view, kInline> m_inline;
  std::vector<std::string_view> m_more;
  std::size_t m_count = 0;
};

namespace fieldnum {
// The whole text is one number (optional sign, decimal digits; doubles finite).
bool toInt(std::string_view text, std::int32_t& value);
bool toDouble(std::string_view text, double& value);
bool toFloat(std::string_view text, float& value);
// Reads an integer of at most `width` characters (sign included) from the front of text and
// removes it, like the "%2d" of a fixed-width time or angle field.
bool takeInt(std::string_view& text, std::size_t width, std::int32_t& value);
}  // namespace fieldnum
