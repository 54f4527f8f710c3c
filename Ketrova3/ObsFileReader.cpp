#include "Ketrova3/ObsFileReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "Ketrova3/NavEphemerisStore.h"
#include "Ketrova3/NavFileLoader.h"
#include "Ketrova3/RangeDecoder.h"
#include "Ketrova3/RinexObsText.h"
#include "gnss/ApproxPosition.h"
#include "gnss/BinaryFrameFile.h"
#include "gnss/Crc32.h"
#include "gnss/GnssConstants.h"
#include "gnss/LittleEndian.h"

namespace {

// --- Small helpers ------------------------------------------------------------------------------

// A text field of the record that may lack its terminating NUL.
std::string recordText(const char* field, std::size_t size)
{
    const void* end = std::memchr(field, 0, size);
    return std::string(field, end ? static_cast<std::size_t>(static_cast<const char*>(end) - field) : size);
}

template <std::size_t N>
void setText(char (&field)[N], const std::string& text)
{
    const std::size_t n = std::min(text.size(), N - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, N - n);
}

bool fileExists(const std::string& path)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return false;
    std::fclose(f);
    return true;
}

// Position of the extension's dot, or npos when the file name has none.
std::size_t extensionDot(const std::string& path)
{
    const std::size_t dot = path.rfind('.');
    const std::size_t sep = path.find_last_of("/\\");
    if (dot == std::string::npos || (sep != std::string::npos && dot < sep))
        return std::string::npos;
    return dot;
}

// The companion navigation file: the last character of the extension replaced by 'N'. On file
// systems that tell case apart the lower-case name of a lower-case extension is tried too.
std::string navigationName(const std::string& obsPath)
{
    const std::size_t dot = extensionDot(obsPath);
    if (dot == std::string::npos || dot + 1 >= obsPath.size())
        return {};
    std::string nav = obsPath;
    const char last = nav.back();
    nav.back() = 'N';
    if (nav != obsPath && fileExists(nav))
        return nav;
    if (std::islower(static_cast<unsigned char>(last))) {
        nav.back() = 'n';
        if (nav != obsPath && fileExists(nav))
            return nav;
    }
    return {};
}

bool containsNoCase(const std::string& text, const char* word)
{
    std::string a = text, b = word;
    for (char& c : a)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (char& c : b)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return a.find(b) != std::string::npos;
}

// Day count and seconds of week as the record keeps them.
struct RecordTime {
    std::int32_t date = 0;
    std::int32_t secondsOfWeek = 0;
};

RecordTime recordTime(const gnss::CalendarTime& c)
{
    const std::int64_t days = gnss::daysSinceGpsEpoch(c.year, c.month, c.day);
    const std::int64_t dow = ((days % 7) + 7) % 7;
    return {static_cast<std::int32_t>(days),
            static_cast<std::int32_t>(dow * 86400 + c.hour * 3600 + c.minute * 60 + c.wholeSecond())};
}

RecordTime recordTime(std::int32_t week, double tow)
{
    const std::int64_t days = static_cast<std::int64_t>(week) * 7 + static_cast<std::int64_t>(tow / 86400.0);
    return {static_cast<std::int32_t>(days), static_cast<std::int32_t>(tow)};
}

bool headerUsable(const rinexobs::Header& h)
{
    return h.recognised >= 3 && h.endFound && h.fileType == 'O' && (h.majorVersion == 1 || h.majorVersion == 2);
}

// --- Reading state kept per open file -----------------------------------------------------------

struct ReadState {
    rinexobs::Header header;
    std::unique_ptr<gnss::BinaryFrameFile> raw;  // raw files: the message search, kept between epochs
    std::map<int, double> lockStart;  // satellite * 8 + slot -> seconds since the GPS epoch
};

std::mutex g_statesMutex;
std::map<std::pair<const ObsFileHandleTable*, KetrovaFileHandle>, ReadState>& states()
{
    static std::map<std::pair<const ObsFileHandleTable*, KetrovaFileHandle>, ReadState> s;
    return s;
}

// --- Epoch record -------------------------------------------------------------------------------

