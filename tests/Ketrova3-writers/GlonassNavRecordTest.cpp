// The version 2 GLONASS navigation record: four lines of 79 characters with 'D' exponents.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "Ketrova3/RinexGlonassNavWriter.h"
#include "gnss/NavigationRecords.h"
#include "WriterTestSupport.h"

using namespace writers_test;

namespace {

tag_VormGloEphemeris sampleEphemeris()
{
    tag_VormGloEphemeris g;
    std::memset(&g, 0, sizeof g);
    g.uSloto = 2;
    g.uRefWeek = kWeek2013;
    g.dRefTime = kSow2013 + 15.0 * 60.0;  // 03:35:00
    g.tau = 1e-5;
    g.gamma = -9.094947017729e-13;
    g.dwTk = 11700;
    g.x = 12345.6789;
    g.vx = -1.23456789;
    g.ax = 9.31322574615e-10;
    g.dwHealth = 0;
    g.y = -20000.5;
    g.vy = 2.5;
    g.ay = -1.86264514923e-09;
    g.iFreqNumber = -4;
    g.z = 5000.25;
    g.vz = 0.0;
    g.az = 0.0;
    g.dwAge = 3;
    return g;
}

}  // namespace

TEST(GlonassNavRecord, FourLinesOf79CharactersWithDExponents)
{
    const std::string text = RinexGlonassNavWriter::record(sampleEphemeris());
    const auto lines = splitLines(text, "\n");
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(text.find('\r'), std::string::npos) << "navigation lines end with LF alone";
    for (const std::string& l : lines) {
        EXPECT_EQ(l.size(), 79u) << l;
        EXPECT_EQ(l.find('e'), std::string::npos) << l;
    }
    EXPECT_EQ(lines[0], "02 13  1 15  3 35  0.0 -1.00000000000D-05 -9.09494701773D-13  1.17000000000D+04");
    EXPECT_EQ(lines[1], "     1.23456789000D+04 -1.23456789000D+00  9.31322574615D-10  0.00000000000D+00");
    EXPECT_EQ(lines[2], "    -2.00005000000D+04  2.50000000000D+00 -1.86264514923D-09 -4.00000000000D+00");
    EXPECT_EQ(lines[3], "     5.00025000000D+03  0.00000000000D+00  0.00000000000D+00  3.00000000000D+00");
}

// The receiver's decoded message holds metres and a Moscow frame time; RINEX wants km and UTC, so
// its record reads exactly as the one decoded from the strings.
TEST(GlonassNavRecord, DecodedMessageInMetresAndMoscowTimeIsWrittenInKmAndUtc)
{
    tag_VormGloEphemeris m = sampleEphemeris();
    m.uMsgID = 723;
    for (double* v : {&m.x, &m.y, &m.z, &m.vx, &m.vy, &m.vz, &m.ax, &m.ay, &m.az})
        *v *= 1000.0;
    m.dwTk = 11700 + 10800;  // 03:15:00 UTC is 06:15:00 in Moscow
    EXPECT_EQ(RinexGlonassNavWriter::record(m), RinexGlonassNavWriter::record(sampleEphemeris()));
}

TEST(GlonassNavRecord, EpochIsRoundedToTheTenthItPrints)
{
    tag_VormGloEphemeris g = sampleEphemeris();
    g.dRefTime = kSow2013 + 59.96;
    EXPECT_EQ(RinexGlonassNavWriter::record(g).substr(0, 22), "02 13  1 15  3 21  0.0");
}

