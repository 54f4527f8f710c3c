// The range decoder on built messages: where each system's signals land, the ADR roll-over, the
// GLONASS channel table, the field decoding of both record layouts, and every rejection.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>

#include "Ketrova3/RangeDecoder.h"
#include "Ketrova3/RangeSignals.h"
#include "RangeMessageBuilder.h"
#include "gnss/GnssConstants.h"

using namespace rangetest;

namespace {

// Wavelengths below are c divided by the carrier frequency.
constexpr double c = gnss::kSpeedOfLight;
constexpr std::uint32_t kAll = 0xFFFFFFFFu;
// Clearing mask bit 2 sends GPS L2C (type 17) to slot 1 instead of slot 3, as the routing table
// shows.
constexpr std::uint32_t kWithoutL2C = kAll & ~(1u << 2);

// The epoch is zeroed whole and gets the message id that decode checks against.
std::unique_ptr<tag_VormEpoch> freshEpoch(std::uint16_t id)
{
    auto e = std::make_unique<tag_VormEpoch>();
    std::memset(e.get(), 0, sizeof *e);
    e->wMsgID = id;
    return e;
}

// A new RangeDecoder is built for every call, so no state carries over between decodes other than
// what the epoch itself holds.
std::int16_t decode(const std::vector<std::uint8_t>& m, tag_VormEpoch& e, std::uint32_t mask = kAll)
{
    return RangeDecoder(mask).decode(m.data(), m.size(), e);
}

// The code array of a slot, to find where a record landed.
const double* codeArray(const tag_VormEpoch& e, int slot)
{
    // Slot order of the code arrays: 0 R1, 1 P2, 2 R5, 3 P2C, 4 P6, 5 P7.
    switch (slot) {
    case 0: return e.pdR1;
    case 1: return e.pdP2;
    case 2: return e.pdR5;
    case 3: return e.pdP2C;
    case 4: return e.pdP6;
    case 5: return e.pdP7;
    default: return nullptr;
    }
}

struct RoutingCase {
    const char* name;
    unsigned system;
    std::uint8_t prn;
    unsigned signalType;
    unsigned state;
    std::uint32_t mask;
    int number;  // expected library satellite number, 0 = not entered
    int slot;    // expected slot
};

// Numbers as entered: GPS PRNs 1–32 and GLONASS slots 38–61 and BeiDou 141–178 unchanged, Galileo
// PRN p as 70 + p (11 → 81, 36 → 106). Tracking states 4 and 11 are kept, state 3 is not. Masks
// clearing bits 0–3, 4–5, 6–8 or 9 and up deselect GPS, GLONASS, BeiDou and Galileo respectively.
const RoutingCase kRouting[] = {
    {"GPS L1 C/A", kGps, 5, 0, 4, kAll, 5, 0},
    {"GPS signal 2 to L5", kGps, 5, 2, 4, kAll, 5, 2},
    {"GPS L2 P (type 5)", kGps, 5, 5, 4, kAll, 5, 1},
    {"GPS L2 P codeless (type 9)", kGps, 5, 9, 11, kAll, 5, 1},
    {"GPS L2C with mask bit 2 set", kGps, 7, 17, 4, kAll, 7, 3},
    {"GPS L2C with mask bit 2 clear", kGps, 7, 17, 4, kWithoutL2C, 7, 1},
    {"GPS L2C, mask bit 2 alone", kGps, 7, 17, 4, 1u << 2, 7, 3},
    {"GPS PRN 32", kGps, 32, 0, 4, kAll, 32, 0},
    {"GPS PRN 33 skipped", kGps, 33, 0, 4, kAll, 0, -1},
    {"GPS PRN 0 skipped", kGps, 0, 0, 4, kAll, 0, -1},
    {"GPS unknown signal type", kGps, 5, 14, 4, kAll, 0, -1},
    {"GPS tracking state 3", kGps, 5, 0, 3, kAll, 0, -1},
    {"GPS not selected", kGps, 5, 0, 4, 0xFF0u, 0, -1},
    {"GLONASS G1, slot 38", kGlonass, 38, 0, 4, kAll, 38, 0},
    {"GLONASS G2 type 1", kGlonass, 61, 1, 4, kAll, 61, 1},
    {"GLONASS G2 type 5", kGlonass, 45, 5, 4, kAll, 45, 1},
    {"GLONASS slot 37 skipped", kGlonass, 37, 0, 4, kAll, 0, -1},
    {"GLONASS slot 62 skipped", kGlonass, 62, 0, 4, kAll, 0, -1},
    {"GLONASS only bit 5", kGlonass, 40, 0, 4, 1u << 5, 40, 0},
    {"GLONASS not selected", kGlonass, 40, 0, 4, 0xFCFu, 0, -1},
    {"Galileo E1 type 1, PRN 11", kGalileo, 11, 1, 4, kAll, 81, 0},
    {"Galileo E1 type 2", kGalileo, 1, 2, 4, kAll, 71, 0},
    {"Galileo E5a", kGalileo, 36, 12, 4, kAll, 106, 2},
    {"Galileo E5b", kGalileo, 19, 17, 4, 1u << 10, 89, 1},
    {"Galileo PRN 37 skipped", kGalileo, 37, 1, 4, kAll, 0, -1},
    {"Galileo PRN 0 skipped", kGalileo, 0, 1, 4, kAll, 0, -1},
    {"Galileo not selected", kGalileo, 11, 1, 4, 0x1FFu, 0, -1},
    {"BeiDou B1 type 0", kBeidou, 141, 0, 4, kAll, 141, 0},
    {"BeiDou B1 type 3", kBeidou, 150, 3, 4, kAll, 150, 0},
    {"BeiDou B3 type 2", kBeidou, 150, 2, 4, kAll, 150, 2},
    {"BeiDou B3 type 14", kBeidou, 150, 14, 4, kAll, 150, 2},
    {"BeiDou B2 type 5", kBeidou, 178, 5, 4, kAll, 178, 1},
    {"BeiDou B2 type 17", kBeidou, 160, 17, 4, kAll, 160, 1},
    {"BeiDou signal 6 (type 8)", kBeidou, 160, 8, 4, kAll, 160, 4},
    {"BeiDou signal 7 (type 12)", kBeidou, 160, 12, 11, kAll, 160, 5},
    {"BeiDou PRN 1 skipped", kBeidou, 1, 0, 4, kAll, 0, -1},
    {"BeiDou PRN 179 skipped", kBeidou, 179, 0, 4, kAll, 0, -1},
    {"BeiDou not selected", kBeidou, 150, 0, 4, 0xE3Fu, 0, -1},
    {"SBAS never", kSbas, 120, 0, 4, kAll, 0, -1},
    {"system 5 never", 5, 5, 0, 4, kAll, 0, -1},
    {"system 7 never", 7, 5, 0, 4, kAll, 0, -1},
};

}  // namespace

