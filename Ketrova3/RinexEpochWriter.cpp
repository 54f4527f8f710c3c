#include "Ketrova3/RinexEpochWriter.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

// Selection word bits.
constexpr std::uint32_t kGpsL1 = 1u << 0, kGpsL2 = 1u << 1, kGpsL2C = 1u << 2, kGpsL5 = 1u << 3;
constexpr std::uint32_t kGloG1 = 1u << 4, kGloG2 = 1u << 5;
constexpr std::uint32_t kBdsB1 = 1u << 6, kBdsB2 = 1u << 7, kBdsB3 = 1u << 8;
constexpr std::uint32_t kGalE1 = 1u << 9, kGalE5b = 1u << 10, kGalE5a = 1u << 11;
constexpr std::uint32_t kBdsSignal6 = 1u << 12, kBdsSignal7 = 1u << 13;
constexpr std::uint32_t kKindCode = 1u << 28, kKindPhase = 1u << 29, kKindStrength = 1u << 30,
                        kKindDoppler = 1u << 31;

constexpr double kTiny = 1e-20;
constexpr int kFieldWidth = 16;
constexpr char kBlankField[] = "                ";  // 16 spaces: an observation that is not there

int satellitesToWrite(const tag_ServerEpoch& e)
{
    return std::clamp<int>(e.m_wSat, 0, KETROVA_MAX_SAT);
}

// The arrays of one signal of the epoch record at one satellite index.
struct SignalArrays {
    const double* code;
    const double* phase;
    const std::uint8_t* strength;
    const double* doppler;
    int kind;        // loss-of-lock arrays: 1, 2 or 5
    int digitBonus;  // second-frequency signals take their digit from C/N0 + 10
};

SignalArrays l1(const tag_ServerEpoch& e) { return {e.m_pdR1, e.m_pdL1, e.m_pbSN1, e.pdDoppler1, 1, 0}; }
SignalArrays l2(const tag_ServerEpoch& e) { return {e.m_pdP2, e.m_pdL2, e.m_pbSN2, e.pdDoppler2, 2, 10}; }
SignalArrays l2c(const tag_ServerEpoch& e) { return {e.m_pdP2C, e.m_pdL2C, e.m_pbSN2C, e.pdDoppler2C, 2, 10}; }
SignalArrays l5(const tag_ServerEpoch& e) { return {e.m_pdR5, e.m_pdL5, e.m_pbSN5, e.pdDoppler5, 5, 0}; }
SignalArrays s6(const tag_ServerEpoch& e) { return {e.m_pdP6, e.m_pdL6, e.m_pbSN6, e.pdDoppler6, 1, 0}; }
SignalArrays s7(const tag_ServerEpoch& e) { return {e.m_pdP7, e.m_pdL7, e.m_pbSN7, e.pdDoppler7, 1, 0}; }

// Loss-of-lock indicators of one epoch against the previous one. The digit is '4' (continuous) or
// '5' (lock lost or unknown).
class LockComparison {
public:
    LockComparison(const tag_ServerEpoch& epoch, const tag_ServerEpoch& previous)
        : m_e(epoch), m_p(previous)
    {
        m_dt = epoch.m_t - previous.m_t;
        if (m_dt < -302400.0)
            m_dt += 604800.0;
        // Time ran backwards: nothing of the previous epoch can be compared with this one.
        m_previousCleared = m_dt < 0.0;
        m_lockLimit = std::trunc(10.0 * m_dt);
    }

