/*
 * Reads a file one byte at a time into lines. The first NUL byte or over-long line records an
 * error, and once an error is stored every later next() call returns false.
 */
#include "RinexLineReader.h"

RinexLineReader::RinexLineReader(const std::string& path) : m_file(std::fopen(path.c_str(), "rb")) {}

RinexLineReader::~RinexLineReader() {
  if (m_file) std::fclose(m_file);
}

bool RinexLineReader::next(std::string& line) {
  line.clear();
  if (!m_file || !m_error.empty()) return false;
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(m_file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c == 0) {
      m_error = "line " + std::to_string(m_line + 1) + " holds binary data";
      return false;
    }
    if (line.size() >= kMaxLine) {
      m_error = "line " + std::to_string(m_line + 1) + " is longer than " + std::to_string(kMaxLine) + " characters";
      return false;
    }
    line.push_back(static_cast<char>(c));
  }
  // A last line without a newline still counts; reading no byte at all means end of file.
  if (!any) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  ++m_line;
  return true;
}
