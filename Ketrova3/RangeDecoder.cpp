#include "Ketrova3/RangeDecoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <cmath>
#include <iterator>
#include <limits>

#include "Ketrova3/RangeSignals.h"
#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"

using namespace ketrova;
namespace le = gnss::le;

namespace {
// Header fields the decoder reads all lie in the first 20 bytes.
constexpr std::size_t kHeaderFieldsEnd = 20;
constexpr std::size_t kCrcSize = 4;

// Truncates toward zero into [0, max]; NaN gives 0. A float outside the target range must not reach
// a plain conversion (undefined behaviour), and a receiver never sends one.
template <class T>
T truncateClamped(double v)
{
    if (!(v > 0.0))
        return 0;
    const double top = static_cast<double>(std::numeric_limits<T>::max());
    return v >= top ? std::numeric_limits<T>::max() : static_cast<T>(v);
}

// std::round (halves away from zero, the sign of a zero kept) without the library call: this runs
// for every record of every message.
double roundHalfAway(double x)
{
    if (!(std::fabs(x) < 4.0e15))
        return std::round(x);  // already whole, or not a number
    double r = static_cast<double>(static_cast<long long>(x));
    const double fraction = x - r;  // exact
    if (fraction >= 0.5)
        r += 1.0;
    else if (fraction <= -0.5)
        r -= 1.0;
    return std::copysign(r, x);
}

// rangeWavelength by satellite number and slot, worked out once.
double wavelength(int number, int slot)
{
    static const auto table = [] {
        std::array<std::array<double, kSlot7 + 1>, 256> t{};
        for (int n = 0; n < 256; ++n)
            for (int s = 0; s <= kSlot7; ++s)
                t[n][s] = rangeWavelength(n, s);
        return t;
    }();
    return (number >= 0 && number < 256 && slot >= 0 && slot <= kSlot7) ? table[number][slot]
                                                                        : rangeWavelength(number, slot);
}
}  // namespace

// Where each satellite number stands in the epoch's list. The decoder enters satellites one after
// the other from index 0 and never twice, so this answers what a search of pbID would.
struct RangeDecoder::SatelliteIndex {
    std::uint8_t where[256];
    int used = 0;
    SatelliteIndex() { std::memset(where, 0xFF, sizeof where); }
};

// One record in decoded units, whichever of the two layouts it came from.
struct RangeDecoder::Record {
    unsigned prn = 0;
    std::uint32_t status = 0;
    double pseudorange = 0.0;  // m
    double adr = 0.0;          // cycles, receiver sign (phase = -ADR)
    double doppler = 0.0;      // Hz
    std::uint8_t cn0 = 0;      // dB-Hz
    std::uint32_t lockSeconds = 0;
    bool compressed = false;

    static Record compressedRecord(const std::uint8_t* p)
    {
        Record r;
        r.compressed = true;
        r.status = le::u32(p);
        // 28-bit two's complement, units 1/256 Hz.
        std::uint32_t dop = le::u32(p + 4) & 0x0FFFFFFFu;
        const std::int32_t signedDop = (dop & 0x08000000u) ? static_cast<std::int32_t>(dop | 0xF0000000u)
                                                           : static_cast<std::int32_t>(dop);
        r.doppler = signedDop / 256.0;
        // 36 bits, units 1/128 m: the high nibble of byte 7 is the low four bits.
        const std::uint64_t psr = (static_cast<std::uint64_t>(le::u32(p + 8)) << 4) | (p[7] >> 4);
        r.pseudorange = static_cast<double>(psr) / 128.0;
        r.adr = le::u32(p + 12) / 256.0;  // unsigned; the roll-over correction brings it into range
        r.prn = p[17];
        r.lockSeconds = (le::u32(p + 18) & 0x1FFFFFu) >> 5;  // 1/32 s units, whole seconds kept
        r.cn0 = static_cast<std::uint8_t>(20 + (p[21] & 0x3u) * 8 + (p[20] >> 5));
        return r;
    }

