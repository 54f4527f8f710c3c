// The four ephemeris methods through the loaded library, as the program calls them: interface table,
// result through the last argument, status always S_OK except for a missing result argument.

#include <gtest/gtest.h>

#include <cstring>

#include "EphemerisTestMessages.h"
#include "KetrovaFixture.h"

using namespace ephtest;

namespace {

// Each test gets a fresh IReceiverDecode created from the loaded library through the class and
// interface ids, as the program obtains it.
class LibraryEphemerisTest : public KetrovaFixture {
protected:
    void SetUp() override
    {
        KetrovaFixture::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so the tests can call through
        // decode without checking it first.
        ASSERT_EQ(lib().create(CLSID_ReceiverDecode, IID_IReceiverDecode, decode.out()), S_OK);
    }
    void TearDown() override
    {
        // The interface is released before the base fixture's TearDown, so no reference to the
        // decoder outlives it.
        decode.reset();
        KetrovaFixture::TearDown();
    }
    ComRef<IReceiverDecode> decode;
};

// A GPS message with subframe fields enough to recognise: week 700, URA 15, health 0x20.
Bytes gpsMessage()
{
    // The body is 12 header bytes (PRN 19 at offset 0, reference week and seconds left 0) followed
    // by three zeroed 30-byte subframes.
    Bytes body(12 + 90, 0);
    gnss::le::put32(&body[0], 19);
    BitWriter sf1(30);
    // Bit 48 is the first bit after the TLM and HOW words, so week, URA and health sit at 48, 60
    // and 64.
    sf1.put(48, 10, 700);
    sf1.put(60, 4, 15);
    sf1.put(64, 6, 0x20);
    // Subframe 1 goes at body offset 12 and subframe 2 at 42 (12 + 30); subframe 3 stays all zero.
    std::copy(sf1.bytes().begin(), sf1.bytes().end(), body.begin() + 12);
    BitWriter sf2(30);
    // toe is counted in 16 s units: 450 × 16 = 7200 s.
    sf2.put(48 + 168, 16, 450);  // toe 7200 s
    std::copy(sf2.bytes().begin(), sf2.bytes().end(), body.begin() + 42);
    return frame(41, body);
}

Bytes glonassRawMessage()
{
    Bytes body(20, 0);
    // Offset 0 holds the slot number: 40 here is expected back as uSloto 3, that is 40 − 37.
    gnss::le::put16(&body[0], 40);
    gnss::le::put16(&body[2], 7);
    gnss::le::put32(&body[16], 4);
    // Four strings, each an 11-byte bit field followed by one zero byte, with the string number in
    // the 4 bits after the first 3.
    for (int n = 1; n <= 4; ++n) {
        BitWriter s(11);
        s.put(3 + 1, 4, static_cast<unsigned>(n));
        // Only string 1 carries time: hours 2, minutes 15 and the 1-bit field set. The expected
        // dwTk of 83730 s is those 8130 s less 3 h, wrapped into the day.
        if (n == 1) {
            s.put(3 + 9, 5, 2);
            s.put(3 + 14, 6, 15);
            s.put(3 + 20, 1, 1);
        }
        body.insert(body.end(), s.bytes().begin(), s.bytes().end());
        body.push_back(0);
    }
    return frame(792, body);
}

}  // namespace

