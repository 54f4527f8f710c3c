#include "rinex/ObsInputFile.h"

#include <algorithm>
#include <filesystem>

bool ObsInputFile::open(const std::string& path) {
  close();
  m_file = std::fopen(path.c_str(), "rb");
  if (!m_file) return false;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  m_size = error ? 0 : static_cast<std::uint64_t>(size);
  return true;
}

void ObsInputFile::close() {
  if (m_file) std::fclose(m_file);
  m_file = nullptr;
}

double ObsInputFile::fraction(std::uint64_t consumed) const {
  if (m_size == 0) return 0.0;
  return std::min(1.0, static_cast<double>(consumed) / static_cast<double>(m_size));
}
