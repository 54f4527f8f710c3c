// BeiDou raw navigation words (message 412) into tag_ServerEphemeris. The messages are built from
// the interface control document's own bit numbering of a subframe (300 bits, ten 30-bit words with
// their parity bits), independently of the decoder's way of reading them, with parity bits and the
// two unused high bits of every word set to ones so that a decoder reading them would be caught.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "ConvbinNav.h"
#include "EphemerisTestMessages.h"
#include "gnss/GpsTime.h"
#include "Ketrova3/EphemerisDecoder.h"

using namespace ephtest;

namespace {

constexpr double kPiBds = 3.1415926535898;

double p2(int e)
{
    return std::ldexp(1.0, e);
}

// One piece of a field: 0-based bit position in the 300-bit subframe (or page) and its width.
struct Piece {
    int block;  // subframe (D1) or page (D2), 1-based
    std::size_t pos;
    unsigned len;
};

constexpr std::uint32_t kSow = 99990;

struct BeidouMessage {
    std::uint32_t prn = 6;
    std::vector<BitWriter> blocks;  // 300 bits each (38 bytes)

    explicit BeidouMessage(int blockCount)
    {
        for (int i = 0; i < blockCount; ++i) {
            BitWriter w(38);
            // Parity bits of every word are ones: data must never be taken from them.
            w.put(26, 4, 0xF);
            for (int k = 1; k < 10; ++k)
                w.put(30 * k + 22, 8, 0xFF);
            w.put(0, 11, 0x712);  // preamble
            w.put(15, 3, static_cast<unsigned>(blockCount == 3 ? i + 1 : 1));  // FraID
            // Seconds of week of the subframe's start: subframes 6 s apart, D2 pages 3 s apart.
            const std::uint32_t sow = kSow + static_cast<std::uint32_t>(blockCount == 3 ? 6 * i : 3 * i);
            w.put(18, 8, sow >> 12);
            w.put(30, 12, sow & 0xFFF);
            if (blockCount == 10)
                w.put(42, 4, static_cast<unsigned>(i + 1));  // D2 page number
            blocks.push_back(w);
        }
    }
    // A value sent in pieces, most significant piece first.
    void put(const std::vector<Piece>& pieces, std::int64_t value)
    {
        unsigned total = 0;
        for (const Piece& p : pieces)
            total += p.len;
        const std::uint64_t v = static_cast<std::uint64_t>(value) & ((std::uint64_t{1} << total) - 1);
        unsigned left = total;
        for (const Piece& p : pieces) {
            left -= p.len;
            blocks[static_cast<std::size_t>(p.block - 1)].put(p.pos, p.len, (v >> left) & ((std::uint64_t{1} << p.len) - 1));
        }
    }
    Bytes body() const
    {
        Bytes b(12, 0);
        gnss::le::put32(&b[0], prn);
        for (int i = 4; i < 12; ++i)
            b[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0x30 + i);
        int words = 0;
        for (const std::uint32_t w : this->words()) {
            // The two bits above the 30-bit word are not part of it.
            const std::uint32_t word = w | 0xC0000000u;
            for (int s = 24; s >= 0; s -= 8)
                b.push_back(static_cast<std::uint8_t>(word >> s));
            ++words;
        }
        for (; words < 100; ++words)  // D1 uses words 1-30; the rest of the message is filler
            for (int s = 0; s < 4; ++s)
                b.push_back(0xFF);
        return b;
    }
    Bytes message() const { return frame(412, body()); }
    // The 30-bit words of all subframes or pages, in order.
    std::vector<std::uint32_t> words() const
    {
        std::vector<std::uint32_t> out;
        for (const BitWriter& w : blocks)
            for (std::size_t k = 0; k < 10; ++k)
                out.push_back(static_cast<std::uint32_t>(w.get(30 * k, 30)));
        return out;
    }
};

struct Field {
    const char* name;
    std::vector<Piece> pieces;
    std::int64_t raw;
    double scale;
    double tag_ServerEphemeris::*member;
};

tag_ServerEphemeris freshRecord()
{
    tag_ServerEphemeris eph;
    std::memset(&eph, 0x5A, sizeof eph);
    eph.uMsgID = 412;
    return eph;
}

std::uint16_t decode(const Bytes& message, tag_ServerEphemeris& eph)
{
    return EphemerisDecoder::decodeBeidou(message.data(), message.size(), eph);
}

const double kRad = p2(-31) * kPiBds;
const double kRate = p2(-43) * kPiBds;

// D1 subframes 1-3, positions by the interface control document (0-based).
const Field kD1Fields[] = {
    {"toc", {{1, 73, 9}, {1, 90, 8}}, 12500, 8.0, &tag_ServerEphemeris::toc},
    {"tgd1", {{1, 98, 10}}, -333, 1e-10, &tag_ServerEphemeris::tgd},
    {"tgd2", {{1, 108, 4}, {1, 120, 6}}, -511, 1e-10, &tag_ServerEphemeris::tgd2},
    {"af2", {{1, 214, 11}}, -1000, p2(-66), &tag_ServerEphemeris::af2},
    {"af0", {{1, 225, 7}, {1, 240, 17}}, -8000000, p2(-33), &tag_ServerEphemeris::af0},
    {"af1", {{1, 257, 5}, {1, 270, 17}}, -2000000, p2(-50), &tag_ServerEphemeris::af1},
    {"deltan", {{2, 42, 10}, {2, 60, 6}}, -12345, p2(-43) * kPiBds, &tag_ServerEphemeris::deltan},
    {"Cuc", {{2, 66, 16}, {2, 90, 2}}, -131000, p2(-31), &tag_ServerEphemeris::Cuc},
    {"Ms0", {{2, 92, 20}, {2, 120, 12}}, -2000000000, kRad, &tag_ServerEphemeris::Ms0},
    {"es", {{2, 132, 10}, {2, 150, 22}}, 4000000000LL, p2(-33), &tag_ServerEphemeris::es},
    {"Cus", {{2, 180, 18}}, -100000, p2(-31), &tag_ServerEphemeris::Cus},
    {"Crc", {{2, 198, 4}, {2, 210, 14}}, -120000, p2(-6), &tag_ServerEphemeris::Crc},
    {"Crs", {{2, 224, 8}, {2, 240, 10}}, 110000, p2(-6), &tag_ServerEphemeris::Crs},
    {"roota", {{2, 250, 12}, {2, 270, 20}}, 3400000000LL, p2(-19), &tag_ServerEphemeris::roota},
    {"toe", {{2, 290, 2}, {3, 42, 10}, {3, 60, 5}}, 12500, 8.0, &tag_ServerEphemeris::toe},
    {"i0", {{3, 65, 17}, {3, 90, 15}}, 700000000, kRad, &tag_ServerEphemeris::i0},
    {"Cic", {{3, 105, 7}, {3, 120, 11}}, -99999, p2(-31), &tag_ServerEphemeris::Cic},
    {"omegaot", {{3, 131, 11}, {3, 150, 13}}, -7000000, kRate, &tag_ServerEphemeris::omegaot},
    {"Cis", {{3, 163, 9}, {3, 180, 9}}, 88888, p2(-31), &tag_ServerEphemeris::Cis},
    {"itoet", {{3, 189, 13}, {3, 210, 1}}, -8000, kRate, &tag_ServerEphemeris::itoet},
    {"omega0", {{3, 211, 21}, {3, 240, 11}}, -1900000000, kRad, &tag_ServerEphemeris::omega0},
    {"ws", {{3, 251, 11}, {3, 270, 21}}, 1800000000, kRad, &tag_ServerEphemeris::ws},
};

// D2 subframe 1, pages 1-10 (0-based positions within each page).
const Field kD2Fields[] = {
    {"toc", {{1, 77, 5}, {1, 90, 12}}, 12500, 8.0, &tag_ServerEphemeris::toc},
    {"tgd1", {{1, 102, 10}}, 300, 1e-10, &tag_ServerEphemeris::tgd},
    {"tgd2", {{1, 120, 10}}, -300, 1e-10, &tag_ServerEphemeris::tgd2},
    {"af0", {{3, 100, 12}, {3, 120, 12}}, -8000000, p2(-33), &tag_ServerEphemeris::af0},
    {"af1", {{3, 132, 4}, {4, 46, 6}, {4, 60, 12}}, -2000000, p2(-50), &tag_ServerEphemeris::af1},
    {"af2", {{4, 72, 10}, {4, 90, 1}}, -1000, p2(-66), &tag_ServerEphemeris::af2},
    {"deltan", {{4, 96, 16}}, -12345, p2(-43) * kPiBds, &tag_ServerEphemeris::deltan},
    {"Cuc", {{4, 120, 14}, {5, 46, 4}}, -131000, p2(-31), &tag_ServerEphemeris::Cuc},
    {"Ms0", {{5, 50, 2}, {5, 60, 22}, {5, 90, 8}}, -2000000000, kRad, &tag_ServerEphemeris::Ms0},
    {"Cus", {{5, 98, 14}, {5, 120, 4}}, -100000, p2(-31), &tag_ServerEphemeris::Cus},
    {"es", {{5, 124, 10}, {6, 46, 6}, {6, 60, 16}}, 85899346, p2(-33), &tag_ServerEphemeris::es},
    {"roota", {{6, 76, 6}, {6, 90, 22}, {6, 120, 4}}, 3400000000LL, p2(-19), &tag_ServerEphemeris::roota},
    {"Cic", {{6, 124, 10}, {7, 46, 6}, {7, 60, 2}}, -99999, p2(-31), &tag_ServerEphemeris::Cic},
    {"Cis", {{7, 62, 18}}, 88888, p2(-31), &tag_ServerEphemeris::Cis},
    {"toe", {{7, 80, 2}, {7, 90, 15}}, 12500, 8.0, &tag_ServerEphemeris::toe},
    {"i0", {{7, 105, 7}, {7, 120, 14}, {8, 46, 6}, {8, 60, 5}}, -700000000, kRad, &tag_ServerEphemeris::i0},
    {"Crc", {{8, 65, 17}, {8, 90, 1}}, -120000, p2(-6), &tag_ServerEphemeris::Crc},
    {"Crs", {{8, 91, 18}}, 110000, p2(-6), &tag_ServerEphemeris::Crs},
    {"omegaot", {{8, 109, 3}, {8, 120, 16}, {9, 46, 5}}, -7000000, kRate, &tag_ServerEphemeris::omegaot},
    {"omega0", {{9, 51, 1}, {9, 60, 22}, {9, 90, 9}}, -1900000000, kRad, &tag_ServerEphemeris::omega0},
    {"ws", {{9, 99, 13}, {9, 120, 14}, {10, 46, 5}}, -1800000000, kRad, &tag_ServerEphemeris::ws},
    {"itoet", {{10, 51, 1}, {10, 60, 13}}, -8000, kRate, &tag_ServerEphemeris::itoet},
};

BeidouMessage d1Message()
{
    BeidouMessage m(3);
    m.prn = 6;
    for (const Field& f : kD1Fields)
        m.put(f.pieces, f.raw);
    m.put({{1, 42, 1}}, 0);      // SatH1
    m.put({{1, 43, 5}}, 9);      // AODC
    m.put({{1, 48, 4}}, 15);     // URAI
    m.put({{1, 60, 13}}, 500);   // week
    m.put({{1, 287, 5}}, 21);    // AODE
    // Ionosphere: alpha0-3, beta0-3.
    m.put({{1, 126, 8}}, -5);
    m.put({{1, 134, 8}}, 6);
    m.put({{1, 150, 8}}, -7);
    m.put({{1, 158, 8}}, 8);
    m.put({{1, 166, 6}, {1, 180, 2}}, -9);
    m.put({{1, 182, 8}}, 10);
    m.put({{1, 190, 8}}, -11);
    m.put({{1, 198, 4}, {1, 210, 4}}, 12);
    return m;
}

BeidouMessage d2Message()
{
    BeidouMessage m(10);
    m.prn = 3;
    for (const Field& f : kD2Fields)
        m.put(f.pieces, f.raw);
    m.put({{1, 46, 1}}, 0);      // SatH1
    m.put({{1, 47, 5}}, 9);      // AODC
    m.put({{1, 60, 4}}, 2);      // URAI
    m.put({{1, 64, 13}}, 501);   // week
    m.put({{4, 91, 5}}, 22);     // AODE
    return m;
}

void expectFields(const tag_ServerEphemeris& eph, const Field* begin, const Field* end, const char* kind)
{
    for (const Field* f = begin; f != end; ++f)
        EXPECT_DOUBLE_EQ(eph.*f->member, static_cast<double>(f->raw) * f->scale) << kind << " " << f->name;
}

}  // namespace