TEST(RangeDecoderRouting, EachSystemAndSignalTypeLandsInItsSlot)
{
    for (const RoutingCase& rc : kRouting) {
        SCOPED_TRACE(rc.name);
        CompressedRecord r;
        r.status = trackingStatus(rc.system, rc.signalType, rc.state);
        r.prn = rc.prn;
        // The raw pseudorange is in 1/128 m: 21000000 × 128 + 77 decodes to 21000000 + 77/128 m.
        r.pseudorangeRaw = 21000000ull * 128 + 77;
        auto e = freshEpoch(140);
        ASSERT_EQ(decode(Message{}.add(r).bytes(), *e, rc.mask), 1);
        // A skipped record must leave no entry at all, not an entry with a zero range.
        if (rc.number == 0) {
            EXPECT_EQ(e->n, 0);
            EXPECT_EQ(e->pbID[0], 0);
            continue;
        }
        EXPECT_EQ(e->n, 1);
        EXPECT_EQ(e->pbID[0], rc.number);
        // The range shows up only in the expected slot's array; all five other arrays of entry 0
        // stay 0.
        for (int slot = 0; slot < 6; ++slot)
            EXPECT_EQ(codeArray(*e, slot)[0], slot == rc.slot ? 21000000.0 + 77 / 128.0 : 0.0) << "slot " << slot;
    }
}

