// The settings object on its own: initial values, what each parameter code writes, and the system
// groups of the signal mask.

#include <gtest/gtest.h>

#include "Ketrova3/KetrovaResult.h"
#include "Ketrova3/XObsConfig.h"

// A freshly built object selects every signal, so all four systems count as selected, and each
// reader field holds a fixed default.
TEST(SettingsObject, StartsWithAllSignalsAndTheReaderDefaults)
{
    const XObsConfig c;
    EXPECT_EQ(c.signalMask(), 0xFFFFFFFFu);
    EXPECT_TRUE(c.gpsSelected() && c.glonassSelected() && c.beidouSelected() && c.galileoSelected());
    EXPECT_EQ(c.readerFlags(), 0x80808080u);
    EXPECT_EQ(c.readerDouble(), 14.0);
    EXPECT_EQ(c.readerPair()[0], 35);
    EXPECT_EQ(c.readerPair()[1], 15);
    EXPECT_EQ(c.readerTriple()[0], 35);
    EXPECT_EQ(c.readerTriple()[1], 35);
    EXPECT_EQ(c.readerTriple()[2], 32);
}

TEST(SettingsObject, SignalMaskGroupsSelectTheSystems)
{
    struct Case {
        std::uint32_t mask;
        bool gps, glonass, beidou, galileo;
    };
    // Each nonzero row sets bits of only one group: 0x1 to 0x8 for GPS, 0x10 and 0x20 for GLONASS,
    // 0x40 and 0x100 for BeiDou, 0x200 and 0x800 for Galileo. 0xF0003000 lies outside 0x00000FFF
    // and selects no system.
    const Case cases[] = {
        {0x0000000F, true, false, false, false},  {0x00000001, true, false, false, false},
        {0x00000008, true, false, false, false},  {0x00000010, false, true, false, false},
        {0x00000020, false, true, false, false},  {0x00000040, false, false, true, false},
        {0x00000100, false, false, true, false},  {0x00000200, false, false, false, true},
        {0x00000800, false, false, false, true},  {0xF0003000, false, false, false, false},
        {0x00000000, false, false, false, false}, {0x00000FFF, true, true, true, true},
    };
    for (const Case& c : cases) {
        XObsConfig config;
        EXPECT_EQ(config.setCommonParameter(KETROVA_PARAM_SIGNAL_MASK, c.mask), 1);
        // The mask is stored exactly as given, even with bits that no system reads.
        EXPECT_EQ(config.signalMask(), c.mask);
        EXPECT_EQ(config.gpsSelected(), c.gps) << std::hex << c.mask;
        EXPECT_EQ(config.glonassSelected(), c.glonass) << std::hex << c.mask;
        EXPECT_EQ(config.beidouSelected(), c.beidou) << std::hex << c.mask;
        EXPECT_EQ(config.galileoSelected(), c.galileo) << std::hex << c.mask;
    }
}

TEST(SettingsObject, HandshakeCodesChangeNothing)
{
    XObsConfig c;
    // Code 3 accepts 60 and refuses 61, yet neither call touches the mask or the flags checked
    // below.
    EXPECT_EQ(c.setCommonParameter(3, 60), 1);
    EXPECT_EQ(c.setCommonParameter(3, 61), 0);
    EXPECT_EQ(c.setObsParameter(1, ObsVariant::fromUInt32(260)), 1);
    EXPECT_EQ(c.signalMask(), 0xFFFFFFFFu);
    EXPECT_EQ(c.readerFlags(), 0x80808080u);
    // The static query reports 4098 for code 0 and 0 for code 1, with no object involved.
    EXPECT_EQ(XConfig::parameterValue(0), 4098u);
    EXPECT_EQ(XConfig::parameterValue(1), 0u);
}

TEST(SettingsObject, ReaderCodesSplitTheirValueIntoBytes)
{
    XObsConfig c;
    // Code 10 keeps the low two bytes, 0x34 then 0x12, and drops 0xAABB. Code 11 below keeps three
    // bytes, 0xEF, 0xCD, 0xAB, and drops 0xFF.
    EXPECT_EQ(c.setObsParameter(10, ObsVariant::fromUInt32(0xAABB1234u)), 1);
    EXPECT_EQ(c.readerPair()[0], 0x34) << "low byte";
    EXPECT_EQ(c.readerPair()[1], 0x12) << "second byte";
    EXPECT_EQ(c.setObsParameter(11, ObsVariant::fromUInt32(0xFFABCDEFu)), 1);
    EXPECT_EQ(c.readerTriple()[0], 0xEF);
    EXPECT_EQ(c.readerTriple()[1], 0xCD);
    EXPECT_EQ(c.readerTriple()[2], 0xAB);
    EXPECT_EQ(c.setObsParameter(8, ObsVariant::fromUInt32(0)), 1);
    EXPECT_EQ(c.readerFlags(), 0u);
    EXPECT_EQ(c.setObsParameter(9, ObsVariant::fromDouble(-3.25)), 1);
    EXPECT_EQ(c.readerDouble(), -3.25);

    // Refused values leave everything as it was.
    EXPECT_EQ(c.setObsParameter(9, ObsVariant::fromUInt32(20)), 0);
    // Each code accepts only one variant type: 9 takes a double and 8 takes an unsigned integer.
    // An unknown code such as 1000 is refused.
    EXPECT_EQ(c.setObsParameter(8, ObsVariant::fromDouble(1.0)), 0);
    EXPECT_EQ(c.setObsParameter(1000, ObsVariant{}), 0);
    EXPECT_EQ(c.readerDouble(), -3.25);
    EXPECT_EQ(c.readerFlags(), 0u);
    EXPECT_EQ(c.signalMask(), 0xFFFFFFFFu);
}

TEST(SettingsObject, ObsGetParameterWritesOnlyIntegerVariants)
{
    ObsVariant u = ObsVariant::fromUInt32(7);
    XObsConfig::obsParameterValue(0, &u);
    EXPECT_EQ(u.ulVal, 4098u);
    XObsConfig::obsParameterValue(9, &u);
    EXPECT_EQ(u.ulVal, 0u);
    ObsVariant d = ObsVariant::fromDouble(1.5);
    // A double variant is left as it was, type and value.
    XObsConfig::obsParameterValue(0, &d);
    EXPECT_EQ(d.vt, ObsVariant::Double);
    EXPECT_EQ(d.dblVal, 1.5);
    // A null target must be tolerated without writing anything.
    XObsConfig::obsParameterValue(0, nullptr);
}
