#include "Ketrova3/EphemerisDecoder.h"

#include <cmath>
#include <iterator>

#include "Ketrova3/BeidouNavDecoder.h"
#include "Ketrova3/EphemerisMessage.h"
#include "Ketrova3/GpsSubframeDecoder.h"
#include "Ketrova3/NavBits.h"
#include "gnss/GnssConstants.h"
#include "gnss/GpsTime.h"
#include "gnss/LeapSeconds.h"
#include "gnss/LittleEndian.h"

namespace le = gnss::le;

namespace {
double p2(int exponent)
{
    return std::ldexp(1.0, exponent);
}

// Opens the message and checks its id against the one the caller expects.
bool openExpected(EphemerisMessage& msg, const std::uint8_t* data, std::size_t length, std::uint16_t expectedId)
{
    return msg.open(data, length) == EphemerisMessage::Status::Ok && msg.id() == expectedId;
}

// GLONASS strings 1 to 4: 85 bits right-aligned in 11 bytes; bit positions below count from the
// string's first bit (the idle bit, numbered 85 in the interface control document).
constexpr std::size_t kStringBytes = 11;
constexpr std::size_t kStringPad = kStringBytes * 8 - 85;

bool decodeGlonassRaw(const EphemerisMessage& msg, tag_VormGloEphemeris& eph)
{
    if (!msg.bodyHas(0, 2))
        return false;
    const std::uint8_t* b = msg.body();
    const std::uint16_t slot = le::u16(b);
    if (slot < 38) {
        eph.uSloto = 0;
        return false;
    }
    if (!msg.bodyHas(0, EphemerisDecoder::kGlonassRawHeaderLength))
        return false;
    const std::uint32_t records = le::u32(b + 16);
    if (records < 4 || !msg.bodyHas(EphemerisDecoder::kGlonassRawHeaderLength, 4 * EphemerisDecoder::kGlonassRawRecordLength))
        return false;

    tag_VormGloEphemeris out = eph;
    out.uSloto = static_cast<std::uint16_t>(slot - 37);
    out.iFreqNumber = static_cast<std::int16_t>(le::u16(b + 2) - 7);
    // A GPS week is a 16-bit number: a body week beyond it (or 0) is damage, and the header's week dates
    // the strings instead.
    const std::uint32_t bodyWeek = le::u32(b + 8);
    const int week = bodyWeek > 0 && bodyWeek < 65536 ? static_cast<int>(bodyWeek) : msg.headerWeek();
    const double sow = le::u32(b + 12) / 1000.0;

    const auto string = [&](int n) {
        return NavBits(b + EphemerisDecoder::kGlonassRawHeaderLength + (n - 1) * EphemerisDecoder::kGlonassRawRecordLength,
                       kStringBytes);
    };
    constexpr std::size_t o = kStringPad;  // first bit of the string

    // String 1: idle 1, m 4, reserved 2, P1 2, tk (h 5, min 6, 30 s 1), x' 24, x'' 5, x 27.
    const NavBits s1 = string(1);
    out.dwTk = EphemerisDecoder::glonassTkUtc(s1.u(o + 9, 5), s1.u(o + 14, 6), s1.u(o + 20, 1));
    out.vx = s1.sm(o + 21, 24) * p2(-20);
    out.ax = s1.sm(o + 45, 5) * p2(-30);
    out.x = s1.sm(o + 50, 27) * p2(-11);

    // String 2: idle 1, m 4, Bn 3, P2 1, tb 7, reserved 5, y' 24, y'' 5, y 27.
    const NavBits s2 = string(2);
    out.dwHealth = s2.u(o + 5, 1);
    out.dwIssue = s2.u(o + 9, 7) * 900u;
    // The record is dated by its reference time tb (Moscow time of day) in UTC, on the day of the
    // message: RINEX dates GLONASS ephemerides by tb, never by the time the strings were received.
    const int leap = gnss::leapSecondsAtGps({week, sow});
    const gnss::GpsTime tb = gnss::timeOfDayNear({week, sow - leap}, gnss::moscowToUtcSecondsOfDay(out.dwIssue));
    out.uRefWeek = static_cast<std::uint16_t>(tb.week);
    out.dRefTime = tb.sow;
    out.uSlipSecond = static_cast<std::uint16_t>(leap);
    out.vy = s2.sm(o + 21, 24) * p2(-20);
    out.ay = s2.sm(o + 45, 5) * p2(-30);
    out.y = s2.sm(o + 50, 27) * p2(-11);

    // String 3: idle 1, m 4, P3 1, gamma 11, reserved 1, P 2, ln 1, z' 24, z'' 5, z 27.
    const NavBits s3 = string(3);
    out.gamma = s3.sm(o + 6, 11) * p2(-40);
    out.vz = s3.sm(o + 21, 24) * p2(-20);
    out.az = s3.sm(o + 45, 5) * p2(-30);
    out.z = s3.sm(o + 50, 27) * p2(-11);

    // String 4: idle 1, m 4, tau 22, delta tau 5, En 5.
    const NavBits s4 = string(4);
    out.tau = s4.sm(o + 5, 22) * p2(-30);
    out.delta_tau = s4.sm(o + 27, 5) * p2(-30);
    out.dwAge = s4.u(o + 32, 5);

    eph = out;
    return true;
}

// GPS - UTC for the decoded GLONASS ephemeris. The message's time offset is GLONASS time minus GPS
// time, i.e. three hours less the leap seconds (10785 s when GPS - UTC is 15 s), so it carries the
// true value for its date. A fixed rule by week is right only for a few years; when the offset is
// not plausible the leap-second table gives the value at the reference time.
int glonassLeapSeconds(std::uint16_t week, std::uint32_t milliseconds, std::uint32_t timeOffset)
{
    constexpr auto kMoscow = static_cast<std::uint32_t>(gnss::kMoscowMinusUtc);
    if (timeOffset < kMoscow && kMoscow - timeOffset < 64)
        return static_cast<int>(kMoscow - timeOffset);
    return gnss::leapSecondsAtGps({week, milliseconds / 1000.0});
}

void decodeGlonassDecoded(const EphemerisMessage& msg, tag_VormGloEphemeris& eph)
{
    if (!msg.bodyHas(0, EphemerisDecoder::kGlonassBodyLength))
        return;
    const std::uint8_t* b = msg.body();
    eph.dwSize = sizeof(tag_VormGloEphemeris);
    eph.uSloto = static_cast<std::uint16_t>(le::u16(b) - 37);
    eph.iFreqNumber = static_cast<std::int16_t>(le::u16(b + 2) - 7);
    eph.bSatType = b[4];
    eph.uRefWeek = le::u16(b + 6);
    const int leap = glonassLeapSeconds(eph.uRefWeek, le::u32(b + 8), le::u32(b + 12));
    eph.uSlipSecond = static_cast<std::uint16_t>(leap);
    eph.dRefTime = le::u32(b + 8) / 1000.0 - leap;
    eph.dwTimeOffset = le::u32(b + 12);
    eph.uNt = le::u16(b + 16);
    eph.dwIssue = le::u32(b + 20);
    eph.dwHealth = le::u32(b + 24);
    double* const doubles[] = {&eph.x,  &eph.y,  &eph.z,  &eph.vx,  &eph.vy,        &eph.vz,
                               &eph.ax, &eph.ay, &eph.az, &eph.tau, &eph.delta_tau, &eph.gamma};
    for (std::size_t i = 0; i < std::size(doubles); ++i)
        *doubles[i] = le::f64(b + 28 + 8 * i);
    eph.dwTk = le::u32(b + 124);
    eph.dwP = le::u32(b + 128);
    eph.dwFt = le::u32(b + 132);
    eph.dwAge = le::u32(b + 136);
    eph.dwFlags = le::u32(b + 140);
}
}  // namespace

