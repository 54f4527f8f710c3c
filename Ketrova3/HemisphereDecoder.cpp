#include "Ketrova3/HemisphereDecoder.h"

#include <cmath>
#include <cstring>

#include "Ketrova3/GpsSubframeDecoder.h"
#include "gnss/LittleEndian.h"

namespace le = gnss::le;

bool HemisphereDecoder::checksumOk(const std::uint8_t* m, std::size_t length)
{
    if (!m || length < 12)
        return false;
    if (m[length - 2] != '\r' || m[length - 1] != '\n')
        return false;
    std::uint16_t sum = 0;
    for (std::size_t i = 8; i < length - 4; ++i)
        sum = static_cast<std::uint16_t>(sum + m[i]);
    return sum == le::u16(m + length - 4);
}

std::uint8_t HemisphereDecoder::cn0FromSnr(std::uint8_t snr)
{
    if (snr == 0)
        return 0;
    const double v = 10.0 * std::log(0.8192 * snr);
    // A count of 1 gives a negative value; it is no signal worth a number, not 255 dB-Hz.
    return v < 0.0 ? std::uint8_t{0} : static_cast<std::uint8_t>(v);
}

bool HemisphereDecoder::decodeObservations(const std::uint8_t* m, std::size_t length, tag_ServerEpoch& e)
{
    if (!m || length < kObservationMinLength)
        return false;
    std::memset(&e, 0, sizeof e);
    e.m_wMsgID = kObservationBlock;
    e.m_wWeek = static_cast<std::int16_t>(le::u16(m + 10));
    e.m_t = le::f64(m + 12);
    int k = 0;
    for (int ch = 0; ch < 12; ++ch) {
        const std::uint8_t* r = m + 20 + 24 * ch;
        const std::uint8_t prn = r[0];
        const bool gps = prn >= 1 && prn <= 32;
        const bool sbas = prn >= kFirstSbasPrn && prn <= kLastSbasPrn;
        if (!gps && !sbas)
            continue;  // empty channel or a satellite of no system written: no gap is left
        e.m_pbID[k] = static_cast<std::uint8_t>(gps ? prn : prn - kSbasNumberOffset);
        e.m_pdR1[k] = le::f64(r + 8);
        // The receiver's phase grows with the range, as RINEX wants it: no change of sign, or the
        // phase would run against the code. A phase the receiver marks invalid (not yet settled
        // after acquisition) is no observation.
        const std::int32_t dopplerAndFlags = le::i32(r + 4);
        const bool phaseValid = (dopplerAndFlags & 1) != 0;
        e.m_pdL1[k] = phaseValid ? le::f64(r + 16) / kL1Wavelength : 0.0;
        // The upper bits hold the range rate in 1/65536 m/s (the flags below them): Doppler in Hz,
        // positive for an approaching satellite.
        e.pdDoppler1[k] = -(dopplerAndFlags / 65536.0) / kL1Wavelength;
        e.m_pbSN1[k] = cn0FromSnr(r[1]);
        e.m_pwSlip[k] = r[3];
        e.m_pbSlip1[k] = r[3];
        e.m_pwLock1[k] = r[2];
        ++k;
    }
    e.m_wSat = static_cast<std::int16_t>(k);
    return true;
}

bool HemisphereDecoder::decodeEphemeris(const std::uint8_t* m, std::size_t length, tag_ServerEphemeris& eph)
{
    if (!m || length < kEphemerisMinLength)
        return false;
    const std::uint16_t sv = le::u16(m + 8);
    if (sv < 1 || sv > 32)
        return false;  // would wrap into another satellite's number in the one-byte ID
    std::uint8_t data[GpsSubframeDecoder::kDataBytes];
    for (int sf = 0; sf < 3; ++sf) {
        for (int w = 2; w < 10; ++w) {  // words 3 to 10
            const std::uint32_t word = le::u32(m + 16 + 4 * (10 * sf + w)) << 2;
            std::uint8_t* out = data + 24 * sf + 3 * (w - 2);
            out[0] = static_cast<std::uint8_t>(word >> 24);
            out[1] = static_cast<std::uint8_t>(word >> 16);
            out[2] = static_cast<std::uint8_t>(word >> 8);
        }
    }
    std::memset(&eph, 0, sizeof eph);
    GpsSubframeDecoder::decode(data, eph);
    eph.ID = static_cast<std::uint8_t>(sv);
    eph.uMsgID = kEphemerisBlock;
    return true;
}

bool HemisphereDecoder::decode(const std::uint8_t* m, std::size_t length, std::uint8_t* output,
                               std::uint16_t& size)
{
    if (!m || !output || length < 8)
        return false;
    switch (le::u16(m + 4)) {
    case kObservationBlock: {
        tag_ServerEpoch epoch;
        if (!decodeObservations(m, length, epoch))
            return false;
        std::memcpy(output, &epoch, sizeof epoch);
        size = sizeof epoch;
        return true;
    }
    case kEphemerisBlock: {
        tag_ServerEphemeris eph;
        if (!decodeEphemeris(m, length, eph))
            return false;
        std::memcpy(output, &eph, sizeof eph);
        size = sizeof eph;
        return true;
    }
    default:
        return false;
    }
}