TEST(BeidouEphemeris, D1MessageOfAMeoSatellite)
{
    tag_ServerEphemeris eph = freshRecord();
    ASSERT_EQ(decode(d1Message().message(), eph), 1);
    expectFields(eph, std::begin(kD1Fields), std::end(kD1Fields), "D1");
    EXPECT_EQ(eph.ID, 6);
    EXPECT_EQ(eph.wSize, 264);
    EXPECT_EQ(eph.uMsgID, 412);
    EXPECT_EQ(eph.blFlag, 1);
    EXPECT_EQ(eph.bHealth, 0);
    EXPECT_EQ(eph.week, 500) << "BDT week as broadcast";
    EXPECT_EQ(eph.accuracy, 9000) << "URAI 15 through the GPS table";
    EXPECT_EQ(eph.iode, 21) << "AODE";
    EXPECT_EQ(eph.bIonoValid, 1);
    const double alpha[4] = {-5 * p2(-30), 6 * p2(-27), -7 * p2(-24), 8 * p2(-24)};
    const double beta[4] = {-9 * p2(11), 10 * p2(14), -11 * p2(16), 12 * p2(16)};
    for (int i = 0; i < 4; ++i) {
        EXPECT_DOUBLE_EQ(eph.alpha[i], alpha[i]) << i;
        EXPECT_DOUBLE_EQ(eph.beita[i], beta[i]) << i;
    }
}

