#pragma once
// Small helpers shared by the writer and decoder tests: epochs built from a few satellites, a buffer
// with guard bytes behind its limit, and splitting record text into lines.

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Ketrova3/Ketrova3Records.h"

namespace writers_test {

// Selection word bits used by the tests.
inline constexpr std::uint32_t kGpsL1 = 1u << 0, kGpsL2 = 1u << 1, kGpsL2C = 1u << 2, kGpsL5 = 1u << 3;
inline constexpr std::uint32_t kGloG1 = 1u << 4, kGloG2 = 1u << 5;
inline constexpr std::uint32_t kBdsB1 = 1u << 6, kBdsB2 = 1u << 7, kBdsB3 = 1u << 8;
inline constexpr std::uint32_t kGalE1 = 1u << 9, kGalE5b = 1u << 10, kGalE5a = 1u << 11;
inline constexpr std::uint32_t kBds6 = 1u << 12, kBds7 = 1u << 13;
inline constexpr std::uint32_t kCode = 1u << 28, kPhase = 1u << 29, kStrength = 1u << 30, kDoppler = 1u << 31;
inline constexpr std::uint32_t kAllKinds = kCode | kPhase | kStrength | kDoppler;

// GPS week and seconds of week of 2013-01-15 03:20:00 (GPS time).
inline constexpr int kWeek2013 = 1723;
inline constexpr double kSow2013 = 2 * 86400.0 + 3 * 3600.0 + 20 * 60.0;

inline std::unique_ptr<tag_ServerEpoch> makeEpoch(std::uint32_t selection, int week, double sow,
                                                  const std::vector<int>& satellites)
{
    auto e = std::make_unique<tag_ServerEpoch>();
    std::memset(e.get(), 0, sizeof *e);
    e->m_dwRinexFormatForExport = selection;
    e->m_wWeek = static_cast<std::int16_t>(week);
    e->m_t = sow;
    e->m_wSat = static_cast<std::int16_t>(satellites.size());
    for (std::size_t i = 0; i < satellites.size(); ++i)
        e->m_pbID[i] = static_cast<std::uint8_t>(satellites[i]);
    return e;
}

// Realistic values for every signal of satellite index i (different per index and epoch number).
inline void fillObservations(tag_ServerEpoch& e, int i, int epochNumber = 0)
{
    const double base = 20000000.0 + 123456.789 * i + 100.0 * epochNumber;
    e.m_pdR1[i] = base;
    e.m_pdP2[i] = base + 3.125;
    e.m_pdP2C[i] = base + 2.5;
    e.m_pdR5[i] = base + 1.75;
    e.m_pdL1[i] = base / 0.19029367279836487 + 0.125;
    e.m_pdL2[i] = base / 0.24421021342456825 + 0.25;
    e.m_pdL2C[i] = base / 0.24421021342456825 + 0.375;
    e.m_pdL5[i] = base / 0.25482804879085386 + 0.5;
    e.m_pdP6[i] = base + 4.5;
    e.m_pdP7[i] = base + 5.5;
    e.m_pdL6[i] = base / 0.23633246460442 + 0.625;
    e.m_pdL7[i] = base / 0.24834936958430 + 0.75;
    e.m_pbSN1[i] = static_cast<std::uint8_t>(40 + i % 10);
    e.m_pbSN2[i] = static_cast<std::uint8_t>(30 + i % 10);
    e.m_pbSN2C[i] = static_cast<std::uint8_t>(31 + i % 10);
    e.m_pbSN5[i] = static_cast<std::uint8_t>(42 + i % 5);
    e.m_pbSN6[i] = static_cast<std::uint8_t>(38 + i % 5);
    e.m_pbSN7[i] = static_cast<std::uint8_t>(37 + i % 5);
    e.pdDoppler1[i] = -1234.5 + 97.25 * i;
    e.pdDoppler2[i] = -961.875 + 75.5 * i;
    e.pdDoppler2C[i] = -961.75 + 75.5 * i;
    e.pdDoppler5[i] = -921.625 + 72.5 * i;
    e.pdDoppler6[i] = -1000.5 + 80.0 * i;
    e.pdDoppler7[i] = -950.25 + 70.0 * i;
}

// A text buffer of `limit` characters followed by guard bytes that the writer must never touch.
class GuardedBuffer {
public:
    explicit GuardedBuffer(int limit) : m_limit(limit), m_bytes(static_cast<std::size_t>(limit) + kGuard, kFill) {}
    char* data() { return m_bytes.data(); }
    int limit() const { return m_limit; }
    bool guardIntact() const
    {
        for (std::size_t i = static_cast<std::size_t>(m_limit); i < m_bytes.size(); ++i)
            if (m_bytes[i] != kFill)
                return false;
        return true;
    }
    // The NUL-terminated text, which must end inside the limit.
    std::string text() const
    {
        const void* nul = std::memchr(m_bytes.data(), '\0', static_cast<std::size_t>(m_limit));
        if (!nul)
            return "<no NUL inside the limit>";
        return std::string(m_bytes.data(), static_cast<const char*>(nul));
    }

private:
    static constexpr std::size_t kGuard = 64;
    static constexpr char kFill = '\x5A';
    int m_limit;
    std::vector<char> m_bytes;
};

// Lines of a record, split at CR LF (or LF), without the terminators. `terminator` tells what ends
// every line; an unterminated rest is returned as the last line.
inline std::vector<std::string> splitLines(const std::string& text, const std::string& terminator = "\r\n")
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find(terminator, start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + terminator.size();
    }
    return lines;
}

}  // namespace writers_test
