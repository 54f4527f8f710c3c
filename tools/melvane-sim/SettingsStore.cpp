#include "SettingsStore.h"

#include <cstdio>
#include <fstream>
#include <iterator>

std::vector<std::uint8_t> SettingsStore::load() const {
  std::ifstream in(m_path, std::ios::binary);
  if (!in) return {};
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() != kEnd - kFirst) return {};
  std::vector<std::uint8_t> payload(1, static_cast<std::uint8_t>(kFirst));
  payload.insert(payload.end(), bytes.begin(), bytes.end());
  return payload;
}

bool SettingsStore::save(const std::vector<std::uint8_t>& answer) const {
  if (answer.size() < kEnd) return false;
  const std::string temporary = m_path + ".new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(reinterpret_cast<const char*>(answer.data() + kFirst), static_cast<std::streamsize>(kEnd - kFirst));
    if (!out.flush()) return false;
  }
  return std::rename(temporary.c_str(), m_path.c_str()) == 0;
}
