#pragma once
// GPS subframes 1, 2 and 3 (LNAV) into the library's ephemeris record, by the GPS interface control
// document IS-GPS-200. The input is the 24 data bits of words 3 to 10 of each subframe, most significant
// byte first: 24 bytes per subframe, 72 in all (the receiver's raw ephemeris message carries whole
// subframes; other receivers' messages are brought to this form first).

#include <cstdint>

#include "Ketrova3/Ketrova3Records.h"

class GpsSubframeDecoder {
public:
    static constexpr int kBytesPerSubframe = 24;
    static constexpr int kDataBytes = 3 * kBytesPerSubframe;

    // Fills the orbit, clock, week, accuracy, health and issue fields of `eph`, sets `blFlag` from the
    // health and clears `bIonoValid`. `ID`, `wSize`, `uMsgID`, `m_wIdleTime`, `tgd2` and the
    // ionosphere arrays are left as they are. The 10-bit week is resolved against `referenceWeek`, the
    // full GPS week of the message (0 when the message carries none: then 1024 is added below 1024).
    static void decode(const std::uint8_t (&data)[kDataBytes], tag_ServerEphemeris& eph, int referenceWeek = 0);

    // Accuracy in metres for a 4-bit URA index (also used for the BeiDou URAI).
    static std::int16_t accuracyFromUra(unsigned index);
};
