// RTKLIB as the reader of what the writers write: a complete small RINEX 2.11 and 3.02 observation
// file (a header written here, the epoch records from the writers) is converted by convbin, and the
// values convbin read back must be the values of the epochs. Hemisphere messages built here are
// decoded by convbin as well and compared with the library's decoding. Skipped without convbin.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "HemisphereMessages.h"
#include "Ketrova3/HemisphereDecoder.h"
#include "Ketrova3/RinexEpochWriter.h"
#include "WriterTestSupport.h"

using namespace writers_test;
namespace fs = std::filesystem;

namespace {

// Uses convbin from RTKLIB as an independent reader. Observation files are assembled from a header
// built here and the records of writeV2 or writeV3, and convbin converts them to RINEX 3.02.
// readRinex3 then parses the output into values keyed by epoch, satellite label and code, and
// compare checks each value and each phase's lost-lock bit against the written epochs. A third
// test gives the same binary messages to convbin and to the library's decoder. Each test works in
// its own temporary directory, removed after a pass, and is skipped in SetUp when convbin is not
// on PATH.
bool onPath(const std::string& program)
{
    const char* path = std::getenv("PATH");
    if (!path)
        return false;
    std::stringstream dirs(path);
    std::string dir;
#ifdef _WIN32
    // Windows separates PATH entries with ';' and the program file carries .exe.
    const char separator = ';';
    const std::string name = program + ".exe";
#else
    const char separator = ':';
    const std::string& name = program;
#endif
    // Empty entries are skipped. The first directory holding a file of that name is enough,
    // whether or not the file is executable.
    while (std::getline(dirs, dir, separator))
        if (!dir.empty() && fs::exists(fs::path(dir) / name))
            return true;
    return false;
}

class RtklibOracle : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Skipping here also skips the body and leaves dir empty, which TearDown checks.
        if (!onPath("convbin"))
            GTEST_SKIP() << "RTKLIB convbin is not installed";
        dir = fs::temp_directory_path()
              / ("ketrova-writers-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Output left by an earlier failed run of the same test is removed first, so a stale
        // output file cannot satisfy convbin's existence check.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override
    {
        // Kept after a failure so the files and convbin.log can be inspected.
        if (!dir.empty() && !HasFailure())
            fs::remove_all(dir);
    }

    // Runs convbin; true when it ran and wrote `output`.
    bool convbin(const std::string& arguments, const fs::path& output)
    {
        // Both output streams go to convbin.log; callers quote the paths inside arguments.
        const std::string command = "convbin " + arguments + " > \"" + (dir / "convbin.log").string() + "\" 2>&1";
        // A zero exit status is not enough on its own; the output file must exist too.
        return std::system(command.c_str()) == 0 && fs::exists(output);
    }

    static void writeFile(const fs::path& p, const std::string& text)
    {
        // Binary mode keeps CRLF line ends byte for byte on every platform.
        std::ofstream f(p, std::ios::binary);
        f << text;
    }

    fs::path dir;
};

// One observation as RTKLIB wrote it.
struct ReadValue {
    double value;
    char lli;
};

// Observations of a RINEX 3 file written by convbin: [epoch number][satellite][type] -> value.
using ReadBack = std::vector<std::map<std::string, std::map<std::string, ReadValue>>>;

// Trims spaces only; an all-blank string gives an empty one.
std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    const auto e = s.find_last_not_of(' ');
    return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// Reads only what the tests need: each system's type codes from the header, then each epoch's
// satellite lines.
ReadBack readRinex3(const fs::path& p, std::vector<std::string>* epochLines = nullptr)
{
    std::ifstream f(p);
    std::string line;
    std::map<char, std::vector<std::string>> types;
    char lastSystem = 0;
    while (std::getline(f, line)) {
        if (line.find("END OF HEADER") != std::string::npos)
            break;
        // The label starts at column 60, and the codes sit in columns 7 to 59, after the system
        // letter and count.
        if (line.size() > 60 && line.find("SYS / # / OBS TYPES") == 60) {
            // A blank first column marks a continuation line, which adds to the system named
            // before it.
            if (line[0] != ' ')
                lastSystem = line[0];
            std::istringstream fields(line.substr(7, 53));
            std::string t;
            while (fields >> t)
                types[lastSystem].push_back(t);
        }
    }
    ReadBack out;
    while (std::getline(f, line)) {
        if (line.empty())
            continue;
        if (line[0] == '>') {
            out.emplace_back();
            if (epochLines)
                epochLines->push_back(line);
            continue;
        }
        // Lines before the first epoch line, and lines too short for a label, are ignored.
        if (out.empty() || line.size() < 3)
            continue;
        const std::string sat = line.substr(0, 3);
        const auto& list = types[line[0]];
        for (std::size_t k = 0; k < list.size(); ++k) {
            // Fields follow the header order: the k-th code at 3 + 16k, a 14-character value, then
            // the LLI.
            const std::size_t at = 3 + 16 * k;
            if (line.size() < at + 14)
                break;
            const std::string v = trim(line.substr(at, 14));
            // A blank field means no observation, so the key is left absent.
            if (v.empty())
                continue;
            // A line that ends right after the value gives a blank LLI.
            const char lli = line.size() > at + 14 ? line[at + 14] : ' ';
            out.back()[sat][list[k]] = {std::stod(v), lli};
        }
    }
    return out;
}

// Pads or cuts to 60 columns so the label starts at column 60, then ends the line with CRLF.
std::string pad60(const std::string& s, const std::string& label)
{
    std::string l = s;
    l.resize(60, ' ');
    return l + label + "\r\n";
}

const char* const kHeaderStart2 = "     2.11           OBSERVATION DATA    M (MIXED)           RINEX VERSION / TYPE\r\n";
const char* const kHeaderStart3 = "     3.02           OBSERVATION DATA    M: Mixed            RINEX VERSION / TYPE\r\n";

std::string commonHeader()
{
    return pad60("Quorix", "PGM / RUN BY / DATE ") + pad60("ORAC", "MARKER NAME         ")
           + pad60("", "OBSERVER / AGENCY   ") + pad60("", "REC # / TYPE / VERS ") + pad60("", "ANT # / TYPE        ")
           + " -2148744.0000  4426641.0000  4044655.0000                  APPROX POSITION XYZ \r\n"
           + "        0.0000        0.0000        0.0000                  ANTENNA: DELTA H/E/N\r\n";
}

// Epochs of synthetic data: 2013-01-15 03:20:00 on, one second apart; one satellite slips in the
// third epoch.
std::vector<std::unique_ptr<tag_ServerEpoch>> syntheticEpochs(std::uint32_t selection, const std::vector<int>& sats,
                                                              int count)
{
    std::vector<std::unique_ptr<tag_ServerEpoch>> epochs;
    for (int k = 0; k < count; ++k) {
        auto e = makeEpoch(selection, kWeek2013, kSow2013 + k, sats);
        for (std::size_t i = 0; i < sats.size(); ++i) {
            fillObservations(*e, static_cast<int>(i), k);
            // The second satellite's counter is 0 in epochs 0 and 1 and 1 from epoch 2 on. Only
            // epoch 2 sees a change; epoch 3 sees the same count and is continuous.
            e->m_pbSlip1[i] = e->m_pbSlip2[i] = e->m_pbSlip5[i] = (k >= 2 && i == 1) ? 1 : 0;
        }
        epochs.push_back(std::move(e));
    }
    return epochs;
}

// Uses the writer's offsets: 45 gives R08, 81 gives E11, 146 gives C06. An id of no known system
// gives an empty label, which compare cannot find.
std::string label(int id)
{
    char t[16];
    switch (RinexEpochWriter::systemOf(static_cast<unsigned>(id))) {
    case RinexEpochWriter::System::Gps: std::snprintf(t, sizeof t, "G%02d", id); break;
    case RinexEpochWriter::System::Glonass: std::snprintf(t, sizeof t, "R%02d", id - 37); break;
    case RinexEpochWriter::System::Galileo: std::snprintf(t, sizeof t, "E%02d", id - 70); break;
    case RinexEpochWriter::System::BeiDou: std::snprintf(t, sizeof t, "C%02d", id - 140); break;
    default: t[0] = 0;
    }
    return t;
}

// Values of one signal of the record, by the type letter of a RINEX observation code.
struct SignalValues {
    const double* code;
    const double* phase;
    const std::uint8_t* strength;
    const double* doppler;
};

// An unknown type gives NaN, which EXPECT_NEAR never accepts.
double valueOf(const SignalValues& s, char type, int i)
{
    switch (type) {
    case 'C': return s.code[i];
    case 'L': return s.phase[i];
    case 'S': return s.strength[i];
    case 'D': return s.doppler[i];
    }
    return NAN;
}

// Compares everything convbin read with the epochs: every expected (satellite, code) must be there.
void compare(const ReadBack& read, const std::vector<std::unique_ptr<tag_ServerEpoch>>& epochs,
             const std::function<std::vector<std::pair<std::string, SignalValues>>(const tag_ServerEpoch&, int)>& signals)
{
    // convbin must keep one epoch per written record.
    ASSERT_EQ(read.size(), epochs.size());
    int compared = 0;
    for (std::size_t k = 0; k < epochs.size(); ++k) {
        const tag_ServerEpoch& e = *epochs[k];
        // Ids the writer cleared were not written, so they are not looked for.
        for (int i = 0; i < e.m_wSat; ++i) {
            if (e.m_pbID[i] == 0)
                continue;
            const std::string sat = label(e.m_pbID[i]);
            const auto found = read[k].find(sat);
            ASSERT_NE(found, read[k].end()) << "epoch " << k << " " << sat;
            for (const auto& [codeName, values] : signals(e, i)) {
                for (char type : {'C', 'L', 'S', 'D'}) {
                    // The first code of this type and band (RINEX 2 names no attribute).
                    const std::string name = std::string(1, type) + codeName;
                    // The map is ordered by code, so the first entry beginning with, for example,
                    // "L1" is taken, whatever attribute letter convbin added.
                    auto v = found->second.begin();
                    while (v != found->second.end() && v->first.compare(0, name.size(), name) != 0)
                        ++v;
                    ASSERT_NE(v, found->second.end()) << "epoch " << k << " " << sat << " " << name;
                    const double want = valueOf(values, type, i);
                    // Doppler is allowed 2e-3 and strength 0.25. Code and phase, written to three
                    // decimals, are allowed 6e-4.
                    const double tolerance = type == 'D' ? 2e-3 : type == 'S' ? 0.25 : 6e-4;
                    EXPECT_NEAR(v->second.value, want, tolerance) << "epoch " << k << " " << sat << " " << name;
                    if (type == 'L') {
                        // Lost lock: first epoch (nothing before) and the satellite that slipped.
                        const bool lost = k == 0 || (k == 2 && i == 1);
                        // Lost means the lowest bit of the digit is set, which '5' has and '4'
                        // lacks.
                        const bool readLost = v->second.lli != ' ' && ((v->second.lli - '0') & 1);
                        EXPECT_EQ(readLost, lost) << "epoch " << k << " " << sat << " " << name << " LLI '"
                                                  << v->second.lli << "'";
                    }
                    ++compared;
                }
            }
        }
    }
    // Guards against a pass in which nothing was compared.
    EXPECT_GT(compared, 0);
}

}  // namespace

