#include "gnss/RinexNumber.h"

#include <cctype>
#include <cmath>
#include <cstdio>

namespace gnss {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

}  // namespace

std::string rinexNavNumber(std::string_view in)
{
  std::string out;
  out.reserve(in.size());
  std::size_t i = 0;
  while (i < in.size()) {
    const char c = in[i];
    if ((c == 'e' || c == 'E') && i > 0 && isDigit(in[i - 1]) && i + 1 < in.size()
        && (in[i + 1] == '+' || in[i + 1] == '-')) {
      std::size_t j = i + 2;
      while (j < in.size() && isDigit(in[j]))
        ++j;
      std::string_view digits = in.substr(i + 2, j - i - 2);
      while (digits.size() > 2 && digits.front() == '0')
        digits.remove_prefix(1);
      out += 'D';
      out += in[i + 1];
      if (digits.size() < 2)
        out.append(2 - digits.size(), '0');
      out += digits;
      i = j;
      continue;
    }
    out += c;
    ++i;
  }
  return out;
}

std::string rinexNavNumber(const char* format, double value)
{
  if (std::fabs(value) < 1e-99)
    value = 0.0;  // keeps the value's sign out of the text as well (-0.0 prints as 0)
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return rinexNavNumber(std::string_view(text));
}

bool rinexNavNumberFits(double value)
{
  // Any value below 9.99e99 still rounds to a two-digit exponent in the widest field (12 digits).
  return std::isfinite(value) && std::fabs(value) < 9.99e99;
}

std::string navExponentsToE(std::string_view in)
{
  std::string out(in);
  for (std::size_t i = 1; i + 1 < out.size(); ++i) {
    if ((out[i] == 'D' || out[i] == 'd') && isDigit(out[i - 1])
        && (out[i + 1] == '+' || out[i + 1] == '-' || isDigit(out[i + 1])))
      out[i] = 'E';
  }
  return out;
}

}  // namespace gnss