bool keptByReaderFlags(int satellite, std::uint32_t flags)
{
    const bool bit23 = (flags >> 23) & 1u;
    const bool bit31 = (flags >> 31) & 1u;
    if (!bit23)
        return !(satellite >= 141 && satellite <= 178);
    if (!bit31)
        return !(satellite >= 1 && satellite <= 37);
    return true;
}

// Signal slot (0 L1, 1 L2, 2 L5, 3 L2C code) of an observation type's band for a system; -1 none.
int slotOf(char system, char kind, char band)
{
    switch (system) {
    case 'G':
        if (band == '1')
            return 0;
        if (band == '2')
            return kind == 'C' ? 3 : 1;
        if (band == '5')
            return 2;
        return -1;
    case 'R':
        return band == '1' ? 0 : band == '2' ? 1 : -1;
    case 'E':
        return band == '1' ? 0 : band == '7' ? 1 : band == '5' ? 2 : -1;
    case 'C':
        return (band == '1' || band == '2') ? 0 : band == '7' ? 1 : band == '6' ? 2 : -1;
    default:
        return -1;
    }
}

std::uint8_t strength(double v)
{
    if (!(v > 0.0))
        return 0;
    return static_cast<std::uint8_t>(std::min(255.0, std::floor(v + 0.5)));
}

// Enters one RINEX epoch into the record; satellites of the systems the flags drop, of unknown
// systems and beyond the 60 entries are left out.
void fillEpoch(const rinexobs::Epoch& in, ReadState& state, std::uint32_t flags, tag_VormEpoch& out)
{
    out.wWeek = in.time.week;
    out.t = in.time.sow;
    const double now = gnss::secondsSinceGpsEpoch(in.time);
    const auto& types = state.header.types;
    for (const rinexobs::Satellite& sat : in.satellites) {
        const int id = rinexobs::librarySatellite(sat.system, sat.number);
        if (id == 0 || !keptByReaderFlags(id, flags))
            continue;
        int index = -1;
        for (int i = 0; i < KETROVA_MAX_SAT; ++i) {
            if (out.pbID[i] == id || out.pbID[i] == 0) {
                index = i;
                break;
            }
        }
        if (index < 0)
            continue;
        const bool isNew = out.pbID[index] == 0;
        bool stored = false;
        int codePriority[4] = {0, 0, 0, 0};
        // Where two types land in one slot (BeiDou B1 as band 1 or 2) the first one listed is kept.
        bool taken[3][4] = {};
        for (std::size_t t = 0; t < types.size() && t < sat.obs.size(); ++t) {
            const rinexobs::Observation& o = sat.obs[t];
            if (!o.present || types[t].size() < 2)
                continue;
            const char kind = types[t][0];
            const int slot = slotOf(sat.system, kind, types[t][1]);
            if (slot < 0 || (kind != 'C' && kind != 'P' && kind != 'L' && kind != 'D' && kind != 'S'))
                continue;
            stored = true;
            switch (kind) {
            case 'C':
            case 'P': {
                // L1: C/A code before P code; L2: P code before C/A code.
                const int priority = (slot == 0) == (kind == 'C') ? 2 : 1;
                if (priority <= codePriority[slot])
                    break;
                codePriority[slot] = priority;
                double* code[] = {out.pdR1, out.pdP2, out.pdR5, out.pdP2C};
                code[slot][index] = o.value;
                break;
            }
            case 'L': {
                if (std::exchange(taken[0][slot], true))
                    break;
                double* phase[] = {out.pdL1, out.pdL2, out.pdL5, out.pdL2C};
                std::uint8_t* mode[] = {out.pbMode1, out.pbMode2, out.pbMode5, out.pbMode2};
                std::uint32_t* lock[] = {out.pdwSlip1, out.pdwSlip2, out.pdwSlip5, out.pdwSlip2C};
                phase[slot][index] = o.value;
                // Bit 1 of the loss-of-lock indicator: half-cycle ambiguity, i.e. parity not known.
                mode[slot][index] = (o.lli & 2) ? 0 : 1;
                // Continuous lock from the first epoch with phase or the last loss of lock.
                const int key = id * 8 + slot;
                auto it = state.lockStart.find(key);
                if (it == state.lockStart.end() || (o.lli & 1) || now < it->second)
                    it = state.lockStart.insert_or_assign(key, now).first;
                const double seconds = now - it->second;
                lock[slot][index] = seconds >= 4.0e9 ? 0xFFFFFFFFu : static_cast<std::uint32_t>(seconds);
                break;
            }
            case 'D': {
                if (std::exchange(taken[1][slot], true))
                    break;
                double* doppler[] = {out.pdDoppler1, out.pdDoppler2, out.pdDoppler5, out.pdDoppler2C};
                doppler[slot][index] = o.value;
                break;
            }
            case 'S': {
                if (std::exchange(taken[2][slot], true))
                    break;
                std::uint8_t* sn[] = {out.pbSN1, out.pbSN2, out.pbSN5, out.pbSN2C};
                sn[slot][index] = strength(o.value);
                break;
            }
            default:
                break;
            }
        }
        // A phase missing from this epoch breaks the lock.
        for (int slot = 0; slot < 4; ++slot) {
            const double* phase[] = {out.pdL1, out.pdL2, out.pdL5, out.pdL2C};
            if (phase[slot][index] == 0.0)
                state.lockStart.erase(id * 8 + slot);
        }
        if (stored && isNew) {
            out.pbID[index] = static_cast<std::uint8_t>(id);
            ++out.n;
        }
    }
}

