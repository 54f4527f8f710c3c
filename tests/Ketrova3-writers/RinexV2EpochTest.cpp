// Version 2 epoch records: the epoch line and satellite list, the observation lines and their
// five-per-line rule, the selection of satellites, and the buffer limit.

#include <gtest/gtest.h>

#include "Ketrova3/RinexEpochWriter.h"
#include "WriterTestSupport.h"

using namespace writers_test;

namespace {

// Renders version 2 records with recordV2 and checks their text line by line via splitLines. SetUp
// zeroes the previous record, so every satellite starts a new arc. The cases cover the 80-column
// epoch line and its satellite list, 16-character fields broken after the fifth, blank fields for
// zero values, which satellites are counted and written, and writeV2's buffer limit. A write
// replaces the previous record, so tests that render more than once reset it themselves.
class RinexV2Test : public ::testing::Test {
protected:
    void SetUp() override { std::memset(previous.get(), 0, sizeof *previous); }
    std::string write(tag_ServerEpoch& e) { return RinexEpochWriter::recordV2(e, *previous); }
    std::unique_ptr<tag_ServerEpoch> previous = std::make_unique<tag_ServerEpoch>();
};

}  // namespace

TEST_F(RinexV2Test, EpochLineOf15January2013ListsGpsAndGlonassSatellites)
{
    auto e = makeEpoch(kGpsL1 | kGloG1 | kCode, kWeek2013, kSow2013, {1, 5, 39});
    const auto lines = splitLines(write(*e));
    ASSERT_GE(lines.size(), 1u);
    // Two-digit year, month, day, hour, minute, seconds to seven decimals, flag 0, count 3, then
    // the 3-character labels. The line is padded to 80 and ends in CRLF.
    EXPECT_EQ(lines[0].substr(0, 41), " 13  1 15  3 20  0.0000000  0  3G01G05R02");
    EXPECT_EQ(lines[0], " 13  1 15  3 20  0.0000000  0  3G01G05R02" + std::string(39, ' '));
    EXPECT_EQ(write(*e).substr(80, 2), "\r\n");
}

// Twelve labels fill a list line. The rest go on continuation lines indented 32 spaces and also
// padded to 80.
TEST_F(RinexV2Test, FourteenSatellitesContinueOnASecondListLine)
{
    std::vector<int> sats;
    for (int prn = 1; prn <= 14; ++prn)
        sats.push_back(prn);
    auto e = makeEpoch(kGpsL1 | kCode, kWeek2013, kSow2013, sats);
    const std::string text = write(*e);
    const auto lines = splitLines(text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], " 13  1 15  3 20  0.0000000  0 14G01G02G03G04G05G06G07G08G09G10G11G12            ");
    EXPECT_EQ(lines[1], std::string(32, ' ') + "G13G14" + std::string(42, ' '));
    EXPECT_EQ(lines[0].size(), 80u);
    EXPECT_EQ(lines[1].size(), 80u);
    EXPECT_EQ(lines.size(), 2u + 14u) << "one observation line per satellite (C1 only)";
}

TEST_F(RinexV2Test, TwentyFiveSatellitesTakeThreeListLines)
{
    std::vector<int> sats;
    for (int prn = 1; prn <= 25; ++prn)
        sats.push_back(prn);
    auto e = makeEpoch(kGpsL1 | kCode, kWeek2013, kSow2013, sats);
    const auto lines = splitLines(write(*e));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], std::string(32, ' ') + "G13G14G15G16G17G18G19G20G21G22G23G24" + std::string(12, ' '));
    EXPECT_EQ(lines[2], std::string(32, ' ') + "G25" + std::string(45, ' '));
}

// After the L1 phase come '5' and '8'; after the L2 phase come '5' and '9', because L2's C/N0 of
// 44 is banded after adding 10.
TEST_F(RinexV2Test, AllKindsAndBothGroupsGiveTwoLinesPerSatellite)
{
    auto e = makeEpoch(kGpsL1 | kGpsL2 | kAllKinds, kWeek2013, kSow2013, {7});
    e->m_pdR1[0] = 21000000.125;
    e->m_pdL1[0] = 110356789.5;
    e->m_pbSN1[0] = 44;
    e->pdDoppler1[0] = -1234.25;
    e->m_pdL2[0] = 85993432.75;
    e->m_pbSN2[0] = 44;
    e->pdDoppler2[0] = -961.5;
    e->m_pdP2[0] = 21000003.5;
    const auto lines = splitLines(write(*e));
    ASSERT_EQ(lines.size(), 3u);
    // C1 L1 S1 D1 L2 on the first line, S2 D2 P2 on the second; first epoch: indicator '5'.
    EXPECT_EQ(lines[1], std::string("  21000000.125  ") + " 110356789.50058" + "        44.000  " + "     -1234.250  "
                            + "  85993432.75059");
    EXPECT_EQ(lines[2], std::string("        44.000  ") + "      -961.500  " + "  21000003.500  ");
}

struct KindCase {
    const char* name;
    std::uint32_t kinds;
    std::vector<int> fieldsPerLine;
};

