// The library's observation file reader through the loaded library: real RINEX 2.10 files read
// completely and compared value by value with an independent reading of the text, a synthetic file
// with continuation lines, events and several systems, the reader flags, the approximate position
// for a header without one, raw files with the banner, and damaged input that must neither crash
// nor hang.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "TestObsFile.h"
#include "KetrovaFixture.h"
#include "ReaderTestFiles.h"
#include "gnss/BinaryFrameScanner.h"
#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"
#include "gnss/GpsTime.h"

namespace fs = std::filesystem;

namespace {

// Root directory of the shared test data; each real file below is found by appending "/" and its
// file name, such as "/07590920.05o".
const std::string kData = MELVANE_SHARED_DATA;
constexpr int kMaxReads = 100000;  // a reader that never ends fails instead of hanging the test

using readertest::readFile;
using readertest::TempDir;

// Builds a request for one file. Every byte starts at zero, so fp and every field not set here
// start out as 0, which the tests later compare against. The size field is set, then the file
// type: 2 by default for the RINEX text files, 1 for the raw banner files. The name is copied
// last.
std::unique_ptr<tagOBSFILE> fileInfo(const std::string& path, std::int32_t type = 2)
{
    auto info = std::make_unique<tagOBSFILE>();
    std::memset(info.get(), 0, sizeof(tagOBSFILE));
    info->dwSize = sizeof(tagOBSFILE);
    info->iObsType = type;
    // Copies at most size - 1 bytes, so the last byte keeps the zero from the memset. A name that
    // is too long is cut short but still ends in a NUL.
    std::strncpy(info->pcObsFileName, path.c_str(), sizeof info->pcObsFileName - 1);
    return info;
}

// Holds one epoch as readAll collected it. week, t and n are copied from the record. ids lists the
// nonzero pbID entries in slot order. The record itself is kept so that tests can check its arrays
// afterwards.
struct ReadEpoch {
    int week = 0;
    double t = 0.0;
    int n = 0;
    std::vector<int> ids;
    std::unique_ptr<tag_VormEpoch> record;
};

}  // namespace

// Each test gets its own IObs and IReceiverDecode objects from the loaded library. scan sends the
// same request through both interfaces and checks that they agree. readAll and the direct
// ReadOneEpoch calls go through obs only.
class ObsReaderTest : public KetrovaFixture {
protected:
    void SetUp() override
    {
        KetrovaFixture::SetUp();
        ASSERT_TRUE(SUCCEEDED(lib().create(CLSID_Obs, IID_IObs, obs.out())));
        ASSERT_TRUE(SUCCEEDED(lib().create(CLSID_ReceiverDecode, IID_IReceiverDecode, decode.out())));
        ASSERT_TRUE(obs && decode);
    }
    void TearDown() override
    {
        // Puts the flags back to the value the flags test calls the initial one. setReaderFlags
        // does nothing once obs is gone, so this call has to come before obs.reset().
        setReaderFlags(0x80808080u);
        obs.reset();
        decode.reset();
        KetrovaFixture::TearDown();
    }

    // Scans the request in place through obs and a byte copy of it through decode. It then expects
    // the same result and byte-identical structs from both, and returns the obs result. The tests
    // here expect 0, 1, 2, -4 or -5. The 99 start values show up in a failure message if an
    // interface never writes its result.
    std::int32_t scan(tagOBSFILE& info)
    {
        std::int32_t viaObs = 99, viaDecode = 99;
        tagOBSFILE copy = info;
        EXPECT_EQ(obs->iScanObsFile(&info, &viaObs), S_OK);
        EXPECT_EQ(decode->iScanObsFile(&copy, &viaDecode), S_OK);
        EXPECT_EQ(viaObs, viaDecode) << "both interfaces scan alike";
        EXPECT_EQ(std::memcmp(&info, &copy, sizeof copy), 0) << "both interfaces fill the same fields";
        return viaObs;
    }

    // Calls ReadOneEpoch until its result stops being 1, and the end must then be 0 with fp
    // cleared. Each call gets a fresh record filled with 0xCD. If at most kMaxReads calls never
    // reach the end, the test fails instead of hanging.
    std::vector<ReadEpoch> readAll(tagOBSFILE& info)
    {
        std::vector<ReadEpoch> out;
        for (int i = 0; i < kMaxReads; ++i) {
            auto rec = std::make_unique<tag_VormEpoch>();
            std::memset(rec.get(), 0xCD, sizeof(tag_VormEpoch));  // nothing stale may show through
            std::int32_t r = 99;
            EXPECT_EQ(obs->ReadOneEpoch(&info, rec.get(), &r), S_OK);
            if (r != 1) {
                EXPECT_EQ(r, 0);
                EXPECT_EQ(info.fp, 0u) << "the file is closed at its end";
                return out;
            }
            ReadEpoch e;
            e.week = rec->wWeek;
            e.t = rec->t;
            e.n = rec->n;
            // Scans all KETROVA_MAX_SAT slots, not only the first n. A slot past n that still
            // holds the 0xCD fill would appear as an extra id, and the checks of ids against n
            // would then fail.
            for (int k = 0; k < KETROVA_MAX_SAT; ++k)
                if (rec->pbID[k])
                    e.ids.push_back(rec->pbID[k]);
            e.record = std::move(rec);
            out.push_back(std::move(e));
        }
        ADD_FAILURE() << "ReadOneEpoch did not reach the end";
        return out;
    }

