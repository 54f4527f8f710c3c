#pragma once
// Column access to RINEX lines: fields are cut by position and may be blank.
#include <cstdlib>
#include <string>

namespace rinex {

inline std::string field(const std::string& line, std::size_t from, std::size_t width) {
  if (from >= line.size()) return {};
  return line.substr(from, width);
}

inline std::string trimmed(const std::string& s) {
  const auto b = s.find_first_not_of(' ');
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A number field; `ok` false when it is not blank and not a number. 'D' exponents are read too.
inline double number(const std::string& line, std::size_t from, std::size_t width, bool* ok = nullptr, double blank = 0.0) {
  std::string f = trimmed(field(line, from, width));
  if (ok) *ok = true;
  if (f.empty()) return blank;
  for (char& c : f)
    if (c == 'D' || c == 'd') c = 'E';
  char* end = nullptr;
  const double v = std::strtod(f.c_str(), &end);
  if (end == f.c_str() || *end != '\0') {
    if (ok) *ok = false;
    return blank;
  }
  return v;
}

inline int integer(const std::string& line, std::size_t from, std::size_t width, bool* ok = nullptr) {
  const double v = number(line, from, width, ok);
  if (v > 1e9 || v < -1e9) {
    if (ok) *ok = false;
    return 0;
  }
  return static_cast<int>(v);
}

inline std::string label(const std::string& line) { return trimmed(field(line, 60, 20)); }

}  // namespace rinex