// --- Raw files ----------------------------------------------------------------------------------

constexpr std::size_t kBannerBytes = 150;
constexpr std::uint16_t kCompressedRange = 140;

bool rawLayoutSupported(std::int32_t version)
{
    return version >= 5400 && version <= 5999;
}

// The next checked range message of the file (CRC good, id 140, fine time status, sane record
// count and time); false at the end of the file.
bool nextRangeMessage(gnss::BinaryFrameFile& reader, std::span<const std::uint8_t>& msg, std::int32_t& week,
                      double& tow)
{
    while (reader.next(msg)) {
        const std::size_t headerLength = msg[3];
        const std::uint16_t id = gnss::le::u16(msg.data() + 4);
        const std::uint16_t bodyLength = gnss::le::u16(msg.data() + 8);
        if (id != kCompressedRange)
            continue;
        const std::uint8_t timeStatus = msg[13];
        if (timeStatus != 160 && timeStatus != 170 && timeStatus != 180)
            continue;
        if (bodyLength < 4)
            continue;
        const std::int32_t records = static_cast<std::int32_t>(gnss::le::u32(msg.data() + headerLength));
        tow = gnss::le::u32(msg.data() + 16) / 1000.0;
        week = gnss::le::u16(msg.data() + 14);
        if (records < 0 || records > 256 || tow > gnss::kSecondsPerWeek)
            continue;
        return true;
    }
    return false;
}

}  // namespace

// ================================================================================================

ObsFileReader::ObsFileReader(ObsFileHandleTable& files, std::uint32_t readerFlags, RangeMessageDecoder decoder)
    : m_files(files), m_readerFlags(readerFlags), m_decoder(std::move(decoder))
{
}

std::int32_t ObsFileReader::bannerVersion(const std::uint8_t* data, std::size_t length, const char* title)
{
    const std::size_t titleLength = std::strlen(title);
    const std::uint8_t* end = data + length;
    const std::uint8_t* at = std::search(data, end, title, title + titleLength);
    if (at == end)
        return 0;
    at += titleLength;
    for (; at + 3 <= end; ++at) {
        if ((at[0] == 'V' || at[0] == 'v') && at[1] == 'e' && at[2] == 'r')
            break;
    }
    if (at + 3 > end)
        return 0;
    // The decimal number after "Ver": spaces, dots or a colon may come first.
    std::string digits;
    const std::uint8_t* p = at + 3;
    while (p < end && (*p == ' ' || *p == ':' || *p == '.' || *p == '\t') && !std::isdigit(*p))
        ++p;
    while (p < end && (std::isdigit(*p) || *p == '.') && digits.size() < 12)
        digits.push_back(static_cast<char>(*p++));
    if (digits.empty() || !std::isdigit(static_cast<unsigned char>(digits[0])))
        return 0;
    const double v = std::strtod(digits.c_str(), nullptr);
    if (!(v > 0.0 && v < 1.0e6))
        return 0;
    return static_cast<std::int32_t>((v + 0.005) * 100.0);
}

