// The writers and the Hemisphere decoder through the loaded library, as the program calls them:
// IRinexFormat remembers the last epoch per object (cleared by code 2000), IReceiverDecode answers
// the Hemisphere calls.

#include <cstring>
#include <memory>
#include <vector>

#include "HemisphereMessages.h"
#include "KetrovaFixture.h"
#include "WriterTestSupport.h"

using namespace writers_test;

namespace {

// Two separate IRinexFormat objects let a test compare their remembered epochs; the ASSERTs in
// SetUp stop a test before it can use a missing object.
class LibraryWriters : public KetrovaFixture {
protected:
    void SetUp() override
    {
        KetrovaFixture::SetUp();
        ASSERT_EQ(lib().create(CLSID_RinexFormat, IID_IRinexFormat, rinex.out()), S_OK);
        ASSERT_EQ(lib().create(CLSID_RinexFormat, IID_IRinexFormat, other.out()), S_OK);
        ASSERT_EQ(lib().create(CLSID_ReceiverDecode, IID_IReceiverDecode, decode.out()), S_OK);
    }
    // The three objects are released before KetrovaFixture::TearDown runs.
    void TearDown() override
    {
        rinex.reset();
        other.reset();
        decode.reset();
        KetrovaFixture::TearDown();
    }

    // The L1 indicator of the first satellite of a V3 record written by `itf`.
    static char l1Indicator(IRinexFormat* itf, tag_ServerEpoch& e)
    {
        char buffer[10240];
        // r is preset to 9, so reading 1 shows the call really set it.
        std::int16_t r = 9;
        EXPECT_EQ(itf->WriteBufferInRinexFormatV3(&e, buffer, sizeof buffer, &r), S_OK);
        EXPECT_EQ(r, 1);
        const auto lines = splitLines(buffer);
        return lines.size() > 1 && lines[1].size() > 17 ? lines[1][17] : '?';
    }

    ComRef<IRinexFormat> rinex;
    ComRef<IRinexFormat> other;
    ComRef<IReceiverDecode> decode;
};

std::unique_ptr<tag_ServerEpoch> epochAt(double t)
{
    // One GPS L1 phase epoch with satellite 7 only, so every record from it has exactly one
    // satellite line.
    auto e = makeEpoch(kGpsL1 | kPhase, kWeek2013, t, {7});
    fillObservations(*e, 0);
    return e;
}

}  // namespace

TEST_F(LibraryWriters, EachObjectRemembersItsOwnLastEpochUntilCode2000)
{
    auto e1 = epochAt(kSow2013);
    // The same object sees epochs one second apart, so its second record's indicator depends on
    // the first.
    EXPECT_EQ(l1Indicator(rinex.get(), *e1), '5') << "nothing before the first epoch";
    auto e2 = epochAt(kSow2013 + 1);
    EXPECT_EQ(l1Indicator(rinex.get(), *e2), '4') << "tracked on since the previous epoch";
    auto e3 = epochAt(kSow2013 + 2);
    EXPECT_EQ(l1Indicator(other.get(), *e3), '5') << "another object has its own previous epoch";

    // Code 2000 returns S_OK and leaves the value behind the pointer at 77.
    std::int32_t untouched = 77;
    ASSERT_EQ(rinex->SetParameter(2000, 0, &untouched), S_OK);
    EXPECT_EQ(untouched, 77);
    auto e4 = epochAt(kSow2013 + 3);
    EXPECT_EQ(l1Indicator(rinex.get(), *e4), '5') << "cleared by code 2000";
}