// Fourteen satellites, so each version 2 epoch needs a continuation list line; GPS and GLONASS
// with both bands and every kind.
TEST_F(RtklibOracle, Rinex211ObservationFileReadsBackTheSameValues)
{
    const std::uint32_t selection = kGpsL1 | kGpsL2 | kGloG1 | kGloG2 | kAllKinds;
    auto epochs = syntheticEpochs(selection, {1, 5, 39, 20, 45, 8, 9, 10, 11, 12, 13, 14, 15, 16}, 4);
    // The eight declared types follow the order in which writeV2 writes both groups with all kinds
    // selected.
    std::string text = kHeaderStart2 + commonHeader()
                       + "     1     1                                                WAVELENGTH FACT L1/2\r\n"
                       + "     8    C1    L1    S1    D1    L2    S2    D2    P2      # / TYPES OF OBSERV\r\n"
                       + "     1.000                                                  INTERVAL\r\n"
                       + "  2013     1    15     3    20    0.000000      GPS         TIME OF FIRST OBS   \r\n"
                       + pad60("", "END OF HEADER       ");
    auto previous = std::make_unique<tag_ServerEpoch>();
    for (auto& e : epochs) {
        char buffer[10240];
        // writeV2 ends the record with a NUL, which the append relies on.
        ASSERT_TRUE(RinexEpochWriter::writeV2(*e, *previous, buffer, sizeof buffer));
        text += buffer;
    }
    writeFile(dir / "oracle.13o", text);
    const fs::path out = dir / "out.obs";
    ASSERT_TRUE(convbin("-r rinex \"" + (dir / "oracle.13o").string() + "\" -v 3.02 -od -os -o \"" + out.string() + "\"",
                        out));
    std::vector<std::string> epochLines;
    const ReadBack read = readRinex3(out, &epochLines);
    ASSERT_EQ(epochLines.size(), 4u);
    // The converted epoch lines carry whole seconds and all 14 satellites.
    EXPECT_EQ(epochLines[0].substr(0, 35), "> 2013 01 15 03 20 00.0000000  0 14");
    EXPECT_EQ(epochLines[3].substr(0, 35), "> 2013 01 15 03 20 03.0000000  0 14");
    // RINEX 2 names bands only: read back by band, the second code being P2.
    compare(read, epochs, [](const tag_ServerEpoch& e, int) {
        return std::vector<std::pair<std::string, SignalValues>>{
            {"1", {e.m_pdR1, e.m_pdL1, e.m_pbSN1, e.pdDoppler1}}, {"2", {e.m_pdP2, e.m_pdL2, e.m_pbSN2, e.pdDoppler2}}};
    });
}

