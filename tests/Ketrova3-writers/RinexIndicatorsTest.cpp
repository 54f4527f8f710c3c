// The digits that follow each phase (loss-of-lock indicator, signal strength), the epoch-time
// normalisation and the navigation exponent form.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "Ketrova3/RinexEpochWriter.h"
#include "WriterTestSupport.h"
#include "gnss/RinexNumber.h"

using namespace writers_test;

// Checks the two characters written after each phase value, the conversion of week and seconds of
// week to calendar time, and the exponent form of navigation numbers, through RinexEpochWriter's
// static helpers and gnss::rinexExponent. Phase digits are read back from real version 2 records.
// writeAndRead renders an epoch against a previous record and picks fixed columns, so the
// loss-of-lock rows exercise the comparison the writer makes with the previous record it replaces
// on each write. The last test drives fixed and random values through a version 3 record and holds
// each field to printf's %14.3lf text.
TEST(SignalStrengthDigit, FollowsTheCn0Bands)
{
    // The rows pin the bands: below 16 and from 72 up give a blank, 16 to 25 give '1', and 47 to
    // 71 give '9'. 300 reduces to 44 and so gives '8'.
    const struct {
        unsigned cn0;
        char digit;
    } cases[] = {
        {0, ' '},   {15, ' '},  {16, '1'},  {25, '1'},  {26, '2'},  {28, '2'},  {29, '3'}, {44, '8'},
        {45, '8'},  {46, '8'},  {47, '9'},  {48, '9'},  {54, '9'},  {71, '9'},  {72, ' '}, {255, ' '},
        {256 + 44, '8'},  // taken modulo 256
        {250 + 10, ' '},  // 260 % 256 = 4
    };
    for (const auto& c : cases)
        EXPECT_EQ(RinexEpochWriter::signalStrengthDigit(c.cn0), c.digit) << c.cn0;
}

namespace {

// The phase field of the first satellite's L1 (and L2) in a V2 record with phase only.
struct PhaseDigits {
    // Left zero when the line is shorter than 32 characters, that is when no L2 phase field
    // follows the L1 one.
    char lli1, strength1, lli2, strength2;
};

// The satellite argument counts satellites, not lines. One list line is assumed, which holds for
// up to 12 satellites. In a phase-only record each field is 16 wide, so L1's indicator and
// strength digit sit at columns 14 and 15, and L2's at 30 and 31.
PhaseDigits writeAndRead(tag_ServerEpoch& e, tag_ServerEpoch& previous, int satellite = 0)
{
    const auto lines = splitLines(RinexEpochWriter::recordV2(e, previous));
    int listLines = 1;
    const std::string& line = lines.at(static_cast<std::size_t>(listLines + satellite));
    PhaseDigits d{};
    d.lli1 = line.at(14);
    d.strength1 = line.at(15);
    if (line.size() >= 32) {
        d.lli2 = line.at(30);
        d.strength2 = line.at(31);
    }
    return d;
}

}  // namespace

// On L2 the C/N0 is banded after 10 is added, so 44 gives '8' on L1 but 54, hence '9', on L2.
TEST(SignalStrengthDigit, Cn0Of44GivesEightOnL1AndNineOnL2)
{
    auto prev = std::make_unique<tag_ServerEpoch>();
    std::memset(prev.get(), 0, sizeof *prev);
    auto e = makeEpoch(kGpsL1 | kGpsL2 | kPhase, kWeek2013, kSow2013, {12});
    fillObservations(*e, 0);
    e->m_pbSN1[0] = 44;
    e->m_pbSN2[0] = 44;
    const PhaseDigits d = writeAndRead(*e, *prev);
    EXPECT_EQ(d.strength1, '8');
    EXPECT_EQ(d.strength2, '9');
}

// One row: the previous epoch's phase and slip counter, the current slip counter and lock count,
// both times in seconds of week, and the L1 indicator expected.
struct LockCase {
    const char* name;
    double previousPhase;
    std::uint8_t previousSlip, slip;
    std::uint16_t lock;
    double previousT, t;
    char expected;
};