TEST(RangeDecoderRouting, SignalSlotTableMatchesTheDecoder)
{
    // The table function itself, for the combinations a record cannot reach through a message.
    EXPECT_EQ(ketrova::rangeSignalSlot(ketrova::kSystemGps, 0, 11, kAll), ketrova::kSlot1);
    EXPECT_EQ(ketrova::rangeSignalSlot(ketrova::kSystemGps, 0, 12, kAll), ketrova::kSlotNone);
    EXPECT_EQ(ketrova::rangeSignalSlot(ketrova::kSystemGps, 17, 4, 0), ketrova::kSlot2);
    EXPECT_EQ(ketrova::rangeSignalSlot(ketrova::kSystemGlonass, 17, 4, kAll), ketrova::kSlotNone);
    EXPECT_EQ(ketrova::rangeSignalSlot(ketrova::kSystemGalileo, 0, 4, kAll), ketrova::kSlotNone);
}

// The L2 record of PRN 12 arrives after the GLONASS record yet joins entry 0, so n counts
// satellites, not records.
TEST(RangeDecoderEpoch, SameSatelliteSharesOneIndexAndCountsOnce)
{
    CompressedRecord l1, l2, other;
    l1.prn = l2.prn = 12;
    l1.status = trackingStatus(kGps, 0);
    l2.status = trackingStatus(kGps, 9, 11);
    l2.pseudorangeRaw = 5 * 128;
    other.prn = 38;
    other.status = trackingStatus(kGlonass, 0);
    auto e = freshEpoch(140);
    ASSERT_EQ(decode(Message{}.add(l1).add(other).add(l2).bytes(), *e), 1);
    EXPECT_EQ(e->n, 2);
    EXPECT_EQ(e->pbID[0], 12);
    EXPECT_EQ(e->pbID[1], 38);
    EXPECT_EQ(e->pbID[2], 0);
    // pdP2 of entry 0 is 5 × 128 / 128 = 5 m from the later L2 record.
    EXPECT_EQ(e->pdP2[0], 5.0);
}

TEST(RangeDecoderEpoch, RecordWithoutSlotLeavesNoNewSatelliteButKeepsAnEnteredOne)
{
    CompressedRecord searching, l1;
    searching.prn = 9;
    // Tracking state 3 has no slot, so PRN 9 gets no entry.
    searching.status = trackingStatus(kGps, 0, 3);
    l1.prn = 10;
    l1.pseudorangeRaw = 128;
    auto e = freshEpoch(140);
    ASSERT_EQ(decode(Message{}.add(searching).add(l1).bytes(), *e), 1);
    EXPECT_EQ(e->n, 1);
    EXPECT_EQ(e->pbID[0], 10);  // the freed entry was reused
    EXPECT_EQ(e->pdR1[0], 1.0);

    // The L2 record of an entered satellite that has no slot leaves the entry alone.
    CompressedRecord l2Searching = l1;
    l2Searching.status = trackingStatus(kGps, 9, 10);
    // e is reused without a reset; the decoder clears it, so n again counts only this message's
    // satellite.
    ASSERT_EQ(decode(Message{}.add(l1).add(l2Searching).bytes(), *e), 1);
    EXPECT_EQ(e->n, 1);
    EXPECT_EQ(e->pbID[0], 10);
}

// 32 GPS and 24 GLONASS records take 56 entries, Galileo PRNs 1–4 fill entries 56–59, and PRN 5 is
// dropped.
TEST(RangeDecoderEpoch, SixtySatellitesAtMostTheRestSkipped)
{
    Message m;
    // 32 GPS and 24 GLONASS and 5 Galileo = 61 satellites, one record each.
    for (unsigned prn = 1; prn <= 32; ++prn) {
        CompressedRecord r;
        r.prn = static_cast<std::uint8_t>(prn);
        m.add(r);
    }
    for (unsigned slot = 38; slot <= 61; ++slot) {
        CompressedRecord r;
        r.prn = static_cast<std::uint8_t>(slot);
        r.status = trackingStatus(kGlonass, 0);
        m.add(r);
    }
    for (unsigned prn = 1; prn <= 5; ++prn) {
        CompressedRecord r;
        r.prn = static_cast<std::uint8_t>(prn);
        r.status = trackingStatus(kGalileo, 1);
        r.pseudorangeRaw = 128 * prn;
        m.add(r);
    }
    auto e = freshEpoch(140);
    ASSERT_EQ(decode(m.bytes(), *e), 1);
    EXPECT_EQ(e->n, 60);
    EXPECT_EQ(e->pbID[59], 74);  // Galileo PRN 4 took the last entry, PRN 5 found none
    // The Galileo range is 128 × 4 raw, so 4 m.
    EXPECT_EQ(e->pdR1[59], 4.0);
}