// Counts for one satellite with both GPS groups. Code and phase give C1 L1 L2 P2, four fields; any
// third kind makes six, so the sixth goes to a second line. Observation lines are exactly 16
// characters per field, with no padding.
TEST_F(RinexV2Test, LinesBreakAfterTheFifthObservation)
{
    const KindCase cases[] = {
        {"code+phase", kCode | kPhase, {4}},
        {"code+phase+strength", kCode | kPhase | kStrength, {5, 1}},
        {"phase+strength+doppler", kPhase | kStrength | kDoppler, {5, 1}},
        {"code+strength+doppler", kCode | kStrength | kDoppler, {5, 1}},
        {"code+phase+doppler", kCode | kPhase | kDoppler, {5, 1}},
        {"all", kAllKinds, {5, 3}},
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Reset per row, since each write replaced the previous record.
        std::memset(previous.get(), 0, sizeof *previous);
        auto e = makeEpoch(kGpsL1 | kGpsL2 | c.kinds, kWeek2013, kSow2013, {3});
        fillObservations(*e, 0);
        const auto lines = splitLines(write(*e));
        ASSERT_EQ(lines.size(), 1 + c.fieldsPerLine.size());
        for (std::size_t k = 0; k < c.fieldsPerLine.size(); ++k)
            EXPECT_EQ(lines[1 + k].size(), 16u * c.fieldsPerLine[k]) << "line " << k;
    }
}

// A zero phase is 16 blanks, with no indicator or strength digit, but the field is still written.
TEST_F(RinexV2Test, MissingObservationsAreBlankFields)
{
    auto e = makeEpoch(kGpsL1 | kCode | kPhase, kWeek2013, kSow2013, {2});
    e->m_pdR1[0] = 22000000.0;
    e->m_pdL1[0] = 0.0;  // no phase
    const auto lines = splitLines(write(*e));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], "  22000000.000  " + std::string(16, ' '));
}

// Only GPS is selected. Ids 39 and 145 are skipped, the count becomes 2, and the writer zeroes
// their ids in the caller's record.
TEST_F(RinexV2Test, UnselectedSystemIsNeitherCountedNorWrittenAndClearedInTheRecord)
{
    auto e = makeEpoch(kGpsL1 | kCode, kWeek2013, kSow2013, {1, 39, 5, 145});
    fillObservations(*e, 0);
    fillObservations(*e, 1);
    fillObservations(*e, 2);
    fillObservations(*e, 3);
    const auto lines = splitLines(write(*e));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(26, 12), "  0  2G01G05");
    EXPECT_EQ(e->m_pbID[0], 1);
    EXPECT_EQ(e->m_pbID[1], 0) << "GLONASS entry cleared in the caller's record";
    EXPECT_EQ(e->m_pbID[2], 5);
    EXPECT_EQ(e->m_pbID[3], 0) << "BeiDou entry cleared in the caller's record";
}

TEST_F(RinexV2Test, SatelliteLabelsOfEverySystem)
{
    auto e = makeEpoch(kGpsL1 | kGloG1 | kGalE1 | kBdsB1 | kCode, kWeek2013, kSow2013, {32, 37, 38, 61, 71, 106, 141, 178});
    const auto lines = splitLines(write(*e));
    EXPECT_EQ(lines[0].substr(29, 3 + 24), "  8G32G37R01R24E01E36C01C38");
}

// Only the first m_wSat entries are read. A negative count leaves the epoch line alone.
TEST_F(RinexV2Test, EntriesBeyondTheSatelliteCountAreIgnored)
{
    auto e = makeEpoch(kGpsL1 | kCode, kWeek2013, kSow2013, {1, 2});
    e->m_pbID[2] = 9;  // stale entry past m_wSat
    const auto lines = splitLines(write(*e));
    EXPECT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].substr(29, 9), "  2G01G02");
    e->m_wSat = -4;  // nonsense count: nothing is written
    EXPECT_EQ(splitLines(write(*e)).size(), 1u);
}

// A record is written only when its length is below the limit, leaving room for the NUL. Otherwise
// the call returns false, the buffer text is empty and the previous record stays zeroed.
// GuardedBuffer detects any byte written past the limit.
TEST(RinexV2Limit, SmallBuffersAreNeverOverrunAndTheRecordIsNotCut)
{
    auto full = makeEpoch(kGpsL1 | kGpsL2 | kAllKinds, kWeek2013, kSow2013, {1, 2, 3, 4, 5});
    for (int i = 0; i < 5; ++i)
        fillObservations(*full, i);
    auto prev = std::make_unique<tag_ServerEpoch>();
    const std::string record = RinexEpochWriter::recordV2(*full, *prev);
    // Limits of a partial line, one line, and the record size with and without room for the NUL.
    for (int limit : {1, 2, 10, 40, 81, 82, static_cast<int>(record.size()), static_cast<int>(record.size()) + 1,
                      static_cast<int>(record.size()) + 2}) {
        SCOPED_TRACE(limit);
        std::memset(prev.get(), 0, sizeof *prev);
        // A fresh epoch each time, because a write clears unselected ids in the record it is
        // given.
        auto e = makeEpoch(kGpsL1 | kGpsL2 | kAllKinds, kWeek2013, kSow2013, {1, 2, 3, 4, 5});
        for (int i = 0; i < 5; ++i)
            fillObservations(*e, i);
        GuardedBuffer buffer(limit);
        const bool ok = RinexEpochWriter::writeV2(*e, *prev, buffer.data(), limit);
        EXPECT_TRUE(buffer.guardIntact());
        const bool fits = static_cast<int>(record.size()) < limit;
        EXPECT_EQ(ok, fits);
        EXPECT_EQ(buffer.text(), fits ? record : std::string());
        EXPECT_EQ(prev->m_t, fits ? kSow2013 : 0.0) << "the previous epoch changes only when written";
    }
    // No room at all (a zero or negative limit): nothing is written, not even a NUL.
    GuardedBuffer none(0);
    auto e = makeEpoch(kGpsL1 | kCode, kWeek2013, kSow2013, {1});
    EXPECT_FALSE(RinexEpochWriter::writeV2(*e, *prev, none.data(), 0));
    EXPECT_FALSE(RinexEpochWriter::writeV2(*e, *prev, none.data(), -5));
    EXPECT_TRUE(none.guardIntact());
}
