// Feeds arbitrary bytes to DecodeNovatelRange of the decoding library (created through its own
// factory, as a caller without the component service does). The first byte chooses whether the
// message gets valid sync bytes and a valid CRC, so that the fuzzer reaches the record decoding; the
// next four are the signal mask. Checks: the result is 0 or 1, and the epoch's satellite list is
// consistent (n entries, packed from the start, no number twice, all valid library numbers).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzLibrary.h"
#include "Ketrova3/Ketrova3.h"
#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

namespace {

IReceiverDecode* decoder() { return libraryObject<IReceiverDecode>("Veldra.ReceiverDecode", IID_IReceiverDecode); }

bool validNumber(int n)
{
    return (n >= 1 && n <= 32) || (n >= 38 && n <= 61) || (n >= 71 && n <= 106) || (n >= 141 && n <= 178);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 5)
        return 0;
    const std::uint8_t mode = data[0];
    const std::uint32_t mask = gnss::le::u32(data + 1);
    data += 5;
    size -= 5;
    if (size > 0xFFFF)
        size = 0xFFFF;

    // An exact-size copy: any read past uLength lands outside the allocation.
    std::vector<std::uint8_t> message(data, data + size);
    if ((mode & 1) && size >= 3) {
        message[0] = 0xAA;
        message[1] = 0x44;
        message[2] = 0x12;
    }
    if ((mode & 2) && size >= 4)
        gnss::le::put32(message.data() + size - 4, gnss::crc32(message.data(), size - 4));

    std::int32_t r32 = 0;
    decoder()->SetParameter(1000, mask, &r32);

    auto epoch = std::make_unique<tag_VormEpoch>();
    std::memset(epoch.get(), mode, sizeof *epoch);
    // Mostly the id of the message itself, so that the id check passes; sometimes a fixed one.
    epoch->wMsgID = (mode & 4) || size < 6 ? static_cast<std::uint16_t>(140) : gnss::le::u16(message.data() + 4);

    std::int16_t result = 9;
    require(decoder()->DecodeNovatelRange(message.empty() ? nullptr : message.data(),
                                          static_cast<std::uint16_t>(size), epoch.get(), &result) == S_OK);
    require(result == 0 || result == 1);
    require(epoch->n >= 0 && epoch->n <= KETROVA_MAX_SAT);
    for (int i = 0; i < KETROVA_MAX_SAT; ++i) {
        const int number = epoch->pbID[i];
        require((number != 0) == (i < epoch->n));
        if (number == 0)
            continue;
        require(validNumber(number));
        for (int j = 0; j < i; ++j)
            require(epoch->pbID[j] != number);
    }
    return 0;
}
