// Hemisphere binary messages: the checksum, block 96 into an observation epoch, block 95 into a GPS
// ephemeris, and everything else refused without touching the output.

#include <gtest/gtest.h>

#include <cmath>

#include "HemisphereMessages.h"
#include "Ketrova3/HemisphereDecoder.h"
#include "Ketrova3/RinexEpochWriter.h"
#include "WriterTestSupport.h"

using namespace writers_test;

// The message ends in a little-endian 16-bit sum of the payload bytes, followed by CR and LF; each
// case below breaks one of those.
TEST(HemisphereChecksum, IntactOnlyWithMatchingSumAndCrLf)
{
    // One channel gives a 300-byte payload, so the message is 8 + 300 + 4 = 312 bytes long.
    const std::vector<std::uint8_t> good = block96(1723, 184800.0, {{5, 200, 30, 1, 21000000.0, 1.0}});
    EXPECT_TRUE(HemisphereDecoder::checksumOk(good.data(), good.size()));

    struct Case {
        const char* name;
        std::size_t index;
        std::uint8_t value;
    };
    // Byte 30 is payload byte 22, inside the first channel's pseudorange; the checksum low byte
    // has only its lowest bit flipped; CR and LF are each replaced.
    const Case damaged[] = {
        {"data byte", 30, 0x77},
        {"checksum low byte", good.size() - 4, static_cast<std::uint8_t>(good[good.size() - 4] ^ 1)},
        {"CR", good.size() - 2, 'x'},
        {"LF", good.size() - 1, '\r'},
    };
    for (const Case& c : damaged) {
        std::vector<std::uint8_t> m = good;
        m[c.index] = c.value;
        EXPECT_FALSE(HemisphereDecoder::checksumOk(m.data(), m.size())) << c.name;
    }
    // The header (marker, id, length) is not part of the sum.
    std::vector<std::uint8_t> m = good;
    // Changing the marker and the block id low byte (96 becomes 0x63) still passes, so checksumOk
    // checks neither of them.
    m[0] = 'X';
    m[4] = 0x63;
    EXPECT_TRUE(HemisphereDecoder::checksumOk(m.data(), m.size()));

    // Matching sum but no CR LF at the end.
    std::vector<std::uint8_t> noCrLf = hemisphereMessage(80, {1, 2, 3});
    // {1,2,3} sums to 6, so the sum bytes stay correct; only the CR is replaced.
    noCrLf[noCrLf.size() - 2] = ' ';
    EXPECT_FALSE(HemisphereDecoder::checksumOk(noCrLf.data(), noCrLf.size()));

    // An empty payload still gives a complete 12-byte message: header, a zero sum and CR LF.
    const std::vector<std::uint8_t> empty = hemisphereMessage(80, {});
    EXPECT_TRUE(HemisphereDecoder::checksumOk(empty.data(), empty.size()));
    // Every length up to 11, one byte short of the whole message, is refused.
    for (std::size_t len : {0u, 1u, 4u, 11u})
        EXPECT_FALSE(HemisphereDecoder::checksumOk(empty.data(), len)) << len;
    EXPECT_FALSE(HemisphereDecoder::checksumOk(nullptr, 20));
}

TEST(HemisphereSnr, NaturalLogarithmScale)
{
    // The expected values follow 10 ln(0.8192 * snr) truncated toward zero: 200 gives 163.84 and
    // 50.99, so 50; 255 gives 53.4, so 53.
    EXPECT_EQ(HemisphereDecoder::cn0FromSnr(0), 0);
    EXPECT_EQ(HemisphereDecoder::cn0FromSnr(200), 50);  // 10 ln(163.84) = 50.99
    EXPECT_EQ(HemisphereDecoder::cn0FromSnr(255), 53);
    EXPECT_EQ(HemisphereDecoder::cn0FromSnr(2), 4);     // 10 ln(1.6384) = 4.94
    // 10 ln(0.8192) is about -1.99; a negative result becomes 0 rather than wrapping to a large
    // unsigned value.
    EXPECT_EQ(HemisphereDecoder::cn0FromSnr(1), 0) << "negative logarithm is no 255 dB-Hz";
}