    // The phase arrays are the signal's own (its presence is judged on them); slip counters and
    // lock counts come from the arrays of `kind` (1, 2 or 5), the only ones the record has.
    char indicator(int i, int kind, const double* epochPhase, const double* previousPhase) const
    {
        const int j = previousIndex(i);
        if (j < 0)
            return '5';  // not in the previous epoch: a new arc starts here
        if (!(std::fabs(previousPhase[j]) >= kTiny) || !(std::fabs(epochPhase[i]) >= kTiny))
            return '5';
        const std::uint8_t* slipE = kind == 1 ? m_e.m_pbSlip1 : kind == 2 ? m_e.m_pbSlip2 : m_e.m_pbSlip5;
        const std::uint8_t* slipP = kind == 1 ? m_p.m_pbSlip1 : kind == 2 ? m_p.m_pbSlip2 : m_p.m_pbSlip5;
        const std::uint16_t* lockE = kind == 1 ? m_e.m_pwLock1 : kind == 2 ? m_e.m_pwLock2 : m_e.m_pwLock5;
        if (slipE[i] != slipP[j])
            return '5';
        const std::uint16_t lock = lockE[i];
        if (lock != 0 && lock < 200 && lock < m_lockLimit)
            return '5';  // locked for less time than the gap since the previous epoch
        return '4';
    }

private:
    // The satellite's index in the previous epoch, -1 when it was not there. Satellites are
    // matched by number, not by position: one satellite leaving shifts all those after it.
    int previousIndex(int i) const
    {
        if (m_previousCleared)
            return -1;
        const std::uint8_t id = m_e.m_pbID[i];
        if (id == 0)
            return -1;
        if (m_p.m_pbID[i] == id)
            return i;
        for (int j = 0; j < KETROVA_MAX_SAT; ++j)
            if (m_p.m_pbID[j] == id)
                return j;
        return -1;
    }

    const tag_ServerEpoch& m_e;
    const tag_ServerEpoch& m_p;
    double m_dt = 0.0;
    double m_lockLimit = 0.0;
    bool m_previousCleared = false;
};

// Appends one 16-character observation field.
class FieldWriter {
public:
    explicit FieldWriter(std::string& out) : m_out(out) {}

    void value(double v) { format14(v, blankField()); }
    void phase(double v, char lli, char strength)
    {
        char* field = blankField();
        if (!format14(v, field))
            return;
        field[14] = lli;
        field[15] = strength;
    }

private:
    // Appends an empty field and answers where it stands: the digits are written straight into
    // the text, never composed elsewhere and copied.
    char* blankField()
    {
        const std::size_t at = m_out.size();
        m_out.append(kBlankField, kFieldWidth);
        return m_out.data() + at;
    }

    // "%14.3lf" of the value into the first 14 characters of a blank field. A value below 1e-20 in
    // magnitude is no observation; one that does not fit 14 characters (or is not a number) would
    // shift every column after it, so it is left out as well (the field stays blank).
    static bool format14(double v, char* field)
    {
        if (!(std::fabs(v) >= kTiny) || !std::isfinite(v))
            return false;
        // Exactly what "%14.3lf" prints (both round the exact binary value), several times faster.
        long long k = 0;
        if (thousandths(v, k)) {
            const bool negative = std::signbit(v);
            const unsigned long long m = static_cast<unsigned long long>(k < 0 ? -k : k);
            // "[-]I.FFF" has 14 characters at most: ten integer digits, nine after a sign.
            if (m / 1000 >= (negative ? 1000000000ull : 10000000000ull))
                return false;
            writeThousandths(m, negative, field + 14);
            return true;
        }
        char text[32];
        const auto [end, error] = std::to_chars(text, text + sizeof text, v, std::chars_format::fixed, 3);
        if (error != std::errc())
            return false;
        const std::size_t n = static_cast<std::size_t>(end - text);
        if (n > 14)
            return false;
        std::memcpy(field + 14 - n, text, n);
        return true;
    }

    // The value in thousandths rounded to the nearest integer (false: the caller formats it).
    // v*1000 is formed exactly as the sum of two doubles (v split so that each part times 1000 is
    // exact), so the rounding is that of the exact binary value; a value within a hair of a tie
    // is left to the caller, whose rounding rule for ties then decides.
    static bool thousandths(double v, long long& k)
    {
        if (!(std::fabs(v) < 1e12))
            return false;
        const double c = 129.0;  // 2^7 + 1: splits off the low 7 bits of the significand
        const double t = c * v;
        const double hi = t - (t - v);
        const double lo = v - hi;
        const double a = hi * 1000.0;  // 46 bits times 7 bits: exact
        const double b = lo * 1000.0;  // exact
        const double p = a + b;
        const double bb = p - a;
        const double e = (a - (p - bb)) + (b - bb);  // a + b == p + e exactly
        // Rounds p to the nearest integer (|p| < 2^51) without the library call and its
        // floating-point environment handling.
        const double shift = 6755399441055744.0;  // 1.5 * 2^52
        const double r = (p + shift) - shift;
        const double d = (p - r) + e;
        if (std::fabs(std::fabs(d) - 0.5) < 1e-6)
            return false;
        k = static_cast<long long>(r) + (d > 0.5 ? 1 : d < -0.5 ? -1 : 0);
        return true;
    }