// '5' marks a new arc and '4' continuity. A new arc follows a changed slip counter, a zero
// previous phase, a backward time step, or a lock count below 10 times the epoch gap in seconds;
// 200 or more never counts. Seconds wrap at 604800 while the week stays 1723, so 604790 to 5 is a
// 15 s gap with threshold 150.
TEST(LossOfLockIndicator, ComparesWithThePreviousEpoch)
{
    const double L = 110000000.5;
    const LockCase cases[] = {
        {"continuous, lock 0", L, 3, 3, 0, 1000.0, 1010.0, '4'},
        {"slip counter changed", L, 3, 4, 0, 1000.0, 1010.0, '5'},
        {"lock 50 below 10 x dt = 100", L, 3, 3, 50, 1000.0, 1010.0, '5'},
        {"lock 150 not below 100", L, 3, 3, 150, 1000.0, 1010.0, '4'},
        {"lock 99 below 100", L, 3, 3, 99, 1000.0, 1010.0, '5'},
        {"lock 100 not below 100", L, 3, 3, 100, 1000.0, 1010.0, '4'},
        {"lock 199 below 300", L, 3, 3, 199, 1000.0, 1030.0, '5'},
        {"lock 200 never counts", L, 3, 3, 200, 1000.0, 1100.0, '4'},
        {"no phase in the previous epoch", 0.0, 3, 3, 0, 1000.0, 1010.0, '5'},
        {"time went backwards", L, 3, 3, 0, 1010.0, 1000.0, '5'},
        {"week rollover: dt = 15 s, lock 149", L, 3, 3, 149, 604790.0, 5.0, '5'},
        {"week rollover: dt = 15 s, lock 150", L, 3, 3, 150, 604790.0, 5.0, '4'},
    };
    for (const LockCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto prev = makeEpoch(kGpsL1 | kPhase, 1723, c.previousT, {9});
        prev->m_pdL1[0] = c.previousPhase;
        prev->m_pbSlip1[0] = c.previousSlip;
        auto e = makeEpoch(kGpsL1 | kPhase, 1723, c.t, {9});
        // A nonzero phase 5 above the previous one, so only the row's fields decide the digit.
        e->m_pdL1[0] = L + 5.0;
        e->m_pbSlip1[0] = c.slip;
        e->m_pwLock1[0] = c.lock;
        EXPECT_EQ(writeAndRead(*e, *prev).lli1, c.expected);
    }
}

TEST(LossOfLockIndicator, FirstEpochAfterClearingIsFiveOnEveryPhase)
{
    auto prev = std::make_unique<tag_ServerEpoch>();
    std::memset(prev.get(), 0, sizeof *prev);
    auto e = makeEpoch(kGpsL1 | kGpsL2 | kPhase, kWeek2013, kSow2013, {1, 2, 3});
    for (int i = 0; i < 3; ++i)
        fillObservations(*e, i);
    const auto lines = splitLines(RinexEpochWriter::recordV2(*e, *prev));
    ASSERT_EQ(lines.size(), 4u);
    for (int s = 1; s <= 3; ++s) {
        EXPECT_EQ(lines[s][14], '5');
        EXPECT_EQ(lines[s][30], '5');
    }
}

TEST(LossOfLockIndicator, SatellitesAreMatchedByNumberNotByPosition)
{
    // G01 leaves; G02 and G03 move up one position but tracked on without a slip.
    auto prev = std::make_unique<tag_ServerEpoch>();
    std::memset(prev.get(), 0, sizeof *prev);
    auto first = makeEpoch(kGpsL1 | kPhase, 1723, 1000.0, {1, 2, 3});
    for (int i = 0; i < 3; ++i) {
        fillObservations(*first, i);
        first->m_pbSlip1[i] = static_cast<std::uint8_t>(10 + i);
    }
    // The output is discarded; the write matters only because it stores this epoch as the previous
    // record.
    RinexEpochWriter::recordV2(*first, *prev);
    auto second = makeEpoch(kGpsL1 | kPhase, 1723, 1001.0, {2, 3, 4});
    for (int i = 0; i < 3; ++i)
        fillObservations(*second, i);
    // 11 is what G02 had in the first epoch, at index 1; the match must follow the id to index 0.
    second->m_pbSlip1[0] = 11;
    second->m_pbSlip1[1] = 99;  // G03 slipped
    second->m_pbSlip1[2] = 0;
    const auto lines = splitLines(RinexEpochWriter::recordV2(*second, *prev));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[1][14], '4') << "G02 continuous";
    EXPECT_EQ(lines[2][14], '5') << "G03 slip counter changed";
    EXPECT_EQ(lines[3][14], '5') << "G04 is new";
}

// 345600 s is exactly four days into the week, so hour and minute stay zero unless the snapped
// seconds carry into the next minute, as 345659.99999996 does.
TEST(EpochTime, SnapsReceiverNoiseOntoTheHundredthTick)
{
    const struct {
        double t;
        int minute;
        const char* seconds;
    } cases[] = {
        {345600.0000004, 0, " 0.0000000"},   // within 1e-4 of the tick: snapped
        {345600.00049, 0, " 0.0004900"},     // 0.049 ticks away: kept
        {345600.004, 0, " 0.0040000"},
        {345659.99999996, 1, " 0.0000000"},  // just short of a whole second: never 60
        {345659.9999999, 1, " 0.0000000"},   // 1e-5 tick away: snapped
        {345612.345, 0, "12.3450000"},
        {345600.0, 0, " 0.0000000"},
    };
    for (const auto& c : cases) {
        const gnss::CalendarTime ct = RinexEpochWriter::epochTime(1723, c.t);
        char text[32];
        std::snprintf(text, sizeof text, "%11.7lf", ct.second);
        EXPECT_EQ(std::string(text), std::string(" ") + c.seconds) << std::fixed << c.t;
        EXPECT_EQ(ct.minute, c.minute);
        EXPECT_EQ(ct.hour, 0);
        EXPECT_EQ(ct.day, 17);  // 345600 s is Thursday 2013-01-17
    }
    // Just short of the end of the week: the next week's first second.
    const gnss::CalendarTime end = RinexEpochWriter::epochTime(1723, 604799.99999997);
    EXPECT_EQ(end.day, 20);
    EXPECT_EQ(end.hour, 0);
    EXPECT_LT(end.second, 1e-6);
}