std::int32_t ObsFileReader::scan(tagOBSFILE& info)
{
    if (info.iObsType == OBS_TYPE_RAW)
        return scanRaw(info);
    if (info.iObsType == OBS_TYPE_RAW_OTHER)
        return OBS_SCAN_UNSUPPORTED;  // its layout is not part of this build
    return scanRinex(info);
}

std::int32_t ObsFileReader::scanRaw(tagOBSFILE& info)
{
    const std::string path = recordText(info.pcObsFileName, sizeof info.pcObsFileName);
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f)
        return OBS_SCAN_CANNOT_OPEN;
    std::uint8_t head[kBannerBytes] = {};
    const std::size_t got = std::fread(head, 1, sizeof head, f);
    const std::int32_t version = bannerVersion(head, got);
    std::int32_t result = OBS_SCAN_OK;
    if (version == 0 || !((version >= 5400 && version <= 5999) || (version >= 7000 && version <= 7999))) {
        result = OBS_SCAN_UNSUPPORTED;
    } else {
        info.iObsVersion = version;
        info.iNavVersion = version;
        if (rawLayoutSupported(version)) {
            std::fseek(f, static_cast<long>(std::min(got, kBannerBytes)), SEEK_SET);
            std::span<const std::uint8_t> msg;
            std::int32_t week = 0, count = 0;
            double tow = 0.0;
            gnss::BinaryFrameFile reader(f, ObsFileReader::kRawFrameLimits);
            while (nextRangeMessage(reader, msg, week, tow)) {
                const RecordTime rt = recordTime(week, tow);
                if (count == 0) {
                    info.lObsDate = rt.date;
                    info.lStartTime = rt.secondsOfWeek;
                }
                info.lEndTime = rt.secondsOfWeek;
                ++count;
            }
            info.nEpoch = count;
        }
        const std::size_t dot = extensionDot(path);
        std::string ext = dot == std::string::npos ? std::string() : path.substr(dot);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".cnb")
            result = OBS_SCAN_OK_OTHER_EXTENSION;
    }
    std::fclose(f);
    return result;
}

namespace {

// Approximate position from the first epochs of the file and the ephemerides of its navigation file.
bool approximatePosition(const std::string& obsPath, const NavEphemerisStore& nav, gnss::Vector3& position)
{
    if (nav.size() == 0)
        return false;
    std::FILE* f = std::fopen(obsPath.c_str(), "rb");
    if (!f)
        return false;
    rinexobs::LineReader in(f);
    const rinexobs::Header header = rinexobs::readHeader(in);
    int codeC1 = -1, codeP1 = -1;
    for (std::size_t t = 0; t < header.types.size(); ++t) {
        if (header.types[t] == "C1")
            codeC1 = static_cast<int>(t);
        if (header.types[t] == "P1")
            codeP1 = static_cast<int>(t);
    }
    SPP::ApproxPosition ap;
    rinexobs::Epoch epoch;
    bool haveEphemerides = false;
    // A bounded look at the start of the file: the store takes 30 epochs.
    for (int n = 0; n < 200 && ap.epochCount() < SPP::kMaxEpochs && rinexobs::readEpoch(in, header, epoch); ++n) {
        if (!haveEphemerides) {
            // The receiver's current ephemeris of each satellite at the start of the file.
            for (int prn = 1; prn <= 32; ++prn)
                if (const gnss::KeplerEphemeris* e = nav.closest(prn, epoch.time))
                    ap.addEphemeris(*e);
            haveEphemerides = true;
        }
        SPP::ObservationEpoch obs;
        obs.time = epoch.time;
        for (const auto& sat : epoch.satellites) {
            if (sat.system != 'G')
                continue;
            SPP::SatelliteObservation o;
            o.prn = sat.number;
            if (codeC1 >= 0 && sat.obs[codeC1].present)
                o.pseudorange = sat.obs[codeC1].value;
            else if (codeP1 >= 0 && sat.obs[codeP1].present)
                o.pseudorange = sat.obs[codeP1].value;
            obs.satellites.push_back(o);
        }
        ap.addEpoch(obs);
    }
    std::fclose(f);
    gnss::Vector3 p;
    if (ap.averagedPosition(p) != 1)
        return false;
    position = p;
    return true;
}

}  // namespace

