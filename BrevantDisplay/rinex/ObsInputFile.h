#pragma once
// A recording opened for a reader's pass: the file, closed with this object, and its size, against
// which the pass's progress is measured.
#include <cstdint>
#include <cstdio>
#include <string>

class ObsInputFile {
 public:
  ObsInputFile() = default;
  ~ObsInputFile() { close(); }
  ObsInputFile(const ObsInputFile&) = delete;
  ObsInputFile& operator=(const ObsInputFile&) = delete;

  // Closes any file open, then opens `path` for reading; false when it cannot be opened.
  bool open(const std::string& path);
  void close();
  std::FILE* get() const { return m_file; }
  // The share `consumed` bytes are of the file (0..1; 0 when its size is unknown).
  double fraction(std::uint64_t consumed) const;

 private:
  std::FILE* m_file = nullptr;
  std::uint64_t m_size = 0;
};
