// GLONASS ephemerides into tag_VormGloEphemeris: the receiver's decoded ephemeris (723) with its
// leap-second rule, and the raw navigation strings (792) with the Moscow-to-UTC frame time, the
// sign-magnitude fields and their scales.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "EphemerisTestMessages.h"
#include "Ketrova3/EphemerisDecoder.h"

using namespace ephtest;

namespace {

tag_VormGloEphemeris freshRecord(std::uint16_t expectedId)
{
    tag_VormGloEphemeris eph;
    std::memset(&eph, 0x5A, sizeof eph);
    eph.uMsgID = expectedId;
    return eph;
}

std::uint16_t decode(const Bytes& message, tag_VormGloEphemeris& eph)
{
    return EphemerisDecoder::decodeGlonass(message.data(), message.size(), eph);
}

// --- Message 723 ---

Bytes decodedBody(std::uint16_t week, std::uint32_t milliseconds, std::uint32_t timeOffset = 10785)
{
    Bytes b(144, 0);
    gnss::le::put16(&b[0], 51);  // slot 14
    gnss::le::put16(&b[2], 0);   // channel -7
    b[4] = 1;
    gnss::le::put16(&b[6], week);
    gnss::le::put32(&b[8], milliseconds);
    gnss::le::put32(&b[12], timeOffset);
    gnss::le::put16(&b[16], 1447);
    gnss::le::put32(&b[20], 69);
    gnss::le::put32(&b[24], 0);
    for (int i = 0; i < 12; ++i)
        gnss::le::putF64(&b[28 + 8 * i], (i + 1) * 1000.5 * (i % 2 ? -1 : 1));
    for (int i = 0; i < 5; ++i)
        gnss::le::put32(&b[124 + 4 * i], 100u + static_cast<std::uint32_t>(i));
    return b;
}

// --- Message 792 ---

// Strings of 85 bits right-aligned in 11 bytes; positions count from the string's first (idle) bit.
struct RawStrings {
    BitWriter s[4] = {BitWriter(11), BitWriter(11), BitWriter(11), BitWriter(11)};
    std::uint16_t slot = 45;       // slot 8
    std::uint16_t frequency = 13;  // channel +6
    std::uint32_t records = 4;
    std::uint32_t week = 1562;
    std::uint32_t milliseconds = 515205000u;

    void put(int string, std::size_t pos, unsigned len, std::uint64_t v) { s[string - 1].put(3 + pos, len, v); }
    void putSm(int string, std::size_t pos, unsigned len, std::int64_t v) { s[string - 1].putSignMagnitude(3 + pos, len, v); }

    Bytes body(int recordCount = 4) const
    {
        Bytes b(20, 0);
        gnss::le::put16(&b[0], slot);
        gnss::le::put16(&b[2], frequency);
        gnss::le::put32(&b[4], 9);
        gnss::le::put32(&b[8], week);
        gnss::le::put32(&b[12], milliseconds);
        gnss::le::put32(&b[16], records);
        for (int i = 0; i < recordCount; ++i) {
            const Bytes& str = s[i % 4].bytes();
            b.insert(b.end(), str.begin(), str.end());
            b.push_back(0xEE);  // reserved byte
        }
        return b;
    }
};

RawStrings sampleStrings()
{
    RawStrings r;
    for (int n = 1; n <= 4; ++n)
        r.put(n, 1, 4, static_cast<unsigned>(n));  // string number m
    r.put(1, 9, 5, 2);   // tk 02:15:30
    r.put(1, 14, 6, 15);
    r.put(1, 20, 1, 1);
    r.putSm(1, 21, 24, -1234567);  // x'
    r.putSm(1, 45, 5, 7);          // x''
    r.putSm(1, 50, 27, -45678901); // x
    r.put(2, 5, 3, 4);             // Bn: most significant bit set
    r.put(2, 9, 7, 95);            // tb
    r.putSm(2, 21, 24, 2345678);
    r.putSm(2, 45, 5, -15);
    r.putSm(2, 50, 27, 34567890);
    r.putSm(3, 6, 11, -1023);      // gamma
    r.putSm(3, 21, 24, -8388607);
    r.putSm(3, 45, 5, 0);
    r.putSm(3, 50, 27, 67108863);
    r.putSm(4, 5, 22, -2097151);   // tau
    r.putSm(4, 27, 5, 3);          // delta tau
    r.put(4, 32, 5, 20);           // En
    return r;
}

double p2(int e)
{
    return std::ldexp(1.0, e);
}

}  // namespace