std::int32_t ObsFileReader::scanRinex(tagOBSFILE& info)
{
    const std::string path = recordText(info.pcObsFileName, sizeof info.pcObsFileName);
    std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
    if (!f)
        return OBS_SCAN_CANNOT_OPEN;
    rinexobs::LineReader in(f);
    const rinexobs::Header h = rinexobs::readHeader(in);
    if (!headerUsable(h)) {
        std::fclose(f);
        return OBS_SCAN_UNSUPPORTED;
    }

    info.iObsVersion = h.majorVersion;
    info.iNavVersion = h.majorVersion;
    setText(info.pcPoint, h.markerName.empty() ? std::string("UNKNOWN") : h.markerName);
    setText(info.MarkerName, h.markerName);
    setText(info.pcReceiverNumber, h.receiverNumber);
    setText(info.pcReceiverType, h.receiverType);
    setText(info.pcReceiverVersion, h.receiverVersion);
    const std::string receiverLine = h.receiverNumber + " " + h.receiverType + " " + h.receiverVersion;
    info.iReceiver = containsNoCase(receiverLine, "Allstar") ? 1 : containsNoCase(receiverLine, "Javad") ? 2 : 0;
    info.bL1Half = h.wavelengthL1 == 2 ? 1 : 0;
    info.bL2Half = h.wavelengthL2 == 2 ? 1 : 0;
    info.dAntHigh = h.antennaHeight;
    info.iNumDataType = static_cast<std::int32_t>(h.types.size());
    const auto listed = [&](const char* t) { return std::find(h.types.begin(), h.types.end(), t) != h.types.end(); };
    if (!(listed("C1") || listed("P1")) || !listed("L1"))
        info.iDataKind = -1;
    else
        info.iDataKind = listed("L2") ? 1 : 0;
    for (int i = 0; i < 3; ++i)
        info.dxyz[i] = 0.0;
    if (h.hasApprox) {
        info.dxyz[0] = h.approx.x;
        info.dxyz[1] = h.approx.y;
        info.dxyz[2] = h.approx.z;
    }
    if (h.hasFirst) {
        const RecordTime rt = recordTime(h.first);
        info.lObsDate = rt.date;
        info.lStartTime = rt.secondsOfWeek;
    }
    if (h.hasLast)
        info.lEndTime = recordTime(h.last).secondsOfWeek;

    // The epochs, read exactly as ReadOneEpoch will read them.
    rinexobs::Epoch epoch;
    std::int32_t count = 0;
    double first = 0.0, last = 0.0;
    int firstWeek = 0;
    while (rinexobs::readEpoch(in, h, epoch)) {
        const RecordTime rt = recordTime(epoch.calendar);
        const double t = gnss::secondsSinceGpsEpoch(epoch.time);
        if (count == 0) {
            info.lObsDate = rt.date;
            info.lStartTime = rt.secondsOfWeek;
            first = t;
            firstWeek = epoch.time.week;
        }
        info.lEndTime = rt.secondsOfWeek;
        last = t;
        ++count;
    }
    std::fclose(f);
    info.nEpoch = count;
    info.fSampleSpan = h.interval > 0.0 ? h.interval : (count > 1 ? (last - first) / (count - 1) : 0.0);

    // A navigation file the caller named (a raw file, say) is kept; otherwise the RINEX navigation
    // file beside the observation file, if there is one.
    std::string nav = recordText(info.pcNavFileName, sizeof info.pcNavFileName);
    if (nav.empty() || !fileExists(nav))
        nav = navigationName(path);
    setText(info.pcNavFileName, nav.size() < sizeof info.pcNavFileName ? nav : std::string());

    if (h.hasApprox)
        return OBS_SCAN_OK;
    NavEphemerisStore store;
    if (!nav.empty())
        NavFileLoader::load(nav, info.iNavVersion, firstWeek, store);
    gnss::Vector3 p;
    if (approximatePosition(path, store, p)) {
        info.dxyz[0] = p.x;
        info.dxyz[1] = p.y;
        info.dxyz[2] = p.z;
        return OBS_SCAN_OK;
    }
    return OBS_SCAN_NO_POSITION;
}

