#pragma once
// Builds receiver ephemeris messages for the tests: the binary frame with its CRC-32, and the
// navigation bits inside (GPS subframe words, GLONASS strings, BeiDou D1/D2 words) written field by
// field at the positions of the interface control documents.

#include <cstdint>
#include <vector>

#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

namespace ephtest {

using Bytes = std::vector<std::uint8_t>;

// A binary message: 28-byte header (sync, header length, id, body length, week and milliseconds),
// the body and the CRC-32.
inline Bytes frame(std::uint16_t id, const Bytes& body, bool corruptCrc = false, std::uint16_t headerWeek = 1562)
{
    Bytes f(28, 0);
    f[0] = 0xAA;
    f[1] = 0x44;
    f[2] = 0x12;
    f[3] = 28;
    gnss::le::put16(&f[4], id);
    gnss::le::put16(&f[8], static_cast<std::uint16_t>(body.size()));
    gnss::le::put16(&f[14], headerWeek);
    gnss::le::put32(&f[16], 515220000u);
    f.insert(f.end(), body.begin(), body.end());
    std::uint32_t crc = gnss::crc32(f.data(), f.size());
    if (corruptCrc)
        crc ^= 0x100u;
    f.resize(f.size() + 4);
    gnss::le::put32(&f[f.size() - 4], crc);
    return f;
}

// Writes bit fields most significant bit first into a byte array.
class BitWriter {
public:
    explicit BitWriter(std::size_t bytes) : m_bytes(bytes, 0) {}
    // The low `len` bits of `v` at bit `pos`.
    void put(std::size_t pos, unsigned len, std::uint64_t v)
    {
        for (unsigned i = 0; i < len; ++i) {
            const std::size_t bit = pos + i;
            const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (bit % 8));
            if ((v >> (len - 1 - i)) & 1u)
                m_bytes.at(bit / 8) |= mask;
            else
                m_bytes.at(bit / 8) &= static_cast<std::uint8_t>(~mask);
        }
    }
    // Two's complement of `v` in `len` bits.
    void putSigned(std::size_t pos, unsigned len, std::int64_t v) { put(pos, len, static_cast<std::uint64_t>(v)); }
    // Sign and magnitude (GLONASS).
    void putSignMagnitude(std::size_t pos, unsigned len, std::int64_t v)
    {
        put(pos, 1, v < 0 ? 1 : 0);
        put(pos + 1, len - 1, static_cast<std::uint64_t>(v < 0 ? -v : v));
    }
    std::uint64_t get(std::size_t pos, unsigned len) const
    {
        std::uint64_t v = 0;
        for (unsigned i = 0; i < len; ++i)
            v = (v << 1) | ((m_bytes.at((pos + i) / 8) >> (7 - (pos + i) % 8)) & 1u);
        return v;
    }
    const Bytes& bytes() const { return m_bytes; }

private:
    Bytes m_bytes;
};

}  // namespace ephtest
