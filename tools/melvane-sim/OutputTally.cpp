#include "OutputTally.h"

#include "gnss/LittleEndian.h"

namespace {
std::string binaryName(std::uint16_t id, std::uint8_t type) {
  switch (id) {
    case 8: return "IONUTCB";
    case 37: return "VERSIONB";
    case 41: return "RAWEPHEMB";
    case 43: return "RANGEB";
    case 140: return (type & 0x1F) == 1 ? "RANGECMPSLAVEB" : "RANGECMPB";
    case 412: return "BD2RAWEPHEMB";
    case 723: return "GLOEPHEMERIS";
    case 792: return "GLORAWEPHEMB";
    case 1122: return "GALEPHEMERIS";
    case 42: return "BESTPOSB";
    case 99: return "BESTVELB";
    case 101: return "TIMEB";
    case 318: return "SOURCELIST";
    case 500: return "FILEBLOCK";
    case 911: return (type & 1) ? "SATMSG2B" : "SATMSGB";
    default: return "BINARY" + std::to_string(id);
  }
}
}  // namespace

void OutputTally::count(const std::uint8_t* d, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    if (n - i >= 28 && d[i] == 0xAA && d[i + 1] == 0x44 && d[i + 2] == 0x12) {
      const std::size_t total = std::size_t{d[i + 3]} + gnss::le::u16(d + i + 8) + 4;
      ++m_counts[binaryName(gnss::le::u16(d + i + 4), d[i + 6])];
      i += total;
    } else if (d[i] == '$' && i + 1 < n && d[i + 1] == '$') {
      ++m_counts["answer"];
      i += (i + 5 < n) ? 9 + std::size_t{d[i + 5]} : n - i;
    } else if (d[i] == '$' || d[i] == '#') {
      std::size_t e = i + 1;
      while (e < n && d[e] != ',' && d[e] != '*' && d[e] != '\n') ++e;
      ++m_counts[std::string(reinterpret_cast<const char*>(d + i + 1), e - i - 1)];
      while (e < n && d[e] != '\n') ++e;
      i = e + 1;
    } else {
      ++i;
    }
  }
}

std::string OutputTally::report() const {
  std::string out;
  for (const auto& [name, n] : m_counts) out += "stats sent " + name + " " + std::to_string(n) + "\n";
  return out;
}