TEST(HemisphereBlock96, ChannelsBecomeSatellitesWithoutGaps)
{
    // PRN 0 and PRN 33 are dropped, so satellites 5 and 32 fill slots 0 and 1 with no gap.
    const std::vector<HemisphereChannel> channels = {
        {0, 100, 1, 1, 1.0, 1.0},                  // empty channel
        {5, 200, 30, 7, 21000000.125, 1.0},
        {33, 180, 10, 2, 22000000.0, 3.0},          // not GPS
        {32, 0, 255, 255, 23000000.5, -1000.25},
    };
    const std::vector<std::uint8_t> m = block96(1723, 184800.5, channels);
    // The output is prefilled with 0xEE; the cleared fields checked below show that decode
    // overwrites the whole epoch.
    std::vector<std::uint8_t> out(sizeof(tag_ServerEpoch), 0xEE);
    std::uint16_t size = 0;
    ASSERT_TRUE(HemisphereDecoder::decode(m.data(), m.size(), out.data(), size));
    EXPECT_EQ(size, 18816);
    tag_ServerEpoch e;
    std::memcpy(&e, out.data(), sizeof e);
    EXPECT_EQ(e.m_wMsgID, 96);
    EXPECT_EQ(e.m_wWeek, 1723);
    EXPECT_EQ(e.m_t, 184800.5);
    EXPECT_EQ(e.m_wSat, 2);
    EXPECT_EQ(e.m_pbID[0], 5);
    EXPECT_EQ(e.m_pbID[1], 32);
    EXPECT_EQ(e.m_pbID[2], 0);
    EXPECT_EQ(e.m_pdR1[0], 21000000.125);
    // One metre of phase divided by the L1 wavelength of about 0.1903 m gives about 5.255 cycles.
    EXPECT_NEAR(e.m_pdL1[0], 5.255, 0.001) << "phase +1 m is +5.255 L1 cycles";
    EXPECT_DOUBLE_EQ(e.m_pdL1[1], -1000.25 / HemisphereDecoder::kL1Wavelength);
    EXPECT_EQ(e.m_pbSN1[0], 50);
    EXPECT_EQ(e.m_pbSN1[1], 0);
    // The channel's slip byte goes into both slip fields and its track time into the lock field;
    // 255 passes through unchanged.
    EXPECT_EQ(e.m_pwSlip[0], 7);
    EXPECT_EQ(e.m_pbSlip1[0], 7);
    EXPECT_EQ(e.m_pwLock1[0], 30);
    EXPECT_EQ(e.m_pbSlip1[1], 255);
    EXPECT_EQ(e.m_pwLock1[1], 255);
    EXPECT_EQ(e.m_dwRinexFormatForExport, 0u);
    EXPECT_EQ(e.m_pdL2[0], 0.0) << "everything else starts cleared";
}

