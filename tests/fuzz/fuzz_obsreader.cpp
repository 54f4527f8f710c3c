// Observation file reader on arbitrary file content: the input is written to a temporary file and
// scanned and read to its end, as a RINEX observation file and as a raw file with the banner. A
// part after "@@NAV@@" becomes the companion navigation file (approximate position path), and also a
// raw navigation file (".cnb") named in the record.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>

#include "FuzzLibrary.h"
#include "Ketrova3/ObsFileHandleTable.h"
#include "Ketrova3/ObsFileReader.h"

namespace {

const std::filesystem::path& folder()
{
    static const std::filesystem::path dir = processFolder("fuzz_obsreader");
    return dir;
}

void writeFile(const std::filesystem::path& p, std::string_view content)
{
    if (std::FILE* f = std::fopen(p.string().c_str(), "wb")) {
        std::fwrite(content.data(), 1, content.size(), f);
        std::fclose(f);
    }
}

void readThrough(ObsFileHandleTable& table, const std::string& path, std::int32_t type, std::uint32_t flags,
                 const std::string& navPath = {})
{
    ObsFileReader reader(table, flags, [](const std::uint8_t* msg, std::size_t len, tag_VormEpoch& e) {
        // Stands in for the range decoder: takes week and time, one satellite.
        if (len < 28)
            return false;
        e.wWeek = msg[14] | (msg[15] << 8);
        e.t = 1.0;
        e.pbID[0] = msg[len - 1];
        return true;
    });
    static tagOBSFILE info;
    static tag_VormEpoch epoch;
    std::memset(&info, 0, sizeof info);
    info.iObsType = type;
    std::snprintf(info.pcObsFileName, sizeof info.pcObsFileName, "%s", path.c_str());
    std::snprintf(info.pcNavFileName, sizeof info.pcNavFileName, "%s", navPath.c_str());
    reader.scan(info);
    int epochs = 0;
    for (int i = 0; i < 100000 && reader.readOneEpoch(info, epoch) == 1; ++i) {
        ++epochs;
        if (epoch.n < 0 || epoch.n > KETROVA_MAX_SAT)
            __builtin_trap();
    }
    if (info.fp != 0 || table.size() != 0)
        __builtin_trap();  // the file must be closed at the end
    if (type == 2 && epochs != info.nEpoch)
        __builtin_trap();  // scan and reading must agree
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find("@@NAV@@");
    const auto obs = folder() / "site0010.13o";
    const auto nav = folder() / "site0010.13n";
    const auto rawNav = folder() / "site0010.cnb";
    writeFile(obs, input.substr(0, split));
    std::error_code ec;
    if (split != std::string_view::npos) {
        writeFile(nav, input.substr(split + 7));
        writeFile(rawNav, input.substr(split + 7));
    } else {
        std::filesystem::remove(nav, ec);
        std::filesystem::remove(rawNav, ec);
    }

    ObsFileHandleTable table;
    const std::uint32_t flags = size > 0 ? (data[0] & 1 ? 0x80808080u : 0x00800000u) : 0u;
    readThrough(table, obs.string(), 2, flags);
    readThrough(table, obs.string(), 1, flags);
    if (split != std::string_view::npos)
        readThrough(table, obs.string(), 2, flags, rawNav.string());
    return 0;
}