namespace {

// "SYS / # / OBS TYPES" lines of one system: at most 13 types per line.
std::string typesLines(char system, const std::vector<std::string>& codes)
{
    std::string out;
    std::string line;
    char head[8];
    // System letter and count take six columns; continuation lines start with six blanks instead.
    std::snprintf(head, sizeof head, "%c%5d", system, static_cast<int>(codes.size()));
    line = head;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        // Thirteen codes per line, so GPS's 16 codes take a line of 13 and a line of 3.
        if (k > 0 && k % 13 == 0) {
            out += pad60(line, "SYS / # / OBS TYPES ");
            line = "      ";
        }
        line += " " + codes[k];
    }
    return out + pad60(line, "SYS / # / OBS TYPES ");
}

// Each signal's codes in C, L, S, D order, the field order within a writer's group.
std::vector<std::string> kindsOf(const std::vector<std::string>& signals)
{
    std::vector<std::string> codes;
    for (const std::string& s : signals)
        for (char type : {'C', 'L', 'S', 'D'})
            codes.push_back(std::string(1, type) + s);
    return codes;
}

}  // namespace

TEST_F(RtklibOracle, Rinex302ObservationFileReadsBackTheSameValues)
{
    const std::uint32_t selection = kGpsL1 | kGpsL2 | kGpsL2C | kGpsL5 | kGloG1 | kGloG2 | kGalE1 | kGalE5b | kGalE5a
                                    | kBdsB1 | kBdsB2 | kBdsB3 | kAllKinds;
    auto epochs = syntheticEpochs(selection, {3, 81, 146, 40, 17, 90, 150}, 4);
    // The declared codes must match each system's group order: four signals for GPS, two for
    // GLONASS, three for Galileo and BeiDou.
    std::string text = kHeaderStart3 + commonHeader()
                       + typesLines('G', kindsOf({"1C", "2P", "2X", "5I"})) + typesLines('R', kindsOf({"1C", "2C"}))
                       + typesLines('E', kindsOf({"1X", "7X", "5X"})) + typesLines('C', kindsOf({"1I", "7I", "6I"}))
                       + "     1.000                                                  INTERVAL            \r\n"
                       + "  2013     1    15     3    20    0.0000000     GPS         TIME OF FIRST OBS   \r\n"
                       + pad60("", "END OF HEADER       ");
    auto previous = std::make_unique<tag_ServerEpoch>();
    for (auto& e : epochs) {
        char buffer[10240];
        ASSERT_TRUE(RinexEpochWriter::writeV3(*e, *previous, buffer, sizeof buffer));
        text += buffer;
    }
    writeFile(dir / "oracle.rnx", text);
    const fs::path out = dir / "out.obs";
    ASSERT_TRUE(convbin("-r rinex \"" + (dir / "oracle.rnx").string() + "\" -v 3.02 -od -os -o \"" + out.string() + "\"",
                        out));
    std::vector<std::string> epochLines;
    const ReadBack read = readRinex3(out, &epochLines);
    ASSERT_EQ(epochLines.size(), 4u);
    // The second epoch, one second after the first, with all 7 satellites.
    EXPECT_EQ(epochLines[1].substr(0, 35), "> 2013 01 15 03 20 01.0000000  0  7");
    compare(read, epochs, [](const tag_ServerEpoch& e, int i) {
        using Signals = std::vector<std::pair<std::string, SignalValues>>;
        const SignalValues s1{e.m_pdR1, e.m_pdL1, e.m_pbSN1, e.pdDoppler1};
        const SignalValues s2{e.m_pdP2, e.m_pdL2, e.m_pbSN2, e.pdDoppler2};
        const SignalValues s2c{e.m_pdP2C, e.m_pdL2C, e.m_pbSN2C, e.pdDoppler2C};
        const SignalValues s5{e.m_pdR5, e.m_pdL5, e.m_pbSN5, e.pdDoppler5};
        // Maps each system's header codes, in order, to the arrays its groups are written from.
        // BeiDou's third code reads the R5/L5 arrays.
        switch (RinexEpochWriter::systemOf(e.m_pbID[i])) {
        case RinexEpochWriter::System::Gps: return Signals{{"1C", s1}, {"2P", s2}, {"2X", s2c}, {"5I", s5}};
        case RinexEpochWriter::System::Glonass: return Signals{{"1C", s1}, {"2C", s2}};
        case RinexEpochWriter::System::Galileo: return Signals{{"1X", s1}, {"7X", s2}, {"5X", s5}};
        case RinexEpochWriter::System::BeiDou: return Signals{{"1I", s1}, {"7I", s2}, {"6I", s5}};  // B1 is band 1 in 3.02
        default: return Signals{};
        }
    });
}