TEST_F(LibraryWriters, V2EpochLineThroughTheInterfaceAndItsLimit)
{
    auto e = makeEpoch(kGpsL1 | kGloG1 | kCode, kWeek2013, kSow2013, {1, 5, 39});
    GuardedBuffer buffer(10240);
    std::int16_t r = 9;
    ASSERT_EQ(rinex->WriteBufferInRinexFormatV2(e.get(), buffer.data(), 10240, &r), S_OK);
    EXPECT_EQ(r, 1);
    // The expected V2 epoch line is 80 characters plus CR LF; satellite 39 is listed as R02.
    EXPECT_EQ(buffer.text().substr(0, 82),
              " 13  1 15  3 20  0.0000000  0  3G01G05R02" + std::string(39, ' ') + "\r\n");

    // A buffer of 50 bytes is too small for the line: the call still returns S_OK, but r is 0 and
    // nothing is written past the buffer.
    GuardedBuffer small(50);
    r = 9;
    ASSERT_EQ(rinex->WriteBufferInRinexFormatV2(e.get(), small.data(), 50, &r), S_OK);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(small.guardIntact());
    // A null result pointer gives E_POINTER, while a null epoch gives S_OK with r set to 0.
    EXPECT_EQ(rinex->WriteBufferInRinexFormatV2(e.get(), buffer.data(), 10240, nullptr), E_POINTER);
    r = 9;
    EXPECT_EQ(rinex->WriteBufferInRinexFormatV3(nullptr, buffer.data(), 10240, &r), S_OK);
    EXPECT_EQ(r, 0);
}

TEST_F(LibraryWriters, GlonassNavigationRecordThroughTheInterface)
{
    tag_VormGloEphemeris g;
    std::memset(&g, 0, sizeof g);
    g.uSloto = 2;
    g.uRefWeek = kWeek2013;
    g.dRefTime = kSow2013;
    g.tau = 1e-5;
    GuardedBuffer buffer(400);
    std::int16_t r = 9;
    ASSERT_EQ(rinex->WriteBufferInRinexGlonassNavFormat(buffer.data(), 400, &g, &r), S_OK);
    EXPECT_EQ(r, 1);
    // Columns 22-40 hold the clock bias field, written as -1e-5 for tau = 1e-5.
    EXPECT_EQ(buffer.text().substr(22, 19), " -1.00000000000D-05");
    GuardedBuffer small(100);
    // 100 bytes cannot hold the four-line record, so r is 0 and the guard is untouched.
    ASSERT_EQ(rinex->WriteBufferInRinexGlonassNavFormat(small.data(), 100, &g, &r), S_OK);
    EXPECT_EQ(r, 0);
    EXPECT_TRUE(small.guardIntact());
}

TEST_F(LibraryWriters, HemisphereMessagesThroughTheInterface)
{
    const auto m = block96(1723, 184800.0, {{9, 200, 20, 3, 21000000.0, 1.0}});
    std::int32_t r = 9;
    // The checksum result comes back through r while the call itself returns S_OK; flipping one
    // bit of byte 40 makes r 0.
    ASSERT_EQ(decode->CheckSumForHemisphere(m.data(), static_cast<std::uint16_t>(m.size()), &r), S_OK);
    EXPECT_EQ(r, 1);
    std::vector<std::uint8_t> damaged = m;
    damaged[40] ^= 0x10;
    ASSERT_EQ(decode->CheckSumForHemisphere(damaged.data(), static_cast<std::uint16_t>(damaged.size()), &r), S_OK);
    EXPECT_EQ(r, 0);

    std::vector<std::uint8_t> out(sizeof(tag_ServerEpoch));
    std::uint16_t size = 0;
    ASSERT_EQ(decode->DecodeHemisphereData(m.data(), static_cast<std::uint16_t>(m.size()), out.data(), &size, &r), S_OK);
    EXPECT_EQ(r, 1);
    // An epoch reports 18816 bytes and an ephemeris 264; SNR 200 becomes 50 dB-Hz, as in the
    // decoder test.
    EXPECT_EQ(size, 18816);
    tag_ServerEpoch e;
    std::memcpy(&e, out.data(), sizeof e);
    EXPECT_EQ(e.m_wSat, 1);
    EXPECT_EQ(e.m_pbID[0], 9);
    EXPECT_EQ(e.m_pbSN1[0], 50);

    const auto eph = block95(9, 184800, GpsOrbit{});
    ASSERT_EQ(decode->DecodeHemisphereData(eph.data(), static_cast<std::uint16_t>(eph.size()), out.data(), &size, &r),
              S_OK);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(size, 264);

    const auto other = hemisphereMessage(80, std::vector<std::uint8_t>(40, 0));
    // Another block gives r 0, and size keeps the 1 set before the call.
    size = 1;
    ASSERT_EQ(decode->DecodeHemisphereData(other.data(), static_cast<std::uint16_t>(other.size()), out.data(), &size, &r),
              S_OK);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(size, 1);
}
