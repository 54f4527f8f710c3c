#pragma once
// One binary message as the ephemeris decoders receive it: the three sync bytes 0xAA 0x44 0x12,
// the header length (byte 3), the message id (uint16 at 4), the body length (uint16 at 8), the body
// after the header and the CRC-32 over everything. A message is only opened when all of that lies
// within the length the caller gave, so no decoder ever reads past it.

#include <cstddef>
#include <cstdint>

class EphemerisMessage {
public:
    // Smallest header that still holds the fields read here (sync, lengths, id).
    static constexpr std::size_t kMinHeaderLength = 10;

    enum class Status {
        Ok,
        TooShort,       // shorter than a header, or header + body + CRC longer than the message
        BadSync,
        BadHeaderLength,
        BadCrc,
    };

    // Checks sync bytes, lengths and CRC of `length` bytes at `data`.
    Status open(const std::uint8_t* data, std::size_t length);

    std::uint16_t id() const { return m_id; }
    // The receiver's full GPS week from the header (byte 14), or 0 when the header is too short to
    // hold it.
    int headerWeek() const { return m_headerWeek; }
    const std::uint8_t* body() const { return m_body; }
    std::size_t bodyLength() const { return m_bodyLength; }
    // Whether `n` bytes from body offset `offset` lie inside the body.
    bool bodyHas(std::size_t offset, std::size_t n) const
    {
        return offset <= m_bodyLength && n <= m_bodyLength - offset;
    }

private:
    std::uint16_t m_id = 0;
    const std::uint8_t* m_body = nullptr;
    std::size_t m_bodyLength = 0;
    int m_headerWeek = 0;
};
