#pragma once
// Decodes one binary range message of the receiver (compressed records, id 140, or full records,
// id 43; id 631 gives the epoch time only) into one observation epoch. Stateless apart from the
// signal mask it is given; DecodeNovatelRange of IReceiverDecode runs it with the library's mask.

#include <cstddef>
#include <cstdint>

#include "Ketrova3/Ketrova3Records.h"

class RangeDecoder {
public:
    static constexpr std::uint16_t kCompressedRangeId = 140;
    static constexpr std::uint16_t kRangeId = 43;
    static constexpr std::uint16_t kRange631Id = 631;

    static constexpr std::size_t kCompressedRecordSize = 24;
    static constexpr std::size_t kRangeRecordSize = 44;
    static constexpr std::uint16_t kMaxBodyLength = 8192;
    static constexpr std::int32_t kMaxRecords = 256;
    // The ADR counter of a compressed record rolls over every 2^23 cycles.
    static constexpr double kAdrRollOver = 8388608.0;

    explicit RangeDecoder(std::uint32_t signalMask) : m_signalMask(signalMask) {}

    // 1 when the message was accepted, 0 when it was rejected. The epoch is cleared first (see
    // clearEpoch); on acceptance it holds the week, the time and the observations taken. The message
    // id must equal epoch.wMsgID. Never reads outside pbInput[0, uLength).
    std::int16_t decode(const std::uint8_t* pbInput, std::size_t uLength, tag_VormEpoch& epoch) const;

    // Clears what one decoded message fills: n, the times, the satellite list and the arrays of slots
    // 0-3. The caller's fields and the slot 4/5 arrays keep their values; the parity flags of slots
    // 0-3 too, unless `parityFlags` (a reader that fills whole epochs, flags included, clears them).
    static void clearEpoch(tag_VormEpoch& epoch, bool parityFlags = false);

private:
    struct Record;
    struct SatelliteIndex;
    void takeRecord(const Record& record, tag_VormEpoch& epoch, SatelliteIndex& index) const;
    int satelliteNumber(unsigned system, unsigned prn) const;

    std::uint32_t m_signalMask;
};
