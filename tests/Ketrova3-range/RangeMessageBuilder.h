#pragma once
// Builds binary range messages for the tests: a 28-byte header, the record count, the records and
// the CRC-32, with every field the decoder reads settable (also to wrong values).

#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

namespace rangetest {

constexpr unsigned kGps = 0, kGlonass = 1, kSbas = 2, kGalileo = 3, kBeidou = 4;

// Channel tracking status: tracking state, parity-known flag, system and signal type.
inline std::uint32_t trackingStatus(unsigned system, unsigned signalType, unsigned state = 4, bool parity = true)
{
    return (state & 0x1Fu) | (parity ? 1u << 11 : 0u) | ((system & 7u) << 16) | ((signalType & 0x1Fu) << 21);
}

// One compressed (24-byte) record from its raw fields.
struct CompressedRecord {
    std::uint32_t status = trackingStatus(kGps, 0);
    std::int32_t dopplerRaw = 0;    // 1/256 Hz, 28-bit two's complement
    std::uint64_t pseudorangeRaw = 0;  // 1/128 m, 36 bits
    std::uint32_t adrRaw = 0;       // 1/256 cycle
    std::uint8_t prn = 1;
    std::uint32_t lockRaw = 0;      // 1/32 s, 21 bits
    std::uint8_t cn0Raw = 0;        // C/N0 - 20, 5 bits
    std::uint8_t stdDev = 0;

    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> b(24, 0);
        gnss::le::put32(b.data(), status);
        const std::uint32_t dop = static_cast<std::uint32_t>(dopplerRaw) & 0x0FFFFFFFu;
        const std::uint32_t psrLow = static_cast<std::uint32_t>(pseudorangeRaw & 0xFu);
        gnss::le::put32(b.data() + 4, dop | (psrLow << 28));
        gnss::le::put32(b.data() + 8, static_cast<std::uint32_t>(pseudorangeRaw >> 4));
        gnss::le::put32(b.data() + 12, adrRaw);
        b[16] = stdDev;
        b[17] = prn;
        const std::uint32_t lockAndCn0 = (lockRaw & 0x1FFFFFu) | (static_cast<std::uint32_t>(cn0Raw & 0x1Fu) << 21);
        // Bytes 18-21: lock time in the low 21 bits, C/N0 in the next 5; bytes 22-23 stay reserved.
        gnss::le::put32(b.data() + 18, lockAndCn0);
        return b;
    }
};

// One full (44-byte) record.
struct FullRecord {
    std::uint16_t prn = 1;
    std::uint16_t glonassFrequency = 0;
    double pseudorange = 0.0;
    double adr = 0.0;
    float doppler = 0.0f;
    float cn0 = 0.0f;
    float lockTime = 0.0f;
    std::uint32_t status = trackingStatus(kGps, 0);

    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> b(44, 0);
        gnss::le::put16(b.data(), prn);
        gnss::le::put16(b.data() + 2, glonassFrequency);
        gnss::le::putF64(b.data() + 4, pseudorange);
        gnss::le::putF32(b.data() + 12, 0.5f);
        gnss::le::putF64(b.data() + 16, adr);
        gnss::le::putF32(b.data() + 24, 0.01f);
        gnss::le::putF32(b.data() + 28, doppler);
        gnss::le::putF32(b.data() + 32, cn0);
        gnss::le::putF32(b.data() + 36, lockTime);
        gnss::le::put32(b.data() + 40, status);
        return b;
    }
};

struct Message {
    std::uint16_t id = 140;
    std::uint16_t week = 1563;
    std::uint32_t milliseconds = 515238000;
    std::vector<std::vector<std::uint8_t>> records;
    std::optional<std::int32_t> count;        // default: records.size()
    std::optional<std::uint16_t> bodyLength;  // default: 4 + record bytes
    std::uint8_t headerLength = 28;

    static Message ofId(std::uint16_t id, std::uint16_t week = 1563, std::uint32_t milliseconds = 515238000)
    {
        Message m;
        m.id = id;
        m.week = week;
        m.milliseconds = milliseconds;
        return m;
    }

    template <class R>
    Message& add(const R& r)
    {
        records.push_back(r.bytes());
        return *this;
    }

    std::vector<std::uint8_t> bytes() const
    {
        std::vector<std::uint8_t> body(4, 0);
        for (const auto& r : records)
            body.insert(body.end(), r.begin(), r.end());
        gnss::le::put32(body.data(), static_cast<std::uint32_t>(count.value_or(static_cast<std::int32_t>(records.size()))));
        std::vector<std::uint8_t> m(headerLength, 0);
        m[0] = 0xAA;
        m[1] = 0x44;
        m[2] = 0x12;
        m[3] = headerLength;
        gnss::le::put16(m.data() + 4, id);
        gnss::le::put16(m.data() + 8, bodyLength.value_or(static_cast<std::uint16_t>(body.size())));
        m[13] = 180;  // time status: fine
        gnss::le::put16(m.data() + 14, week);
        gnss::le::put32(m.data() + 16, milliseconds);
        m.insert(m.end(), body.begin(), body.end());
        const std::uint32_t crc = gnss::crc32(m.data(), m.size());
        m.resize(m.size() + 4);
        gnss::le::put32(m.data() + m.size() - 4, crc);
        return m;
    }
};

// Re-seals a message after a test changed bytes in it.
inline void resealCrc(std::vector<std::uint8_t>& m)
{
    const std::uint32_t crc = gnss::crc32(m.data(), m.size() - 4);
    gnss::le::put32(m.data() + m.size() - 4, crc);
}

}  // namespace rangetest
