// The ephemeris decoders on a real receiver recording, checked against two independent sources:
// RTKLIB's convbin (its own decoder of the same messages, writing a RINEX 3.02 navigation file), and
// the receiver itself (its satellite visibility log gives azimuth and elevation of every satellite,
// which the decoded orbits must reproduce from the receiver's own position).

#include <gtest/gtest.h>

#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "ConvbinNav.h"
#include "Ketrova3/EphemerisDecoder.h"
#include "decoding/CRawFormat.h"
#include "gnss/BroadcastOrbit.h"
#include "gnss/Geodesy.h"
#include "gnss/GlonassOrbit.h"
#include "gnss/GpsTime.h"
#include "gnss/LittleEndian.h"

namespace {

const char* const kRecording = MELVANE_SHARED_DATA "/oemv_200911218.gps";

struct Frame {
    std::uint16_t id;
    std::vector<std::uint8_t> bytes;
    int week() const { return gnss::le::u16(&bytes[14]); }
    double seconds() const { return gnss::le::u32(&bytes[16]) / 1000.0; }
    const std::uint8_t* body() const { return bytes.data() + bytes[3]; }
    std::size_t bodyLength() const { return gnss::le::u16(&bytes[8]); }
};

// Every checked frame of the recording, framed by the program's raw-file scanner.
const std::vector<Frame>& recording()
{
    static const std::vector<Frame> frames = [] {
        std::vector<Frame> out;
        CRawFormat raw;
        if (!raw.open(QString::fromUtf8(kRecording)))
            return out;
        while (const std::uint16_t id = raw.readNextFrame())
            out.push_back(Frame{id, std::vector<std::uint8_t>(raw.bytes(), raw.bytes() + raw.length())});
        return out;
    }();
    return frames;
}

std::map<int, tag_ServerEphemeris> decodedGps(int* messages = nullptr)
{
    std::map<int, tag_ServerEphemeris> byPrn;
    int n = 0;
    for (const Frame& f : recording()) {
        if (f.id != 41)
            continue;
        tag_ServerEphemeris eph{};
        eph.uMsgID = 41;
        if (EphemerisDecoder::decodeGps(f.bytes.data(), f.bytes.size(), eph) == 1) {
            ++n;
            byPrn[eph.ID] = eph;
        }
    }
    if (messages)
        *messages = n;
    return byPrn;
}

std::vector<tag_VormGloEphemeris> decodedGlonass()
{
    std::vector<tag_VormGloEphemeris> out;
    for (const Frame& f : recording()) {
        if (f.id != 723)
            continue;
        tag_VormGloEphemeris eph{};
        eph.uMsgID = 723;
        EphemerisDecoder::decodeGlonass(f.bytes.data(), f.bytes.size(), eph);  // answers 0 by design
        if (eph.dwSize == sizeof eph)
            out.push_back(eph);
    }
    return out;
}

using convbin::NavRecord;
using convbin::readNav;

std::string convbinNav(const QTemporaryDir& dir, QString* why)
{
    return convbin::run(dir, "nov", QString::fromUtf8(kRecording), why);
}

// Equal to the printed precision of the navigation file (a mantissa of 12 digits, 0.1 to 1).
void expectNavEqual(double ours, double theirs, const std::string& what)
{
    EXPECT_NEAR(ours, theirs, std::fabs(theirs) * 5e-12 + 1e-300) << what;
}

double wrapDegrees(double d)
{
    while (d > 180.0)
        d -= 360.0;
    while (d < -180.0)
        d += 360.0;
    return d;
}

}  // namespace

TEST(RealRecording, HoldsTheExpectedEphemerisMessages)
{
    ASSERT_FALSE(recording().empty()) << "cannot read " << kRecording;
    int messages = 0;
    const auto gps = decodedGps(&messages);
    EXPECT_EQ(messages, 25) << "every GPS raw ephemeris message decodes";
    EXPECT_EQ(gps.size(), 9u);
    EXPECT_EQ(decodedGlonass().size(), 8u);
    for (const auto& [prn, eph] : gps) {
        EXPECT_EQ(eph.week, 1562) << prn;
        EXPECT_EQ(eph.toe, 518400.0) << prn;
        EXPECT_GT(eph.roota, 5150.0) << prn;
        EXPECT_LT(eph.roota, 5160.0) << prn;
    }
}