    static Record fullRecord(const std::uint8_t* p)
    {
        Record r;
        r.prn = le::u16(p);
        r.pseudorange = le::f64(p + 4);
        r.adr = le::f64(p + 16);
        r.doppler = le::f32(p + 28);
        r.cn0 = truncateClamped<std::uint8_t>(le::f32(p + 32));
        r.lockSeconds = truncateClamped<std::uint32_t>(le::f32(p + 36));
        r.status = le::u32(p + 40);
        return r;
    }
};

void RangeDecoder::clearEpoch(tag_VormEpoch& e, bool parityFlags)
{
    e.n = 0;
    e.t = 0.0;
    e.dTimeOffset = 0.0;
    e.dVTEC = 0.0;
    e.fPdop = 0.0f;
    std::fill(std::begin(e.pbID), std::end(e.pbID), std::uint8_t{0});
    for (double* a : {e.pdR1, e.pdP2, e.pdP2C, e.pdR5, e.pdL1, e.pdL2, e.pdL2C, e.pdL5, e.pdDoppler1,
                      e.pdDoppler2, e.pdDoppler2C, e.pdDoppler5})
        std::fill(a, a + KETROVA_MAX_SAT, 0.0);
    for (std::uint8_t* a : {e.pbSN1, e.pbSN2, e.pbSN2C, e.pbSN5})
        std::fill(a, a + KETROVA_MAX_SAT, std::uint8_t{0});
    if (parityFlags)
        for (std::uint8_t* a : {e.pbMode1, e.pbMode2, e.pbMode5})
            std::fill(a, a + KETROVA_MAX_SAT, std::uint8_t{0});
    for (std::uint32_t* a : {e.pdwSlip1, e.pdwSlip2, e.pdwSlip2C, e.pdwSlip5})
        std::fill(a, a + KETROVA_MAX_SAT, 0u);
}

std::int16_t RangeDecoder::decode(const std::uint8_t* pbInput, std::size_t uLength, tag_VormEpoch& epoch) const
{
    clearEpoch(epoch);
    if (!pbInput || uLength < 3 || pbInput[0] != 0xAA || pbInput[1] != 0x44 || pbInput[2] != 0x12)
        return 0;
    if (gnss::crc32(pbInput, uLength) != 0)
        return 0;
    if (uLength < kHeaderFieldsEnd)
        return 0;
    const std::uint16_t id = le::u16(pbInput + 4);
    if (id != epoch.wMsgID)
        return 0;

    const std::size_t headerLength = pbInput[3];
    const std::uint16_t bodyLength = le::u16(pbInput + 8);
    const std::uint16_t week = le::u16(pbInput + 14);
    const double t = le::u32(pbInput + 16) / 1000.0;
    if (headerLength + 4 > uLength)
        return 0;  // not even the record count is there
    const std::int32_t count = le::i32(pbInput + headerLength);
    if (bodyLength > kMaxBodyLength || count < 0 || count > kMaxRecords || t < 0.0 || t > 604800.0)
        return 0;
    epoch.t = t;
    epoch.wWeek = week;

    std::size_t recordSize = 0;
    if (id == kCompressedRangeId)
        recordSize = kCompressedRecordSize;
    else if (id == kRangeId)
        recordSize = kRangeRecordSize;
    else
        return 1;  // 631 (and any other id the caller asked for): week and time only

    // The records must lie inside the body the header announces and before the CRC; a count that
    // says otherwise would have the decoder read past the message.
    const std::size_t recordsEnd = headerLength + 4 + static_cast<std::size_t>(count) * recordSize;
    if (recordsEnd > headerLength + bodyLength || recordsEnd + kCrcSize > uLength)
        return 0;

    const std::uint8_t* p = pbInput + headerLength + 4;
    SatelliteIndex index;
    for (std::int32_t i = 0; i < count; ++i, p += recordSize)
        takeRecord(recordSize == kCompressedRecordSize ? Record::compressedRecord(p) : Record::fullRecord(p), epoch,
                   index);
    return 1;
}

