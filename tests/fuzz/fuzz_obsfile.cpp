// Fuzz target for the conversion's file scanner: the input becomes a raw file (first byte even;
// the receiver's own logs or, when its first bytes are "$BIN" frames, a Hemisphere recording) or a
// RINEX observation file (odd) with a companion navigation file made of the same bytes; it is
// scanned, every record read, accepted, decoded, held and smoothed.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "Ketrova3/Ketrova3.h"
#include "rinex/CObsFile.h"
#include "rinex/HeldEpochStore.h"

namespace {

IReceiverDecode* decoder()
{
    static IReceiverDecode* d = [] {
        void* p = nullptr;
        if (KetrovaCreateInstance("Veldra.ReceiverDecode", nullptr, IID_IReceiverDecode, &p) != S_OK)
            std::abort();
        return static_cast<IReceiverDecode*>(p);
    }();
    return d;
}

void write(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const bool rinex = data[0] & 1;
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string path = (dir / (rinex ? "fuzz_obsfile.13o" : "fuzz_obsfile.cnb")).string();
    write(path, data + 1, size - 1);
    if (rinex)
        write((dir / "fuzz_obsfile.13n").string(), data + 1, size - 1);

    CObsFile f;
    f.setLibrary(decoder());
    if (f.scan(path, rinex ? CObsFile::KindRinex : CObsFile::KindRaw) < 0)
        return 0;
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