TEST(GlonassEphemeris, DecodedMessageFillsTheRecordAndAnswersZero)
{
    struct Case {
        std::uint16_t week;
        std::uint32_t timeOffset;  // GPS - GLONASS time: 3 h less the leap seconds
        int leap;
    };
    const Case cases[] = {
        // Without a usable offset in the message: the leap-second table at the reference time (15 s
        // from 2009-01-01, 18 s since 2017; a fixed rule by week was wrong for most of those years).
        {1600, 0, 15}, {1564, 0, 15}, {1563, 0, 15}, {1500, 0, 14}, {1600, 10800, 15}, {1600, 20000, 15},
        {2421, 0, 18}, {1927, 0, 17}, {1930, 0, 18},
        // The message's own offset gives the leap seconds of its date.
        {1600, 10785, 15}, {1562, 10785, 15}, {1500, 10786, 14}, {2300, 10782, 18},
    };
    for (const Case& c : cases) {
        tag_VormGloEphemeris eph = freshRecord(723);
        EXPECT_EQ(decode(frame(723, decodedBody(c.week, 515715000u, c.timeOffset)), eph), 0)
            << "the decoded-ephemeris message fills the record but answers 0";
        EXPECT_EQ(eph.dwSize, 160u);
        EXPECT_EQ(eph.uSlipSecond, c.leap) << c.week << " " << c.timeOffset;
        EXPECT_DOUBLE_EQ(eph.dRefTime, 515715.0 - c.leap) << c.week << " " << c.timeOffset;
        EXPECT_EQ(eph.uRefWeek, c.week);
        EXPECT_EQ(eph.uSloto, 14);
        EXPECT_EQ(eph.iFreqNumber, -7);
        EXPECT_EQ(eph.bSatType, 1);
        EXPECT_EQ(eph.dwTimeOffset, c.timeOffset);
        EXPECT_EQ(eph.uNt, 1447);
        EXPECT_EQ(eph.dwIssue, 69u);
        EXPECT_EQ(eph.dwHealth, 0u);
        const double got[] = {eph.x,  eph.y,  eph.z,  eph.vx,  eph.vy,        eph.vz,
                              eph.ax, eph.ay, eph.az, eph.tau, eph.delta_tau, eph.gamma};
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(got[i], (i + 1) * 1000.5 * (i % 2 ? -1 : 1)) << "double " << i;
        EXPECT_EQ(eph.dwTk, 100u);
        EXPECT_EQ(eph.dwP, 101u);
        EXPECT_EQ(eph.dwFt, 102u);
        EXPECT_EQ(eph.dwAge, 103u);
        EXPECT_EQ(eph.dwFlags, 104u);
        EXPECT_EQ(eph.uMsgID, 723);
    }

    // A decoded body one byte short is not read at all.
    Bytes body = decodedBody(1600, 1000);
    body.pop_back();
    tag_VormGloEphemeris eph = freshRecord(723);
    const tag_VormGloEphemeris before = eph;
    EXPECT_EQ(decode(frame(723, body), eph), 0);
    EXPECT_EQ(std::memcmp(&eph, &before, sizeof eph), 0);
}