// SBAS channels (PRN 120-152) become satellites 107-139, written as "S20" ... "S52" with GPS L1; a
// phase the receiver marks invalid (bit 0 clear) is left out while code and strength stay; the
// Doppler comes from the range rate above the flags (approaching satellite: positive Hz).
TEST(HemisphereBlock96, SbasChannelsInvalidPhasesAndDoppler)
{
    HemisphereChannel gps{5, 200, 30, 7, 21000000.0, 1.0};
    // The range rate is in units of 1/65536 m/s above the flag bit: -(100 << 16) is -100 m/s, and
    // bit 0 marks the phase as valid. The expected Doppler is +100 / 0.1903, about 525.5 Hz.
    gps.dopplerAndFlags = -(100 << 16) | 1;  // -100 m/s: approaching
    HemisphereChannel unsettled{7, 150, 2, 0, 22000000.0, 2.0};
    // All flags clear: the phase is dropped, but the pseudorange and the signal strength stay.
    unsettled.dopplerAndFlags = 0;
    // SBAS PRN 129 becomes satellite 116 (PRN minus 13) and is written as "S29".
    const HemisphereChannel sbas{129, 180, 200, 0, 37174560.967, 265163.5};
    // PRN 153 is past the SBAS range and is dropped, leaving three satellites.
    const HemisphereChannel beyond{153, 180, 200, 0, 37000000.0, 1.0};  // no library number for it
    const std::vector<std::uint8_t> m = block96(1480, 108094.0, {gps, unsettled, sbas, beyond});
    tag_ServerEpoch e;
    ASSERT_TRUE(HemisphereDecoder::decodeObservations(m.data(), m.size(), e));
    ASSERT_EQ(e.m_wSat, 3);
    EXPECT_EQ(e.m_pbID[0], 5);
    EXPECT_NEAR(e.pdDoppler1[0], 100.0 / HemisphereDecoder::kL1Wavelength, 1e-3);
    EXPECT_EQ(e.m_pbID[1], 7);
    EXPECT_EQ(e.m_pdR1[1], 22000000.0);
    EXPECT_EQ(e.m_pdL1[1], 0.0) << "a phase marked invalid is no observation";
    EXPECT_GT(e.m_pbSN1[1], 0);
    EXPECT_EQ(e.m_pbID[2], 116);
    EXPECT_DOUBLE_EQ(e.m_pdL1[2], 265163.5 / HemisphereDecoder::kL1Wavelength);

    e.m_dwRinexFormatForExport = 0xF0000001u;  // GPS L1, every kind
    tag_ServerEpoch previous{};
    const std::string v3 = RinexEpochWriter::recordV3(e, previous);
    // The satellite line starts with "S29" followed by the pseudorange; the epoch line ends with
    // flag 0 and 3 satellites.
    EXPECT_NE(v3.find("\r\nS29  37174560.967"), std::string::npos) << v3;
    EXPECT_NE(v3.find("  0  3\r\n"), std::string::npos) << v3;
    e.m_dwRinexFormatForExport = 0xF0000002u;  // GPS L2P only: SBAS has nothing to write
    // With only L2P selected, the SBAS satellite has nothing to write, so applySelection returns
    // 2.
    EXPECT_EQ(RinexEpochWriter::applySelection(e), 2);
}

TEST(HemisphereBlock95, SubframesDecodeByTheGpsScaleFactors)
{
    // Default orbit: week10 699 decodes to week 1723 (699 + 1024), and URA index 0 gives accuracy
    // 2.
    const GpsOrbit o;
    const std::vector<std::uint8_t> m = block95(17, 187000, o);
    std::vector<std::uint8_t> out(sizeof(tag_ServerEpoch), 0xEE);
    std::uint16_t size = 0;
    ASSERT_TRUE(HemisphereDecoder::decode(m.data(), m.size(), out.data(), size));
    EXPECT_EQ(size, 264);
    // The decoder reports 264 bytes, and the first byte past them keeps its 0xEE fill.
    EXPECT_EQ(out[264], 0xEE) << "only the ephemeris record is written";
    tag_ServerEphemeris eph;
    std::memcpy(&eph, out.data(), sizeof eph);
    EXPECT_EQ(eph.ID, 17);
    EXPECT_EQ(eph.uMsgID, 95);
    EXPECT_EQ(eph.week, 1723);
    EXPECT_EQ(eph.accuracy, 2);
    EXPECT_EQ(eph.bHealth, 0);
    EXPECT_EQ(eph.blFlag, 1);
    EXPECT_EQ(eph.iodc, 0x155);
    EXPECT_EQ(eph.iode, 0x55);
    EXPECT_EQ(eph.toe, 187200.0);
    EXPECT_EQ(eph.tow, 187200);
    EXPECT_EQ(eph.toc, 187200.0);
    const double pi = 3.141592653589793;
    // Each tolerance is one unit of the field's scale factor, the most that rounding in scaled can
    // lose.
    const struct {
        const char* name;
        double got, want, resolution;
    } values[] = {
        {"tgd", eph.tgd, o.tgd, std::ldexp(1.0, -31)},      {"af1", eph.af1, o.af1, std::ldexp(1.0, -43)},
        {"af0", eph.af0, o.af0, std::ldexp(1.0, -31)},      {"Crs", eph.Crs, o.crs, std::ldexp(1.0, -5)},
        {"deltan", eph.deltan, o.deltan, std::ldexp(pi, -43)}, {"M0", eph.Ms0, o.m0, std::ldexp(pi, -31)},
        {"Cuc", eph.Cuc, o.cuc, std::ldexp(1.0, -29)},      {"e", eph.es, o.e, std::ldexp(1.0, -33)},
        {"Cus", eph.Cus, o.cus, std::ldexp(1.0, -29)},      {"sqrtA", eph.roota, o.sqrtA, std::ldexp(1.0, -19)},
        {"Cic", eph.Cic, o.cic, std::ldexp(1.0, -29)},      {"omega0", eph.omega0, o.omega0, std::ldexp(pi, -31)},
        {"Cis", eph.Cis, o.cis, std::ldexp(1.0, -29)},      {"i0", eph.i0, o.i0, std::ldexp(pi, -31)},
        {"Crc", eph.Crc, o.crc, std::ldexp(1.0, -5)},       {"omega", eph.ws, o.omega, std::ldexp(pi, -31)},
        {"omegadot", eph.omegaot, o.omegaDot, std::ldexp(pi, -43)}, {"idot", eph.itoet, o.idot, std::ldexp(pi, -43)},
    };
    for (const auto& v : values)
        EXPECT_NEAR(v.got, v.want, v.resolution) << v.name;

    GpsOrbit sick;
    // Health 0x20 is stored as 32 and clears blFlag; URA index 15 maps to accuracy 9000; week10
    // 1000 becomes 2024.
    sick.health = 0x20;
    sick.ura = 15;
    sick.week10 = 1000;
    const std::vector<std::uint8_t> m2 = block95(3, 0, sick);
    ASSERT_TRUE(HemisphereDecoder::decodeEphemeris(m2.data(), m2.size(), eph));
    EXPECT_EQ(eph.bHealth, 32);
    EXPECT_EQ(eph.blFlag, 0);
    EXPECT_EQ(eph.accuracy, 9000);
    EXPECT_EQ(eph.week, 2024);
}