namespace {
struct RollOverCase {
    const char* name;
    std::uint8_t prn;
    unsigned system;
    unsigned signalType;
    std::uint64_t pseudorangeRaw;
    std::uint32_t adrRaw;
    double phase;
};

// Receiver ADR of a true phase Φ: -Φ in 1/256 cycle, wrapped into 32 bits.
std::uint32_t adrOf(double phase)
{
    return static_cast<std::uint32_t>(static_cast<std::int64_t>(std::llround(-phase * 256.0)));
}

const double kL1 = c / 1575.42e6;
// The ADR covers 2^24 cycles in 32 bits of 1/256 cycle, so at these ranges (ρ/λ near 1e8) it has
// wrapped many times; the decoder must add back the multiple of 2^24 that puts −ADR within half a
// turn of ρ/λ. Each true phase is a whole cycle count near ρ/λ plus a fraction that 1/256 holds
// exactly.
const RollOverCase kRollOver[] = {
    // 0xFFFFFF00 is 16777215 cycles unsigned; with ρ of (about) one wavelength N = 2: phase +1.
    {"0xFFFFFF00 near one L1 wavelength", 3, kGps, 0, 24, 0xFFFFFF00u, 1.0},
    {"zero ADR, zero range", 3, kGps, 0, 0, 0, 0.0},
    {"GPS L1 at 21000 km", 3, kGps, 0, 21000000ull * 128,
     adrOf(std::round(21000000.0 / kL1) + 12.5), std::round(21000000.0 / kL1) + 12.5},
    {"GPS L2 at 24000 km, phase behind the range", 3, kGps, 9, 24000000ull * 128,
     adrOf(std::round(24000000.0 / (c / 1227.6e6)) - 3000.25), std::round(24000000.0 / (c / 1227.6e6)) - 3000.25},
    {"GLONASS slot 39 G1 at 19000 km", 39, kGlonass, 0, 19000000ull * 128,
     adrOf(std::round(19000000.0 / (c / 1599.75e6)) + 0.5), std::round(19000000.0 / (c / 1599.75e6)) + 0.5},
    {"BeiDou B3 at 36000 km", 150, kBeidou, 2, 36000000ull * 128,
     adrOf(std::round(36000000.0 / (c / 1268.52e6)) - 7.75), std::round(36000000.0 / (c / 1268.52e6)) - 7.75},
};
}  // namespace

TEST(RangeDecoderAdr, RollOverIsTakenOffWithThePseudorange)
{
    for (const RollOverCase& rc : kRollOver) {
        SCOPED_TRACE(rc.name);
        CompressedRecord r;
        r.prn = rc.prn;
        r.status = trackingStatus(rc.system, rc.signalType);
        r.pseudorangeRaw = rc.pseudorangeRaw;
        r.adrRaw = rc.adrRaw;
        auto e = freshEpoch(140);
        ASSERT_EQ(decode(Message{}.add(r).bytes(), *e), 1);
        // Signal type 0 lands in L1 and type 2 (GPS L5, BeiDou B3) in the slot-2 array pdL5; the
        // L2 types go to pdL2.
        const double* phase = rc.signalType == 0 ? e->pdL1 : (rc.signalType == 2 ? e->pdL5 : e->pdL2);
        // Exact equality holds because each phase is a multiple of 1/256 cycle.
        EXPECT_EQ(phase[0], rc.phase);
    }
}

