// Version 3 epoch records: the epoch line, one line per satellite with its system's signal groups,
// and the output limit.

#include <gtest/gtest.h>

#include "Ketrova3/RinexEpochWriter.h"
#include "WriterTestSupport.h"

using namespace writers_test;

namespace {

// Renders version 3 records with recordV3 and writeV3, and rebuilds expected satellite lines with
// snprintf helpers so each field is held to %14.3lf text. field makes a plain 16-character value,
// phase puts an indicator and strength digit where field has blanks, and group joins code, phase,
// strength and Doppler of one signal. The tests cover the epoch line, each system's group order,
// field selection by kind, per-signal loss of lock across epochs, and how writeV3 drops satellites
// that do not fit while the epoch line's count and the previous record follow what was written.
std::string field(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%14.3lf  ", v);
    return text;
}

std::string phase(double v, char lli, char digit)
{
    char text[32];
    std::snprintf(text, sizeof text, "%14.3lf%c%c", v, lli, digit);
    return text;
}

// bonus is added to the C/N0 before banding. Callers pass 10 for second-band groups, so 44 becomes
// 54 and gives '9' instead of '8'. The indicator is fixed at '5', which suits the first epoch
// against an empty previous record.
std::string group(int i, const double* code, const double* ph, const std::uint8_t* sn,
                  const double* dop, int bonus)
{
    return field(code[i]) + phase(ph[i], '5', RinexEpochWriter::signalStrengthDigit(sn[i] + bonus)) + field(sn[i])
           + field(dop[i]);
}

}  // namespace

// 35 characters then CRLF: '>', a four-digit year and no satellite list.
TEST(RinexV3, EpochLineOf15January2013)
{
    auto prev = std::make_unique<tag_ServerEpoch>();
    auto e = makeEpoch(kGpsL1 | kGloG1 | kCode, kWeek2013, kSow2013, {1, 5, 39});
    const std::string text = RinexEpochWriter::recordV3(*e, *prev);
    EXPECT_EQ(text.substr(0, 37), "> 2013  1 15  3 20  0.0000000  0  3\r\n");
}

struct SystemCase {
    const char* name;
    std::uint32_t bits;
    int satellite;
    const char* label;
};

// Each label is the id minus its system's offset: 44 gives R07, 81 gives E11, 146 gives C06.
TEST(RinexV3, EachSystemWritesItsOwnGroupsInOrder)
{
    const SystemCase cases[] = {
        {"GPS L1 L2P L2C L5", kGpsL1 | kGpsL2 | kGpsL2C | kGpsL5, 12, "G12"},
        {"GLONASS G1 G2", kGloG1 | kGloG2, 37 + 7, "R07"},
        {"Galileo E1 E5b E5a", kGalE1 | kGalE5b | kGalE5a, 70 + 11, "E11"},
        {"BeiDou B1 B2 B3 6 7", kBdsB1 | kBdsB2 | kBdsB3 | kBds6 | kBds7, 140 + 6, "C06"},
    };
    for (const SystemCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto prev = std::make_unique<tag_ServerEpoch>();
        // All other systems' bits are set too: only this system's groups may appear on its line.
        auto e = makeEpoch(0x3FFFu | kAllKinds, kWeek2013, kSow2013, {c.satellite});
        fillObservations(*e, 0);
        const tag_ServerEpoch& r = *e;
        std::string expected = c.label;
        switch (c.label[0]) {
        case 'G':
            // L1, L2, L2C and L5 groups in that order, the two L2 groups banded with +10.
            expected += group(0, r.m_pdR1, r.m_pdL1, r.m_pbSN1, r.pdDoppler1, 0)
                        + group(0, r.m_pdP2, r.m_pdL2, r.m_pbSN2, r.pdDoppler2, 10)
                        + group(0, r.m_pdP2C, r.m_pdL2C, r.m_pbSN2C, r.pdDoppler2C, 10)
                        + group(0, r.m_pdR5, r.m_pdL5, r.m_pbSN5, r.pdDoppler5, 0);
            break;
        case 'R':
            expected += group(0, r.m_pdR1, r.m_pdL1, r.m_pbSN1, r.pdDoppler1, 0)
                        + group(0, r.m_pdP2, r.m_pdL2, r.m_pbSN2, r.pdDoppler2, 10);
            break;
        case 'E':
            expected += group(0, r.m_pdR1, r.m_pdL1, r.m_pbSN1, r.pdDoppler1, 0)
                        + group(0, r.m_pdP2, r.m_pdL2, r.m_pbSN2, r.pdDoppler2, 10)
                        + group(0, r.m_pdR5, r.m_pdL5, r.m_pbSN5, r.pdDoppler5, 0);
            break;
        case 'C':
            // The third BeiDou group comes from the R5/L5 arrays; signals 6 and 7 come from their
            // own arrays.
            expected += group(0, r.m_pdR1, r.m_pdL1, r.m_pbSN1, r.pdDoppler1, 0)
                        + group(0, r.m_pdP2, r.m_pdL2, r.m_pbSN2, r.pdDoppler2, 10)
                        + group(0, r.m_pdR5, r.m_pdL5, r.m_pbSN5, r.pdDoppler5, 0)
                        + group(0, r.m_pdP6, r.m_pdL6, r.m_pbSN6, r.pdDoppler6, 0)
                        + group(0, r.m_pdP7, r.m_pdL7, r.m_pbSN7, r.pdDoppler7, 0);
            break;
        }
        const auto lines = splitLines(RinexEpochWriter::recordV3(*e, *prev));
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_EQ(lines[1], expected);
    }
}

