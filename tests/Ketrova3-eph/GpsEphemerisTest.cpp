// GPS raw subframes (message 41) into tag_ServerEphemeris: every field at its place and scale, the
// week and URA rules, health, which fields are left alone, and every way a message is refused.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "EphemerisTestMessages.h"
#include "Ketrova3/EphemerisDecoder.h"

using namespace ephtest;

namespace {

constexpr double kPi = 3.141592653589793;

// Message 41 body: PRN, reference week, reference seconds, subframes 1-3 of 30 bytes. Field
// positions are counted from the first data bit of word 3, as IS-GPS-200's
// subframe tables are (after the TLM and HOW words).
struct GpsMessage {
    std::uint32_t prn = 7;
    std::uint16_t headerWeek = 1562;  // the receiver's full week
    std::uint32_t referenceWeek = 1562;
    BitWriter sf[3] = {BitWriter(30), BitWriter(30), BitWriter(30)};

    void put(int subframe, std::size_t pos, unsigned len, std::int64_t v)
    {
        sf[subframe - 1].put(48 + pos, len, static_cast<std::uint64_t>(v));
    }
    Bytes body() const
    {
        Bytes b(12);
        gnss::le::put32(&b[0], prn);
        gnss::le::put32(&b[4], referenceWeek);
        gnss::le::put32(&b[8], 518400);
        for (const BitWriter& w : sf)
            b.insert(b.end(), w.bytes().begin(), w.bytes().end());
        return b;
    }
    Bytes message(std::uint16_t id = 41) const { return frame(id, body(), false, headerWeek); }
};

GpsMessage healthyMessage()
{
    GpsMessage m;
    // TLM and HOW words carry something, as on air; the decoder must not read them.
    m.sf[0].put(0, 48, 0x8B0000123456ull);
    m.sf[1].put(0, 48, 0x8B00001234AAull);
    m.sf[2].put(0, 48, 0x8B0000123455ull);
    m.put(1, 0, 10, 538);  // week 1562 - 1024
    m.put(2, 136, 32, 2702032862u);  // sqrt(A) about 5153.7
    return m;
}

std::uint16_t decode(const Bytes& message, tag_ServerEphemeris& eph)
{
    return EphemerisDecoder::decodeGps(message.data(), message.size(), eph);
}

tag_ServerEphemeris freshRecord()
{
    tag_ServerEphemeris eph;
    std::memset(&eph, 0x5A, sizeof eph);  // recognisable leftovers
    eph.uMsgID = 41;
    return eph;
}

struct FieldCase {
    const char* name;
    int subframe;
    std::size_t pos;
    unsigned len;
    std::int64_t raw;
    double scale;
    double tag_ServerEphemeris::*member;
};

// Raw values with the sign bit set where the field is signed, so sign extension is exercised.
const FieldCase kFields[] = {
    {"tgd", 1, 112, 8, -11, std::ldexp(1.0, -31), &tag_ServerEphemeris::tgd},
    {"toc", 1, 128, 16, 32400, 16.0, &tag_ServerEphemeris::toc},
    {"af2", 1, 144, 8, -3, std::ldexp(1.0, -55), &tag_ServerEphemeris::af2},
    {"af1", 1, 152, 16, -1234, std::ldexp(1.0, -43), &tag_ServerEphemeris::af1},
    {"af0", 1, 168, 22, -2000001, std::ldexp(1.0, -31), &tag_ServerEphemeris::af0},
    {"Crs", 2, 8, 16, -3210, std::ldexp(1.0, -5), &tag_ServerEphemeris::Crs},
    {"deltan", 2, 24, 16, 12345, std::ldexp(1.0, -43) * kPi, &tag_ServerEphemeris::deltan},
    {"Ms0", 2, 40, 32, -1987654321, std::ldexp(1.0, -31) * kPi, &tag_ServerEphemeris::Ms0},
    {"Cuc", 2, 72, 16, -4321, std::ldexp(1.0, -29), &tag_ServerEphemeris::Cuc},
    {"es", 2, 88, 32, 4000000000LL, std::ldexp(1.0, -33), &tag_ServerEphemeris::es},
    {"Cus", 2, 120, 16, 5432, std::ldexp(1.0, -29), &tag_ServerEphemeris::Cus},
    {"roota", 2, 136, 32, 2702032862LL, std::ldexp(1.0, -19), &tag_ServerEphemeris::roota},
    {"toe", 2, 168, 16, 32400, 16.0, &tag_ServerEphemeris::toe},
    {"Cic", 3, 0, 16, -77, std::ldexp(1.0, -29), &tag_ServerEphemeris::Cic},
    {"omega0", 3, 16, 32, -1500000000, std::ldexp(1.0, -31) * kPi, &tag_ServerEphemeris::omega0},
    {"Cis", 3, 48, 16, 99, std::ldexp(1.0, -29), &tag_ServerEphemeris::Cis},
    {"i0", 3, 64, 32, 650000000, std::ldexp(1.0, -31) * kPi, &tag_ServerEphemeris::i0},
    {"Crc", 3, 96, 16, -7000, std::ldexp(1.0, -5), &tag_ServerEphemeris::Crc},
    {"ws", 3, 112, 32, -1, std::ldexp(1.0, -31) * kPi, &tag_ServerEphemeris::ws},
    {"omegaot", 3, 144, 24, -8388608, std::ldexp(1.0, -43) * kPi, &tag_ServerEphemeris::omegaot},
    {"itoet", 3, 176, 14, -8192, std::ldexp(1.0, -43) * kPi, &tag_ServerEphemeris::itoet},
};

}  // namespace