std::uint32_t EphemerisDecoder::glonassTkUtc(unsigned hours, unsigned minutes, unsigned halfMinute)
{
    // tk is Moscow time; UTC is three hours earlier, on the previous day when that goes negative.
    std::int64_t seconds = std::int64_t{hours} * 3600 + std::int64_t{minutes} * 60 + (halfMinute ? 30 : 0)
                           - static_cast<std::int64_t>(gnss::kMoscowMinusUtc);
    if (seconds < 0)
        seconds += static_cast<std::int64_t>(gnss::kSecondsPerDay);
    return static_cast<std::uint32_t>(seconds);
}

std::uint16_t EphemerisDecoder::decodeGps(const std::uint8_t* pbInput, std::size_t uLength, tag_ServerEphemeris& eph)
{
    EphemerisMessage msg;
    if (!openExpected(msg, pbInput, uLength, eph.uMsgID) || msg.id() != kGpsRawEphemeris)
        return 0;
    if (!msg.bodyHas(0, kGpsBodyLength))
        return 0;
    const std::uint8_t* b = msg.body();
    const std::uint32_t prn = le::u32(b);
    if (prn < 1 || prn > 32)
        return 0;

    // Words 3-10 of each 30-byte subframe (words 1 and 2, TLM and HOW, are not needed).
    std::uint8_t data[GpsSubframeDecoder::kDataBytes];
    for (int sf = 0; sf < 3; ++sf)
        for (int i = 0; i < GpsSubframeDecoder::kBytesPerSubframe; ++i)
            data[sf * GpsSubframeDecoder::kBytesPerSubframe + i] = b[12 + sf * 30 + 6 + i];
    eph.ID = static_cast<std::uint8_t>(prn);
    // The 10-bit week of subframe 1 is resolved against the full week the receiver gives: its header
    // week, else the reference week of the body.
    const std::uint32_t bodyWeek = le::u32(b + 4);
    const int referenceWeek = msg.headerWeek() > 0 ? msg.headerWeek() : (bodyWeek < 65536 ? static_cast<int>(bodyWeek) : 0);
    GpsSubframeDecoder::decode(data, eph, referenceWeek);
    return 1;
}