TEST(GlonassEphemeris, RawStringsByTheInterfaceControlDocument)
{
    tag_VormGloEphemeris eph = freshRecord(792);
    ASSERT_EQ(decode(frame(792, sampleStrings().body()), eph), 1);
    EXPECT_EQ(eph.uSloto, 8);
    EXPECT_EQ(eph.iFreqNumber, 6);
    EXPECT_EQ(eph.uRefWeek, 1562);
    // Dated by tb (Moscow time of day in string 2) in UTC, on the day the strings were received.
    EXPECT_EQ(eph.uSlipSecond, 15);
    const double tbUtc = std::fmod(eph.dwIssue + 86400.0 - 10800.0, 86400.0);
    EXPECT_DOUBLE_EQ(eph.dRefTime, 5 * 86400.0 + tbUtc) << eph.dwIssue;
    EXPECT_EQ(eph.dwTk, 83730u) << "02:15:30 Moscow time is 23:15:30 UTC of the day before";
    EXPECT_DOUBLE_EQ(eph.vx, -1234567 * p2(-20));
    EXPECT_DOUBLE_EQ(eph.ax, 7 * p2(-30));
    EXPECT_DOUBLE_EQ(eph.x, -45678901 * p2(-11));
    EXPECT_EQ(eph.dwHealth, 1u);
    EXPECT_EQ(eph.dwIssue, 95u * 900u);
    EXPECT_DOUBLE_EQ(eph.vy, 2345678 * p2(-20));
    EXPECT_DOUBLE_EQ(eph.ay, -15 * p2(-30));
    EXPECT_DOUBLE_EQ(eph.y, 34567890 * p2(-11));
    EXPECT_DOUBLE_EQ(eph.gamma, -1023 * p2(-40));
    EXPECT_DOUBLE_EQ(eph.vz, -8388607 * p2(-20));
    EXPECT_EQ(eph.az, 0.0);
    EXPECT_DOUBLE_EQ(eph.z, 67108863 * p2(-11));
    EXPECT_DOUBLE_EQ(eph.tau, -2097151 * p2(-30));
    EXPECT_DOUBLE_EQ(eph.delta_tau, 3 * p2(-30));
    EXPECT_EQ(eph.dwAge, 20u);
}

TEST(GlonassEphemeris, RawStringFieldCases)
{
    struct Case {
        const char* name;
        void (*edit)(RawStrings&);
        bool (*check)(const tag_VormGloEphemeris&);
    };
    const Case cases[] = {
        {"tk 03:00:00 is midnight UTC", [](RawStrings& r) { r.put(1, 9, 5, 3); r.put(1, 14, 6, 0); r.put(1, 20, 1, 0); },
         [](const tag_VormGloEphemeris& e) { return e.dwTk == 0u; }},
        {"tk 00:00:00 is 21:00 UTC", [](RawStrings& r) { r.put(1, 9, 5, 0); r.put(1, 14, 6, 0); r.put(1, 20, 1, 0); },
         [](const tag_VormGloEphemeris& e) { return e.dwTk == 75600u; }},
        {"tk 23:59:30", [](RawStrings& r) { r.put(1, 9, 5, 23); r.put(1, 14, 6, 59); r.put(1, 20, 1, 1); },
         [](const tag_VormGloEphemeris& e) { return e.dwTk == 75570u; }},
        {"delta tau -3 (sign bit and magnitude)", [](RawStrings& r) { r.putSm(4, 27, 5, -3); },
         [](const tag_VormGloEphemeris& e) { return e.delta_tau == -3 * std::ldexp(1.0, -30); }},
        {"negative zero is zero", [](RawStrings& r) { r.put(4, 5, 22, 1u << 21); },
         [](const tag_VormGloEphemeris& e) { return e.tau == 0.0; }},
        {"largest tau", [](RawStrings& r) { r.putSm(4, 5, 22, 2097151); },
         [](const tag_VormGloEphemeris& e) { return e.tau == 2097151 * std::ldexp(1.0, -30); }},
        {"Bn without its high bit is healthy", [](RawStrings& r) { r.put(2, 5, 3, 3); },
         [](const tag_VormGloEphemeris& e) { return e.dwHealth == 0u; }},
        {"En is unsigned", [](RawStrings& r) { r.put(4, 32, 5, 31); },
         [](const tag_VormGloEphemeris& e) { return e.dwAge == 31u; }},
        {"slot 61 is slot 24, channel -7", [](RawStrings& r) { r.slot = 61; r.frequency = 0; },
         [](const tag_VormGloEphemeris& e) { return e.uSloto == 24 && e.iFreqNumber == -7; }},
    };
    for (const Case& c : cases) {
        RawStrings r = sampleStrings();
        c.edit(r);
        tag_VormGloEphemeris eph = freshRecord(792);
        ASSERT_EQ(decode(frame(792, r.body()), eph), 1) << c.name;
        EXPECT_TRUE(c.check(eph)) << c.name;
    }

    // Only the first four records are strings 1-4; a fifth is ignored.
    RawStrings five = sampleStrings();
    five.records = 5;
    tag_VormGloEphemeris a = freshRecord(792), b = freshRecord(792);
    ASSERT_EQ(decode(frame(792, five.body(5)), a), 1);
    ASSERT_EQ(decode(frame(792, sampleStrings().body()), b), 1);
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
}