    // Writes "[-]I.FFF" of m thousandths so that it ends just before `end`; answers its start.
    // The digits go two at a time: this runs for every observation of every epoch.
    static char* writeThousandths(unsigned long long m, bool negative, char* end)
    {
        static constexpr char kPairs[] =
            "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
            "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
            "8081828384858687888990919293949596979899";
        char* p = end;
        const unsigned fraction = static_cast<unsigned>(m % 1000);
        m /= 1000;
        *--p = static_cast<char>('0' + fraction % 10);
        std::memcpy(p -= 2, kPairs + 2 * (fraction / 10), 2);
        *--p = '.';
        while (m >= 100) {
            std::memcpy(p -= 2, kPairs + 2 * (m % 100), 2);
            m /= 100;
        }
        if (m >= 10)
            std::memcpy(p -= 2, kPairs + 2 * m, 2);
        else
            *--p = static_cast<char>('0' + m);
        if (negative)
            *--p = '-';
        return p;
    }

    std::string& m_out;
};

void padTo(std::string& line, std::size_t lineStart, std::size_t columns)
{
    const std::size_t used = line.size() - lineStart;
    if (used < columns)
        line.append(columns - used, ' ');
}

// "G%02u" and the like: system letter and the two-digit number within the system (every number a
// system has is below 100).
void appendSatelliteLabel(std::string& out, unsigned id)
{
    char letter = 0;
    unsigned number = 0;
    switch (RinexEpochWriter::systemOf(id)) {
    case RinexEpochWriter::System::Gps: letter = 'G'; number = id; break;
    case RinexEpochWriter::System::Sbas: letter = 'S'; number = id + 13 - 100; break;
    case RinexEpochWriter::System::Glonass: letter = 'R'; number = id - 37; break;
    case RinexEpochWriter::System::Galileo: letter = 'E'; number = id - 70; break;
    case RinexEpochWriter::System::BeiDou: letter = 'C'; number = id - 140; break;
    case RinexEpochWriter::System::None: return;
    }
    const char text[3] = {letter, static_cast<char>('0' + number / 10), static_cast<char>('0' + number % 10)};
    out.append(text, 3);
}

// One signal group of a version 3 line: code, phase, strength, Doppler as the kinds select.
void appendGroup(FieldWriter& f, const LockComparison& lock, int i, SignalArrays signal,
                 SignalArrays previousSignal, std::uint32_t kinds)
{
    if (kinds & kKindCode)
        f.value(signal.code[i]);
    if (kinds & kKindPhase) {
        const char lli = lock.indicator(i, signal.kind, signal.phase, previousSignal.phase);
        f.phase(signal.phase[i], lli,
                RinexEpochWriter::signalStrengthDigit(static_cast<unsigned>(signal.strength[i]) + signal.digitBonus));
    }
    if (kinds & kKindStrength)
        f.value(signal.strength[i]);
    if (kinds & kKindDoppler)
        f.value(signal.doppler[i]);
}

void storePrevious(tag_ServerEpoch& previous, const tag_ServerEpoch& epoch)
{
    std::memcpy(&previous, &epoch, sizeof previous);
    // Entries past the written ones are not part of the epoch: they must not match next time.
    for (int i = satellitesToWrite(epoch); i < KETROVA_MAX_SAT; ++i)
        previous.m_pbID[i] = 0;
}