TEST(RealRecording, GpsEphemeridesAgreeWithConvbin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString why;
    const std::string navPath = convbinNav(dir, &why);
    if (navPath.empty())
        GTEST_SKIP() << why.toStdString();

    const auto ours = decodedGps();
    int compared = 0;
    for (const NavRecord& r : readNav(navPath)) {
        if (r.system != 'G')
            continue;
        const auto it = ours.find(r.prn);
        ASSERT_NE(it, ours.end()) << "convbin has G" << r.prn << ", the library does not";
        const tag_ServerEphemeris& e = it->second;
        const std::string sv = "G" + std::to_string(r.prn) + " ";
        const gnss::GpsTime toc = gnss::calendarToGps(r.year, r.month, r.day, r.hour, r.minute, r.second);
        EXPECT_EQ(toc.sow, e.toc) << sv << "toc";
        EXPECT_EQ(toc.week, e.week) << sv << "week of toc";
        const std::vector<double>& v = r.values;
        struct Pair {
            const char* name;
            double ours;
            double theirs;
        };
        const Pair pairs[] = {
            {"af0", e.af0, v[0]},      {"af1", e.af1, v[1]},         {"af2", e.af2, v[2]},
            {"IODE", double(e.iode), v[3]}, {"Crs", e.Crs, v[4]},    {"deltan", e.deltan, v[5]},
            {"M0", e.Ms0, v[6]},       {"Cuc", e.Cuc, v[7]},         {"e", e.es, v[8]},
            {"Cus", e.Cus, v[9]},      {"sqrtA", e.roota, v[10]},    {"toe", e.toe, v[11]},
            {"Cic", e.Cic, v[12]},     {"OMEGA0", e.omega0, v[13]},  {"Cis", e.Cis, v[14]},
            {"i0", e.i0, v[15]},       {"Crc", e.Crc, v[16]},        {"omega", e.ws, v[17]},
            {"OMEGADOT", e.omegaot, v[18]}, {"IDOT", e.itoet, v[19]}, {"week", double(e.week), v[21]},
            {"health", double(e.bHealth), v[24]}, {"TGD", e.tgd, v[25]}, {"IODC", double(e.iodc), v[26]},
        };
        for (const Pair& p : pairs)
            expectNavEqual(p.ours, p.theirs, sv + p.name);
        // By the library's own rules, not the navigation file's: `tow` is the integer part of toe,
        // where the file has the transmission time of subframe 1; `accuracy` comes from the
        // library's URA table.
        EXPECT_EQ(e.tow, static_cast<std::int32_t>(e.toe)) << sv;
        EXPECT_NE(double(e.tow), v[27]) << sv << "transmission time differs by design";
        // The same URA index: the library's table gives whole metres (2, 3, 4, 6 ...), RTKLIB's the
        // nominal values (2, 2.8, 4, 5.7 ...).
        EXPECT_LE(std::fabs(e.accuracy - v[23]), 0.5) << sv << "accuracy";
        ++compared;
    }
    EXPECT_EQ(compared, 9) << "each of the nine satellites compared";
}

TEST(RealRecording, GlonassEphemeridesAgreeWithConvbin)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString why;
    const std::string navPath = convbinNav(dir, &why);
    if (navPath.empty())
        GTEST_SKIP() << why.toStdString();

    const std::vector<tag_VormGloEphemeris> ours = decodedGlonass();
    std::map<int, NavRecord> theirs;  // convbin writes each ephemeris once; the recording repeats some
    for (const NavRecord& r : readNav(navPath))
        if (r.system == 'R')
            theirs[r.prn] = r;
    ASSERT_EQ(theirs.size(), 5u);
    for (const tag_VormGloEphemeris& e : ours) {
        const auto it = theirs.find(e.uSloto);
        ASSERT_NE(it, theirs.end()) << "convbin has no record of slot " << e.uSloto;
        const NavRecord& r = it->second;
        const std::string sv = "R" + std::to_string(r.prn) + " ";
        // The navigation file's epoch is the reference time in UTC; so is dRefTime (GPS - 15 s).
        const gnss::GpsTime epoch = gnss::calendarToGps(r.year, r.month, r.day, r.hour, r.minute, r.second);
        EXPECT_EQ(epoch.week, e.uRefWeek) << sv;
        EXPECT_DOUBLE_EQ(epoch.sow, e.dRefTime) << sv;
        EXPECT_EQ(e.uSlipSecond, 15) << sv << "GPS - UTC of December 2009, from the message's time offset";
        const std::vector<double>& v = r.values;
        // The message gives metres; the navigation file kilometres. Its clock bias is -tau.
        expectNavEqual(-e.tau, v[0], sv + "tau");
        expectNavEqual(e.gamma, v[1], sv + "gamma");
        expectNavEqual(e.x / 1000.0, v[3], sv + "x");
        expectNavEqual(e.vx / 1000.0, v[4], sv + "vx");
        expectNavEqual(e.ax / 1000.0, v[5], sv + "ax");
        expectNavEqual(double(e.dwHealth), v[6], sv + "health");
        expectNavEqual(e.y / 1000.0, v[7], sv + "y");
        expectNavEqual(e.vy / 1000.0, v[8], sv + "vy");
        expectNavEqual(e.ay / 1000.0, v[9], sv + "ay");
        expectNavEqual(double(e.iFreqNumber), v[10], sv + "frequency number");
        expectNavEqual(e.z / 1000.0, v[11], sv + "z");
        expectNavEqual(e.vz / 1000.0, v[12], sv + "vz");
        expectNavEqual(e.az / 1000.0, v[13], sv + "az");
        expectNavEqual(double(e.dwAge), v[14], sv + "age");
    }
}