TEST(BeidouEphemeris, D2MessageOfAGeostationarySatellite)
{
    tag_ServerEphemeris eph = freshRecord();
    eph.bIonoValid = 7;
    eph.alpha[0] = 1.25;
    eph.beita[3] = -2.5;
    ASSERT_EQ(decode(d2Message().message(), eph), 1);
    expectFields(eph, std::begin(kD2Fields), std::end(kD2Fields), "D2");
    EXPECT_EQ(eph.ID, 3);
    EXPECT_EQ(eph.week, 501);
    EXPECT_EQ(eph.accuracy, 4);
    EXPECT_EQ(eph.iode, 22);
    EXPECT_EQ(eph.bIonoValid, 7) << "D2 carries no ionosphere set here: left as it was";
    EXPECT_EQ(eph.alpha[0], 1.25);
    EXPECT_EQ(eph.beita[3], -2.5);

    // The eccentricity is unsigned, also when its split high part starts with a one.
    BeidouMessage large = d2Message();
    large.put({{5, 124, 10}, {6, 46, 6}, {6, 60, 16}}, 4000000000LL);
    ASSERT_EQ(decode(large.message(), eph), 1);
    EXPECT_DOUBLE_EQ(eph.es, 4000000000.0 * p2(-33));
}

TEST(BeidouEphemeris, PrnChoosesD1OrD2)
{
    // The same D2 words decode as D2 only for the geostationary PRNs 1-5 and 17.
    struct Case {
        std::uint32_t prn;
        bool d2;
    };
    for (const Case& c : {Case{1, true}, Case{3, true}, Case{5, true}, Case{17, true}, Case{6, false}, Case{16, false},
                          Case{18, false}, Case{37, false}}) {
        BeidouMessage m = d2Message();
        m.prn = c.prn;
        tag_ServerEphemeris eph = freshRecord();
        ASSERT_EQ(decode(m.message(), eph), 1) << c.prn;
        EXPECT_EQ(eph.ID, c.prn);
        const bool decodedAsD2 = eph.wSize == 264 && eph.week == 501;
        EXPECT_EQ(decodedAsD2, c.d2) << "PRN " << c.prn;
    }
    BeidouMessage m = d1Message();
    m.prn = 3;
    tag_ServerEphemeris eph = freshRecord();
    ASSERT_EQ(decode(m.message(), eph), 1);
    EXPECT_NE(eph.week, 500) << "PRN 3 never reads D1 subframes";
}

