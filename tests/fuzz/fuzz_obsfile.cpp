// Fuzz target for the conversion's file scanner. The first input byte chooses: bit 0 a raw file
// (the receiver's own logs or, when its first bytes are "$BIN" frames, a Hemisphere recording) or a
// RINEX observation file; bit 1 the form of a RINEX file's companion navigation file (RINEX ".13n" or
// the program's raw ".cnb"); bits 2-3 the RINEX version index of the navigation files written. The
// rest is the file; a part after "@@NAV@@" becomes the companion navigation file (without it, the
// same bytes). As in a conversion, the file is scanned, its position found through the library when
// it has none, its ephemerides, ionosphere and UTC values collected and written as navigation files,
// and every record read, accepted, decoded, held and smoothed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzLibrary.h"
#include "Ketrova3/Ketrova3.h"
#include "gnss/COrbit.h"
#include "rinex/CObsFile.h"
#include "rinex/HeldEpochStore.h"

namespace {

IReceiverDecode* decoder() { return libraryObject<IReceiverDecode>("Veldra.ReceiverDecode", IID_IReceiverDecode); }
IRinexFormat* writer() { return libraryObject<IRinexFormat>("Veldra.RinexFormat", IID_IRinexFormat); }

const std::filesystem::path& folder()
{
    static const std::filesystem::path dir = processFolder("fuzz_obsfile");
    return dir;
}

void write(const std::filesystem::path& path, std::string_view content)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(content.data(), static_cast<std::streamsize>(content.size()));
}

// The navigation files as the conversion writes them, in their columns; the GLONASS version-2 writer
// must stay inside the buffer it is given and end its text there.
void writeNavigation(const COrbit& store, int versionIndex)
{
    constexpr std::size_t kGuard = 64;
    COrbit::WriteHooks hooks;
    hooks.glonassV2 = [](char* buffer, std::uint16_t size, const tag_VormGloEphemeris& e) {
        std::vector<char> own(std::size_t{size} + kGuard, '\x5A');
        std::int16_t result = 9;
        require(writer()->WriteBufferInRinexGlonassNavFormat(own.data(), size, &e, &result) == S_OK);
        for (std::size_t i = size; i < own.size(); ++i)
            require(own[i] == '\x5A');
        if (result == 1)
            require(std::string_view(own.data(), size).find('\0') != std::string_view::npos);
        std::copy(own.begin(), own.begin() + size, buffer);
        return static_cast<int>(result);
    };
    hooks.now = [] { return std::time_t{1700000000}; };
    requireNavigationColumns(store.gpsFileText(versionIndex, 1700000000));
    requireNavigationColumns(store.beidouFileText(versionIndex, 1700000000));
    requireNavigationColumns(store.galileoFileText(versionIndex, 1700000000));
    std::string text;
    if (store.glonassFileText(versionIndex, 1700000000, hooks, text))
        requireNavigationColumns(text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t mode = data[0];
    const bool rinex = mode & 1;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t split = input.find("@@NAV@@");
    const std::string_view file = input.substr(0, split);
    const std::string_view nav = split == std::string_view::npos ? input : input.substr(split + 7);

    const auto path = folder() / (rinex ? "fuzz0010.13o" : "fuzz0010.cnb");
    const auto rinexNav = folder() / "fuzz0010.13n";
    const auto rawNav = folder() / "fuzz0010.cnb";
    std::error_code ec;
    std::filesystem::remove(rinexNav, ec);
    std::filesystem::remove(rawNav, ec);
    write(path, file);
    if (rinex)
        write((mode & 2) ? rawNav : rinexNav, nav);

    CObsFile f;
    f.setLibrary(decoder());
    const int scanned = f.scan(path.string(), rinex ? CObsFile::KindRinex : CObsFile::KindRaw);
    if (scanned < 0)
        return 0;
    if (scanned == CObsFile::kScanNoPosition)
        f.findPositionThroughLibrary();
    COrbit store;
    f.collectEphemerides(store);
    writeNavigation(store, (mode >> 2) & 3);

    if (!f.openForReading())
        return 0;
    HeldEpochStore held;
    ObsEpochRecord e;
    double t = 0;
    for (int n = 0; n < 100000; ++n) {
        const int code = f.readNextRecord(t);
        if (code == CObsFile::kRecordEnd)
            break;
        if (code == CObsFile::kRecordEpoch && f.acceptEpoch(t)) {
            f.decodeEpoch(e);
            held.append(e);
        }
    }
    CObsFile::smooth(held, 3, "");
    for (std::size_t i = 0; i < held.size(); ++i)
        held.get(i, e);
    return 0;
}