// Each epoch is a block96 message whose code and phase grow by 100 per epoch. The all-zero channel
// is expected to be dropped, leaving two satellites.
TEST_F(RtklibOracle, HemisphereMessagesDecodeAsConvbinDecodesThem)
{
    // Two observation epochs and one ephemeris; convbin decodes the same bytes on its own.
    const std::vector<HemisphereChannel> channels = {
        {5, 200, 30, 1, 21000000.125, 123456.75}, {0, 0, 0, 0, 0.0, 0.0}, {17, 180, 40, 2, 22500000.5, -98765.25}};
    std::vector<std::uint8_t> bytes;
    std::vector<tag_ServerEpoch> decoded;
    for (int k = 0; k < 2; ++k) {
        std::vector<HemisphereChannel> c = channels;
        for (auto& ch : c) {
            ch.pseudorange += 100.0 * k;
            ch.phaseMetres += 100.0 * k;
        }
        const auto m = block96(1723, 184800.0 + k, c);
        // Checked before decoding, so a failure points at the message builder rather than the
        // decoder.
        ASSERT_TRUE(HemisphereDecoder::checksumOk(m.data(), m.size()));
        tag_ServerEpoch e;
        ASSERT_TRUE(HemisphereDecoder::decodeObservations(m.data(), m.size(), e));
        decoded.push_back(e);
        bytes.insert(bytes.end(), m.begin(), m.end());
    }
    const GpsOrbit orbit;
    const auto eph95 = block95(17, 184800, orbit);
    bytes.insert(bytes.end(), eph95.begin(), eph95.end());
    // Two observation messages then one ephemeris, in one byte stream.
    writeFile(dir / "hemis.bin", std::string(bytes.begin(), bytes.end()));

    const fs::path obs = dir / "hemis.obs";
    const fs::path nav = dir / "hemis.nav";
    ASSERT_TRUE(convbin("-r hemis \"" + (dir / "hemis.bin").string() + "\" -v 3.02 -o \"" + obs.string() + "\" -n \""
                            + nav.string() + "\"",
                        obs));
    const ReadBack read = readRinex3(obs);
    ASSERT_EQ(read.size(), 2u);
    for (std::size_t k = 0; k < 2; ++k) {
        const tag_ServerEpoch& e = decoded[k];
        ASSERT_EQ(e.m_wSat, 2);
        for (int i = 0; i < e.m_wSat; ++i) {
            const auto sat = read[k].find(label(e.m_pbID[i]));
            ASSERT_NE(sat, read[k].end());
            // convbin writes no phase for these messages (its decoder wants tracking flags in the
            // word the library does not use) and its own C/N0 scale, so the code is compared.
            ASSERT_EQ(sat->second.count("C1C"), 1u);
            EXPECT_NEAR(sat->second.at("C1C").value, e.m_pdR1[i], 6e-4);
        }
    }

    // The ephemeris: convbin's navigation record against the library's decoding.
    tag_ServerEphemeris eph;
    ASSERT_TRUE(HemisphereDecoder::decodeEphemeris(eph95.data(), eph95.size(), eph));
    ASSERT_TRUE(fs::exists(nav));
    std::ifstream f(nav);
    std::string line;
    // Skips the header.
    while (std::getline(f, line) && line.find("END OF HEADER") == std::string::npos) {
    }
    std::vector<double> values;  // af0 af1 af2, then the broadcast orbit lines, 4 values each
    bool first = true;
    while (std::getline(f, line)) {
        // The first record line holds the label and epoch in 23 characters, then af0, af1 and af2.
        // Later lines start with 4 blanks and hold up to four values of 19 characters each.
        std::string rest = first ? line.substr(23) : line.substr(4);
        first = false;
        // stod does not read a 'D' exponent, so it becomes 'E'.
        for (char& ch : rest)
            if (ch == 'D')
                ch = 'E';
        for (std::size_t at = 0; at < rest.size(); at += 19) {
            const std::string v = trim(rest.substr(at, 19));
            if (!v.empty())
                values.push_back(std::stod(v));
        }
    }
    ASSERT_GE(values.size(), 27u) << "one GPS navigation record";
    // Indexes count values from af0, so 3 onward are the orbit lines in order. Values 20 and 22
    // are read but not compared.
    const struct {
        const char* name;
        double mine;
        std::size_t index;
    } fields[] = {
        {"af0", eph.af0, 0},    {"af1", eph.af1, 1},      {"af2", eph.af2, 2},       {"IODE", double(eph.iode), 3},
        {"Crs", eph.Crs, 4},    {"deltan", eph.deltan, 5}, {"M0", eph.Ms0, 6},       {"Cuc", eph.Cuc, 7},
        {"e", eph.es, 8},       {"Cus", eph.Cus, 9},      {"sqrtA", eph.roota, 10},  {"toe", eph.toe, 11},
        {"Cic", eph.Cic, 12},   {"Omega0", eph.omega0, 13}, {"Cis", eph.Cis, 14},    {"i0", eph.i0, 15},
        {"Crc", eph.Crc, 16},   {"omega", eph.ws, 17},    {"OmegaDot", eph.omegaot, 18}, {"IDOT", eph.itoet, 19},
        {"week", double(eph.week), 21},                   {"accuracy", double(eph.accuracy), 23},
        {"health", double(eph.bHealth), 24},              {"TGD", eph.tgd, 25},      {"IODC", double(eph.iodc), 26},
    };
    for (const auto& fld : fields)
        EXPECT_NEAR(values.at(fld.index), fld.mine, 1e-11 * std::max(1.0, std::fabs(fld.mine))) << fld.name;
}