namespace {

// The receiver's position from its first valid BESTPOS: latitude, longitude (degrees) and height
// above mean sea level at body offsets 8, 16, 24, the undulation (float) at 32.
bool receiverPosition(gnss::Geodetic* blh)
{
    for (const Frame& f : recording()) {
        if (f.id != 42 || f.bodyLength() < 36 || f.week() == 0)
            continue;
        const std::uint8_t* b = f.body();
        if (gnss::le::u32(b) != 0)  // solution status: computed
            continue;
        blh->B = gnss::degreesToRadians(gnss::le::f64(b + 8));
        blh->L = gnss::degreesToRadians(gnss::le::f64(b + 16));
        blh->H = gnss::le::f64(b + 24) + gnss::le::f32(b + 32);  // ellipsoidal = MSL height + undulation
        return true;
    }
    return false;
}

// One SATVIS entry (40 bytes after the 12-byte head): PRN or GLONASS slot (int16), GLONASS frequency
// (int16), health (uint32), elevation and azimuth (doubles, degrees), two Doppler values.
struct Visibility {
    int prn;
    double elevation;
    double azimuth;
};

std::vector<Visibility> visibility(const Frame& f)
{
    std::vector<Visibility> out;
    if (f.bodyLength() < 12)
        return out;
    const std::uint32_t n = gnss::le::u32(f.body() + 8);
    for (std::uint32_t i = 0; i < n && 12 + 40 * (i + 1) <= f.bodyLength(); ++i) {
        const std::uint8_t* e = f.body() + 12 + 40 * i;
        out.push_back({gnss::le::i16(e), gnss::le::f64(e + 8), gnss::le::f64(e + 16)});
    }
    return out;
}

}  // namespace

TEST(RealRecording, DecodedOrbitsReproduceTheReceiversSkyView)
{
    gnss::Geodetic blh;
    ASSERT_TRUE(receiverPosition(&blh));
    const gnss::Vector3 receiver = gnss::geodeticToCartesian(blh);
    EXPECT_NEAR(receiver.x, -3869296, 50);  // the recording's known antenna position
    EXPECT_NEAR(receiver.y, 3436570, 50);
    EXPECT_NEAR(receiver.z, 3717374, 50);

    const auto gps = decodedGps();
    std::map<int, gnss::GlonassEphemeris> glonass;
    for (const tag_VormGloEphemeris& e : decodedGlonass())
        glonass[e.uSloto + 37] = gnss::glonassFromVormEphemeris(e, 1.0);  // the message gives metres

    int gpsChecked = 0, glonassChecked = 0;
    double worst = 0.0;
    for (const Frame& f : recording()) {
        if (f.id != 48 || f.week() == 0)
            continue;
        const gnss::GpsTime t{f.week(), f.seconds()};
        for (const Visibility& v : visibility(f)) {
            gnss::Vector3 sat;
            if (const auto it = gps.find(v.prn); v.prn >= 1 && v.prn <= 32 && it != gps.end()) {
                const gnss::KeplerEphemeris k = gnss::keplerFromServerEphemeris(it->second);
                sat = gnss::signalPath(k, t, receiver).state.position;
                ++gpsChecked;
            } else if (const auto g = glonass.find(v.prn); g != glonass.end()) {
                sat = gnss::glonassSatelliteState(g->second, t).position;
                ++glonassChecked;
            } else {
                continue;
            }
            const gnss::LookAngles look = gnss::lookAngles(receiver, blh, sat);
            const double dEl = gnss::radiansToDegrees(look.elevation) - v.elevation;
            const double dAz = wrapDegrees(gnss::radiansToDegrees(look.azimuth) - v.azimuth);
            EXPECT_NEAR(dEl, 0.0, 0.5) << "satellite " << v.prn << " at " << t.sow;
            EXPECT_NEAR(dAz, 0.0, 0.5) << "satellite " << v.prn << " at " << t.sow;
            worst = std::max({worst, std::fabs(dEl), std::fabs(dAz)});
        }
    }
    EXPECT_GE(gpsChecked, 9 * 40) << "all nine GPS satellites over the visibility logs";
    EXPECT_GT(glonassChecked, 0);
    RecordProperty("WorstAngleDifferenceDegrees", std::to_string(worst));
    std::printf("sky view: %d GPS and %d GLONASS look angles, worst difference %.4f deg\n", gpsChecked,
                glonassChecked, worst);
}