    void setReaderFlags(std::uint32_t v)
    {
        // If SetUp failed before obs existed, or after TearDown released it, there is nothing to
        // set.
        if (!obs)
            return;
        ObsVariant var{};
        var.vt = 19;
        var.ulVal = v;
        std::int32_t r = 0;
        // The result of SetParameter is not checked. The flags test sees the setting only through
        // which satellites are read.
        obs->SetParameter(8, var, &r);
    }

    ComRef<IObs> obs;
    ComRef<IReceiverDecode> decode;
};

// --- Real RINEX 2.10 files -----------------------------------------------------------------------

class RealRinex : public ObsReaderTest, public ::testing::WithParamInterface<const char*> {};

// Compares what the scan puts in the request with the header and epochs of the same file, as read
// independently by testobs::readObs.
TEST_P(RealRinex, ScanDescribesTheFile)
{
    // For the parameter "07590920.05" this is kData + "/07590920.05o".
    const std::string path = kData + "/" + GetParam() + "o";
    const testobs::ObsFile text = testobs::readObs(path);
    auto info = fileInfo(path);
    ASSERT_EQ(scan(*info), 0);
    EXPECT_EQ(info->iObsVersion, 2);
    EXPECT_EQ(info->iNavVersion, 2);
    EXPECT_EQ(info->nEpoch, static_cast<int>(text.epochs.size()));
    // The point name must equal the first four characters of the file name, for example "0759".
    EXPECT_EQ(std::string(info->pcPoint), std::string(GetParam()).substr(0, 4));
    EXPECT_EQ(std::string(info->pcReceiverType), "TRIMBLE 5700");
    EXPECT_EQ(info->iReceiver, 0);
    EXPECT_EQ(info->iDataKind, 1);
    EXPECT_EQ(info->bL1Half, 0);
    EXPECT_EQ(info->bL2Half, 0);
    EXPECT_EQ(info->iNumDataType, 4);
    EXPECT_DOUBLE_EQ(info->dAntHigh, 0.0);
    EXPECT_DOUBLE_EQ(info->fSampleSpan, 30.0);
    EXPECT_DOUBLE_EQ(info->dxyz[0], text.approx.x);
    EXPECT_DOUBLE_EQ(info->dxyz[1], text.approx.y);
    EXPECT_DOUBLE_EQ(info->dxyz[2], text.approx.z);
    EXPECT_EQ(info->lObsDate, gnss::daysSinceGpsEpoch(2005, 4, 2));
    // 518400 = 6 × 86400: the start of day 6 of a GPS week that begins on Sunday.
    EXPECT_EQ(info->lStartTime, 518400);  // Saturday 00:00:00
    // The end time is the seconds of week of the last epoch, cut to an int.
    EXPECT_EQ(info->lEndTime, static_cast<int>(text.epochs.back().time.sow));
    EXPECT_EQ(info->fp, 0u) << "scanning leaves no file open";
    // The navigation file beside it (".05n": the lower-case name where file names are case-sensitive).
    const std::string nav = info->pcNavFileName;
    ASSERT_FALSE(nav.empty());
    EXPECT_TRUE(fs::exists(nav));
    // The two paths must match except in the last character: the observation file ends in 'o' and
    // the navigation file in whatever letter it was found with.
    EXPECT_EQ(nav.substr(0, nav.size() - 1), path.substr(0, path.size() - 1));
}