TEST(GlonassNavRecord, BufferLimitIsKept)
{
    const tag_VormGloEphemeris g = sampleEphemeris();
    const std::string record = RinexGlonassNavWriter::record(g);
    for (unsigned limit : {1u, 79u, 80u, 200u, static_cast<unsigned>(record.size()),
                           static_cast<unsigned>(record.size() + 1), 4096u}) {
        SCOPED_TRACE(limit);
        GuardedBuffer buffer(static_cast<int>(limit));
        const bool ok = RinexGlonassNavWriter::write(g, buffer.data(), limit);
        EXPECT_TRUE(buffer.guardIntact());
        EXPECT_EQ(ok, record.size() < limit);
        EXPECT_EQ(buffer.text(), ok ? record : std::string());
    }
    EXPECT_FALSE(RinexGlonassNavWriter::write(g, nullptr, 100));
}

// A damaged record (absurd reference time, numbers no field holds, a three-digit slot) is written by
// neither GLONASS writer: its lines would run past their columns ("05 18 ... 1000...000.0", a year of
// five digits, "1.0D+300") and a reader would take the file apart at the wrong places.
TEST(GlonassNavRecord, DamagedRecordIsNotWritten)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* what;
        std::function<void(tag_VormGloEphemeris&)> damage;
    } cases[] = {
        {"reference time NaN", [&](tag_VormGloEphemeris& g) { g.dRefTime = nan; }},
        {"reference time 1e12 s (year 21145)", [](tag_VormGloEphemeris& g) { g.dRefTime = 1e12; }},
        {"reference time 1e13 s", [](tag_VormGloEphemeris& g) { g.dRefTime = 1e13; }},
        {"reference time 1e300 s", [](tag_VormGloEphemeris& g) { g.dRefTime = 1e300; }},
        {"position 1e300", [](tag_VormGloEphemeris& g) { g.x = 1e300; }},
        {"velocity infinite", [&](tag_VormGloEphemeris& g) { g.vy = -inf; }},
        {"acceleration NaN", [&](tag_VormGloEphemeris& g) { g.az = nan; }},
        {"clock bias NaN", [&](tag_VormGloEphemeris& g) { g.tau = nan; }},
        {"frequency bias 1e100", [](tag_VormGloEphemeris& g) { g.gamma = 1e100; }},
        {"slot 100", [](tag_VormGloEphemeris& g) { g.uSloto = 100; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tag_VormGloEphemeris g = sampleEphemeris();
        c.damage(g);
        EXPECT_EQ(RinexGlonassNavWriter::record(g), "");
        EXPECT_EQ(gnss::navrec::glonassRecordV3(g), "");
        GuardedBuffer buffer(400);
        EXPECT_FALSE(RinexGlonassNavWriter::write(g, buffer.data(), 400));
        EXPECT_TRUE(buffer.guardIntact());
        EXPECT_EQ(buffer.text(), "");
    }
    // The largest numbers that still fit are written in full columns.
    tag_VormGloEphemeris g = sampleEphemeris();
    g.uSloto = 99;
    g.gamma = 9.9e99;
    EXPECT_EQ(RinexGlonassNavWriter::record(g).size(), 4u * 80u);
    EXPECT_EQ(gnss::navrec::glonassRecordV3(g).size(), 4u * 81u);
}

// Numbers too small for a two-digit exponent (denormals of a damaged record) are written as 0:
// "1.06360821820D-317" ran one column past its field.
TEST(GlonassNavRecord, NumbersBelowTheExponentRangeAreWrittenAsZero)
{
    tag_VormGloEphemeris g = sampleEphemeris();
    g.x = 1.0636082182e-317;
    g.gamma = -1e-120;
    g.tau = 0.0;  // no "-0" either
    const auto lines = splitLines(RinexGlonassNavWriter::record(g), "\n");
    ASSERT_EQ(lines.size(), 4u);
    for (const std::string& l : lines)
        EXPECT_EQ(l.size(), 79u) << l;
    EXPECT_EQ(lines[0].substr(22, 38), "  0.00000000000D+00  0.00000000000D+00");
    EXPECT_EQ(lines[1].substr(0, 22), "     0.00000000000D+00");
    EXPECT_EQ(gnss::navrec::glonassRecordV3(g).size(), 4u * 81u);
}