bool copyOut(const std::string& text, char* buffer, int maxLength)
{
    if (!buffer || maxLength <= 0)
        return false;
    if (text.size() >= static_cast<std::size_t>(maxLength)) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}

}  // namespace

char RinexEpochWriter::signalStrengthDigit(unsigned cn0)
{
    const unsigned v = cn0 % 256;
    if (v >= 16 && v <= 25)
        return '1';
    if (v >= 26 && v <= 47)
        return static_cast<char>('0' + (v - 20) / 3);
    if (v >= 48 && v <= 71)
        return '9';
    return ' ';
}

gnss::CalendarTime RinexEpochWriter::epochTime(int week, double t)
{
    // Just short of a whole second: move onto it, so that the seconds never print as 60.0000000.
    if ((t - std::floor(t)) - 0.9999999 > 4e-8) {
        t += 5e-8;
        if (t > 604800.0) {
            t -= 604800.0;
            week += 1;
        }
    }
    // Receiver times carry a little floating noise around the 0.01-s tick: put them back on it.
    const double hundredths = 100.0 * t;
    const double tick = std::round(hundredths);
    const double off = std::fabs(hundredths - tick);
    if (off > 1e-10 && off < 1e-4)
        t = tick / 100.0;
    return gnss::gpsToCalendar(week, t);
}

RinexEpochWriter::System RinexEpochWriter::systemOf(unsigned id)
{
    if (id >= 1 && id <= 37)
        return System::Gps;
    if (id >= 38 && id <= 61)
        return System::Glonass;
    if (id >= 71 && id <= 106)
        return System::Galileo;
    if (id >= 141 && id <= 178)
        return System::BeiDou;
    if (id >= 107 && id <= 139)
        return System::Sbas;
    return System::None;
}

bool RinexEpochWriter::isSelected(System system, std::uint32_t w)
{
    switch (system) {
    case System::Gps: return (w & (kGpsL1 | kGpsL2 | kGpsL2C | kGpsL5)) != 0;
    case System::Sbas: return (w & kGpsL1) != 0;
    case System::Glonass: return (w & (kGloG1 | kGloG2)) != 0;
    case System::Galileo: return (w & (kGalE1 | kGalE5b | kGalE5a)) != 0;
    case System::BeiDou: return (w & (kBdsB1 | kBdsB2 | kBdsB3)) != 0;
    case System::None: break;
    }
    return false;
}

int RinexEpochWriter::applySelection(tag_ServerEpoch& epoch)
{
    int count = 0;
    const int n = satellitesToWrite(epoch);
    for (int i = 0; i < n; ++i) {
        if (isSelected(systemOf(epoch.m_pbID[i]), epoch.m_dwRinexFormatForExport))
            ++count;
        else
            epoch.m_pbID[i] = 0;
    }
    return count;
}