std::uint16_t EphemerisDecoder::decodeGlonass(const std::uint8_t* pbInput, std::size_t uLength,
                                              tag_VormGloEphemeris& eph)
{
    EphemerisMessage msg;
    if (!openExpected(msg, pbInput, uLength, eph.uMsgID))
        return 0;
    if (msg.id() == kGlonassEphemeris) {
        decodeGlonassDecoded(msg, eph);
        return 0;
    }
    if (msg.id() == kGlonassRawEphemeris)
        return decodeGlonassRaw(msg, eph) ? 1 : 0;
    return 0;
}

std::uint16_t EphemerisDecoder::decodeGalileo(const std::uint8_t* pbInput, std::size_t uLength,
                                              tag_GalileoEphemeris& eph)
{
    EphemerisMessage msg;
    if (!openExpected(msg, pbInput, uLength, kGalileoEphemeris))
        return 0;
    // The body is the record byte for byte; a shorter body would leave part of the record stale
    // and a longer one must not spill past it.
    if (!msg.bodyHas(0, kGalileoBodyLength))
        return 0;
    const std::uint8_t* b = msg.body();
    tag_GalileoEphemeris out{};
    out.SatID = le::u32(b + 0);
    out.FNAVReceived = le::i32(b + 4);
    out.INAVReceived = le::i32(b + 8);
    out.E1BHealth = b[12];
    out.E5aHealth = b[13];
    out.E5bHealth = b[14];
    out.E1BDVS = b[15];
    out.E5aDVS = b[16];
    out.E5bDVS = b[17];
    out.SISA = b[18];
    out.Reserved = b[19];
    out.IODNav = le::u32(b + 20);
    out.T0e = le::u32(b + 24);
    out.roota = le::f64(b + 28);
    out.deltan = le::f64(b + 36);
    out.M0 = le::f64(b + 44);
    out.Ecc = le::f64(b + 52);
    out.Omega = le::f64(b + 60);
    out.Cuc = le::f64(b + 68);
    out.Cus = le::f64(b + 76);
    out.Crc = le::f64(b + 84);
    out.Crs = le::f64(b + 92);
    out.Cic = le::f64(b + 100);
    out.Cis = le::f64(b + 108);
    out.i0 = le::f64(b + 116);
    out.IDot = le::f64(b + 124);
    out.omega0 = le::f64(b + 132);
    out.OmegaDot = le::f64(b + 140);
    out.FNAVT0c = le::u32(b + 148);
    out.FNAVAf0 = le::f64(b + 152);
    out.FNAVAf1 = le::f64(b + 160);
    out.FNAVAf2 = le::f64(b + 168);
    out.INAVT0c = le::u32(b + 176);
    out.INAVAf0 = le::f64(b + 180);
    out.INAVAf1 = le::f64(b + 188);
    out.INAVAf2 = le::f64(b + 196);
    out.E1E5aBGD = le::f64(b + 204);
    out.E1E5bBGD = le::f64(b + 212);
    eph = out;
    return 1;
}