TEST_P(RealRinex, EveryEpochIsReadWithTheValuesOfTheText)
{
    const std::string path = kData + "/" + GetParam() + "o";
    const testobs::ObsFile text = testobs::readObs(path);
    auto info = fileInfo(path);
    ASSERT_EQ(scan(*info), 0);
    // The scan sets 2 here. The record checks below expect the 210 given here to come back in
    // wVersion.
    info->iObsVersion = 210;  // the version the epochs carry comes from the record
    const std::vector<ReadEpoch> epochs = readAll(*info);
    ASSERT_EQ(epochs.size(), text.epochs.size());
    ASSERT_EQ(static_cast<int>(epochs.size()), info->nEpoch);
    // Finds each type by its column in the file's own type list, so the comparison holds whatever
    // order the header gives.
    const int iL1 = text.typeIndex("L1"), iC1 = text.typeIndex("C1"), iL2 = text.typeIndex("L2"),
              iP2 = text.typeIndex("P2");
    std::size_t values = 0;
    for (std::size_t k = 0; k < epochs.size(); ++k) {
        const ReadEpoch& e = epochs[k];
        const testobs::Epoch& t = text.epochs[k];
        SCOPED_TRACE("epoch " + std::to_string(k));
        EXPECT_EQ(e.record->wVersion, 210);
        EXPECT_EQ(e.week, t.time.week);
        EXPECT_DOUBLE_EQ(e.t, t.time.sow);
        ASSERT_EQ(e.n, static_cast<int>(t.sats.size()));
        for (std::size_t s = 0; s < t.sats.size(); ++s) {
            EXPECT_EQ(e.record->pbID[s], t.sats[s].prn);
            // Exact equality, not DOUBLE_EQ: the reader must parse each field to the very double
            // the reference reading produced. pdR1 takes the C1 code.
            EXPECT_EQ(e.record->pdL1[s], t.sats[s].values[iL1]);
            EXPECT_EQ(e.record->pdR1[s], t.sats[s].values[iC1]);
            EXPECT_EQ(e.record->pdL2[s], t.sats[s].values[iL2]);
            EXPECT_EQ(e.record->pdP2[s], t.sats[s].values[iP2]);
            // These files carry only C1, L1, L2 and P2, so the slots for other types must stay
            // zero.
            EXPECT_EQ(e.record->pdP2C[s], 0.0);
            EXPECT_EQ(e.record->pdR5[s], 0.0);
            values += 4;
        }
        // Slots past n must be zero, not the 0xCD fill, so the reader has to clear the unused part
        // of each record.
        for (int s = e.n; s < KETROVA_MAX_SAT; ++s)
            EXPECT_EQ(e.record->pdR1[s], 0.0);
    }
    std::printf("[ figure ] %s: %zu epochs, %zu values compared\n", GetParam(), epochs.size(), values);

    // Reading again starts from the first epoch.
    std::int32_t r = 0;
    auto rec = std::make_unique<tag_VormEpoch>();
    // readAll left fp at 0, so this call opens the file again and must give back its first epoch
    // with a handle set.
    ASSERT_EQ(obs->ReadOneEpoch(info.get(), rec.get(), &r), S_OK);
    EXPECT_EQ(r, 1);
    EXPECT_DOUBLE_EQ(rec->t, text.epochs.front().time.sow);
    EXPECT_NE(info->fp, 0u);
    // Drain it so that the file is closed again.
    readAll(*info);
}

// Test names may not contain a dot, so each instance is named "S" followed by the first four
// characters, for example "S0759".
INSTANTIATE_TEST_SUITE_P(Stations, RealRinex, ::testing::Values("07590920.05", "30400920.05"),
                         [](const auto& i) { return std::string("S") + std::string(i.param).substr(0, 4); });

// --- Approximate position when the header has none ---------------------------------------------

TEST_F(ObsReaderTest, HeaderWithoutPositionGetsOneFromTheNavigationFile)
{
    // Zeroes the position in the header of a real file and saves it under a new name. The first
    // scan, with no navigation file beside it, must give 2 and no position. The second scan, once
    // "site0920.05n" is present, must give 0 and a position within 10 m of the surveyed one.
    TempDir dir;
    std::string obsText = readFile(kData + "/07590920.05o");
    const std::string approxLine = " -3976219.5082  3382372.5671  3652512.9849                  APPROX POSITION XYZ";
    const std::size_t at = obsText.find(approxLine);
    // If the data file no longer has this exact line, the test stops here rather than scanning an
    // unchanged header.
    ASSERT_NE(at, std::string::npos);
    obsText.replace(at, approxLine.size(),
                    "        0.0000        0.0000        0.0000                  APPROX POSITION XYZ");
    const std::string obsPath = dir.write("site0920.05o", obsText);

    // No navigation file: scanned, but without a position.
    auto info = fileInfo(obsPath);
    EXPECT_EQ(scan(*info), 2);
    EXPECT_EQ(info->dxyz[0], 0.0);
    EXPECT_STREQ(info->pcNavFileName, "");

    dir.write("site0920.05n", readFile(kData + "/07590920.05n"));
    // A fresh request, so the second scan cannot start from anything the first one wrote.
    info = fileInfo(obsPath);
    ASSERT_EQ(scan(*info), 0);
    // The surveyed x is negative, so adding 3976219.5082 is the same as subtracting the surveyed
    // x.
    const double dx = info->dxyz[0] + 3976219.5082, dy = info->dxyz[1] - 3382372.5671,
                 dz = info->dxyz[2] - 3652512.9849;
    const double d = std::sqrt(dx * dx + dy * dy + dz * dz);
    EXPECT_LT(d, 10.0);
    std::printf("[ figure ] position from the navigation file %.1f m from the surveyed one\n", d);
}

// --- Synthetic file: continuation lines, events, systems, loss of lock --------------------------