// With phase and Doppler only, each group holds its phase with two digits, then Doppler. Id 40 is
// GLONASS, which is not selected, so it is dropped from the count and its id is zeroed.
TEST(RinexV3, KindsSelectTheFieldsOfEveryGroup)
{
    auto prev = std::make_unique<tag_ServerEpoch>();
    auto e = makeEpoch(kGpsL1 | kGpsL5 | kPhase | kDoppler, kWeek2013, kSow2013, {3, 40});
    fillObservations(*e, 0);
    fillObservations(*e, 1);
    e->m_pbSN1[0] = 44;
    e->m_pbSN5[0] = 44;
    const auto lines = splitLines(RinexEpochWriter::recordV3(*e, *prev));
    ASSERT_EQ(lines.size(), 2u) << "R03 not selected";
    EXPECT_EQ(lines[0].substr(29), "  0  1");
    EXPECT_EQ(lines[1], "G03" + phase(e->m_pdL1[0], '5', '8') + field(e->pdDoppler1[0]) + phase(e->m_pdL5[0], '5', '8')
                            + field(e->pdDoppler5[0]));
    EXPECT_EQ(e->m_pbID[1], 0);
}

// Loss of lock is tracked per signal. One second later, both B1 and signal 6 continue.
TEST(RinexV3, SecondEpochKeepsLockAndSignalSixUsesItsOwnPhase)
{
    auto prev = std::make_unique<tag_ServerEpoch>();
    auto first = makeEpoch(kBds6 | kBdsB1 | kPhase, kWeek2013, kSow2013, {141});
    fillObservations(*first, 0);
    RinexEpochWriter::recordV3(*first, *prev);
    auto second = makeEpoch(kBds6 | kBdsB1 | kPhase, kWeek2013, kSow2013 + 1, {141});
    fillObservations(*second, 0, 1);
    std::string line = splitLines(RinexEpochWriter::recordV3(*second, *prev))[1];
    // With phase only, B1's field starts after the 3-character label and signal 6's field 16
    // characters later. Column 14 of each field is its indicator.
    EXPECT_EQ(line[3 + 14], '4') << "B1 continuous";
    EXPECT_EQ(line[3 + 16 + 14], '4') << "signal 6 continuous";

    // B1 lost, signal 6 tracked on: its indicator is judged on its own phase.
    auto third = makeEpoch(kBds6 | kBdsB1 | kPhase, kWeek2013, kSow2013 + 2, {141});
    fillObservations(*third, 0, 2);
    // A zero B1 phase blanks B1's field but must not mark signal 6 as lost.
    third->m_pdL1[0] = 0.0;
    line = splitLines(RinexEpochWriter::recordV3(*third, *prev))[1];
    EXPECT_EQ(line.substr(3, 16), std::string(16, ' '));
    EXPECT_EQ(line[3 + 16 + 14], '4');
}