TEST(HemisphereDecode, OtherBlocksShortMessagesAndBadSatellitesAreRefusedUntouched)
{
    // A block 96 message needs 8 + 300 = 308 bytes and a block 95 message 8 + 128 = 136, so 307
    // and 135 are one byte short. SV 257 only fits the 16-bit field and would become ID 1 if cut
    // to a byte.
    const std::vector<std::vector<std::uint8_t>> refused = {
        hemisphereMessage(80, std::vector<std::uint8_t>(300, 1)),       // another block
        hemisphereMessage(94, std::vector<std::uint8_t>(300, 1)),
        [] { auto m = block96(1723, 1.0, {{5, 1, 1, 1, 1.0, 1.0}}); m.resize(307); return m; }(),
        [] { auto m = block95(5, 0, GpsOrbit{}); m.resize(135); return m; }(),
        block95(0, 0, GpsOrbit{}),                                      // SV 0
        block95(33, 0, GpsOrbit{}),                                     // SV beyond GPS
        block95(257, 0, GpsOrbit{}),                                    // would wrap to ID 1
        {'$', 'B', 'I', 'N', 96, 0},                                    // cut inside the header
    };
    for (std::size_t k = 0; k < refused.size(); ++k) {
        std::vector<std::uint8_t> out(sizeof(tag_ServerEpoch), 0xEE);
        // A preset size and the 0xEE fill show that a refused call writes nothing at all.
        std::uint16_t size = 4321;
        EXPECT_FALSE(HemisphereDecoder::decode(refused[k].data(), refused[k].size(), out.data(), size)) << k;
        EXPECT_EQ(size, 4321) << k;
        EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](std::uint8_t b) { return b == 0xEE; })) << k;
    }
    // Exactly long enough (the checksum and CR LF missing) still decodes: they are not read.
    auto m = block96(1723, 1.0, {{5, 1, 1, 1, 1.0, 1.0}});
    // 308 bytes is the header plus the payload, so decode does not check the sum; callers check it
    // first with checksumOk.
    m.resize(308);
    std::vector<std::uint8_t> out(sizeof(tag_ServerEpoch));
    std::uint16_t size = 0;
    EXPECT_TRUE(HemisphereDecoder::decode(m.data(), m.size(), out.data(), size));
}