// A full record gives ADR as a double in cycles: −16777215 + 2^24 = 1, which is nearest ρ/λ = 1.
TEST(RangeDecoderAdr, FullRangeRecordOfOneWavelengthAndAdr16777215GivesPlusOneCycle)
{
    FullRecord r;
    r.prn = 3;
    r.pseudorange = kL1;
    r.adr = 16777215.0;
    auto e = freshEpoch(43);
    ASSERT_EQ(decode(Message::ofId(43).add(r).bytes(), *e), 1);
    EXPECT_DOUBLE_EQ(e->pdL1[0], 1.0);
}

TEST(RangeDecoderAdr, GlonassWavelengthComesFromTheFixedChannelTable)
{
    // Slot 39 is channel -4: G1 1599.75 MHz, G2 1244.25 MHz; slot 40 is channel 5.
    EXPECT_EQ(ketrova::glonassFrequencyChannel(2), -4);
    // Slot 39 is channel −4: 1602 − 4 × 0.5625 = 1599.75 MHz and 1246 − 4 × 0.4375 = 1244.25 MHz.
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(39, 0), c / 1599.75e6);
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(39, 1), c / 1244.25e6);
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(40, 0), c / (1602e6 + 5 * 0.5625e6));
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(61, 1), c / (1246e6 + 2 * 0.4375e6));
    // GLONASS has no signal in slot 2, so the wavelength is 0.
    EXPECT_EQ(ketrova::rangeWavelength(39, 2), 0.0);

    // Chosen so that the turn count rounds to 0 with the slot's own wavelength but to 1 with the
    // channel-0 wavelength (ρ/λ differs by about 1.5e5 cycles): the stored phase shows which was used.
    const double rho = 20000000.0;
    const double lambda = c / 1599.75e6;
    FullRecord r;
    r.prn = 39;
    r.status = trackingStatus(kGlonass, 0);
    r.pseudorange = rho;
    // 8388608 is 2^23, half of the 2^24-cycle turn; 0.49 of it stays within half a turn only with
    // the slot's own wavelength.
    r.adr = 0.49 * 8388608.0 - rho / lambda;
    auto e = freshEpoch(43);
    ASSERT_EQ(decode(Message::ofId(43).add(r).bytes(), *e), 1);
    // Phase equal to −ADR means no turn was added, so the slot's wavelength was used.
    EXPECT_DOUBLE_EQ(e->pdL1[0], -r.adr);
}

TEST(RangeDecoderAdr, WavelengthsOfTheOtherSystems)
{
    // Satellite number and slot pick the carrier: Galileo 81 slot 1 is 1207.14 MHz, 106 slot 2 is
    // 1176.45 MHz, BeiDou 178 slots 4 and 5 take 1575.42 and 1176.45 MHz.
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(1, 0), c / 1575.42e6);
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(37, 3), c / 1227.6e6);
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(81, 1), c / 1207.14e6);
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(106, 2), c / 1176.45e6);
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(141, 0), c / 1561.098e6);
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(178, 4), c / 1575.42e6);
    EXPECT_DOUBLE_EQ(ketrova::rangeWavelength(178, 5), c / 1176.45e6);
    // Galileo has no slot-3 signal, so the wavelength is 0.
    EXPECT_EQ(ketrova::rangeWavelength(81, 3), 0.0);
    EXPECT_EQ(ketrova::rangeWavelength(120, 0), 0.0);  // SBAS has no number of its own
}

