#pragma once
// The receiver's stored settings kept in a file, as a receiver keeps them in flash: the status
// bytes "SJ" may write (positions 40..127 of the "SI" answer) are read at start and written again
// after every "SJ", so a restarted receiver reports what was last set. The file is replaced whole
// (written beside it, then renamed), so a stop in the middle never leaves half of it.
#include <cstdint>
#include <string>
#include <vector>

class SettingsStore {
 public:
  static constexpr std::size_t kFirst = 40;
  static constexpr std::size_t kEnd = 128;

  explicit SettingsStore(std::string path) : m_path(std::move(path)) {}

  // The stored bytes as an "SJ" payload (first position, then the bytes); empty when there is no
  // file or it is not kEnd - kFirst bytes long.
  std::vector<std::uint8_t> load() const;
  // Stores the bytes of the positions kFirst..kEnd-1 taken from an "SI" answer.
  bool save(const std::vector<std::uint8_t>& identificationAnswer) const;
  const std::string& path() const { return m_path; }

 private:
  std::string m_path;
};
