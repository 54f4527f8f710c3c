#include "Ketrova3/NavFileLoader.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <span>
#include <vector>

#include "Ketrova3/EphemerisDecoder.h"
#include "Ketrova3/LegacyNavFrame.h"
#include "Ketrova3/ObsFileReader.h"
#include "Ketrova3/RinexGpsNav.h"
#include "gnss/BinaryFrameFile.h"
#include "gnss/GpsTime.h"
#include "gnss/LittleEndian.h"

namespace {

std::string lowerExtension(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t sep = path.find_last_of("/\\");
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return {};
    std::string ext = path.substr(dot);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

// Runs `next` over the whole file in pieces, handing every record found to `take`. A record cut by
// the end of a piece is looked at again with the next piece; one cut by the end of the file is
// passed over byte by byte, like any other damage.
template <class Next, class Take>
void scanFile(std::FILE* f, long start, std::size_t maxRecord, Next next, Take take)
{
    constexpr std::size_t kPiece = 1 << 20;
    std::vector<std::uint8_t> buffer;
    std::size_t pos = 0;
    bool end = std::fseek(f, start, SEEK_SET) != 0;
    for (;;) {
        if (!end && buffer.size() - pos < maxRecord) {
            buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(pos));
            pos = 0;
            const std::size_t old = buffer.size();
            buffer.resize(old + kPiece);
            const std::size_t got = std::fread(buffer.data() + old, 1, kPiece, f);
            buffer.resize(old + got);
            end = got == 0;
        }
        std::span<const std::uint8_t> record;
        using Scan = decltype(next(std::span<const std::uint8_t>(), pos, record));
        const Scan r = next(std::span<const std::uint8_t>(buffer), pos, record);
        if (r == Scan::Found) {
            take(record);
        } else if (r == Scan::Incomplete) {
            if (end)
                ++pos;
        } else if (end) {
            return;
        } else {
            pos = buffer.size();
        }
    }
}

enum class RawLayout { Legacy, Messages, Unsupported };

RawLayout rawLayout(std::int32_t bannerVersion, std::int32_t navVersion)
{
    const std::int32_t v = bannerVersion != 0 ? bannerVersion : navVersion;
    if (v >= 4000 && v <= 4899)
        return RawLayout::Legacy;
    if (v >= 5400 && v <= 5999)
        return RawLayout::Messages;
    if (v >= 6000 && v <= 6999)
        return RawLayout::Unsupported;
    // Without a banner the file is the receiver's stream as it arrived.
    return bannerVersion == 0 ? RawLayout::Messages : RawLayout::Unsupported;
}

bool enter(tag_ServerEphemeris& e, int referenceWeek, NavEphemerisStore& store)
{
    e.week = static_cast<std::uint16_t>(gnss::resolveWeek(e.week, 1024, referenceWeek));
    return store.insert(gnss::keplerFromServerEphemeris(e));
}

}  // namespace

NavFileLoader::Form NavFileLoader::formOf(const std::string& path)
{
    const std::string ext = lowerExtension(path);
    if (ext == ".sp3")
        return Form::Sp3;
    if (ext == ".cnb" || ext == ".cmc")
        return Form::Raw;
    if (ext == ".hdh")
        return Form::Hdh;
    if (ext == ".nav" || (ext.size() >= 4 && (ext[3] == 'n' || ext[3] == 'c')))
        return Form::Rinex;
    return Form::Unknown;
}

NavFileLoader::Result NavFileLoader::load(const std::string& path, std::int32_t navVersion, int referenceWeek,
                                          NavEphemerisStore& store)
{
    switch (formOf(path)) {
    case Form::Rinex: {
        std::FILE* f = std::fopen(path.c_str(), "rb");
        if (!f)
            return CannotOpen;
        std::fclose(f);
        std::size_t added = 0;
        for (const gnss::KeplerEphemeris& e : rinexnav::readGpsNav(path, referenceWeek))
            added += store.insert(e) ? 1 : 0;
        return added > 0 ? Loaded : NoEphemeris;
    }
    case Form::Raw:
        return loadRaw(path, navVersion, referenceWeek, store);
    default:
        return NotSupported;
    }
}

NavFileLoader::Result NavFileLoader::loadRaw(const std::string& path, std::int32_t navVersion, int referenceWeek,
                                             NavEphemerisStore& store)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return CannotOpen;
    // The banner: the receiver's own (150 bytes) or the one this family's PC software writes (160).
    std::uint8_t head[160] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    std::int32_t version = ObsFileReader::bannerVersion(head, std::min<std::size_t>(got, 150));
    if (version == 0)
        version = ObsFileReader::bannerVersion(head, got, "BREVANT COLLECTED DATA FILE");
    // The records are searched from the first byte: some writers start them inside the banner's padding.
    constexpr long start = 0;
    std::size_t added = 0;
    switch (rawLayout(version, navVersion)) {
    case RawLayout::Legacy:
        scanFile(f, start, LegacyNavFrame::kMaxRecord, LegacyNavFrame::next, [&](std::span<const std::uint8_t> data) {
            tag_ServerEphemeris e{};
            if (LegacyNavFrame::decodeEphemeris(data, e))
                added += enter(e, referenceWeek, store) ? 1 : 0;
        });
        break;
    case RawLayout::Messages: {
        std::span<const std::uint8_t> frame;
        std::fseek(f, start, SEEK_SET);
        gnss::BinaryFrameFile reader(f, ObsFileReader::kRawFrameLimits);
        while (reader.next(frame)) {
            if (gnss::le::u16(frame.data() + 4) != EphemerisDecoder::kGpsRawEphemeris)
                continue;
            tag_ServerEphemeris e{};
            e.uMsgID = EphemerisDecoder::kGpsRawEphemeris;
            if (EphemerisDecoder::decodeGps(frame.data(), frame.size(), e) == 1)
                added += enter(e, referenceWeek, store) ? 1 : 0;
        }
        break;
    }
    case RawLayout::Unsupported:
        std::fclose(f);
        return NotSupported;
    }
    std::fclose(f);
    return added > 0 ? Loaded : NoEphemeris;
}
