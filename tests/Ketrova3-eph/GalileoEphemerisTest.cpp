// Galileo decoded ephemeris (message 1122): its body is the record byte for byte.

#include <gtest/gtest.h>

#include <cstring>

#include "EphemerisTestMessages.h"
#include "Ketrova3/EphemerisDecoder.h"

using namespace ephtest;

namespace {

Bytes galileoBody()
{
    Bytes b(220);
    for (std::size_t i = 0; i < b.size(); ++i)
        b[i] = static_cast<std::uint8_t>(i * 7 + 3);
    gnss::le::put32(&b[0], 11);  // the receiver's PRN, kept as it is
    gnss::le::put32(&b[4], 0);
    gnss::le::put32(&b[8], 1);
    gnss::le::putF64(&b[28], 5440.588);
    gnss::le::putF64(&b[212], -1.5e-9);
    return b;
}

std::uint16_t decode(const Bytes& message, tag_GalileoEphemeris& eph)
{
    return EphemerisDecoder::decodeGalileo(message.data(), message.size(), eph);
}

}  // namespace

TEST(GalileoEphemeris, BodyIsTheRecordByteForByte)
{
    const Bytes body = galileoBody();
    tag_GalileoEphemeris eph;
    std::memset(&eph, 0x5A, sizeof eph);
    ASSERT_EQ(decode(frame(1122, body), eph), 1);
    ASSERT_EQ(sizeof eph, body.size());
    EXPECT_EQ(std::memcmp(&eph, body.data(), body.size()), 0);
    EXPECT_EQ(eph.SatID, 11u) << "the record keeps the receiver's PRN; 70 + PRN is only the observation numbering";
    // The record's doubles sit on 4-byte boundaries: read them by value.
    const double roota = eph.roota, bgd = eph.E1E5bBGD;
    EXPECT_EQ(roota, 5440.588);
    EXPECT_EQ(bgd, -1.5e-9);
    EXPECT_EQ(eph.INAVReceived, 1);

    // A longer body (a later receiver version) fills the record from its first 220 bytes.
    Bytes longer = body;
    longer.resize(260, 0xEE);
    tag_GalileoEphemeris e2;
    ASSERT_EQ(decode(frame(1122, longer), e2), 1);
    EXPECT_EQ(std::memcmp(&e2, body.data(), body.size()), 0);
}

TEST(GalileoEphemeris, RefusedMessages)
{
    Bytes shortBody = galileoBody();
    shortBody.pop_back();
    struct Case {
        const char* name;
        Bytes message;
    };
    const Case cases[] = {
        {"id other than 1122", frame(1121, galileoBody())},
        {"GPS ephemeris id", frame(41, galileoBody())},
        {"body shorter than the record", frame(1122, shortBody)},
        {"bad CRC", frame(1122, galileoBody(), true)},
    };
    for (const Case& c : cases) {
        tag_GalileoEphemeris eph;
        std::memset(&eph, 0x5A, sizeof eph);
        const tag_GalileoEphemeris before = eph;
        EXPECT_EQ(decode(c.message, eph), 0) << c.name;
        EXPECT_EQ(std::memcmp(&eph, &before, sizeof eph), 0) << c.name;
    }
}
