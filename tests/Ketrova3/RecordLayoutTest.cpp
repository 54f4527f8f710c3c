// The shared records: every field's offset and each record's size are pinned by static_asserts in
// Ketrova3Records.h and in the gnss/EphemerisRecords.h it includes (the ephemeris records), so
// compiling this file, through the library's public header alone, is the layout test. The cases below
// check what the asserts cannot: that the records stay plain data and that the Galileo record is the
// message body byte for byte.

#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>
#include <vector>

#include "Ketrova3/Ketrova3Records.h"
#include "gnss/LittleEndian.h"

template <class T>
constexpr bool kPlainRecord = std::is_standard_layout_v<T> && std::is_trivially_copyable_v<T>;
static_assert(kPlainRecord<tag_VormEpoch> && kPlainRecord<tag_ServerEpoch> && kPlainRecord<tag_VormGloEphemeris>
              && kPlainRecord<tag_ServerEphemeris> && kPlainRecord<tag_GalileoEphemeris>
              && kPlainRecord<tag_ServerNmeaGPGGA> && kPlainRecord<tagOBSFILE>);
static_assert(alignof(tag_GalileoEphemeris) == 4, "4-byte packing, like the message body");
static_assert(alignof(tagOBSFILE) == 8);

TEST(RecordLayout, GalileoRecordIsTheMessageBodyByteForByte)
{
    // Build a body with distinct values at the documented offsets and overlay the record on it.
    std::vector<std::uint8_t> body(220, 0);
    auto put32 = [&](std::size_t at, std::uint32_t v) { gnss::le::put32(body.data() + at, v); };
    auto putDouble = [&](std::size_t at, double d) { gnss::le::putF64(body.data() + at, d); };
    put32(0, 11);
    body[18] = 107;
    put32(20, 97);
    put32(24, 345600);
    putDouble(28, 5440.588);
    putDouble(140, -5.5e-9);
    put32(148, 345600);
    putDouble(152, 1.25e-4);
    put32(176, 345000);
    putDouble(180, -2.5e-4);
    putDouble(212, 3.0e-9);

    // Doubles of this record sit on 4-byte boundaries: read them by value, never bind a reference.
    tag_GalileoEphemeris e;
    ASSERT_EQ(sizeof e, body.size());
    std::memcpy(&e, body.data(), sizeof e);
    EXPECT_EQ(e.SatID, 11u);
    EXPECT_EQ(e.SISA, 107);
    EXPECT_EQ(e.IODNav, 97u);
    EXPECT_EQ(e.T0e, 345600u);
    EXPECT_EQ(double(e.roota), 5440.588);
    EXPECT_EQ(double(e.OmegaDot), -5.5e-9);
    EXPECT_EQ(e.FNAVT0c, 345600u);
    EXPECT_EQ(double(e.FNAVAf0), 1.25e-4);
    EXPECT_EQ(e.INAVT0c, 345000u);
    EXPECT_EQ(double(e.INAVAf0), -2.5e-4);
    EXPECT_EQ(double(e.E1E5bBGD), 3.0e-9);
    EXPECT_EQ(gnss::le::f64(body.data() + 28), double(e.roota));
}

TEST(RecordLayout, ObservationFileRecordHoldsThirtyTwoBitFileNumbers)
{
    tagOBSFILE f{};
    f.fp = 0xFFFFFFFFu;
    f.fpNav = 7;
    std::uint8_t raw[sizeof(tagOBSFILE)];
    std::memcpy(raw, &f, sizeof f);
    EXPECT_EQ(gnss::le::u32(raw + 4), 0xFFFFFFFFu);
    EXPECT_EQ(gnss::le::u32(raw + 8), 7u);
    EXPECT_EQ(gnss::le::u32(raw + 12), 0u) << "the file numbers do not spill into iObsType";
}