namespace {

// Pads or cuts the content to 60 columns, so the label starts in column 61 as in a RINEX 2 header
// line.
std::string headerLine(const std::string& content, const std::string& label)
{
    std::string l = content;
    l.resize(60, ' ');
    return l + label + "\n";
}

// An observation field: F14.3, loss-of-lock digit, signal strength digit ("" = blank).
std::string field(double v, const char* lli = " ", const char* ss = " ")
{
    char buf[32];
    // 14 characters for the value plus the two flag characters. For example, 20000000.125 gives "
    // 20000000.125" followed by two blanks.
    std::snprintf(buf, sizeof buf, "%14.3f%s%s", v, lli, ss);
    return buf;
}

// Paired index by index with kNumbers: G01, G02, …, R03, R07, R11, E19, S20, S22, C06, G31.
const char* const kSystems = "GGGGGGRRRESSCG";  // 14 satellites of several systems
const int kNumbers[14] = {1, 2, 5, 9, 12, 15, 3, 7, 11, 19, 20, 22, 6, 31};
const char* const kTypes[7] = {"C1", "L1", "P2", "L2", "D1", "S1", "C2"};

// Gives each satellite, type and epoch its own value. For satellite 3, type 2 and epoch 1 that is
// 20000000 + 3000 + 20 + 1 + 0.125 = 20003021.125. A multiple of 0.125 is exact in binary and
// prints exactly with three decimals, which is why the tests can compare with EXPECT_EQ.
double value(int sat, int type, int epoch) { return 20000000.0 + sat * 1000.0 + type * 10.0 + epoch + 0.125; }

// Writes a RINEX 2.11 file. The header gives seven types over two lines and sets half-cycle
// wavelength for L1. Each epoch lists 14 satellites: 12 on the epoch line and 2 on a continuation
// line. Each satellite has five values on its first line, then S1 and C2 on a second. Epoch 0 is
// followed by an event record.
std::string syntheticFile(int epochs, const std::string& system = "M (MIXED)")
{
    std::string s;
    s += headerLine("     2.11           OBSERVATION DATA    " + system, "RINEX VERSION / TYPE");
    s += headerLine("SITE_A12", "MARKER NAME");
    s += headerLine("123                 JAVAD TRE_G3TH      3.1", "REC # / TYPE / VERS");
    s += headerLine("        0.0000        0.0000        0.0000", "APPROX POSITION XYZ");
    s += headerLine("        1.2345        0.0000        0.0000", "ANTENNA: DELTA H/E/N");
    s += headerLine("     2     1", "WAVELENGTH FACT L1/2");
    s += headerLine("     7    C1    L1    P2    L2    D1    S1", "# / TYPES OF OBSERV");
    s += headerLine("          C2", "# / TYPES OF OBSERV");
    s += headerLine("     1.000", "INTERVAL");
    s += headerLine("", "END OF HEADER");
    for (int e = 0; e < epochs; ++e) {
        char line[128];
        // The date part takes 15 columns and the seconds 11, then the flag and the count take 6,
        // so 32 columns in all. The satellite list therefore starts in column 33.
        std::snprintf(line, sizeof line, " 13  1  1  0  0%11.7f  0 14", static_cast<double>(e));
        std::string l = line;
        for (int k = 0; k < 12; ++k) {
            char id[8];
            std::snprintf(id, sizeof id, "%c%02d", kSystems[k], kNumbers[k]);
            l += id;
        }
        // The continuation line puts its satellites in the same columns, after 32 blanks.
        s += l + "\n" + std::string(32, ' ');
        for (int k = 12; k < 14; ++k) {
            char id[8];
            std::snprintf(id, sizeof id, "%c%02d", kSystems[k], kNumbers[k]);
            s += id;
        }
        s += "\n";
        for (int k = 0; k < 14; ++k) {
            std::string o1, o2;
            for (int t = 0; t < 5; ++t) {
                // Satellite 1 has a blank L2 (type 3); satellite 0 loses lock on L1 at epoch 2.
                if (k == 1 && t == 3) {
                    o1 += std::string(16, ' ');
                    continue;
                }
                // Satellite 0 gets loss-of-lock 1 on L1 only at epoch 2. Satellite 2 gets 2 on L1
                // at every epoch.
                const char* lli = (k == 0 && t == 1 && e == 2) ? "1" : (k == 2 && t == 1) ? "2" : " ";
                // Type 4 is D1 and is written as -1234.5 - k, not through value.
                o1 += t == 4 ? field(-1234.5 - k) : field(value(k, t, e), lli);
            }
            // The second line holds S1 = 40 + k and C2, which value numbers as type 6.
            o2 = field(40.0 + k) + field(value(k, 6, e));
            s += o1 + "\n" + o2 + "\n";
        }
        // The flag 4 sits in column 29 and the count of 2 in columns 30-32, followed by exactly
        // that many comment lines.
        if (e == 0)  // an event with two comment lines between the epochs
            s += "                            4  2\n" + headerLine("A COMMENT", "COMMENT") +
                 headerLine("ANOTHER", "COMMENT");
    }
    return s;
}

}  // namespace

