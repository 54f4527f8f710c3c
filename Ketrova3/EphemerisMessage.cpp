#include "Ketrova3/EphemerisMessage.h"

#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

EphemerisMessage::Status EphemerisMessage::open(const std::uint8_t* data, std::size_t length)
{
    m_id = 0;
    m_body = nullptr;
    m_bodyLength = 0;
    m_headerWeek = 0;
    if (!data || length < 3)
        return Status::TooShort;
    if (data[0] != 0xAA || data[1] != 0x44 || data[2] != 0x12)
        return Status::BadSync;
    if (length < kMinHeaderLength)
        return Status::TooShort;
    const std::size_t headerLength = data[3];
    if (headerLength < kMinHeaderLength)
        return Status::BadHeaderLength;
    const std::size_t bodyLength = gnss::le::u16(data + 8);
    // The body and its CRC must lie inside what the caller gave; the CRC itself is then run over
    // all `length` bytes, as the receiver appends it after the body.
    if (headerLength + bodyLength + 4 > length)
        return Status::TooShort;
    if (gnss::crc32(data, length) != 0)
        return Status::BadCrc;
    m_id = gnss::le::u16(data + 4);
    m_body = data + headerLength;
    m_bodyLength = bodyLength;
    if (headerLength >= 16)
        m_headerWeek = gnss::le::u16(data + 14);
    return Status::Ok;
}