namespace {

// The version 2 record's text; `previous` is only read (the callers decide whether it is replaced).
std::string buildV2(tag_ServerEpoch& epoch, const tag_ServerEpoch& previous)
{
    using W = RinexEpochWriter;
    const int count = W::applySelection(epoch);
    const int n = satellitesToWrite(epoch);
    const std::uint32_t w = epoch.m_dwRinexFormatForExport;
    const gnss::CalendarTime c = W::epochTime(epoch.m_wWeek, epoch.m_t);

    std::string out;
    out.reserve(512 + static_cast<std::size_t>(count) * 140);
    char text[128];
    int len = std::snprintf(text, sizeof text, " %02d%3d%3d%3d%3d%11.7lf%3d%3d", ((c.year % 100) + 100) % 100,
                            c.month, c.day, c.hour, c.minute, c.second, 0, count);
    out.append(text, static_cast<std::size_t>(std::clamp(len, 0, static_cast<int>(sizeof text) - 1)));

    // Satellite list: 12 per line, continuation lines indented by 32 columns, all lines 80 wide.
    std::size_t lineStart = 0;
    int written = 0;
    for (int i = 0; i < n; ++i) {
        if (epoch.m_pbID[i] == 0)
            continue;
        if (written > 0 && written % 12 == 0) {
            padTo(out, lineStart, 80);
            out.append("\r\n");
            lineStart = out.size();
            out.append(32, ' ');
        }
        appendSatelliteLabel(out, epoch.m_pbID[i]);
        ++written;
    }
    padTo(out, lineStart, 80);
    out.append("\r\n");

    const bool group1 = (w & (kGpsL1 | kGloG1 | kBdsB1 | kGalE1)) != 0;
    const bool group2 = (w & (kGpsL2 | kGpsL2C | kGloG2 | kBdsB2 | kGalE5b)) != 0;
    const LockComparison lock(epoch, previous);
    FieldWriter f(out);
    for (int i = 0; i < n; ++i) {
        if (epoch.m_pbID[i] == 0)
            continue;
        int onLine = 0;
        // After L2, S2 and D2 (the only places the fifth field can fall) a full line is ended.
        auto breakIfFull = [&] {
            if (onLine == 5) {
                out.append("\r\n");
                onLine = 0;
            }
        };
        if (group1) {
            if (w & kKindCode) {
                f.value(epoch.m_pdR1[i]);
                ++onLine;
            }
            if (w & kKindPhase) {
                f.phase(epoch.m_pdL1[i], lock.indicator(i, 1, epoch.m_pdL1, previous.m_pdL1),
                        W::signalStrengthDigit(epoch.m_pbSN1[i]));
                ++onLine;
            }
            if (w & kKindStrength) {
                f.value(epoch.m_pbSN1[i]);
                ++onLine;
            }
            if (w & kKindDoppler) {
                f.value(epoch.pdDoppler1[i]);
                ++onLine;
            }
        }
        if (group2) {
            if (w & kKindPhase) {
                f.phase(epoch.m_pdL2[i], lock.indicator(i, 2, epoch.m_pdL2, previous.m_pdL2),
                        W::signalStrengthDigit(static_cast<unsigned>(epoch.m_pbSN2[i]) + 10));
                ++onLine;
                breakIfFull();
            }
            if (w & kKindStrength) {
                f.value(epoch.m_pbSN2[i]);
                ++onLine;
                breakIfFull();
            }
            if (w & kKindDoppler) {
                f.value(epoch.pdDoppler2[i]);
                ++onLine;
                breakIfFull();
            }
            if (w & kKindCode) {
                f.value(epoch.m_pdP2[i]);
                ++onLine;
            }
        }
        out.append("\r\n");
    }
    return out;
}

}  // namespace

std::string RinexEpochWriter::recordV2(tag_ServerEpoch& epoch, tag_ServerEpoch& previous)
{
    std::string out = buildV2(epoch, previous);
    storePrevious(previous, epoch);
    return out;
}