// The same noisy time appears as whole seconds in both epoch lines. Version 2 uses a two-digit
// year and carries the satellite list after the count; version 3 uses '>' and a four-digit year.
TEST(EpochTime, V2AndV3EpochLinesOfTheSnappedTime)
{
    auto prev = std::make_unique<tag_ServerEpoch>();
    std::memset(prev.get(), 0, sizeof *prev);
    auto e = makeEpoch(kGpsL1 | kCode, 1723, 345600.0000004, {1});
    EXPECT_EQ(splitLines(RinexEpochWriter::recordV2(*e, *prev))[0].substr(0, 32), " 13  1 17  0  0  0.0000000  0  1");
    EXPECT_EQ(splitLines(RinexEpochWriter::recordV3(*e, *prev))[0], "> 2013  1 17  0  0  0.0000000  0  1");
}

// Only an 'e' or 'E' inside a number and followed by a sign and digits becomes 'D'. A one-digit
// exponent is padded to two, and a leading zero of a three-digit one is dropped.
TEST(RinexExponent, DBecomesTheExponentLetterWithTwoDigits)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"-1.00000000000e-05", "-1.00000000000D-05"},
        {" 2.50000000000E+02", " 2.50000000000D+02"},
        {" 1.0e-005", " 1.0D-05"},          // three-digit runtimes
        {" 1.0e+5", " 1.0D+05"},
        {" 1.0e-300", " 1.0D-300"},         // a real three-digit exponent stays
        {"a e b E+ e+x", "a e b E+ e+x"},  // not a number's exponent: left alone
        {" 1.0e+00 -2.0e-10\n", " 1.0D+00 -2.0D-10\n"},
        {"nan inf", "nan inf"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(gnss::rinexExponent(c.in), c.out) << c.in;
}

TEST(ObservationField, PrintsExactlyAsFourteenDotThree)
{
    // The field writer formats without printf; it must agree with "%14.3lf" everywhere, halfway
    // cases of the binary value included.
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    auto next = [&] {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    };
    std::vector<double> values = {0.0005, 0.0015, 2.5e-4, 1.0005, -1.0005, 123.4565, 9999999999.999,
                                   -999999999.999, 9999999999.9995, 1e-19, -1e-19, 20000000.0625,
                                   // the 14-character limit with and without a sign, a negative zero
                                   // after rounding, and values past the fast path
                                   -9999999999.999, -999999999.9995, -999999999.9994, 99999999999.5, -0.0004,
                                   -0.0005, 0.0004, 999999999999.0, -1.5e12, 3e15};
    for (int k = 0; k < 20000; ++k) {
        // A power of two from 2^-6 to 2^33, that is about 0.016 to 8.6e9.
        const double magnitude = std::ldexp(1.0, static_cast<int>(next() % 40) - 6);
        const double v = (static_cast<double>(next() % 2000001) / 1000000.0 - 1.0) * magnitude;
        values.push_back(v);
        values.push_back(std::round(v * 2000.0) / 2000.0);  // many exact halves of the last digit
    }
    auto prev = std::make_unique<tag_ServerEpoch>();
    for (double v : values) {
        std::memset(prev.get(), 0, sizeof *prev);
        auto e = makeEpoch(kGpsL1 | kCode, kWeek2013, kSow2013, {1});
        e->m_pdR1[0] = v;
        const std::string line = splitLines(RinexEpochWriter::recordV3(*e, *prev)).at(1);
        char want[64];
        const int n = std::snprintf(want, sizeof want, "%14.3lf  ", v);
        // Blank 16 characters are expected below 1e-20 in magnitude, zero included, and whenever
        // %14.3lf needs more than 14 characters. For example, 99999999999.5 prints
        // "99999999999.500", 15 characters, so n is 17.
        const bool fits = std::fabs(v) >= 1e-20 && n == 16;
        EXPECT_EQ(line.substr(3), fits ? std::string(want) : std::string(16, ' ')) << std::hexfloat << v;
    }
}