TEST_F(LibraryEphemerisTest, EachMethodDecodesThroughTheInterface)
{
    // r starts at 9 so that an answer the method never wrote cannot pass for 0 or 1.
    std::uint16_t r = 9;
    tag_ServerEphemeris eph{};
    // The record's uMsgID must name the message id, or the decoder refuses the message.
    eph.uMsgID = 41;
    const Bytes gps = gpsMessage();
    ASSERT_EQ(decode->DecodeNovatelGpsEphemeris(gps.data(), static_cast<std::uint16_t>(gps.size()), &eph, &r), S_OK);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(eph.ID, 19);
    // 1724 is the 10-bit week 700 plus 1024, and 9000 is the last entry of the URA table, for URA
    // 15.
    EXPECT_EQ(eph.week, 1724);
    EXPECT_EQ(eph.accuracy, 9000);
    EXPECT_EQ(eph.bHealth, 32);
    EXPECT_EQ(eph.blFlag, 0);
    EXPECT_EQ(eph.toe, 7200.0);
    EXPECT_EQ(eph.tow, 7200);

    tag_VormGloEphemeris glo{};
    glo.uMsgID = 792;
    const Bytes raw = glonassRawMessage();
    r = 9;
    ASSERT_EQ(decode->DecodeNovatelGlonassEphemeris(raw.data(), static_cast<std::uint16_t>(raw.size()), &glo, &r), S_OK);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(glo.uSloto, 3);
    EXPECT_EQ(glo.iFreqNumber, 0);
    EXPECT_EQ(glo.dwTk, 83730u);

    // A zeroed Galileo body with only the satellite id 11 at offset 0 is enough for an answer of
    // 1.
    Bytes galBody(220, 0);
    gnss::le::put32(&galBody[0], 11);
    const Bytes gal = frame(1122, galBody);
    tag_GalileoEphemeris g{};
    r = 9;
    ASSERT_EQ(decode->DecodeNovatelGalileoEphemeris(gal.data(), static_cast<std::uint16_t>(gal.size()), &g, &r), S_OK);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(g.SatID, 11u);

    // A BeiDou message without an orbit: only the PRN is written, and the answer is 1.
    Bytes bdsBody(412, 0);
    gnss::le::put32(&bdsBody[0], 6);
    const Bytes bds = frame(412, bdsBody);
    tag_ServerEphemeris b{};
    b.uMsgID = 412;
    r = 9;
    ASSERT_EQ(decode->DecodeCompassEphemeris(bds.data(), static_cast<std::uint16_t>(bds.size()), &b, &r), S_OK);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(b.ID, 6);
    EXPECT_EQ(b.wSize, 0);
}

TEST_F(LibraryEphemerisTest, RefusalsAnswerZeroWithStatusSuccess)
{
    const Bytes gps = gpsMessage();
    tag_ServerEphemeris eph{};
    eph.uMsgID = 41;
    // Cuts inside the sync, inside the header, inside the body, and one byte short: each must
    // answer 0 with status S_OK.
    for (std::size_t n : {std::size_t{0}, std::size_t{3}, std::size_t{27}, std::size_t{100}, gps.size() - 1}) {
        const Bytes cut(gps.begin(), gps.begin() + static_cast<std::ptrdiff_t>(n));
        std::uint16_t r = 9;
        ASSERT_EQ(decode->DecodeNovatelGpsEphemeris(cut.data(), static_cast<std::uint16_t>(n), &eph, &r), S_OK);
        EXPECT_EQ(r, 0) << n << " bytes";
    }
    // eph was zero-initialised and every message above was refused, so ID is still 0.
    EXPECT_EQ(eph.ID, 0) << "nothing written by a refused message";

    // The GLONASS decoded message fills the record but answers 0.
    Bytes body(144, 0);
    // Offset 0 holds slot number 45, expected back as uSloto 8 (45 − 37).
    gnss::le::put16(&body[0], 45);
    gnss::le::put16(&body[6], 1600);
    gnss::le::put32(&body[8], 100000);
    const Bytes decoded = frame(723, body);
    tag_VormGloEphemeris glo{};
    glo.uMsgID = 723;
    std::uint16_t r = 9;
    ASSERT_EQ(decode->DecodeNovatelGlonassEphemeris(decoded.data(), static_cast<std::uint16_t>(decoded.size()), &glo, &r), S_OK);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(glo.uSloto, 8);
    EXPECT_EQ(glo.uSlipSecond, 15);
    // dRefTime is the message's 100 s less the 15 s of uSlipSecond.
    EXPECT_DOUBLE_EQ(glo.dRefTime, 85.0);

    // A Galileo method given another id answers 0.
    r = 9;
    tag_GalileoEphemeris g{};
    // The GPS message (id 41) handed to the Galileo method is refused with status S_OK.
    ASSERT_EQ(decode->DecodeNovatelGalileoEphemeris(gps.data(), static_cast<std::uint16_t>(gps.size()), &g, &r), S_OK);
    EXPECT_EQ(r, 0);

    // Missing record: a plain refusal. Missing result: the one failing status.
    r = 9;
    EXPECT_EQ(decode->DecodeNovatelGpsEphemeris(gps.data(), static_cast<std::uint16_t>(gps.size()), nullptr, &r), S_OK);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(decode->DecodeNovatelGpsEphemeris(gps.data(), static_cast<std::uint16_t>(gps.size()), &eph, nullptr),
              E_POINTER);
    // The missing result is reported even though the data pointer is null too.
    EXPECT_EQ(decode->DecodeCompassEphemeris(nullptr, 0, &eph, nullptr), E_POINTER);
    r = 9;
    // A null data pointer with a nonzero length is refused, not read.
    EXPECT_EQ(decode->DecodeCompassEphemeris(nullptr, 500, &eph, &r), S_OK);
    EXPECT_EQ(r, 0);
}