TEST(GpsEphemeris, EveryFieldAtItsPlaceAndScale)
{
    GpsMessage m = healthyMessage();
    for (const FieldCase& f : kFields)
        m.put(f.subframe, f.pos, f.len, f.raw);
    tag_ServerEphemeris eph = freshRecord();
    ASSERT_EQ(decode(m.message(), eph), 1);
    for (const FieldCase& f : kFields)
        EXPECT_DOUBLE_EQ(eph.*f.member, static_cast<double>(f.raw) * f.scale) << f.name;
    EXPECT_EQ(eph.ID, 7);
    EXPECT_EQ(eph.tow, 32400 * 16) << "tow is the integer part of toe";
}

TEST(GpsEphemeris, WeekAccuracyHealthAndIssues)
{
    // The 10-bit week is resolved against the receiver's full week in the message header (or, with
    // none there, the reference week of the body): the full week nearest to it.
    struct Case {
        unsigned week10, ura, health;
        std::uint16_t headerWeek;
        std::uint32_t bodyWeek;
        std::uint16_t week;
        std::int16_t accuracy;
        std::uint8_t blFlag;
    };
    const Case cases[] = {
        {700, 15, 0x20, 1724, 1724, 1724, 9000, 0},  // URA 15 is the last entry
        {0, 0, 0, 1024, 1024, 1024, 2, 1},           // first week after the 1999 roll-over
        {1023, 6, 0, 2047, 2047, 2047, 20, 1},
        {538, 1, 0x3F, 1562, 1562, 1562, 3, 0},
        {538, 14, 1, 1562, 1562, 1562, 4500, 0},
        {373, 0, 0, 2421, 2421, 2421, 2, 1},         // 2026: not 1397
        {0, 0, 0, 2048, 2048, 2048, 2, 1},           // first week after the 2019 roll-over
        {1023, 0, 0, 2048, 2048, 2047, 2, 1},        // the subframe of the last week, received in the first
        {0, 0, 0, 3072, 3072, 3072, 2, 1},           // after the 2038 roll-over
        {373, 0, 0, 0, 2421, 2421, 2, 1},            // no header week: the body's reference week
        {373, 0, 0, 0, 0, 1397, 2, 1},               // no week at all: 1024 added
    };
    for (const Case& c : cases) {
        GpsMessage m = healthyMessage();
        m.headerWeek = c.headerWeek;
        m.referenceWeek = c.bodyWeek;
        m.put(1, 0, 10, c.week10);
        m.put(1, 12, 4, c.ura);
        m.put(1, 16, 6, c.health);
        tag_ServerEphemeris eph = freshRecord();
        ASSERT_EQ(decode(m.message(), eph), 1);
        EXPECT_EQ(eph.week, c.week) << c.week10 << " in week " << c.headerWeek;
        EXPECT_EQ(eph.accuracy, c.accuracy) << "URA " << c.ura;
        EXPECT_EQ(eph.bHealth, c.health);
        EXPECT_EQ(eph.blFlag, c.blFlag);
    }

    const std::int16_t table[16] = {2, 3, 4, 6, 8, 12, 20, 36, 72, 150, 300, 600, 1200, 2200, 4500, 9000};
    for (unsigned ura = 0; ura < 16; ++ura) {
        GpsMessage m = healthyMessage();
        m.put(1, 12, 4, ura);
        tag_ServerEphemeris eph = freshRecord();
        ASSERT_EQ(decode(m.message(), eph), 1);
        EXPECT_EQ(eph.accuracy, table[ura]) << "URA " << ura;
    }

    // IODC: 2 high bits in word 3, 8 low bits in word 8. IODE: subframe 3's copy is the one kept.
    GpsMessage m = healthyMessage();
    m.put(1, 22, 2, 2);
    m.put(1, 120, 8, 0xA5);
    m.put(2, 0, 8, 17);
    m.put(3, 168, 8, 18);
    tag_ServerEphemeris eph = freshRecord();
    ASSERT_EQ(decode(m.message(), eph), 1);
    EXPECT_EQ(eph.iodc, 0x2A5);
    EXPECT_EQ(eph.iode, 18);
}

