// The navigation input of the library's observation reader: the navigation file named in the record is
// read by its form (RINEX navigation, raw files of the receiver generations 54.00-59.99 and
// 40.00-48.99, unsupported forms), the ephemerides of every form give the same approximate position
// for a RINEX file without one, 10-bit weeks are resolved against the observations, and the framing
// of the 40.00-48.99 records (sum, resynchronisation) is checked byte by byte.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "KetrovaFixture.h"
#include "Ketrova3/LegacyNavFrame.h"
#include "RawNavigationFiles.h"
#include "ReaderTestFiles.h"
#include "gnss/GpsTime.h"

namespace fs = std::filesystem;

namespace {

// Shared data directory fixed at build time; the 0759 observation and navigation files are read
// from it.
const std::string kData = MELVANE_SHARED_DATA;

using Folder = readertest::TempDir;
using readertest::readFile;

// The observation file of station 0759 without its header position, so that the reader computes one.
std::string withoutHeaderPosition(std::string text)
{
    // Only the text before the label is replaced, with 60 columns of zeros, so the line and its
    // label stay in place while the position becomes zero.
    const std::size_t at = text.find("APPROX POSITION XYZ");
    const std::size_t start = text.rfind('\n', at) + 1;
    text.replace(start, at - start, "        0.0000        0.0000        0.0000                  ");
    return text;
}

std::unique_ptr<tagOBSFILE> fileInfo(const std::string& obs, const std::string& nav = {})
{
    auto info = std::make_unique<tagOBSFILE>();
    // The whole record is zeroed first, so strncpy with one byte less than each buffer always
    // leaves a terminating zero, and longer names are cut rather than overrun.
    std::memset(info.get(), 0, sizeof(tagOBSFILE));
    info->dwSize = sizeof(tagOBSFILE);
    info->iObsType = 2;
    std::strncpy(info->pcObsFileName, obs.c_str(), sizeof info->pcObsFileName - 1);
    std::strncpy(info->pcNavFileName, nav.c_str(), sizeof info->pcNavFileName - 1);
    return info;
}

// Euclidean distance between two XYZ triples, in the units of the coordinates.
double distance(const double* a, const double* b)
{
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// Surveyed station coordinates; positions computed from any navigation form must fall within 10 m
// of them.
const double kSurveyed[3] = {-3976219.5082, 3382372.5671, 3652512.9849};

std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace

// Each test gets a fresh IObs object from the library and the ephemerides of the shared RINEX
// navigation file, which the raw-file helpers re-encode into the other forms.
class NavigationInputTest : public KetrovaFixture {
protected:
    void SetUp() override
    {
        KetrovaFixture::SetUp();
        ASSERT_TRUE(SUCCEEDED(lib().create(CLSID_Obs, IID_IObs, obs.out())));
        ASSERT_TRUE(obs);
        records = rawnav::readRinex(kData + "/07590920.05n");
        ASSERT_GT(records.size(), 20u);
    }
    void TearDown() override
    {
        // The object is released before the fixture's own teardown runs.
        obs.reset();
        KetrovaFixture::TearDown();
    }
    std::int32_t scan(tagOBSFILE& info)
    {
        // Starts at 99 so that a call which never writes the result fails the callers' checks,
        // which expect 0 for a computed position and 2 for a file left without one.
        std::int32_t r = 99;
        EXPECT_EQ(obs->iScanObsFile(&info, &r), S_OK);
        return r;
    }

    ComRef<IObs> obs;
    std::vector<SkyEphemeris> records;
};

TEST_F(NavigationInputTest, EveryReadableFormGivesTheSamePosition)
{
    Folder dir;
    const std::string obsPath = dir.write("site0920.05o", withoutHeaderPosition(readFile(kData + "/07590920.05o")));
    const std::vector<std::uint8_t> messages = rawnav::messages41(records);
    const std::vector<std::uint8_t> legacy = rawnav::legacyRecords(records);
    const std::string rinexNav = dir.write("brdc0920.05n", readFile(kData + "/07590920.05n"));

    struct Form {
        const char* what;
        std::string path;
    };
    std::vector<Form> forms;
    forms.push_back({"RINEX navigation file", rinexNav});
    forms.push_back({"RINEX navigation file named .nav", dir.write("daily.nav", readFile(rinexNav))});
    rawnav::writeFile(dir.path("own.cnb"), rawnav::banner("BREVANT COLLECTED DATA FILE", "ver 55.0", 160), messages);
    forms.push_back({"the program's raw file (ephemeris messages 41)", dir.path("own.cnb")});
    rawnav::writeFile(dir.path("receiver.cmc"), rawnav::banner("Quorix COLLECTED DATA FILE", "Ver 55.20", 150), messages);
    forms.push_back({"the receiver's raw file, version 55.20", dir.path("receiver.cmc")});
    rawnav::writeFile(dir.path("bare.cnb"), messages);
    forms.push_back({"receiver messages without a banner", dir.path("bare.cnb")});
    rawnav::writeFile(dir.path("old.cnb"), rawnav::banner("Quorix COLLECTED DATA FILE", "Ver 42.00", 150), legacy);
    forms.push_back({"raw file of version 42.00 (framed records)", dir.path("old.cnb")});

    // Filled from the first form, the RINEX file; every later form must land within a millimetre
    // of it, since all of them carry the same ephemerides.
    double reference[3] = {};
    for (std::size_t k = 0; k < forms.size(); ++k) {
        SCOPED_TRACE(forms[k].what);
        auto info = fileInfo(obsPath, forms[k].path);
        ASSERT_EQ(scan(*info), 0);
        EXPECT_EQ(std::string(info->pcNavFileName), forms[k].path) << "the caller's navigation file is kept";
        const double fromSurvey = distance(info->dxyz, kSurveyed);
        EXPECT_LT(fromSurvey, 10.0);
        if (k == 0) {
            std::memcpy(reference, info->dxyz, sizeof reference);
            std::printf("[ figure ] position from the RINEX navigation file: %.2f m from the surveyed one\n", fromSurvey);
        } else {
            const double d = distance(info->dxyz, reference);
            EXPECT_LT(d, 0.001) << "the same ephemerides give the same position";
            std::printf("[ figure ] %s: %.6f m from the RINEX navigation result\n", forms[k].what, d);
        }
    }
}

TEST_F(NavigationInputTest, FormsThatCannotBeReadLeaveTheFileWithoutAPosition)
{
    Folder dir;
    const std::string obsPath = dir.write("site0920.05o", withoutHeaderPosition(readFile(kData + "/07590920.05o")));
    const std::vector<std::uint8_t> messages = rawnav::messages41(records);
    struct Case {
        const char* what;
        std::string name;
        std::vector<std::uint8_t> content;
    };
    // Each case is a navigation file the reader must refuse: a form chosen by extension that is
    // not read, versions outside the two supported ranges, messages in a file whose version
    // expects framed records, or noise.
    const std::vector<Case> cases = {
        {"precise orbits", "igs13200.sp3", bytes(readFile(kData + "/07590920.05n"))},
        {".hdh file", "site.hdh", messages},
        {"raw file of version 61.00", "new.cnb", [&] {
             auto b = rawnav::banner("Quorix COLLECTED DATA FILE", "Ver 61.00", 150);
             b.insert(b.end(), messages.begin(), messages.end());
             return b;
         }()},
        {"raw file of version 49.50 (no known layout)", "mid.cnb", [&] {
             auto b = rawnav::banner("Quorix COLLECTED DATA FILE", "Ver 49.50", 150);
             b.insert(b.end(), messages.begin(), messages.end());
             return b;
         }()},
        {"receiver messages in a file of version 40.00", "v40.cnb", [&] {
             auto b = rawnav::banner("Quorix COLLECTED DATA FILE", "Ver 40.00", 150);
             b.insert(b.end(), messages.begin(), messages.end());
             return b;
         }()},
        {"unknown extension", "nav.txt", bytes(readFile(kData + "/07590920.05n"))},
        {"damaged raw file", "noise.cnb", [] {
             // The fixed seed makes the bytes reproducible; about one byte in four is 0x01, the
             // framed-record start byte, so the scanner meets many false starts.
             std::vector<std::uint8_t> b(200000);
             std::mt19937 rng(7);
             for (auto& x : b)
                 x = static_cast<std::uint8_t>(rng() % 4 == 0 ? 0x01 : rng() & 0xFF);
             return b;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rawnav::writeFile(dir.path(c.name), c.content);
        auto info = fileInfo(obsPath, dir.path(c.name));
        // A result of 2 and an untouched zero X coordinate show that no position was computed.
        EXPECT_EQ(scan(*info), 2);
        EXPECT_EQ(info->dxyz[0], 0.0);
    }
}

TEST_F(NavigationInputTest, TenBitWeeksBelongToTheRolloverPeriodOfTheObservations)
{
    // Observations of 2024 with ephemerides that carry the week in 10 bits: a fixed +1024 would put
    // them 1024 weeks before the observations.
    Folder dir;
    const std::string moved = rawnav::movedByRollover(withoutHeaderPosition(readFile(kData + "/07590920.05o")));
    const std::string obsPath = dir.write("site0920.24o", moved);
    const std::vector<SkyEphemeris> later = rawnav::movedByRollover(records);
    rawnav::writeFile(dir.path("late.cnb"), rawnav::banner("Quorix COLLECTED DATA FILE", "Ver 55.00", 150),
                      rawnav::messages41(later));
    rawnav::writeFile(dir.path("late.cmc"), rawnav::banner("Quorix COLLECTED DATA FILE", "Ver 45.00", 150),
                      rawnav::legacyRecords(later));

    // A RINEX navigation file that writes the 10-bit week (292) instead of the full one.
    std::string rinex = readFile(kData + "/07590920.05n");
    std::size_t replaced = 0;
    // 1316 modulo 1024 is 292, so every full week in the file is replaced by its 10-bit value; the
    // count check below makes sure the pattern matched the records.
    const std::string full = "1.316000000000D+03", week10 = "2.920000000000D+02";
    for (std::size_t at = rinex.find(full); at != std::string::npos; at = rinex.find(full, at + 1)) {
        rinex.replace(at, full.size(), week10);
        ++replaced;
    }
    ASSERT_GT(replaced, 20u);
    const std::string rinexPath = dir.write("late.24n", rinex);

    // A baseline scan of the unshifted observations with the original navigation file gives the
    // date and position that the shifted runs are compared with.
    auto base = fileInfo(dir.write("base0920.05o", withoutHeaderPosition(readFile(kData + "/07590920.05o"))),
                         kData + "/07590920.05n");
    ASSERT_EQ(scan(*base), 0);
    for (const std::string& nav : {dir.path("late.cnb"), dir.path("late.cmc"), rinexPath}) {
        SCOPED_TRACE(nav);
        auto info = fileInfo(obsPath, nav);
        ASSERT_EQ(scan(*info), 0);
        // The expected shift of 7168 is 1024 weeks times 7, one rollover period, and the position
        // must stay within a millimetre of the baseline.
        EXPECT_EQ(info->lObsDate, base->lObsDate + 7168);
        EXPECT_LT(distance(info->dxyz, base->dxyz), 0.001);
    }
}

TEST_F(NavigationInputTest, CompanionRinexNavigationFileIsFoundWhenNoneIsNamed)
{
    Folder dir;
    const std::string obsPath = dir.write("site0920.05o", withoutHeaderPosition(readFile(kData + "/07590920.05o")));
    dir.write("site0920.05n", readFile(kData + "/07590920.05n"));
    // A name that does not exist is replaced by the companion file.
    auto info = fileInfo(obsPath, dir.path("missing.cnb"));
    ASSERT_EQ(scan(*info), 0);
    EXPECT_EQ(std::string(info->pcNavFileName), dir.path("site0920.05n"));
    EXPECT_LT(distance(info->dxyz, kSurveyed), 10.0);
}

// --- Framing of the 40.00-48.99 records ------------------------------------------------------------

TEST(LegacyNavFrame, RecordsWithABadSumAreSkippedAndTheSearchResumesAtTheNextStartByte)
{
    // frame wraps the data as the start bytes 0x01 0x16 0xE9, a length byte, the data and a
    // two-byte sum. The hand-checked case shows the sum covers every earlier byte:
    // 0x01+0x16+0xE9+0x01+0xFF = 0x200, stored low byte first as 0x00 0x02.
    const std::vector<std::uint8_t> a = LegacyNavFrame::frame(std::vector<std::uint8_t>{0x10, 0x20, 0x30});
    const std::vector<std::uint8_t> b = LegacyNavFrame::frame(std::vector<std::uint8_t>{0x01, 0x16, 0xE9});
    const std::vector<std::uint8_t> empty = LegacyNavFrame::frame(std::vector<std::uint8_t>{});
    auto badSum = [](std::vector<std::uint8_t> r) {
        // Flipping a bit of the last byte, part of the sum, spoils the check.
        r.back() ^= 0x40;
        return r;
    };
    auto cat = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    // A record hidden inside a damaged one is found by resynchronising on its 0x01.
    std::vector<std::uint8_t> outer = {0x01, 0x16, 0xE9, 12};
    outer.insert(outer.end(), a.begin(), a.end());
    outer.insert(outer.end(), {0x55, 0x55, 0x55, 0x00, 0x00});

    struct Case {
        const char* what;
        std::vector<std::uint8_t> input;
        std::vector<std::vector<std::uint8_t>> expected;  // data of the records found, in order
    };
    // In the header-sum case, length 2 takes 0x10 0x20, and the sum bytes 0x30 0x00 equal the data
    // sum alone, 0x30, not the full sum 0x132, so no record is found.
    const std::vector<Case> cases = {
        {"one record", a, {{0x10, 0x20, 0x30}}},
        {"checksum known by hand", {0x01, 0x16, 0xE9, 0x01, 0xFF, 0x00, 0x02}, {{0xFF}}},
        {"empty record", empty, {{}}},
        {"two records with noise between", cat({{0x00, 0x16, 0xE9}, a, {0x77, 0x01, 0x02}, b}),
         {{0x10, 0x20, 0x30}, {0x01, 0x16, 0xE9}}},
        {"bad sum skipped", cat({badSum(a), b}), {{0x01, 0x16, 0xE9}}},
        {"a start byte inside a bad record's data", outer, {{0x10, 0x20, 0x30}}},
        {"bad sum whose data holds a good record", cat({badSum(LegacyNavFrame::frame(a)), b}),
         {{0x10, 0x20, 0x30}, {0x01, 0x16, 0xE9}}},
        {"sum over the header too (data sum alone fails)",
         {0x01, 0x16, 0xE9, 0x02, 0x10, 0x20, 0x30, 0x00}, {}},
        {"wrong second and third byte", {0x01, 0x16, 0xE8, 0x00, 0x00, 0x00, 0x01, 0x15, 0xE9, 0x00, 0x00, 0x00}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::vector<std::uint8_t>> found;
        std::size_t pos = 0;
        std::span<const std::uint8_t> data;
        // The guard caps the loop at 100 calls so that a scanner which stops advancing cannot hang
        // the test; any result other than Found ends the list.
        for (int guard = 0; guard < 100; ++guard) {
            const LegacyNavFrame::Scan r = LegacyNavFrame::next(c.input, pos, data);
            if (r != LegacyNavFrame::Scan::Found)
                break;
            found.emplace_back(data.begin(), data.end());
        }
        EXPECT_EQ(found, c.expected);
    }
}

TEST(LegacyNavFrame, ARecordCutByTheEndOfTheBytesIsReportedWhereItStarts)
{
    // Every prefix of this record, from its first byte to one short of complete, must give
    // Incomplete with pos left on the start byte at index 2, after the two leading bytes.
    const std::vector<std::uint8_t> r = LegacyNavFrame::frame(std::vector<std::uint8_t>(91, 0x33));
    for (std::size_t cut = 1; cut < r.size(); ++cut) {
        std::vector<std::uint8_t> input = {0x00, 0x42};
        input.insert(input.end(), r.begin(), r.begin() + static_cast<std::ptrdiff_t>(cut));
        std::size_t pos = 0;
        std::span<const std::uint8_t> data;
        ASSERT_EQ(LegacyNavFrame::next(input, pos, data), LegacyNavFrame::Scan::Incomplete) << cut;
        EXPECT_EQ(pos, 2u);
    }
    std::size_t pos = 0;
    std::span<const std::uint8_t> data;
    // Without any 0x01 there is no start, so the scan reports None and moves pos to the end.
    const std::vector<std::uint8_t> none = {0x00, 0x16, 0xE9};
    EXPECT_EQ(LegacyNavFrame::next(none, pos, data), LegacyNavFrame::Scan::None);
    EXPECT_EQ(pos, none.size());
}

TEST(LegacyNavFrame, EphemerisRecordDecodesLikeTheSubframesItCarries)
{
    const std::vector<SkyEphemeris> list = rawnav::readRinex(kData + "/07590920.05n");
    ASSERT_FALSE(list.empty());
    const SkyEphemeris& e = list.front();
    const std::vector<std::uint8_t> framed = rawnav::legacyRecord(e);
    std::size_t pos = 0;
    std::span<const std::uint8_t> data;
    ASSERT_EQ(LegacyNavFrame::next(framed, pos, data), LegacyNavFrame::Scan::Found);
    // A found record of the ephemeris length must decode to the PRN, time and orbit values it was
    // built from; the week is compared modulo 1024, as the decoded week need not be the full one.
    ASSERT_EQ(data.size(), LegacyNavFrame::kEphemerisLength);
    tag_ServerEphemeris out{};
    ASSERT_TRUE(LegacyNavFrame::decodeEphemeris(data, out));
    EXPECT_EQ(out.ID, e.kepler.prn);
    EXPECT_EQ(out.week % 1024, e.kepler.week % 1024);
    EXPECT_EQ(out.toe, e.kepler.toe);
    EXPECT_EQ(out.iode, e.iode);
    EXPECT_NEAR(out.Ms0, e.kepler.Ms0, 1e-9);
    EXPECT_NEAR(out.roota, e.kepler.roota, 1e-5);
    EXPECT_NEAR(out.af0, e.kepler.af0, 1e-9);

    // Not an ephemeris: wrong length, PRN 0 or 33, subframes out of order.
    std::vector<std::uint8_t> bad(data.begin(), data.end());
    // Rejections: a 90-byte prefix, PRN 0 or 33 in the first data byte, and the first two 30-byte
    // blocks after it swapped, which the test calls subframes out of order.
    EXPECT_FALSE(LegacyNavFrame::decodeEphemeris(std::span(bad).first(90), out));
    for (const int prn : {0, 33}) {
        bad[0] = static_cast<std::uint8_t>(prn);
        EXPECT_FALSE(LegacyNavFrame::decodeEphemeris(bad, out));
    }
    bad[0] = 5;
    std::swap_ranges(bad.begin() + 1, bad.begin() + 31, bad.begin() + 31);
    EXPECT_FALSE(LegacyNavFrame::decodeEphemeris(bad, out));
}