TEST(BeidouEphemeris, WrittenOnlyWithAnOrbitOrAnUnhealthyFlag)
{
    // SatH1 0 and sqrt(A) 0: only ID is written, and the result is still 1.
    BeidouMessage empty = d1Message();
    empty.put({{2, 250, 12}, {2, 270, 20}}, 0);
    tag_ServerEphemeris eph = freshRecord();
    tag_ServerEphemeris expected = eph;
    expected.ID = 6;
    EXPECT_EQ(decode(empty.message(), eph), 1);
    EXPECT_EQ(std::memcmp(&eph, &expected, sizeof eph), 0);

    // sqrt(A) just below 2588 is not enough; exactly 2588 is.
    struct Case {
        std::int64_t rootaRaw;
        unsigned satH1;
        bool written;
    };
    const std::int64_t at2588 = 2588LL << 19;
    for (const Case& c : {Case{at2588 - 1, 0, false}, Case{at2588, 0, true}, Case{0, 1, true}}) {
        BeidouMessage m = d1Message();
        m.put({{2, 250, 12}, {2, 270, 20}}, c.rootaRaw);
        m.put({{1, 42, 1}}, c.satH1);
        tag_ServerEphemeris e = freshRecord();
        EXPECT_EQ(decode(m.message(), e), 1);
        EXPECT_EQ(e.wSize == 264, c.written) << c.rootaRaw << " " << c.satH1;
        if (c.written) {
            EXPECT_EQ(e.bHealth, c.satH1);
        }
    }
}