TEST(GpsEphemeris, LeavesTheCallersFieldsAlone)
{
    tag_ServerEphemeris eph = freshRecord();
    eph.wSize = 264;
    eph.m_wIdleTime = -3;
    eph.tgd2 = 1.5;
    eph.alpha[2] = 2.5;
    eph.beita[3] = 3.5;
    eph.bIonoValid = 1;
    ASSERT_EQ(decode(healthyMessage().message(), eph), 1);
    EXPECT_EQ(eph.wSize, 264);
    EXPECT_EQ(eph.uMsgID, 41);
    EXPECT_EQ(eph.m_wIdleTime, -3);
    EXPECT_EQ(eph.tgd2, 1.5);
    EXPECT_EQ(eph.alpha[2], 2.5);
    EXPECT_EQ(eph.beita[3], 3.5);
    EXPECT_EQ(eph.bIonoValid, 0) << "raw GPS subframes carry no ionosphere set";
}

TEST(GpsEphemeris, RefusedMessagesLeaveTheRecordUnchanged)
{
    const Bytes good = healthyMessage().message();
    struct Case {
        const char* name;
        Bytes message;
        std::uint16_t expectedId;
    };
    GpsMessage prn0 = healthyMessage();
    prn0.prn = 0;
    GpsMessage prn33 = healthyMessage();
    prn33.prn = 33;
    Bytes badSync = good;
    badSync[1] = 0x45;
    Bytes shortBody = healthyMessage().body();
    shortBody.pop_back();
    Bytes hugeHeader = good;
    hugeHeader[3] = 0xFF;
    Bytes tinyHeader = good;
    tinyHeader[3] = 4;
    const Case cases[] = {
        {"wrong sync", badSync, 41},
        {"bad CRC", frame(41, healthyMessage().body(), true), 41},
        {"id other than expected", healthyMessage().message(42), 41},
        {"expected id that is no GPS ephemeris", healthyMessage().message(42), 42},
        {"PRN 0", prn0.message(), 41},
        {"PRN 33", prn33.message(), 41},
        {"body one byte short", frame(41, shortBody), 41},
        {"header length past the end", hugeHeader, 41},
        {"header length below the fixed fields", tinyHeader, 41},
        {"empty", Bytes{}, 41},
    };
    for (const Case& c : cases) {
        tag_ServerEphemeris eph = freshRecord();
        eph.uMsgID = c.expectedId;
        const tag_ServerEphemeris before = eph;
        EXPECT_EQ(decode(c.message, eph), 0) << c.name;
        EXPECT_EQ(std::memcmp(&eph, &before, sizeof eph), 0) << c.name;
    }
}

TEST(GpsEphemeris, EveryTruncationIsRefusedWithoutReadingPastTheLength)
{
    const Bytes good = healthyMessage().message();
    for (std::size_t n = 0; n < good.size(); ++n) {
        // An exactly sized copy: the address sanitizer catches any read past `n`.
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        tag_ServerEphemeris eph = freshRecord();
        const tag_ServerEphemeris before = eph;
        EXPECT_EQ(EphemerisDecoder::decodeGps(cut.data(), cut.size(), eph), 0) << n << " bytes";
        EXPECT_EQ(std::memcmp(&eph, &before, sizeof eph), 0) << n << " bytes";
    }
    // A length that claims less than the message holds is refused the same way (the CRC then fails).
    tag_ServerEphemeris eph = freshRecord();
    EXPECT_EQ(EphemerisDecoder::decodeGps(good.data(), good.size() - 1, eph), 0);
    EXPECT_EQ(EphemerisDecoder::decodeGps(nullptr, 200, eph), 0);
}
