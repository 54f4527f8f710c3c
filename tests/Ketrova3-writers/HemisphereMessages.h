/*
 * Builds byte-exact Hemisphere "$BIN" messages for the decoder tests, with no state shared between
 * calls. hemisphereMessage wraps any payload in the header, the 16-bit byte sum and CR LF. block96
 * lays out a 12-byte epoch head and twelve 24-byte channel records before wrapping them. block95
 * first sets the GpsOrbit fields bit by bit into three 300-bit subframes through SubframeWriter,
 * scaling each value with scaled. It then packs every 30-bit word into a little-endian uint32 and
 * wraps the result as block 95.
 */
#pragma once
// Builds Hemisphere binary messages for the tests: block 96 (GPS observations) and block 95 (GPS
// ephemeris subframes encoded from orbit values by the IS-GPS-200 scale factors).

#include <cmath>
#include <cstdint>
#include <vector>

#include "gnss/LittleEndian.h"

namespace writers_test {

// Fields map to record bytes 0-3, the pseudorange and the carrier phase in metres; the default
// flags value 1 means a valid phase with zero range rate.
struct HemisphereChannel {
    std::uint8_t prn = 0, snr = 0, trackTime = 0, slip = 0;
    double pseudorange = 0.0, phaseMetres = 0.0;
    // Range rate in 1/65536 m/s above the flags; bit 0 set: the phase is valid.
    std::int32_t dopplerAndFlags = 1;
};

// Layout: "$BIN", block id and payload length as little-endian uint16, the payload, the sum low
// byte then high byte, CR LF. The sum wraps modulo 65536, so data {1,2,3} ends in bytes 6, 0,
// '\r', '\n'.
inline std::vector<std::uint8_t> hemisphereMessage(std::uint16_t block, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> m = {'$', 'B', 'I', 'N', 0, 0, 0, 0};
    gnss::le::put16(m.data() + 4, block);
    gnss::le::put16(m.data() + 6, static_cast<std::uint16_t>(data.size()));
    m.insert(m.end(), data.begin(), data.end());
    std::uint16_t sum = 0;
    for (std::uint8_t b : data)
        sum = static_cast<std::uint16_t>(sum + b);
    m.push_back(static_cast<std::uint8_t>(sum));
    m.push_back(static_cast<std::uint8_t>(sum >> 8));
    m.push_back('\r');
    m.push_back('\n');
    return m;
}

inline std::vector<std::uint8_t> block96(std::uint16_t week, double tow, const std::vector<HemisphereChannel>& channels)
{
    // 12 + 12 * 24 = 300 bytes; head bytes 0-1 stay zero, the week goes at 2 and the time of week
    // as a double at 4. Channels past the twelfth are ignored, and unfilled records keep PRN 0,
    // the empty channel the decoder drops.
    std::vector<std::uint8_t> d(12 + 12 * 24, 0);
    gnss::le::put16(d.data() + 2, week);
    gnss::le::putF64(d.data() + 4, tow);
    for (std::size_t i = 0; i < channels.size() && i < 12; ++i) {
        std::uint8_t* r = d.data() + 12 + 24 * i;
        r[0] = channels[i].prn;
        r[1] = channels[i].snr;
        r[2] = channels[i].trackTime;
        r[3] = channels[i].slip;
        // The cast keeps the two's-complement bits, so a negative range rate reads back unchanged.
        gnss::le::put32(r + 4, static_cast<std::uint32_t>(channels[i].dopplerAndFlags));
        gnss::le::putF64(r + 8, channels[i].pseudorange);
        gnss::le::putF64(r + 16, channels[i].phaseMetres);
    }
    return hemisphereMessage(96, d);
}

// GPS ephemeris in the units the library records use (radians, seconds, metres).
struct GpsOrbit {
    int week10 = 699, ura = 0, health = 0, iodc = 0x155, iode = 0x55;
    double tgd = -1.1175870895e-08, toc = 187200.0, af2 = 0.0, af1 = -1.13686837722e-12, af0 = 1.23456912488e-04;
    double crs = -25.34375, deltan = 4.5e-09, m0 = 1.2345, cuc = -1.30012631416e-06, e = 0.0123456789;
    double cus = 7.12834298611e-06, sqrtA = 5153.6789, toe = 187200.0;
    double cic = 1.11758708954e-08, omega0 = -2.3456, cis = -5.58793544769e-08, i0 = 0.9654321, crc = 215.21875;
    double omega = 0.6789, omegaDot = -8.1234e-09, idot = 1.2e-10;
};

class SubframeWriter {
public:
    // The pointer is not owned; it must reach 300 bytes, each holding one bit as 0 or 1.
    explicit SubframeWriter(std::uint8_t* bits300) : m_bits(bits300) {}
    // Writes `length` bits of v at 1-based subframe bit position `pos` (bits 1-300, 30 per word).
    void put(int pos, int length, std::int64_t v)
    {
        // Most significant bit first: bit k takes v >> (length-1-k), so put(1, 8, 0x8B) sets bytes
        // 0-7 to 1,0,0,0,1,0,1,1. A negative v leaves only its low `length` two's-complement bits,
        // which is how signed fields are written.
        for (int k = 0; k < length; ++k) {
            const int bit = pos - 1 + k;
            m_bits[bit] = static_cast<std::uint8_t>((static_cast<std::uint64_t>(v) >> (length - 1 - k)) & 1u);
        }
    }
    // A data field split over words: positions are of data bits (1-24 of word n -> (n-1)*30 + b).
    void data(int word, int bit, int length, std::int64_t v) { put((word - 1) * 30 + bit, length, v); }

private:
    std::uint8_t* m_bits;
};

// Rounds value / unit / 2^exponent to the nearest integer; for toc = 187200 with exponent 4 this
// gives 11700. Angles pass pi as the unit, because their scale factors are in semicircles.
inline std::int64_t scaled(double value, int exponentOfTwo, double unit = 1.0)
{
    return static_cast<std::int64_t>(std::llround(value / unit / std::ldexp(1.0, exponentOfTwo)));
}

// The 30 words of subframes 1-3 (data bits 29..6 of each uint32, parity bits zero) for block 95.
inline std::vector<std::uint8_t> block95(std::uint16_t sv, std::uint32_t tow, const GpsOrbit& o)
{
    const double pi = 3.141592653589793;
    // Zero-initialised, so parity bits and every bit not written below stay 0.
    std::uint8_t bits[3][300] = {};
    for (int sf = 0; sf < 3; ++sf) {
        SubframeWriter w(bits[sf]);
        w.put(1, 8, 0x8B);                       // preamble
        // With tow = 187000, 187000 / 6 = 31166 in integer division, so subframes 1-3 carry 31167,
        // 31168 and 31169, cut to 17 bits.
        w.put(31, 17, (tow / 6 + sf + 1) & 0x1FFFF);  // HOW: TOW count
        w.put(50, 3, sf + 1);                    // HOW: subframe id
    }
    SubframeWriter s1(bits[0]);
    // Subframe 1 word 3 holds the 10-bit week, URA in bits 13-16, health in bits 17-22 and the top
    // two IODC bits; the low eight IODC bits go into word 8.
    s1.data(3, 1, 10, o.week10);
    s1.data(3, 13, 4, o.ura);
    s1.data(3, 17, 6, o.health);
    s1.data(3, 23, 2, o.iodc >> 8);
    s1.data(7, 17, 8, scaled(o.tgd, -31));
    s1.data(8, 1, 8, o.iodc & 0xFF);
    s1.data(8, 9, 16, scaled(o.toc, 4));
    s1.data(9, 1, 8, scaled(o.af2, -55));
    s1.data(9, 9, 16, scaled(o.af1, -43));
    s1.data(10, 1, 22, scaled(o.af0, -31));
    SubframeWriter s2(bits[1]);
    s2.data(3, 1, 8, o.iode);
    s2.data(3, 9, 16, scaled(o.crs, -5));
    s2.data(4, 1, 16, scaled(o.deltan, -43, pi));
    // Each 32-bit field is split: the top 8 bits (>> 24) end one word and the next word takes the
    // low 24. put keeps only `length` bits, so the low part needs no mask.
    const std::int64_t m0 = scaled(o.m0, -31, pi);
    s2.data(4, 17, 8, m0 >> 24);
    s2.data(5, 1, 24, m0);
    s2.data(6, 1, 16, scaled(o.cuc, -29));
    // e and sqrtA are unsigned 32-bit fields; their values here are positive, so the shifts never
    // see a sign.
    const std::int64_t e = scaled(o.e, -33);
    s2.data(6, 17, 8, e >> 24);
    s2.data(7, 1, 24, e);
    s2.data(8, 1, 16, scaled(o.cus, -29));
    const std::int64_t a = scaled(o.sqrtA, -19);
    s2.data(8, 17, 8, a >> 24);
    s2.data(9, 1, 24, a);
    s2.data(10, 1, 16, scaled(o.toe, 4));
    SubframeWriter s3(bits[2]);
    s3.data(3, 1, 16, scaled(o.cic, -29));
    const std::int64_t om0 = scaled(o.omega0, -31, pi);
    s3.data(3, 17, 8, om0 >> 24);
    s3.data(4, 1, 24, om0);
    s3.data(5, 1, 16, scaled(o.cis, -29));
    const std::int64_t i0 = scaled(o.i0, -31, pi);
    s3.data(5, 17, 8, i0 >> 24);
    s3.data(6, 1, 24, i0);
    s3.data(7, 1, 16, scaled(o.crc, -5));
    const std::int64_t om = scaled(o.omega, -31, pi);
    s3.data(7, 17, 8, om >> 24);
    s3.data(8, 1, 24, om);
    s3.data(9, 1, 24, scaled(o.omegaDot, -43, pi));
    // IODE appears again in subframe 3 word 10, next to the 14-bit IDOT.
    s3.data(10, 1, 8, o.iode);
    s3.data(10, 9, 14, scaled(o.idot, -43, pi));

    // Payload of 128 bytes: the SV number as uint16 at 0, bytes 2-3 zero, the tow as uint32 at 4,
    // then 30 words of 4 bytes from offset 8.
    std::vector<std::uint8_t> d(8 + 120, 0);
    gnss::le::put16(d.data(), sv);
    gnss::le::put32(d.data() + 4, tow);
    for (int sf = 0; sf < 3; ++sf)
        for (int word = 0; word < 10; ++word) {
            std::uint32_t v = 0;
            // Shifting in 30 bits leaves subframe bit 1 of the word at uint32 bit 29; data bits
            // 1-24 land on 29..6 and the two top bits stay zero.
            for (int b = 0; b < 30; ++b)
                v = (v << 1) | bits[sf][30 * word + b];
            gnss::le::put32(d.data() + 8 + 4 * (10 * sf + word), v);
        }
    return hemisphereMessage(95, d);
}

}  // namespace writers_test