std::int32_t ObsFileReader::finishRead(tagOBSFILE& info)
{
    if (info.fp != 0) {
        m_files.close(info.fp);
        std::lock_guard lock(g_statesMutex);
        states().erase({&m_files, info.fp});
    }
    info.fp = 0;
    return 0;
}

std::int32_t ObsFileReader::readOneEpoch(tagOBSFILE& info, tag_VormEpoch& epoch)
{
    const bool raw = info.iObsType == OBS_TYPE_RAW;
    if (info.iObsType == OBS_TYPE_RAW_OTHER || (raw && !rawLayoutSupported(info.iObsVersion)))
        return finishRead(info);

    if (info.fp == 0) {
        const std::string path = recordText(info.pcObsFileName, sizeof info.pcObsFileName);
        std::FILE* f = path.empty() ? nullptr : std::fopen(path.c_str(), "rb");
        if (!f)
            return 0;
        ReadState state;
        if (raw) {
            std::uint8_t head[kBannerBytes] = {};
            const std::size_t got = std::fread(head, 1, sizeof head, f);
            std::fseek(f, static_cast<long>(got), SEEK_SET);
            state.raw = std::make_unique<gnss::BinaryFrameFile>(f, ObsFileReader::kRawFrameLimits);
        } else {
            rinexobs::LineReader in(f);
            state.header = rinexobs::readHeader(in);
            if (!headerUsable(state.header)) {
                std::fclose(f);
                return 0;
            }
        }
        info.fp = m_files.add(f);
        info.iStationNoForSolve = 0;
        std::lock_guard lock(g_statesMutex);
        states().insert_or_assign({&m_files, info.fp}, std::move(state));
    }

    std::FILE* f = m_files.find(info.fp);
    if (!f)
        return finishRead(info);  // a stale or forged number: nothing to read

    ReadState* state = nullptr;
    {
        std::lock_guard lock(g_statesMutex);
        auto it = states().find({&m_files, info.fp});
        if (it != states().end())
            state = &it->second;
    }
    if (!state)
        return finishRead(info);

    if (raw) {
        if (!state->raw)
            return finishRead(info);
        std::span<const std::uint8_t> msg;
        std::int32_t week = 0;
        double tow = 0.0;
        while (nextRangeMessage(*state->raw, msg, week, tow)) {
            RangeDecoder::clearEpoch(epoch, true);
            epoch.wMsgID = kCompressedRange;
            if (!m_decoder || !m_decoder(msg.data(), msg.size(), epoch))
                continue;
            if (!(epoch.t >= 0.0 && epoch.t <= gnss::kSecondsPerWeek))
                continue;
            // The reader flags apply to raw epochs too: drop the satellites they exclude.
            int kept = 0;
            for (int i = 0; i < KETROVA_MAX_SAT; ++i) {
                if (epoch.pbID[i] != 0 && !keptByReaderFlags(epoch.pbID[i], m_readerFlags)) {
                    epoch.pbID[i] = 0;
                    continue;
                }
                if (epoch.pbID[i] != 0)
                    ++kept;
            }
            epoch.n = kept;
            epoch.wVersion = static_cast<std::uint16_t>(info.iObsVersion);
            return 1;
        }
        return finishRead(info);
    }

    rinexobs::LineReader in(f);
    rinexobs::Epoch e;
    while (rinexobs::readEpoch(in, state->header, e)) {
        if (!(e.time.sow >= 0.0 && e.time.sow <= gnss::kSecondsPerWeek))
            continue;
        RangeDecoder::clearEpoch(epoch, true);
        fillEpoch(e, *state, m_readerFlags, epoch);
        epoch.wVersion = static_cast<std::uint16_t>(info.iObsVersion);
        return 1;
    }
    return finishRead(info);
}
