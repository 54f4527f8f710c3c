// Feeds arbitrary epoch records to the RINEX epoch writers of the decoding library (created through
// its own factory, as the program does): any satellite numbers, counts, selection words, times and
// values (NaN, infinities, huge numbers) with any buffer length. The first byte chooses the version
// and whether the previous epoch is reset; the next two are the buffer length. Checks: the result
// is 0 or 1, nothing is written past the length given, and a written record is NUL-terminated
// within it.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "FuzzLibrary.h"
#include "Ketrova3/Ketrova3.h"
#include "gnss/LittleEndian.h"

namespace {

IRinexFormat* writer() { return libraryObject<IRinexFormat>("Veldra.RinexFormat", IID_IRinexFormat); }

constexpr std::size_t kGuard = 64;
constexpr char kCanary = '\x5A';

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const std::uint8_t mode = data[0];
    const auto length = static_cast<std::int16_t>(gnss::le::u16(data + 1));
    data += 3;
    size -= 3;

    auto epoch = std::make_unique<tag_ServerEpoch>();
    std::memset(epoch.get(), 0, sizeof *epoch);
    std::memcpy(epoch.get(), data, std::min(size, sizeof *epoch));

    std::int32_t r32 = 0;
    if (mode & 2)
        writer()->SetParameter(2000, 0, &r32);

    const std::size_t room = length > 0 ? static_cast<std::size_t>(length) : 0;
    std::vector<char> buffer(room + kGuard, kCanary);
    std::int16_t result = 9;
    const HRESULT hr = (mode & 1) ? writer()->WriteBufferInRinexFormatV3(epoch.get(), buffer.data(), length, &result)
                                  : writer()->WriteBufferInRinexFormatV2(epoch.get(), buffer.data(), length, &result);
    require(hr == S_OK);
    require(result == 0 || result == 1);
    for (std::size_t i = room; i < buffer.size(); ++i)
        require(buffer[i] == kCanary);
    if (result == 1 && room > 0)
        require(std::find(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(room), '\0') !=
                buffer.begin() + static_cast<std::ptrdiff_t>(room));
    return 0;
}