TEST(BeidouEphemeris, RefusedMessages)
{
    struct Case {
        const char* name;
        Bytes message;
        std::uint16_t expectedId;
    };
    BeidouMessage prn0 = d1Message();
    prn0.prn = 0;
    BeidouMessage prn38 = d1Message();
    prn38.prn = 38;
    Bytes shortBody = d1Message().body();
    shortBody.pop_back();
    const Case cases[] = {
        {"PRN 0", prn0.message(), 412},
        {"PRN 38", prn38.message(), 412},
        {"body one byte short", frame(412, shortBody), 412},
        {"other id than expected", frame(411, d1Message().body()), 412},
        {"expected id that is no BeiDou ephemeris", frame(41, d1Message().body()), 41},
        {"bad CRC", frame(412, d1Message().body(), true), 412},
    };
    for (const Case& c : cases) {
        tag_ServerEphemeris eph = freshRecord();
        eph.uMsgID = c.expectedId;
        const tag_ServerEphemeris before = eph;
        EXPECT_EQ(decode(c.message, eph), 0) << c.name;
        EXPECT_EQ(std::memcmp(&eph, &before, sizeof eph), 0) << c.name;
    }
    const Bytes good = d1Message().message();
    for (std::size_t n = 0; n < good.size(); n += 7) {
        const Bytes cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n));
        tag_ServerEphemeris eph = freshRecord();
        EXPECT_EQ(EphemerisDecoder::decodeBeidou(cut.data(), cut.size(), eph), 0) << n << " bytes";
    }
}