int RangeDecoder::satelliteNumber(unsigned system, unsigned prn) const
{
    const bool gps = (m_signalMask & 0x00Fu) != 0;
    const bool glonass = (m_signalMask & 0x030u) != 0;
    const bool beidou = (m_signalMask & 0x1C0u) != 0;
    const bool galileo = (m_signalMask & 0xE00u) != 0;
    switch (system) {
    case kSystemGps:
        return (gps && prn >= 1 && prn <= 32) ? static_cast<int>(prn) : 0;
    case kSystemGlonass:
        // The receiver numbers GLONASS slots 38-61 already, as the library does.
        return (glonass && prn >= 38 && prn <= 61) ? static_cast<int>(prn) : 0;
    case kSystemGalileo:
        // Only PRN 1-36 has a Galileo number; any other would land on another system's number
        // (or on 0, the empty entry), so such a record is skipped.
        return (galileo && prn >= 1 && prn <= 36) ? static_cast<int>(70 + prn) : 0;
    case kSystemBeidou:
        return (beidou && prn >= 141 && prn <= 178) ? static_cast<int>(prn) : 0;
    default:
        return 0;
    }
}

void RangeDecoder::takeRecord(const Record& r, tag_VormEpoch& e, SatelliteIndex& satellites) const
{
    const TrackingStatus status(r.status);
    const int number = satelliteNumber(status.system(), r.prn);
    if (number == 0)
        return;

    int index = satellites.where[number];
    bool isNew = false;
    if (index == 0xFF) {
        if (satellites.used >= KETROVA_MAX_SAT)
            return;  // 60 other satellites already entered
        index = satellites.used;
        e.pbID[index] = static_cast<std::uint8_t>(number);
        isNew = true;
    }

    const int slot = rangeSignalSlot(status.system(), status.signalType(), status.trackingState(), m_signalMask);
    if (slot == kSlotNone) {
        if (isNew)
            e.pbID[index] = 0;
        return;
    }
    if (isNew) {
        ++e.n;
        satellites.where[number] = static_cast<std::uint8_t>(index);
        ++satellites.used;
    }

    // The ADR counter wraps; the pseudorange in cycles tells how many 2^23-cycle turns to take off.
    double adr = r.adr;
    const double lambda = wavelength(number, slot);
    if (lambda > 0.0) {
        const double turns = roundHalfAway((r.pseudorange / lambda + adr) / kAdrRollOver);
        adr -= kAdrRollOver * turns;
    }
    const double phase = -adr;
    const std::uint8_t parity = status.parityKnown() ? 1 : 0;

    // Full range records fill slots 0-3 only and leave the parity flags alone.
    const int lastSlot = r.compressed ? kSlot7 : kSlot2C;
    if (slot > lastSlot)
        return;
    using E = tag_VormEpoch;
    using Doubles = double (E::*)[KETROVA_MAX_SAT];
    using Bytes = std::uint8_t (E::*)[KETROVA_MAX_SAT];
    using Words = std::uint32_t (E::*)[KETROVA_MAX_SAT];
    struct Arrays {
        Doubles code, phase;
        Bytes cn0;
        Words lock;
        Doubles doppler;
        Bytes mode;
    };
    static constexpr Arrays kSlots[] = {
        {&E::pdR1, &E::pdL1, &E::pbSN1, &E::pdwSlip1, &E::pdDoppler1, &E::pbMode1},
        {&E::pdP2, &E::pdL2, &E::pbSN2, &E::pdwSlip2, &E::pdDoppler2, &E::pbMode2},
        {&E::pdR5, &E::pdL5, &E::pbSN5, &E::pdwSlip5, &E::pdDoppler5, &E::pbMode5},
        {&E::pdP2C, &E::pdL2C, &E::pbSN2C, &E::pdwSlip2C, &E::pdDoppler2C, &E::pbMode2},
        {&E::pdP6, &E::pdL6, &E::pbSN6, &E::pdwSlip6, &E::pdDoppler6, &E::pbMode6},
        {&E::pdP7, &E::pdL7, &E::pbSN7, &E::pdwSlip7, &E::pdDoppler7, &E::pbMode7},
    };
    const Arrays& a = kSlots[slot];
    (e.*a.code)[index] = r.pseudorange;
    (e.*a.phase)[index] = phase;
    (e.*a.cn0)[index] = r.cn0;
    (e.*a.lock)[index] = r.lockSeconds;
    (e.*a.doppler)[index] = r.doppler;
    if (r.compressed)
        (e.*a.mode)[index] = parity;
}
