// libFuzzer target: arbitrary bytes into the Hemisphere binary decoder (checksum and block decoding),
// and the records it produces - or arbitrary record bytes - into the RINEX writers, with small and
// large buffer limits; arbitrary GLONASS records into both GLONASS navigation writers. The decoder
// and writer sources are compiled in here: the library itself exports only its component entry points.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Ketrova3/GpsSubframeDecoder.cpp"
#include "Ketrova3/HemisphereDecoder.cpp"
#include "Ketrova3/RinexEpochWriter.cpp"
#include "Ketrova3/RinexGlonassNavWriter.cpp"
#include "gnss/NavigationRecords.h"

namespace {

// The writers must stay inside the limit they are given: the bytes behind it are checked.
void writeEpoch(tag_ServerEpoch& epoch, tag_ServerEpoch& previous, int limit, bool v3)
{
    std::vector<char> buffer(static_cast<std::size_t>(limit > 0 ? limit : 0) + 16, '\x5A');
    const bool ok = v3 ? RinexEpochWriter::writeV3(epoch, previous, buffer.data(), limit)
                       : RinexEpochWriter::writeV2(epoch, previous, buffer.data(), limit);
    const std::size_t end = static_cast<std::size_t>(limit > 0 ? limit : 0);
    for (std::size_t i = end; i < buffer.size(); ++i)
        if (buffer[i] != '\x5A')
            __builtin_trap();
    if (ok && !std::memchr(buffer.data(), '\0', end))
        __builtin_trap();
}

// A navigation record: empty, or four lines of exactly `width` characters ended by LF.
void checkRecordLines(const std::string& record, std::size_t width)
{
    if (record.empty())
        return;
    if (record.size() != 4 * (width + 1))
        __builtin_trap();
    for (std::size_t line = 0; line < 4; ++line)
        if (record[line * (width + 1) + width] != '\n')
            __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::uint8_t mode = data[0];
    const std::uint8_t* body = data + 1;
    const std::size_t length = size - 1;

    static tag_ServerEpoch previous{};
    const int limit = static_cast<int>((mode >> 2) * 160);  // 0 ... 10080 characters

    if ((mode & 3) <= 1) {
        // A Hemisphere message; an observation epoch goes on to the writers.
        (void)HemisphereDecoder::checksumOk(body, length);
        std::vector<std::uint8_t> out(sizeof(tag_ServerEpoch));
        std::uint16_t produced = 0;
        if (HemisphereDecoder::decode(body, length, out.data(), produced) && produced == sizeof(tag_ServerEpoch)) {
            tag_ServerEpoch epoch;
            std::memcpy(&epoch, out.data(), sizeof epoch);
            epoch.m_dwRinexFormatForExport = 0xF0003FFFu;
            writeEpoch(epoch, previous, limit, (mode & 1) != 0);
        }
        return 0;
    }
    if ((mode & 3) == 2) {
        // Arbitrary record bytes (NaN times, counts out of range, any satellite numbers).
        tag_ServerEpoch epoch;
        std::memset(&epoch, 0, sizeof epoch);
        std::memcpy(&epoch, body, length < sizeof epoch ? length : sizeof epoch);
        writeEpoch(epoch, previous, limit, (mode & 4) != 0);
        return 0;
    }
    tag_VormGloEphemeris eph;
    std::memset(&eph, 0, sizeof eph);
    std::memcpy(&eph, body, length < sizeof eph ? length : sizeof eph);
    std::vector<char> buffer(static_cast<std::size_t>(limit) + 16, '\x5A');
    (void)RinexGlonassNavWriter::write(eph, buffer.data(), static_cast<unsigned>(limit));
    for (std::size_t i = static_cast<std::size_t>(limit); i < buffer.size(); ++i)
        if (buffer[i] != '\x5A')
            __builtin_trap();
    // Any record, absurd times and values included, is written in its fixed columns or not at all.
    checkRecordLines(RinexGlonassNavWriter::record(eph), 79);
    checkRecordLines(gnss::navrec::glonassRecordV3(eph), 80);
    return 0;
}