TEST(RangeDecoderFields, CompressedRecordFields)
{
    CompressedRecord r;
    r.prn = 7;
    r.dopplerRaw = -(1 << 27);           // most negative 28-bit value
    r.pseudorangeRaw = (1ull << 36) - 1;  // largest 36-bit value
    // Lock time is in 1/32 s and truncated: 0x1FFFFF / 32 = 65535.97 gives 65535.
    r.lockRaw = 0x1FFFFF;                 // 65535.97 s
    // Stored C/N0 is the raw value plus 20 dB-Hz: 31 gives 51, 0 gives 20.
    r.cn0Raw = 31;                        // 51 dB-Hz: C/N0 bits sit right above the lock time
    r.status = trackingStatus(kGps, 0, 4, false);
    auto e = freshEpoch(140);
    // The preset 7 shows that pbMode1 is written from the parity flag, not left alone.
    std::memset(e->pbMode1, 7, sizeof e->pbMode1);
    ASSERT_EQ(decode(Message{}.add(r).bytes(), *e), 1);
    EXPECT_EQ(e->pdDoppler1[0], -(1 << 27) / 256.0);
    EXPECT_EQ(e->pdR1[0], static_cast<double>((1ull << 36) - 1) / 128.0);
    EXPECT_EQ(e->pdwSlip1[0], 65535u);
    EXPECT_EQ(e->pbSN1[0], 51);
    EXPECT_EQ(e->pbMode1[0], 0);

    r.dopplerRaw = (1 << 27) - 1;
    r.lockRaw = 31;  // under one second
    r.cn0Raw = 0;
    r.status = trackingStatus(kGps, 0, 4, true);
    // The same epoch is decoded again; every field of entry 0 is replaced by the new record's
    // values.
    ASSERT_EQ(decode(Message{}.add(r).bytes(), *e), 1);
    EXPECT_EQ(e->pdDoppler1[0], ((1 << 27) - 1) / 256.0);
    EXPECT_EQ(e->pdwSlip1[0], 0u);
    EXPECT_EQ(e->pbSN1[0], 20);
    EXPECT_EQ(e->pbMode1[0], 1);
}

TEST(RangeDecoderFields, ParityFlagOfL2CGoesToTheL2FlagsAndFullRecordsLeaveFlagsAlone)
{
    CompressedRecord l2c;
    // GPS L2C lands in slot 3 with kAll, yet its parity flag goes to pbMode2.
    l2c.status = trackingStatus(kGps, 17, 4, true);
    auto e = freshEpoch(140);
    ASSERT_EQ(decode(Message{}.add(l2c).bytes(), *e), 1);
    EXPECT_EQ(e->pbMode2[0], 1);

    FullRecord full;
    full.status = trackingStatus(kGps, 0, 4, false);
    auto f = freshEpoch(43);
    // Full records carry no parity flag here, so the preset 9 must survive.
    std::memset(f->pbMode1, 9, sizeof f->pbMode1);
    ASSERT_EQ(decode(Message::ofId(43).add(full).bytes(), *f), 1);
    EXPECT_EQ(f->pbMode1[0], 9);
}

namespace {
struct FullFieldCase {
    const char* name;
    float cn0;
    float lockTime;
    std::uint8_t expectedCn0;
    std::uint32_t expectedLock;
};
// Full-record C/N0 and lock time are floats truncated toward zero; negative and NaN give 0, and
// values past the field give 255 or 0xFFFFFFFF.
const FullFieldCase kFullFields[] = {
    {"plain", 45.99f, 12.97f, 45, 12},
    {"under one second", 20.0f, 0.99f, 20, 0},
    {"loss of lock: lock time restarted", 38.5f, 0.0f, 38, 0},
    {"negative values", -3.0f, -1.0f, 0, 0},
    {"not a number", std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN(), 0, 0},
    {"beyond the fields", 1000.0f, 1.0e12f, 255, 0xFFFFFFFFu},
    {"infinite", std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity(), 255, 0xFFFFFFFFu},
};
}  // namespace

TEST(RangeDecoderFields, FullRecordTruncatesCn0AndLockTime)
{
    for (const FullFieldCase& fc : kFullFields) {
        SCOPED_TRACE(fc.name);
        FullRecord r;
        r.prn = 30;
        r.status = trackingStatus(kGps, 9);
        r.pseudorange = 22000123.456;
        r.adr = -90000000.25;  // within half a turn of -ρ/λ: no roll-over taken off
        r.doppler = -1234.5f;
        r.cn0 = fc.cn0;
        r.lockTime = fc.lockTime;
        auto e = freshEpoch(43);
        ASSERT_EQ(decode(Message::ofId(43).add(r).bytes(), *e), 1);
        EXPECT_EQ(e->pbSN2[0], fc.expectedCn0);
        EXPECT_EQ(e->pdwSlip2[0], fc.expectedLock);
        // Pseudorange, phase (−ADR) and Doppler all fit exactly in a double, so exact equality
        // holds.
        EXPECT_EQ(e->pdP2[0], 22000123.456);
        EXPECT_EQ(e->pdL2[0], 90000000.25);
        EXPECT_EQ(e->pdDoppler2[0], -1234.5);
    }
}

