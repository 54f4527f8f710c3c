#include "SentenceFields.h"

#include <charconv>
#include <cmath>

SentenceFields::SentenceFields(const std::uint8_t* bytes, std::size_t length)
    : SentenceFields(messageText(bytes, length)) {}

SentenceFields::SentenceFields(std::string_view text) {
  const std::size_t star = text.find('*');
  if (star != std::string_view::npos) text = text.substr(0, star);
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    const std::string_view field = text.substr(start, comma == std::string_view::npos ? comma : comma - start);
    if (m_count < kInline) m_inline[m_count] = field;
    else m_more.push_back(field);
    ++m_count;
    if (comma == std::string_view::npos) return;
    start = comma + 1;
  }
}

std::string_view SentenceFields::messageText(const std::uint8_t* bytes, std::size_t length) {
  if (!bytes) return {};
  // One pass (find_first_of searches the three stops once per byte).
  const char* text = reinterpret_cast<const char*>(bytes);
  std::size_t end = 0;
  while (end < length && text[end] != '\0' && text[end] != '\r' && text[end] != '\n') ++end;
  return std::string_view(text, end);
}

std::vector<std::string_view> SentenceFields::split(std::string_view text, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(separator, start);
    if (comma == std::string_view::npos) {
      fields.push_back(text.substr(start));
      return fields;
    }
    fields.push_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

namespace fieldnum {

namespace {
// from_chars takes no "+" sign; the receiver may write one.
std::string_view dropPlus(std::string_view text) {
  if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  return text;
}
}  // namespace

bool toInt(std::string_view text, std::int32_t& value) {
  text = dropPlus(text);
  if (text.empty()) return false;
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  value = v;
  return true;
}

bool toDouble(std::string_view text, double& value) {
  text = dropPlus(text);
  if (text.empty()) return false;
  double v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool toFloat(std::string_view text, float& value) {
  text = dropPlus(text);
  if (text.empty()) return false;
  float v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool takeInt(std::string_view& text, std::size_t width, std::int32_t& value) {
  std::string_view front = text.substr(0, width);
  std::size_t skipped = 0;
  if (!front.empty() && front[0] == '+') {
    front.remove_prefix(1);
    skipped = 1;
  }
  if (front.empty()) return false;
  std::int32_t v = 0;
  const auto [end, ec] = std::from_chars(front.data(), front.data() + front.size(), v);
  if (ec != std::errc() || end == front.data()) return false;
  value = v;
  text.remove_prefix(skipped + static_cast<std::size_t>(end - front.data()));
  return true;
}

}  // namespace fieldnum