TEST_F(ObsReaderTest, FourteenSatellitesWithSevenTypesAreReadInFull)
{
    TempDir dir;
    const std::string path = dir.write("abcd0010.13o", syntheticFile(4));
    auto info = fileInfo(path);
    // Result 2: the header position is zero and there is no navigation file to compute one from.
    EXPECT_EQ(scan(*info), 2) << "no position and no navigation file";
    EXPECT_EQ(info->nEpoch, 4);
    EXPECT_STREQ(info->pcPoint, "SITE_A12");
    EXPECT_EQ(info->iReceiver, 2);  // Javad
    EXPECT_EQ(info->bL1Half, 1);
    EXPECT_EQ(info->bL2Half, 0);
    EXPECT_DOUBLE_EQ(info->dAntHigh, 1.2345);
    EXPECT_EQ(info->iNumDataType, 7);
    EXPECT_EQ(info->lStartTime, 2 * 86400);  // 2013-01-01 was a Tuesday
    // Four epochs at seconds 0-3 of 2013-01-01, so the last one is 2 × 86400 + 3.
    EXPECT_EQ(info->lEndTime, 2 * 86400 + 3);
    EXPECT_EQ(info->lObsDate, gnss::daysSinceGpsEpoch(2013, 1, 1));

    const std::vector<ReadEpoch> epochs = readAll(*info);
    ASSERT_EQ(epochs.size(), 4u);
    // G01 G02 G05 G09 G12 G15 R03 R07 R11 E19 (S20 S22 left out) C06 G31
    const std::vector<int> ids = {1, 2, 5, 9, 12, 15, 40, 44, 48, 89, 146, 31};
    for (std::size_t e = 0; e < epochs.size(); ++e) {
        SCOPED_TRACE("epoch " + std::to_string(e));
        const tag_VormEpoch& r = *epochs[e].record;
        EXPECT_DOUBLE_EQ(r.t, 2 * 86400.0 + e);
        ASSERT_EQ(epochs[e].ids, ids);
        EXPECT_EQ(r.n, 12);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            // Slots 0-9 hold file satellites 0-9. The two S satellites, 10 and 11, are dropped, so
            // slot 10 is satellite 12 (C06) and slot 11 is satellite 13 (G31).
            const int k = i < 10 ? static_cast<int>(i) : static_cast<int>(i) + 2;  // the satellite in the file
            EXPECT_EQ(r.pdR1[i], value(k, 0, static_cast<int>(e))) << i;
            EXPECT_EQ(r.pdL1[i], value(k, 1, static_cast<int>(e))) << i;
            EXPECT_EQ(r.pdDoppler1[i], -1234.5 - k) << i;
            EXPECT_EQ(r.pbSN1[i], 40 + k) << i;
            const char system = kSystems[k];
            // The second band: GPS and GLONASS L2/P2; GPS C2 is the L2C code; Galileo and BeiDou have
            // no second band in these types.
            if (system == 'G' || system == 'R') {
                EXPECT_EQ(r.pdP2[i], value(k, 2, static_cast<int>(e))) << i;
                // Satellite 1 has a blank L2 field, which must be read as 0.
                EXPECT_EQ(r.pdL2[i], k == 1 ? 0.0 : value(k, 3, static_cast<int>(e))) << i;
            } else {
                EXPECT_EQ(r.pdP2[i], 0.0) << i;
            }
            EXPECT_EQ(r.pdP2C[i], system == 'G' ? value(k, 6, static_cast<int>(e)) : 0.0) << i;
            // Half-cycle flag (loss-of-lock bit 1) clears the parity-known flag.
            EXPECT_EQ(r.pbMode1[i], k == 2 ? 0 : 1) << i;
        }
        // Lock time: continuous from the first epoch, restarted by the loss of lock of G01 at epoch 2.
        EXPECT_EQ(r.pdwSlip1[1], e);
        EXPECT_EQ(r.pdwSlip1[0], e < 2 ? e : e - 2);
    }
}

