#pragma once
// Number texts of RINEX navigation files: exponents are written with 'D' and exactly two digits
// ("1.234567890123D-05"), whatever the C library's printf gives ('e', three-digit exponents).
#include <string>
#include <string_view>

namespace gnss {

// The exponent conversion of one formatted number (or a line of them): every 'e'/'E' that follows
// a digit and is followed by a sign becomes 'D' with that sign and a two-digit exponent (leading
// zeros beyond two are dropped; an exponent of 100 or more keeps its digits).
std::string rinexNavNumber(std::string_view formatted);

// Formats one value with a printf format holding a single %e conversion ("% 19.12le",
// "%12.4lE" ...) and converts its exponent. Values too small for a two-digit exponent
// (|v| < 1e-99) are written as 0 so every field keeps its width.
std::string rinexNavNumber(const char* format, double value);

// Whether a value can be written in a navigation file's number field at all: finite and below the
// two-digit exponent's reach. A value that is not (from damaged input) would run across the columns.
bool rinexNavNumberFits(double value);

// The reverse step before numbers of a navigation file are scanned: every 'D' (or 'd') that
// follows a digit and precedes a sign or a digit becomes 'E'.
std::string navExponentsToE(std::string_view line);

// In-place form of rinexNavNumber for writers that format a whole line first.
inline void toRinexExponent(std::string& text) { text = rinexNavNumber(text); }
inline std::string rinexExponent(const std::string& text) { return rinexNavNumber(text); }

}  // namespace gnss
