#pragma once
// Hemisphere binary messages: a 4-byte start marker, block id (uint16 at 4), data length (uint16
// at 6), the data from offset 8, a 16-bit sum of the data bytes, CR LF. Block 96 (GPS observations)
// becomes a tag_ServerEpoch, block 95 (GPS ephemeris subframes) a tag_ServerEphemeris.

#include <cstddef>
#include <cstdint>

#include "Ketrova3/Ketrova3Records.h"

class HemisphereDecoder {
public:
    static constexpr std::uint16_t kObservationBlock = 96;
    static constexpr std::uint16_t kEphemerisBlock = 95;
    static constexpr std::size_t kObservationMinLength = 20 + 12 * 24;  // the 12 channel records
    static constexpr std::size_t kEphemerisMinLength = 16 + 30 * 4;     // the 30 subframe words
    static constexpr double kL1Wavelength = 0.19029367279836487;        // metres
    // SBAS satellites (PRN 120-152) take the library numbers 107-139, free between Galileo (71-106)
    // and BDS (141-178): number = PRN - 13.
    static constexpr int kFirstSbasPrn = 120, kLastSbasPrn = 152, kSbasNumberOffset = 13;

    // True when the message ends with CR LF and the 16-bit sum of the bytes from offset 8 up to the
    // last four equals the uint16 just before CR LF. Shorter than 12 bytes: false.
    static bool checksumOk(const std::uint8_t* message, std::size_t length);

    // Decodes block 96 or 95 into `output` (which must hold sizeof(tag_ServerEpoch) bytes) and
    // gives the number of bytes written; false for any other block, a message too short for its
    // block, or a block-95 satellite outside 1-32, with `output` and `size` untouched. The checksum
    // is not checked here (callers check it first).
    static bool decode(const std::uint8_t* message, std::size_t length, std::uint8_t* output, std::uint16_t& size);

    // The two decoders on their own. Observations: GPS (PRN 1-32) and SBAS (PRN 120-152) channels;
    // a channel whose phase the receiver marks invalid (bit 0 of the word after the PRN clear) keeps
    // its code and strength, its phase is left out.
    static bool decodeObservations(const std::uint8_t* message, std::size_t length, tag_ServerEpoch& epoch);
    static bool decodeEphemeris(const std::uint8_t* message, std::size_t length, tag_ServerEphemeris& eph);

    // C/N0 in dB-Hz of the receiver's SNR count: integer part of 10 ln(0.8192 SNR), 0 for SNR 0
    // (and for the few counts whose logarithm is negative).
    static std::uint8_t cn0FromSnr(std::uint8_t snr);
};