std::uint16_t EphemerisDecoder::decodeBeidou(const std::uint8_t* pbInput, std::size_t uLength,
                                             tag_ServerEphemeris& eph)
{
    EphemerisMessage msg;
    if (!openExpected(msg, pbInput, uLength, eph.uMsgID) || msg.id() != kBeidouRawEphemeris)
        return 0;
    if (!msg.bodyHas(0, kBeidouBodyLength))
        return 0;
    const std::uint8_t* b = msg.body();
    const std::uint32_t prn = le::u32(b);
    if (prn < 1 || prn > 37)
        return 0;
    eph.ID = static_cast<std::uint8_t>(prn);

    // 100 words after the PRN and 8 bytes the decoder does not use; most significant byte first.
    std::uint32_t words[BeidouNavDecoder::kD2Words];
    for (int i = 0; i < BeidouNavDecoder::kD2Words; ++i) {
        const std::uint8_t* w = b + 12 + 4 * i;
        words[i] = ((std::uint32_t{w[0]} << 24) | (std::uint32_t{w[1]} << 16) | (std::uint32_t{w[2]} << 8) | w[3])
                   & 0x3FFFFFFFu;
    }
    const bool d2 = BeidouNavDecoder::usesD2(prn);
    BeidouNavDecoder::Ephemeris e;
    if (d2) {
        e = BeidouNavDecoder::decodeD2(words);
    } else {
        std::uint32_t d1[BeidouNavDecoder::kD1Words];
        for (int i = 0; i < BeidouNavDecoder::kD1Words; ++i)
            d1[i] = words[i];
        e = BeidouNavDecoder::decodeD1(d1);
    }

    // Only an ephemeris that carries an orbit (or says the satellite is unusable) replaces the record.
    if (e.satH1 != 0 || e.roota >= 2588.0) {
        eph.wSize = sizeof(tag_ServerEphemeris);
        eph.uMsgID = kBeidouRawEphemeris;
        eph.blFlag = 1;
        // The BDT week resolved against the receiver's week (13 bits reach to 2163, but a damaged
        // or old-style week must still land near the message's own time).
        eph.week = static_cast<std::uint16_t>(
            msg.headerWeek() > 0 ? gnss::beidouWeekToGps(static_cast<int>(e.week), msg.headerWeek()) - gnss::kBdtWeekOffset
                                 : static_cast<int>(e.week));
        eph.toe = std::trunc(e.toe);
        eph.toc = e.toc;
        eph.af0 = e.af0;
        eph.af1 = e.af1;
        eph.af2 = e.af2;
        eph.roota = e.roota;
        eph.es = e.es;
        eph.Cuc = e.Cuc;
        eph.Cus = e.Cus;
        eph.Crc = e.Crc;
        eph.Crs = e.Crs;
        eph.Cic = e.Cic;
        eph.Cis = e.Cis;
        eph.deltan = e.deltan;
        eph.omega0 = e.omega0;
        eph.omegaot = e.omegaot;
        eph.i0 = e.i0;
        eph.Ms0 = e.Ms0;
        eph.itoet = e.itoet;
        eph.ws = e.ws;
        eph.tgd = e.tgd1;
        eph.tgd2 = e.tgd2;
        eph.bHealth = static_cast<std::uint8_t>(e.satH1);
        eph.accuracy = GpsSubframeDecoder::accuracyFromUra(e.urai);
        eph.iode = static_cast<std::int32_t>(e.aode);
        if (!d2) {
            eph.bIonoValid = 1;
            for (int i = 0; i < 4; ++i) {
                eph.alpha[i] = e.alpha[i];
                eph.beita[i] = e.beta[i];
            }
        }
    }
    return 1;
}