namespace {

// The same words as a u-blox receiver reports them (UBX-RXM-SFRBX, one message per subframe or page),
// which convbin decodes with its own BeiDou D1/D2 decoder.
Bytes ubxSubframes(std::uint8_t svId, const std::vector<std::uint32_t>& words)
{
    Bytes out;
    for (std::size_t first = 0; first + 10 <= words.size(); first += 10) {
        Bytes payload = {3, svId, 0, 0, 10, 0, 2, 0};  // BeiDou, satellite, 10 words, version 2
        for (std::size_t k = 0; k < 10; ++k) {
            payload.resize(payload.size() + 4);
            gnss::le::put32(&payload[payload.size() - 4], words[first + k]);
        }
        Bytes msg = {0x02, 0x13, 0, 0};
        gnss::le::put16(&msg[2], static_cast<std::uint16_t>(payload.size()));
        msg.insert(msg.end(), payload.begin(), payload.end());
        std::uint8_t a = 0, b = 0;
        for (std::uint8_t c : msg) {
            a = static_cast<std::uint8_t>(a + c);
            b = static_cast<std::uint8_t>(b + a);
        }
        out.push_back(0xB5);
        out.push_back(0x62);
        out.insert(out.end(), msg.begin(), msg.end());
        out.push_back(a);
        out.push_back(b);
    }
    return out;
}

}  // namespace

TEST(BeidouEphemeris, D1AndD2AgreeWithConvbin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const BeidouMessage d1 = d1Message();
    const BeidouMessage d2 = d2Message();
    Bytes ubx = ubxSubframes(static_cast<std::uint8_t>(d1.prn), d1.words());
    const Bytes geo = ubxSubframes(static_cast<std::uint8_t>(d2.prn), d2.words());
    ubx.insert(ubx.end(), geo.begin(), geo.end());
    QFile file(dir.filePath("bds.ubx"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(ubx.data()), static_cast<qint64>(ubx.size()));
    file.close();
    QString why;
    const std::string nav = convbin::run(dir, "ubx", file.fileName(), &why);
    if (nav.empty())
        GTEST_SKIP() << why.toStdString();

    int compared = 0;
    for (const convbin::NavRecord& r : convbin::readNav(nav)) {
        ASSERT_EQ(r.system, 'C');
        const BeidouMessage& m = r.prn == 6 ? d1 : d2;
        ASSERT_EQ(static_cast<std::uint32_t>(r.prn), m.prn);
        tag_ServerEphemeris e = freshRecord();
        ASSERT_EQ(decode(m.message(), e), 1);
        const std::string sv = "C" + std::to_string(r.prn) + " ";
        // The record's epoch is toc on the BeiDou calendar (BDT week n is GPS week n + 1356).
        const gnss::GpsTime toc = gnss::calendarToGps(r.year, r.month, r.day, r.hour, r.minute, r.second);
        EXPECT_EQ(toc.week - 1356, e.week) << sv;
        EXPECT_EQ(toc.sow, e.toc) << sv;
        const std::vector<double>& v = r.values;
        struct Pair {
            const char* name;
            double ours, theirs;
        };
        const Pair pairs[] = {
            {"af0", e.af0, v[0]},         {"af1", e.af1, v[1]},        {"af2", e.af2, v[2]},
            {"AODE", double(e.iode), v[3]}, {"Crs", e.Crs, v[4]},      {"deltan", e.deltan, v[5]},
            {"M0", e.Ms0, v[6]},          {"Cuc", e.Cuc, v[7]},        {"e", e.es, v[8]},
            {"Cus", e.Cus, v[9]},         {"sqrtA", e.roota, v[10]},   {"toe", e.toe, v[11]},
            {"Cic", e.Cic, v[12]},        {"OMEGA0", e.omega0, v[13]}, {"Cis", e.Cis, v[14]},
            {"i0", e.i0, v[15]},          {"Crc", e.Crc, v[16]},       {"omega", e.ws, v[17]},
            {"OMEGADOT", e.omegaot, v[18]}, {"IDOT", e.itoet, v[19]},  {"week", double(e.week), v[21]},
            {"SatH1", double(e.bHealth), v[24]}, {"TGD1", e.tgd, v[25]}, {"TGD2", e.tgd2, v[26]},
        };
        for (const Pair& p : pairs)
            EXPECT_NEAR(p.ours, p.theirs, std::fabs(p.theirs) * 5e-12 + 1e-300) << sv << p.name;
        ++compared;
    }
    EXPECT_EQ(compared, 2) << "one D1 and one D2 ephemeris";
}
