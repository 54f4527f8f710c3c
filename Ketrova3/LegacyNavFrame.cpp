#include "Ketrova3/LegacyNavFrame.h"

#include <algorithm>

#include "Ketrova3/GpsSubframeDecoder.h"

LegacyNavFrame::Scan LegacyNavFrame::next(std::span<const std::uint8_t> bytes, std::size_t& pos,
                                          std::span<const std::uint8_t>& data)
{
    const std::size_t size = bytes.size();
    for (; pos < size; ++pos) {
        if (bytes[pos] != kStart)
            continue;
        if (pos + 1 < size && bytes[pos + 1] != kId1)
            continue;
        if (pos + 2 < size && bytes[pos + 2] != kId2)
            continue;
        if (pos + kHeaderLength > size)
            return Scan::Incomplete;
        const std::size_t n = bytes[pos + 3];
        const std::size_t total = kHeaderLength + n + kSumLength;
        if (pos + total > size)
            return Scan::Incomplete;
        unsigned sum = 0;
        for (std::size_t i = 0; i < kHeaderLength + n; ++i)
            sum += bytes[pos + i];
        const unsigned stored = bytes[pos + kHeaderLength + n] | (unsigned{bytes[pos + kHeaderLength + n + 1]} << 8);
        if ((sum & 0xFFFFu) != stored)
            continue;  // resynchronise on the next 0x01
        data = bytes.subspan(pos + kHeaderLength, n);
        pos += total;
        return Scan::Found;
    }
    return Scan::None;
}

std::vector<std::uint8_t> LegacyNavFrame::frame(std::span<const std::uint8_t> data)
{
    const std::size_t n = std::min<std::size_t>(data.size(), 255);
    // Sized once and filled in place (GCC 12 warns falsely on inserting into a 4-byte vector).
    std::vector<std::uint8_t> out(kHeaderLength + n);
    out[0] = kStart;
    out[1] = kId1;
    out[2] = kId2;
    out[3] = static_cast<std::uint8_t>(n);
    std::copy_n(data.begin(), n, out.begin() + kHeaderLength);
    unsigned sum = 0;
    for (const std::uint8_t b : out)
        sum += b;
    out.push_back(static_cast<std::uint8_t>(sum & 0xFF));
    out.push_back(static_cast<std::uint8_t>((sum >> 8) & 0xFF));
    return out;
}

bool LegacyNavFrame::decodeEphemeris(std::span<const std::uint8_t> data, tag_ServerEphemeris& eph)
{
    if (data.size() != kEphemerisLength || data[0] < 1 || data[0] > 32)
        return false;
    std::uint8_t words[GpsSubframeDecoder::kDataBytes];
    for (std::size_t sf = 0; sf < 3; ++sf) {
        const std::uint8_t* subframe = data.data() + 1 + sf * kSubframeBytes;
        // Hand-over word (word 2): the subframe id in bits 20-22 of its 24 data bits.
        if (((subframe[5] >> 2) & 7u) != sf + 1)
            return false;
        std::copy_n(subframe + 6, GpsSubframeDecoder::kBytesPerSubframe,
                    words + sf * GpsSubframeDecoder::kBytesPerSubframe);
    }
    eph.ID = data[0];
    GpsSubframeDecoder::decode(words, eph);
    return true;
}
