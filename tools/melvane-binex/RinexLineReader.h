#pragma once
// Reads a text file line by line with a bound on the line length, so that a file that is not text
// (or a line of a gigabyte) is refused at once instead of filling memory. CR LF and LF both end a line.
#include <cstdio>
#include <string>

class RinexLineReader {
 public:
  static constexpr std::size_t kMaxLine = 1024;

  explicit RinexLineReader(const std::string& path);
  ~RinexLineReader();
  RinexLineReader(const RinexLineReader&) = delete;
  RinexLineReader& operator=(const RinexLineReader&) = delete;

  bool isOpen() const { return m_file != nullptr; }
  // The next line without its end; false at the end of the file or on a line that is too long or
  // holds a NUL byte (error() then says so).
  bool next(std::string& line);
  long lineNumber() const { return m_line; }
  const std::string& error() const { return m_error; }

 private:
  std::FILE* m_file = nullptr;
  long m_line = 0;
  std::string m_error;
};
