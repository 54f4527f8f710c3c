// Feeds arbitrary bytes to the four ephemeris methods of the decoding library, through its interface
// as the program calls them. The first input byte selects the method and how far the harness helps
// the input past the framing: bits 0-1 the method (GPS, GLONASS, Galileo, BeiDou), bit 2 a correct
// CRC-32 over the rest, bit 3 a body length that matches the rest, bit 4 the message id taken as the
// one expected (otherwise the method's own id is expected). The rest is pbInput / uLength.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzLibrary.h"
#include "Ketrova3/Ketrova3.h"
#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

namespace {

IReceiverDecode* decoder() { return libraryObject<IReceiverDecode>("Veldra.ReceiverDecode", IID_IReceiverDecode); }

template <class Record>
Record filledRecord()
{
    Record r;
    std::memset(&r, 0xA5, sizeof r);
    return r;
}

// The 10-bit broadcast week lands within half a roll-over of the receiver's week (its header week,
// else the body's reference week); without either, in the second roll-over period. A week held in
// 16 bits wraps with them.
bool gpsWeekResolved(const std::vector<std::uint8_t>& msg, std::uint16_t week)
{
    const std::size_t header = msg[3];
    const int headerWeek = header >= 20 ? gnss::le::u16(&msg[14]) : 0;
    const std::uint32_t bodyWeek = gnss::le::u32(&msg[header + 4]);
    const int reference = headerWeek > 0 ? headerWeek : (bodyWeek < 65536 ? static_cast<int>(bodyWeek) : 0);
    if (reference == 0)
        return week >= 1024 && week < 2048;
    // Near week 0 the later candidate is taken: no week before the start of GPS time.
    const int offset = static_cast<std::int16_t>(static_cast<std::uint16_t>(week - reference));
    return offset >= -512 && (offset <= 512 || (offset < 1024 && week < 1024));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1 || size > 0xFFFF + 1)
        return 0;
    const std::uint8_t mode = data[0];
    // An exactly sized copy: any read past uLength is caught by the address sanitizer.
    std::vector<std::uint8_t> msg(data + 1, data + size);
    const auto length = static_cast<std::uint16_t>(msg.size());
    if ((mode & 8) && msg.size() >= 10 + 4 && msg.size() >= std::size_t{msg[3]} + 4)
        gnss::le::put16(&msg[8], static_cast<std::uint16_t>(msg.size() - msg[3] - 4));
    if ((mode & 4) && msg.size() >= 4)
        gnss::le::put32(&msg[msg.size() - 4], gnss::crc32(msg.data(), msg.size() - 4));
    const std::uint16_t messageId = msg.size() >= 6 ? gnss::le::u16(&msg[4]) : 0;
    const std::uint8_t* input = msg.empty() ? nullptr : msg.data();

    IReceiverDecode* d = decoder();
    std::uint16_t result = 7;
    switch (mode & 3) {
    case 0: {
        tag_ServerEphemeris eph = filledRecord<tag_ServerEphemeris>();
        eph.uMsgID = (mode & 16) ? messageId : 41;
        const tag_ServerEphemeris before = eph;
        require(d->DecodeNovatelGpsEphemeris(input, length, &eph, &result) == S_OK);
        require(result <= 1);
        if (result == 0)
            require(std::memcmp(&eph, &before, sizeof eph) == 0);
        else
            require(eph.ID >= 1 && eph.ID <= 32 && gpsWeekResolved(msg, eph.week));
        break;
    }
    case 1: {
        tag_VormGloEphemeris eph = filledRecord<tag_VormGloEphemeris>();
        eph.uMsgID = (mode & 16) ? messageId : ((mode & 32) ? 792 : 723);
        require(d->DecodeNovatelGlonassEphemeris(input, length, &eph, &result) == S_OK);
        require(result <= 1);
        // tk: 5-bit hours and 6-bit minutes less three hours, never negative (an invalid hour or
        // minute field in a corrupt string can reach past one day).
        if (result == 1)
            require(eph.dwTk <= 31u * 3600u + 63u * 60u + 30u - 10800u && eph.dwAge < 32u);
        break;
    }
    case 2: {
        tag_GalileoEphemeris eph = filledRecord<tag_GalileoEphemeris>();
        const tag_GalileoEphemeris before = eph;
        require(d->DecodeNovatelGalileoEphemeris(input, length, &eph, &result) == S_OK);
        require(result <= 1);
        if (result == 0)
            require(std::memcmp(&eph, &before, sizeof eph) == 0);
        break;
    }
    default: {
        tag_ServerEphemeris eph = filledRecord<tag_ServerEphemeris>();
        eph.uMsgID = (mode & 16) ? messageId : 412;
        const tag_ServerEphemeris before = eph;
        require(d->DecodeCompassEphemeris(input, length, &eph, &result) == S_OK);
        require(result <= 1);
        if (result == 0)
            require(std::memcmp(&eph, &before, sizeof eph) == 0);
        break;
    }
    }
    return 0;
}
