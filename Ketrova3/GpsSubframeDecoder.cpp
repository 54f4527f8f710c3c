#include "Ketrova3/GpsSubframeDecoder.h"

#include <cmath>

#include "Ketrova3/NavBits.h"
#include "gnss/GnssConstants.h"
#include "gnss/GpsTime.h"

namespace {
// Metres per URA index; index 15 ("no accuracy prediction") is kept as the largest value.
constexpr std::int16_t kUraMetres[16] = {2, 3, 4, 6, 8, 12, 20, 36, 72, 150, 300, 600, 1200, 2200, 4500, 9000};

constexpr double kPi = gnss::kPi;

double p2(int exponent)
{
    return std::ldexp(1.0, exponent);
}
}  // namespace

std::int16_t GpsSubframeDecoder::accuracyFromUra(unsigned index)
{
    return kUraMetres[index & 15u];
}

void GpsSubframeDecoder::decode(const std::uint8_t (&data)[kDataBytes], tag_ServerEphemeris& eph, int referenceWeek)
{
    // Bit positions below count from the first data bit of word 3 of each subframe.
    const NavBits sf1(data, kBytesPerSubframe);
    const NavBits sf2(data + kBytesPerSubframe, kBytesPerSubframe);
    const NavBits sf3(data + 2 * kBytesPerSubframe, kBytesPerSubframe);

    // Subframe 1: clock, week, accuracy, health.
    eph.week = static_cast<std::uint16_t>(gnss::fullWeekFromReference(static_cast<int>(sf1.u(0, 10)), referenceWeek));
    eph.accuracy = accuracyFromUra(sf1.u(12, 4));
    const std::uint32_t health = sf1.u(16, 6);
    eph.bHealth = static_cast<std::uint8_t>(health);
    eph.iodc = static_cast<std::int16_t>((sf1.u(22, 2) << 8) | sf1.u(120, 8));
    eph.tgd = sf1.s(112, 8) * p2(-31);
    eph.toc = sf1.u(128, 16) * 16.0;
    eph.af2 = sf1.s(144, 8) * p2(-55);
    eph.af1 = sf1.s(152, 16) * p2(-43);
    eph.af0 = sf1.s(168, 22) * p2(-31);

    // Subframe 2: first half of the orbit.
    eph.iode = static_cast<std::int32_t>(sf2.u(0, 8));
    eph.Crs = sf2.s(8, 16) * p2(-5);
    eph.deltan = sf2.s(24, 16) * p2(-43) * kPi;
    eph.Ms0 = sf2.s(40, 32) * p2(-31) * kPi;
    eph.Cuc = sf2.s(72, 16) * p2(-29);
    eph.es = sf2.u(88, 32) * p2(-33);
    eph.Cus = sf2.s(120, 16) * p2(-29);
    eph.roota = sf2.u(136, 32) * p2(-19);
    eph.toe = sf2.u(168, 16) * 16.0;
    eph.tow = static_cast<std::int32_t>(eph.toe);

    // Subframe 3: second half; its IODE is the one kept.
    eph.Cic = sf3.s(0, 16) * p2(-29);
    eph.omega0 = sf3.s(16, 32) * p2(-31) * kPi;
    eph.Cis = sf3.s(48, 16) * p2(-29);
    eph.i0 = sf3.s(64, 32) * p2(-31) * kPi;
    eph.Crc = sf3.s(96, 16) * p2(-5);
    eph.ws = sf3.s(112, 32) * p2(-31) * kPi;
    eph.omegaot = sf3.s(144, 24) * p2(-43) * kPi;
    eph.iode = static_cast<std::int32_t>(sf3.u(168, 8));
    eph.itoet = sf3.s(176, 14) * p2(-43) * kPi;

    eph.blFlag = health == 0 ? 1 : 0;
    eph.bIonoValid = 0;
}