// The epoch line needs 37 bytes, or 38 with the NUL; whole satellite lines are then added while
// they fit. A limit of 38 + satLine holds exactly one satellite, and 37 or less holds nothing.
TEST(RinexV3Limit, SatellitesThatDoNotFitAreLeftOutAndTheCountFollows)
{
    auto prev = std::make_unique<tag_ServerEpoch>();
    auto make = [] {
        auto e = makeEpoch(kGpsL1 | kGpsL2 | kAllKinds, kWeek2013, kSow2013, {1, 2, 3, 4});
        for (int i = 0; i < 4; ++i)
            fillObservations(*e, i);
        return e;
    };
    auto ref = make();
    const std::string full = RinexEpochWriter::recordV3(*ref, *prev);
    const auto fullLines = splitLines(full);
    ASSERT_EQ(fullLines.size(), 5u);
    // Includes the CRLF.
    const std::size_t satLine = fullLines[1].size() + 2;  // every satellite line has the same length here

    for (int limit : {1, 20, 37, 38, 100, static_cast<int>(38 + satLine), static_cast<int>(38 + 2 * satLine),
                      static_cast<int>(full.size()), static_cast<int>(full.size() + 1), 10240}) {
        SCOPED_TRACE(limit);
        std::memset(prev.get(), 0, sizeof *prev);
        auto e = make();
        GuardedBuffer buffer(limit);
        const bool ok = RinexEpochWriter::writeV3(*e, *prev, buffer.data(), limit);
        EXPECT_TRUE(buffer.guardIntact());
        const std::string text = buffer.text();
        EXPECT_LT(text.size(), static_cast<std::size_t>(limit));
        if (limit <= 37) {
            EXPECT_FALSE(ok) << "not even the epoch line fits";
            EXPECT_EQ(text, "");
            EXPECT_EQ(prev->m_t, 0.0);
            continue;
        }
        ASSERT_TRUE(ok);
        const auto lines = splitLines(text);
        const std::size_t written = lines.size() - 1;
        EXPECT_EQ(written, std::min<std::size_t>(4, (static_cast<std::size_t>(limit) - 38) / satLine));
        EXPECT_EQ(std::stoi(lines[0].substr(32)), static_cast<int>(written)) << "count matches the lines";
        for (std::size_t k = 1; k < lines.size(); ++k)
            EXPECT_EQ(lines[k], fullLines[k]);
        EXPECT_EQ(prev->m_t, kSow2013);
        // A satellite left out is not taken as tracked on: the next epoch marks it as a new arc.
        int remembered = 0;
        // Nonzero ids left in the previous record are the satellites it remembers.
        for (int i = 0; i < KETROVA_MAX_SAT; ++i)
            remembered += prev->m_pbID[i] != 0;
        EXPECT_EQ(remembered, static_cast<int>(written));
    }
}

// A satellite that does not fit is skipped rather than ending the record, so a later, shorter line
// can still be written.
TEST(RinexV3Limit, AShortLineAfterALongOneStillFits)
{
    auto prev = std::make_unique<tag_ServerEpoch>();
    auto e = makeEpoch(kGpsL1 | kGpsL2 | kGpsL2C | kGpsL5 | kGloG1 | kAllKinds, kWeek2013, kSow2013, {1, 38});
    fillObservations(*e, 0);
    fillObservations(*e, 1);
    // Room for the epoch line and the GLONASS line (3 + 64 + 2) but not the GPS line (3 + 256 + 2).
    const int limit = 37 + 69 + 1;
    GuardedBuffer buffer(limit);
    ASSERT_TRUE(RinexEpochWriter::writeV3(*e, *prev, buffer.data(), limit));
    EXPECT_TRUE(buffer.guardIntact());
    const auto lines = splitLines(buffer.text());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].substr(29), "  0  1");
    EXPECT_EQ(lines[1].substr(0, 3), "R01");
}