namespace {

// One version 3 satellite line (identifier, observations, CR LF).
void appendV3Satellite(std::string& out, const tag_ServerEpoch& e, const tag_ServerEpoch& p,
                       const LockComparison& lock, int i)
{
    const std::uint32_t w = e.m_dwRinexFormatForExport;
    const std::uint32_t kinds = w & (kKindCode | kKindPhase | kKindStrength | kKindDoppler);
    FieldWriter f(out);
    appendSatelliteLabel(out, e.m_pbID[i]);
    auto group = [&](std::uint32_t bit, SignalArrays (*arrays)(const tag_ServerEpoch&)) {
        if (w & bit)
            appendGroup(f, lock, i, arrays(e), arrays(p), kinds);
    };
    switch (RinexEpochWriter::systemOf(e.m_pbID[i])) {
    case RinexEpochWriter::System::Gps:
        group(kGpsL1, l1);
        group(kGpsL2, l2);
        group(kGpsL2C, l2c);
        group(kGpsL5, l5);
        break;
    case RinexEpochWriter::System::Glonass:
        group(kGloG1, l1);
        group(kGloG2, l2);
        break;
    case RinexEpochWriter::System::Galileo:
        group(kGalE1, l1);
        group(kGalE5b, l2);
        group(kGalE5a, l5);
        break;
    case RinexEpochWriter::System::BeiDou:
        group(kBdsB1, l1);
        group(kBdsB2, l2);
        group(kBdsB3, l5);
        group(kBdsSignal6, s6);
        group(kBdsSignal7, s7);
        break;
    case RinexEpochWriter::System::Sbas:
        group(kGpsL1, l1);
        break;
    case RinexEpochWriter::System::None:
        break;
    }
    out.append("\r\n");
}

// Builds the version 3 record so that it stays below maxLength characters (no limit when
// maxLength is negative). `included` (60 entries) tells which satellites made it in.
bool buildV3(tag_ServerEpoch& epoch, const tag_ServerEpoch& previous, long maxLength, std::string& out,
             bool* included)
{
    RinexEpochWriter::applySelection(epoch);
    const int n = satellitesToWrite(epoch);
    const LockComparison lock(epoch, previous);

    char text[128];
    const gnss::CalendarTime c = RinexEpochWriter::epochTime(epoch.m_wWeek, epoch.m_t);
    const int headLen = std::snprintf(text, sizeof text, "> %04d%3d%3d%3d%3d%11.7lf", c.year, c.month, c.day,
                                      c.hour, c.minute, c.second);
    const std::size_t head = static_cast<std::size_t>(std::clamp(headLen, 0, static_cast<int>(sizeof text) - 1));
    constexpr std::size_t kTail = 8;  // flag and count ("%3d%3d", count at most 60) and CR LF
    const std::size_t epochLine = head + kTail;
    if (maxLength >= 0 && epochLine >= static_cast<std::size_t>(maxLength))
        return false;

    // The satellite lines go straight after room for the epoch line's tail, which is filled in
    // once the count is known.
    out.clear();
    out.reserve(epochLine + static_cast<std::size_t>(n) * 200);
    out.append(text, head);
    out.append(kTail, ' ');
    int count = 0;
    for (int i = 0; i < n; ++i) {
        included[i] = false;
        if (epoch.m_pbID[i] == 0)
            continue;
        const std::size_t before = out.size();
        appendV3Satellite(out, epoch, previous, lock, i);
        if (maxLength >= 0 && out.size() >= static_cast<std::size_t>(maxLength)) {
            out.resize(before);
            continue;  // does not fit: left out, later (shorter) lines may still fit
        }
        included[i] = true;
        ++count;
    }
    char tail[16];
    std::snprintf(tail, sizeof tail, "%3d%3d\r\n", 0, count);
    std::memcpy(out.data() + head, tail, kTail);
    return true;
}

void storePreviousV3(tag_ServerEpoch& previous, const tag_ServerEpoch& epoch, const bool* included)
{
    storePrevious(previous, epoch);
    // A satellite left out of the record was not written: its next observation starts a new arc.
    for (int i = 0; i < satellitesToWrite(epoch); ++i)
        if (!included[i])
            previous.m_pbID[i] = 0;
}

}  // namespace

std::string RinexEpochWriter::recordV3(tag_ServerEpoch& epoch, tag_ServerEpoch& previous)
{
    std::string out;
    bool included[KETROVA_MAX_SAT] = {};
    buildV3(epoch, previous, -1, out, included);
    storePreviousV3(previous, epoch, included);
    return out;
}

bool RinexEpochWriter::writeV2(tag_ServerEpoch& epoch, tag_ServerEpoch& previous, char* buffer, int maxLength)
{
    // A record that cannot be delivered must leave the previous epoch as it was.
    const std::string text = buildV2(epoch, previous);
    if (!copyOut(text, buffer, maxLength))
        return false;
    storePrevious(previous, epoch);
    return true;
}

bool RinexEpochWriter::writeV3(tag_ServerEpoch& epoch, tag_ServerEpoch& previous, char* buffer, int maxLength)
{
    if (!buffer || maxLength <= 0)
        return false;
    std::string out;
    bool included[KETROVA_MAX_SAT] = {};
    if (!buildV3(epoch, previous, maxLength, out, included)) {
        buffer[0] = '\0';
        return false;
    }
    if (!copyOut(out, buffer, maxLength))
        return false;  // cannot happen: the record was built below maxLength
    storePreviousV3(previous, epoch, included);
    return true;
}