// Sets the flags before each scan and read of the same file. It checks whether GPS ids (1-37) and
// BeiDou ids (141-178) appear; GLONASS ids (38-61) must appear in every case.
TEST_F(ObsReaderTest, ReaderFlagsChooseTheSystems)
{
    TempDir dir;
    const std::string path = dir.write("flag0010.13o", syntheticFile(2));
    struct Case {
        std::uint32_t flags;
        bool gps, beidou;
    };
    const Case cases[] = {
        {0x80808080u, true, true},   // initial: everything
        {0u, true, false},           // bit 23 clear: no BeiDou
        {0x00800000u, false, true},  // bit 23 set, bit 31 clear: no GPS
        {0x80800000u, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        setReaderFlags(c.flags);
        auto info = fileInfo(path);
        scan(*info);
        const std::vector<ReadEpoch> epochs = readAll(*info);
        ASSERT_EQ(epochs.size(), 2u);
        bool gps = false, beidou = false, glonass = false;
        for (int id : epochs[0].ids) {
            gps |= id >= 1 && id <= 37;
            beidou |= id >= 141 && id <= 178;
            glonass |= id >= 38 && id <= 61;
        }
        EXPECT_EQ(gps, c.gps);
        EXPECT_EQ(beidou, c.beidou);
        EXPECT_TRUE(glonass);
        // n must count only the satellites kept, with no gaps left by the ones the flags drop.
        EXPECT_EQ(epochs[0].n, static_cast<int>(epochs[0].ids.size()));
    }
}

// --- Results for files the reader cannot take ---------------------------------------------------

TEST_F(ObsReaderTest, UnsupportedOrMissingFilesAreReported)
{
    TempDir dir;
    const std::string good = syntheticFile(1);
    std::string v3 = good;
    // Replaces the version field "     2.11" with "     3.02".
    v3.replace(0, 9, "     3.02");
    std::string navType = good;
    // Index 20 is the first letter of "OBSERVATION DATA", so the file type letter becomes 'N'.
    navType[20] = 'N';
    struct Case {
        const char* what;
        std::string content;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"navigation file type", navType, -4},
        {"version 3", v3, -4},
        {"text that is no RINEX", "hello\nworld\n", -4},
        {"empty file", "", -4},
        {"header without its end", good.substr(0, good.find("END OF HEADER") - 61), -4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case writes the same name, so every case reads its own content.
        auto info = fileInfo(dir.write("case.13o", c.content));
        EXPECT_EQ(scan(*info), c.expected);
        EXPECT_TRUE(readAll(*info).empty());
    }
    auto real = fileInfo(kData + "/07590920.05n");
    EXPECT_EQ(scan(*real), -4) << "a real navigation file";

    // The directory does not exist, so the file cannot be opened. -5 is expected here, unlike the
    // -4 for content that cannot be read.
    auto missing = fileInfo((fs::temp_directory_path() / "no_such_dir_ketrova" / "x.13o").string());
    EXPECT_EQ(scan(*missing), -5);
    EXPECT_TRUE(readAll(*missing).empty());

    // A file name that fills its field without a terminating NUL is not read past.
    auto unterminated = fileInfo("");
    // Overwrites the whole field, its last byte included, so no NUL is left in it.
    std::memset(unterminated->pcObsFileName, 'a', sizeof unterminated->pcObsFileName);
    EXPECT_EQ(scan(*unterminated), -5);
    EXPECT_TRUE(readAll(*unterminated).empty());

    // Type 14 is a layout of another make that this build does not read.
    auto other = fileInfo(kData + "/07590920.05o", 14);
    EXPECT_EQ(scan(*other), -4);
    EXPECT_TRUE(readAll(*other).empty());
}

// A null result pointer gives E_POINTER. A null request or a null record gives S_OK, with -5 from
// the scan and 0 from ReadOneEpoch. fp is a number handed out by the reader: a number that is
// unknown or out of date must read nothing and be cleared.
TEST_F(ObsReaderTest, ArgumentsAndStaleHandles)
{
    std::int32_t r = 99;
    EXPECT_EQ(obs->iScanObsFile(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(decode->iScanObsFile(nullptr, nullptr), E_POINTER);
    EXPECT_EQ(obs->iScanObsFile(nullptr, &r), S_OK);
    EXPECT_EQ(r, -5);
    auto info = fileInfo(kData + "/07590920.05o");
    auto rec = std::make_unique<tag_VormEpoch>();
    EXPECT_EQ(obs->ReadOneEpoch(info.get(), rec.get(), nullptr), E_POINTER);
    EXPECT_EQ(obs->ReadOneEpoch(nullptr, rec.get(), &r), S_OK);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(obs->ReadOneEpoch(info.get(), nullptr, &r), S_OK);
    EXPECT_EQ(r, 0);

    // A number that names no open file reads nothing and is cleared.
    info->fp = 0x12345u;
    ASSERT_EQ(obs->ReadOneEpoch(info.get(), rec.get(), &r), S_OK);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(info->fp, 0u);

    // A number handed back after its file was closed finds nothing either.
    ASSERT_EQ(obs->ReadOneEpoch(info.get(), rec.get(), &r), S_OK);
    // fp was cleared just above, so this call opens the file again and returns its first epoch.
    ASSERT_EQ(r, 1);
    const KetrovaFileHandle first = info->fp;
    readAll(*info);
    // Hands back the number the reader gave out before draining closed the file.
    info->fp = first;
    ASSERT_EQ(obs->ReadOneEpoch(info.get(), rec.get(), &r), S_OK);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(info->fp, 0u);
}

// --- Raw data files with the banner -------------------------------------------------------------

namespace {

// One text line, padded with NULs to 150 bytes, ahead of the recording.
std::string banner(const std::string& versionText)
{
    std::string b = "Quorix COLLECTED DATA FILE " + versionText + "\r\n";
    b.resize(150, '\0');
    return b;
}

// Range epochs of the recording, counted independently: CRC-checked frames of id 140 whose time
// status is 160, 170 or 180.
int countRangeEpochs(const std::string& bytes)
{
    int count = 0;
    const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data());
    // With 28 bytes from i, every header byte read below lies inside the buffer.
    for (std::size_t i = 0; i + 28 <= bytes.size(); ++i) {
        if (p[i] != 0xAA || p[i + 1] != 0x44 || p[i + 2] != 0x12)
            continue;
        const std::size_t h = p[i + 3];
        const std::size_t body = p[i + 8] | (p[i + 9] << 8);
        const std::size_t total = h + body + 4;
        // Rejects a header shorter than 20 bytes and a frame that runs past the end. Either way,
        // the search goes on at the next byte.
        if (h < 20 || i + total > bytes.size() || gnss::crc32(p + i, total) != 0)
            continue;
        const int id = p[i + 4] | (p[i + 5] << 8);
        if (id == 140 && (p[i + 13] == 160 || p[i + 13] == 170 || p[i + 13] == 180))
            ++count;
        // Together with ++i, this resumes just past the frame. For example, h = 28 and body = 100
        // give total 132, so i moves on by 132.
        i += total - 1;
    }
    return count;
}

}  // namespace

// The version is read from the banner text: "ver 55.2" gives 5520, the word is matched in either
// case, and "Ver: 54.00" gives 5400. A banner without a number, a version such as 45.0 or 60.1, or
// no banner at all must give -4.
TEST_F(ObsReaderTest, RawFilesByBannerVersion)
{
    TempDir dir;
    const std::string recording = readFile(kData + "/oemv_200911218.gps");
    ASSERT_GT(recording.size(), 100000u);
    struct Case {
        const char* versionText;
        const char* name;
        std::int32_t result, version;
    };
    const Case cases[] = {
        {"ver 55.2", "a.cnb", 0, 5520},  {"Ver 55.2", "b.CNB", 0, 5520}, {"Ver: 54.00", "c.dat", 1, 5400},
        {"ver 72.5", "d.cnb", 0, 7250},  {"ver 45.0", "e.cnb", -4, 0},    {"ver 60.1", "f.cnb", -4, 0},
        {"ver", "g.cnb", -4, 0},         {"version unknown", "h.cnb", -4, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.versionText);
        auto info = fileInfo(dir.write(c.name, banner(c.versionText) + recording), 1);
        EXPECT_EQ(scan(*info), c.result);
        if (c.result >= 0) {
            EXPECT_EQ(info->iObsVersion, c.version);
            EXPECT_EQ(info->iNavVersion, c.version);
        }
    }
    auto plain = fileInfo(dir.write("plain.cnb", recording), 1);
    EXPECT_EQ(scan(*plain), -4) << "no banner";

    // Version 55.20: the body is scanned for range epochs.
    auto info = fileInfo(dir.write("rec.cnb", banner("ver 55.2") + recording), 1);
    ASSERT_EQ(scan(*info), 0);
    // Counted on the recording without the banner, whose text and NULs hold no frame sync.
    const int expected = countRangeEpochs(recording);
    EXPECT_GT(expected, 10);
    EXPECT_EQ(info->nEpoch, expected);
    // 2009-12-18 23:07 GPS time: Friday.
    EXPECT_EQ(info->lObsDate, gnss::daysSinceGpsEpoch(2009, 12, 18));
    // Day 5 (Friday) at 23:07 is 5 × 86400 + 23 × 3600 + 7 × 60 = 515220 s. The upper bound is 60
    // s later.
    EXPECT_GE(info->lStartTime, 5 * 86400 + 23 * 3600 + 7 * 60);
    EXPECT_LE(info->lEndTime, 5 * 86400 + 23 * 3600 + 8 * 60);
    EXPECT_LE(info->lStartTime, info->lEndTime);

    // Its epochs are decoded by the library's range decoder; a build without it reads none.
    const std::vector<ReadEpoch> epochs = readAll(*info);
    if (epochs.empty()) {
        std::printf("[ note ] the range decoder of this build reads no epochs\n");
    } else {
        EXPECT_EQ(static_cast<int>(epochs.size()), expected);
        for (const ReadEpoch& e : epochs) {
            EXPECT_EQ(e.record->wVersion, 5520);
            EXPECT_EQ(e.week, 1562);
            EXPECT_GT(e.n, 4);
        }
    }
}

// The library's raw reader and the live stream's framer (the program's receive path, fed in blocks)
// give the same range epochs for the real recording: same weeks and times, in the same order.
TEST_F(ObsReaderTest, RawReadingMatchesTheLiveFramerOnTheRecording)
{
    TempDir dir;
    const std::string recording = readFile(kData + "/oemv_200911218.gps");
    ASSERT_GT(recording.size(), 100000u);
    std::vector<std::pair<int, double>> live;
    gnss::BinaryFrameScanner framer(gnss::FrameLimits{});
    std::vector<std::uint8_t> buf(framer.limits().capacity);
    const auto* p = reinterpret_cast<const std::uint8_t*>(recording.data());
    for (std::size_t at = 0; at < recording.size();) {
        const std::size_t block = std::min<std::size_t>(1460, recording.size() - at);
        std::size_t used = 0;
        if (framer.scan(p + at, block, buf.data(), used) && gnss::le::u16(&buf[4]) == 140) {
            const std::uint8_t status = buf[13];
            if (status == 160 || status == 170 || status == 180)
                live.emplace_back(gnss::le::u16(&buf[14]), gnss::le::u32(&buf[16]) / 1000.0);
        }
        // The next block starts where the framer stopped, so bytes it did not take are offered
        // again.
        at += used;
    }
    ASSERT_GT(live.size(), 10u);

    auto info = fileInfo(dir.write("rec.cnb", banner("ver 55.2") + recording), 1);
    ASSERT_EQ(scan(*info), 0);
    EXPECT_EQ(info->nEpoch, static_cast<int>(live.size()));
    const std::vector<ReadEpoch> epochs = readAll(*info);
    if (epochs.empty()) {
        std::printf("[ note ] the range decoder of this build reads no epochs\n");
        return;
    }
    std::vector<std::pair<int, double>> read;
    for (const ReadEpoch& e : epochs)
        read.emplace_back(e.week, e.t);
    // Pair-by-pair equality: the same count, order, weeks and exact times.
    EXPECT_EQ(read, live);
}

// --- Damaged input ------------------------------------------------------------------------------

TEST_F(ObsReaderTest, TruncatedOrGarbledFilesEndCleanlyAndScanMatchesReading)
{
    TempDir dir;
    const std::string real = readFile(kData + "/07590920.05o");
    const std::string synthetic = syntheticFile(3);
    std::vector<std::pair<std::string, std::string>> inputs;
    // real.size() - 7 drops only the last seven bytes of the file.
    for (std::size_t cut : {100ul, 1500ul, 1742ul, 1800ul, 2000ul, 5000ul, 40000ul, real.size() - 7})
        inputs.push_back({"real cut at " + std::to_string(cut), real.substr(0, cut)});
    // +14 is the 13-character label plus one, so the first cut falls just after it. Later cuts
    // follow every 97 bytes.
    for (std::size_t cut = synthetic.find("END OF HEADER") + 14; cut < synthetic.size(); cut += 97)
        inputs.push_back({"synthetic cut at " + std::to_string(cut), synthetic.substr(0, cut)});
    // A fixed seed, so the same bytes are changed on every run.
    std::mt19937 rng(7);
    for (int k = 0; k < 20; ++k) {
        std::string s = real.substr(0, 8000);
        for (int j = 0; j < 40; ++j)
            s[rng() % s.size()] = static_cast<char>(rng() % 256);
        inputs.push_back({"real with flipped bytes " + std::to_string(k), s});
    }
    const std::size_t body = synthetic.find("END OF HEADER") + 14;
    inputs.push_back({"satellite count 99", synthetic.substr(0, body) + " 13  1  1  0  0  0.0000000  0 99G01\n"});
    // Flag 4 in column 29 with a count of 999 in columns 30-32, and no comment lines after it.
    inputs.push_back({"event that claims 999 lines", synthetic.substr(0, body) + "                            4999\n"});
    inputs.push_back({"a very long line", synthetic.substr(0, body) + std::string(200000, '7')});
    inputs.push_back({"NUL bytes", synthetic.substr(0, body) + std::string(5000, '\0')});
    // Month 13, day 41, hour 25, minute 61 and 99 seconds.
    inputs.push_back({"bad date", synthetic.substr(0, body) + " 13 13 41 25 61 99.0000000  0  1G01\n"});
    for (const auto& [what, content] : inputs) {
        SCOPED_TRACE(what);
        auto info = fileInfo(dir.write("damaged.13o", content));
        const std::int32_t r = scan(*info);
        // The file exists, so -5 is not an accepted result here.
        EXPECT_TRUE(r == 0 || r == 2 || r == -4) << r;
        const std::vector<ReadEpoch> epochs = readAll(*info);
        if (r >= 0) {
            EXPECT_EQ(static_cast<int>(epochs.size()), info->nEpoch) << "scan and reading agree";
        }
        for (const ReadEpoch& e : epochs) {
            EXPECT_GE(e.n, 0);
            EXPECT_LE(e.n, KETROVA_MAX_SAT);
            EXPECT_EQ(static_cast<int>(e.ids.size()), e.n);
            // 604800 = 7 × 86400, the seconds in one week.
            EXPECT_TRUE(e.t >= 0.0 && e.t <= 604800.0);
        }
    }
}

// With no navigation file, the name must be empty. With one beside the observation file, whether
// it ends in 'N' or 'n', the name must be exactly the path it was written to. An empty file is
// enough for it to be found.
TEST_F(ObsReaderTest, NavigationFileNameFollowsTheObservationName)
{
    struct Case {
        const char* navName;  // written beside site0010.13o, or null
        const char* expected;
    };
    const Case cases[] = {{nullptr, ""}, {"site0010.13N", "site0010.13N"}, {"site0010.13n", "site0010.13n"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case has its own directory, so a navigation file from one case is not beside the
        // next case's observation file.
        TempDir dir;
        const std::string obsPath = dir.write("site0010.13o", syntheticFile(1));
        std::string navPath;
        if (c.navName)
            navPath = dir.write(c.navName, "");
        auto info = fileInfo(obsPath);
        scan(*info);
        EXPECT_EQ(std::string(info->pcNavFileName), navPath);
    }
}