// The body's week of the strings is a GPS week: 0, or a value beyond 16 bits (damage), leaves the
// dating to the header's week, and the record reads as with the right week. Such a week once
// overflowed the week arithmetic.
TEST(GlonassEphemeris, RawStringsWithADamagedWeekAreDatedByTheHeaderWeek)
{
    tag_VormGloEphemeris good = freshRecord(792);
    ASSERT_EQ(decode(frame(792, sampleStrings().body()), good), 1);
    for (std::uint32_t week : {0u, 65536u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
        SCOPED_TRACE(week);
        RawStrings r = sampleStrings();
        r.week = week;
        tag_VormGloEphemeris eph = freshRecord(792);
        ASSERT_EQ(decode(frame(792, r.body()), eph), 1);
        EXPECT_EQ(eph.uRefWeek, good.uRefWeek);
        EXPECT_EQ(eph.dRefTime, good.dRefTime);
        // The largest receive time as well: the day of the strings moves, nothing overflows.
        r.milliseconds = 0xFFFFFFFFu;
        ASSERT_EQ(decode(frame(792, r.body()), eph), 1);
        EXPECT_GE(eph.uRefWeek, 1562);
        EXPECT_LE(eph.uRefWeek, 1562 + 8);
    }
}

TEST(GlonassEphemeris, RefusedRawMessages)
{
    // Slot below 38: uSloto becomes 0 and nothing else is written.
    RawStrings low = sampleStrings();
    low.slot = 37;
    tag_VormGloEphemeris eph = freshRecord(792);
    tag_VormGloEphemeris expected = eph;
    expected.uSloto = 0;
    EXPECT_EQ(decode(frame(792, low.body()), eph), 0);
    EXPECT_EQ(std::memcmp(&eph, &expected, sizeof eph), 0);

    struct Case {
        const char* name;
        Bytes message;
        std::uint16_t expectedId;
    };
    RawStrings three = sampleStrings();
    three.records = 3;
    RawStrings claimsFour = sampleStrings();
    Bytes cutRecords = claimsFour.body();
    cutRecords.resize(cutRecords.size() - 12);  // says 4 records, holds 3
    const Case cases[] = {
        {"three records", frame(792, three.body(3)), 792},
        {"record count larger than the body", frame(792, cutRecords), 792},
        {"header only", frame(792, Bytes(20, 0x40)), 792},
        {"not even a slot", frame(792, Bytes(1, 0x40)), 792},
        {"raw strings while 723 is expected", frame(792, sampleStrings().body()), 723},
        {"expected id that is no GLONASS ephemeris", frame(41, sampleStrings().body()), 41},
        {"bad CRC", frame(792, sampleStrings().body(), true), 792},
    };
    for (const Case& c : cases) {
        tag_VormGloEphemeris e = freshRecord(c.expectedId);
        const tag_VormGloEphemeris before = e;
        EXPECT_EQ(decode(c.message, e), 0) << c.name;
        EXPECT_EQ(std::memcmp(&e, &before, sizeof e), 0) << c.name;
    }

    const Bytes good = frame(792, sampleStrings().body());
    for (std::size_t n = 0; n < good.size(); ++n) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        tag_VormGloEphemeris e = freshRecord(792);
        EXPECT_EQ(EphemerisDecoder::decodeGlonass(cut.data(), cut.size(), e), 0) << n << " bytes";
    }
}