TEST(RangeDecoderFields, LockTimeFallsWhenTheReceiverLostLock)
{
    // Two epochs of one channel: the lock time restarting is what the caller sees as loss of lock.
    CompressedRecord r;
    // 40 × 32 + 31 is 40.97 s, stored as 40; the next epoch's 16 is half a second, stored as 0.
    r.lockRaw = 40 * 32 + 31;
    auto e = freshEpoch(140);
    ASSERT_EQ(decode(Message{}.add(r).bytes(), *e), 1);
    EXPECT_EQ(e->pdwSlip1[0], 40u);
    r.lockRaw = 16;
    Message next;
    next.milliseconds += 1000;
    ASSERT_EQ(decode(next.add(r).bytes(), *e), 1);
    EXPECT_EQ(e->pdwSlip1[0], 0u);
    // The message's default time is 515238 s; the added 1000 ms moves it to 515239.
    EXPECT_EQ(e->t, 515239.0);
}

// BeiDou type 8 routes to slot 4 (P6), which full records do not write.
TEST(RangeDecoderFields, FullRecordsFillSlotsZeroToThreeOnly)
{
    FullRecord b6;
    b6.prn = 150;
    b6.status = trackingStatus(kBeidou, 8);
    b6.pseudorange = 36000000.0;
    auto e = freshEpoch(43);
    e->pdP6[0] = -1.0;
    ASSERT_EQ(decode(Message::ofId(43).add(b6).bytes(), *e), 1);
    // The satellite is entered and counted, but the signal-6 arrays are not written.
    EXPECT_EQ(e->n, 1);
    EXPECT_EQ(e->pbID[0], 150);
    EXPECT_EQ(e->pdP6[0], -1.0);
}

TEST(RangeDecoderEpoch, ClearingKeepsCallerFieldsAndSignalSixSevenArrays)
{
    auto e = freshEpoch(140);
    std::memset(e.get(), 0x5A, sizeof *e);
    e->wMsgID = 140;
    e->wWeek = 77;
    e->t = 1.0;
    // An empty message with mask 0 still sets the week and time from the header, 1563 and 515238
    // s.
    ASSERT_EQ(decode(Message{}.bytes(), *e, 0), 1);
    EXPECT_EQ(e->n, 0);
    EXPECT_EQ(e->wWeek, 1563);
    EXPECT_EQ(e->t, 515238.0);
    EXPECT_EQ(e->dTimeOffset, 0.0);
    EXPECT_EQ(e->dVTEC, 0.0);
    EXPECT_EQ(e->fPdop, 0.0f);
    for (int i = 0; i < KETROVA_MAX_SAT; ++i) {
        ASSERT_EQ(e->pbID[i], 0);
        ASSERT_EQ(e->pdR1[i], 0.0);
        ASSERT_EQ(e->pdL2C[i], 0.0);
        ASSERT_EQ(e->pbSN5[i], 0);
        ASSERT_EQ(e->pdwSlip2C[i], 0u);
        ASSERT_EQ(e->pdDoppler5[i], 0.0);
        // pbMode1, the signal-6 and signal-7 arrays, wVersion and dwStation keep the 0x5A fill, so
        // clearing skips them.
        ASSERT_EQ(e->pbMode1[i], 0x5A);
        ASSERT_EQ(e->pbSN6[i], 0x5A);
        ASSERT_EQ(e->pdwSlip7[i], 0x5A5A5A5Au);
    }
    EXPECT_EQ(e->wVersion, 0x5A5A);
    EXPECT_EQ(e->dwStation, 0x5A5A5A5Au);
}

TEST(RangeDecoderEpoch, Message631GivesTimeOnly)
{
    FullRecord r;
    auto e = freshEpoch(631);
    // Message 631 at week 2000 and 1500 ms: its record is ignored and only the time is set, 1.5 s.
    ASSERT_EQ(decode(Message::ofId(631, 2000, 1500).add(r).bytes(), *e), 1);
    EXPECT_EQ(e->wWeek, 2000);
    EXPECT_EQ(e->t, 1.5);
    EXPECT_EQ(e->n, 0);
    EXPECT_EQ(e->pbID[0], 0);
}

