#pragma once
// Ephemeris records of the raw files of receiver versions 40.00-48.99. Each record is framed as
//   0x01 0x16 0xE9, length byte n, n data bytes, 16-bit sum (little-endian)
// where the sum is the 16-bit sum of the four header bytes and the n data bytes. A record whose sum
// does not match is skipped and the search goes on at the next 0x01 byte after its start.
//
// Data of a GPS ephemeris record (91 bytes): PRN (one byte, 1-32), then subframes 1, 2 and 3 of the
// LNAV message, ten words of three bytes each (the 24 data bits of a word, parity left out, most
// significant byte first), exactly as the subframes of the receiver's raw ephemeris message (id 41).
// Records of other lengths are not ephemerides and are passed over.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "Ketrova3/Ketrova3Records.h"

class LegacyNavFrame {
public:
    static constexpr std::uint8_t kStart = 0x01;
    static constexpr std::uint8_t kId1 = 0x16;
    static constexpr std::uint8_t kId2 = 0xE9;
    static constexpr std::size_t kHeaderLength = 4;
    static constexpr std::size_t kSumLength = 2;
    static constexpr std::size_t kMaxRecord = kHeaderLength + 255 + kSumLength;
    static constexpr std::size_t kSubframeBytes = 30;
    static constexpr std::size_t kEphemerisLength = 1 + 3 * kSubframeBytes;

    enum class Scan {
        Found,       // a record with a good sum: `data` holds its data, `pos` is just past it
        Incomplete,  // a record starting at `pos` runs past the end of the bytes given
        None,        // no record start left; `pos` is the end of the bytes
    };

    // The next record at or after `pos`.
    static Scan next(std::span<const std::uint8_t> bytes, std::size_t& pos, std::span<const std::uint8_t>& data);

    // One framed record around `data` (at most 255 bytes; longer data is cut).
    static std::vector<std::uint8_t> frame(std::span<const std::uint8_t> data);

    // A GPS ephemeris record's data into the library's record: PRN, orbit, clock, health, issue of
    // data and the week as the subframe carries it (10 bits, the caller resolves it). False for data
    // that is not a GPS ephemeris (length, PRN, subframe ids in the hand-over words).
    static bool decodeEphemeris(std::span<const std::uint8_t> data, tag_ServerEphemeris& eph);
};