namespace {
struct RejectCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> message;
    bool timeSet;  // rejected after the epoch got its week and time
};

Message twoRecords()
{
    Message m;
    CompressedRecord a, b;
    b.prn = 2;
    m.add(a).add(b);
    return m;
}

// resealCrc recomputes the CRC after a change, so only the intended fault remains; the record-byte
// case skips it and fails on the CRC. Header-level faults are found before the time is set (t
// stays 0), record-count and length faults after it (t 515238).
const RejectCase kRejects[] = {
    {"wrong sync byte", [] { auto m = twoRecords().bytes(); m[2] = 0x13; resealCrc(m); return m; }, false},
    {"CRC wrong", [] { auto m = twoRecords().bytes(); m.back() ^= 1; return m; }, false},
    {"one record byte changed", [] { auto m = twoRecords().bytes(); m[40] ^= 0x80; return m; }, false},
    {"other message id", [] { Message m = twoRecords(); m.id = 43; return m.bytes(); }, false},
    {"body length above 8192", [] { Message m = twoRecords(); m.bodyLength = 8193; return m.bytes(); }, false},
    {"negative record count", [] { Message m = twoRecords(); m.count = -1; return m.bytes(); }, false},
    {"record count 257", [] { Message m = twoRecords(); m.count = 257; return m.bytes(); }, false},
    {"time of week above 604800 s", [] { Message m = twoRecords(); m.milliseconds = 604800001; return m.bytes(); }, false},
    {"count one above the records sent (truncated)", [] { Message m = twoRecords(); m.count = 3; return m.bytes(); }, true},
    {"count 256 with two records", [] { Message m = twoRecords(); m.count = 256; return m.bytes(); }, true},
    {"records beyond the body length", [] { Message m = twoRecords(); m.bodyLength = 4 + 24; return m.bytes(); }, true},
    {"header length past the end", [] { Message m; m.headerLength = 250; m.records.clear(); auto b = m.bytes(); b.resize(60); resealCrc(b); return b; }, false},
    {"only the sync bytes", [] { return std::vector<std::uint8_t>{0xAA, 0x44, 0x12}; }, false},
    {"header cut short", [] { auto m = twoRecords().bytes(); m.resize(16); resealCrc(m); return m; }, false},
};
}  // namespace

TEST(RangeDecoderRejects, MalformedMessagesAreRejectedWithACleanEpoch)
{
    for (const RejectCase& rc : kRejects) {
        SCOPED_TRACE(rc.name);
        const std::vector<std::uint8_t> m = rc.message();
        auto e = freshEpoch(140);
        // These presets show that a rejected message still leaves the epoch cleared.
        e->pbID[0] = 33;
        e->n = 5;
        e->pdR1[0] = 9.0;
        EXPECT_EQ(decode(m, *e), 0);
        EXPECT_EQ(e->n, 0);
        EXPECT_EQ(e->pbID[0], 0);
        EXPECT_EQ(e->pdR1[0], 0.0);
        EXPECT_EQ(e->t, rc.timeSet ? 515238.0 : 0.0);
    }
}

TEST(RangeDecoderRejects, BoundaryValuesAreAccepted)
{
    Message m = twoRecords();
    // 604800000 ms is exactly one week and is accepted; one millisecond more is rejected.
    m.milliseconds = 604800000;
    auto e = freshEpoch(140);
    EXPECT_EQ(decode(m.bytes(), *e), 1);
    EXPECT_EQ(e->t, 604800.0);

    // An empty message and one with a longer header are fine too.
    Message empty;
    // A header of 32 bytes instead of the default is accepted, and with no records n is 0.
    empty.headerLength = 32;
    EXPECT_EQ(decode(empty.bytes(), *e), 1);
    EXPECT_EQ(e->n, 0);

    // A body longer than its records (count smaller than what was sent) reads only the counted ones.
    Message shortCount = twoRecords();
    shortCount.count = 1;
    EXPECT_EQ(decode(shortCount.bytes(), *e), 1);
    EXPECT_EQ(e->n, 1);

    // A null pointer with length 0 is rejected.
    EXPECT_EQ(RangeDecoder(kAll).decode(nullptr, 0, *e), 0);
}
