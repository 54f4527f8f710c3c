// The maker's satellite message SATMSGB: satellite sets per antenna, signal masks, the snapshot
// and what reaches the curve history.
#include <gtest/gtest.h>

#include "StateTestSupport.h"
#include "decoding/SatelliteMessageDecoder.h"

using namespace statetest;

namespace {

const Satellite kG05{5, 270, 45, {{{1, 44, 9, 2}, {1, 38, 8, 3}, {0, 21, 7, 4}}}};
const Satellite kR03{40, 90, 12, {{{1, 35, 0, 0}, {1, 30, 0, 1}, {1, 25, 0, 0}}}};
const Satellite kC12{152, 359, 80, {{{1, 50, 0, 0}, {1, 48, 0, 0}, {1, 47, 0, 0}}}};
const Satellite kE24{94, 180, 33, {{{1, 41, 0, 0}, {1, 39, 0, 0}, {1, 42, 0, 0}}}};

// Satellite literals hold code, azimuth, elevation, then three signal slots of tracked, cn0,
// reserved and lock-loss count; kG05 has distinct values in every byte, and its slot 2 is
// untracked yet still carries cn0 21.
TEST(SatMsg, PrimaryMessageFillsPrimarySetTimeAndHeaderBytes) {
  CTrackManager state;
  // Decode returns the identifier 911 when it takes the message; the ms argument 123456789 becomes
  // secondsOfWeek 123456.789, and the week comes from the binary header.
  EXPECT_EQ(feedBinary(state, satMsg({kG05, kR03}, 7, false, 2301, 123456789)), 911);
  const SatelliteSet& set = state.primarySatellites();
  ASSERT_EQ(set.count, 2);
  EXPECT_EQ(state.secondarySatellites().count, 0);
  EXPECT_EQ(state.gpsTime().week, 2301);
  EXPECT_DOUBLE_EQ(state.gpsTime().secondsOfWeek, 123456.789);
  EXPECT_EQ(state.signalMask(), 7);
  // The four bytes after the count are kept as sent; satMsgBody writes 0x11 0x22 0x33 0x44 unless
  // told otherwise.
  EXPECT_EQ(state.satelliteHeaderBytes(), (std::array<std::uint8_t, 4>{0x11, 0x22, 0x33, 0x44}));
  const SatelliteEntry& g = set.satellites[0];
  EXPECT_EQ(g.code, 5);
  EXPECT_EQ(g.azimuth, 270);
  EXPECT_EQ(g.elevation, 45);
  EXPECT_EQ(g.signalStates[0].tracked, 1);
  EXPECT_EQ(g.signalStates[0].cn0, 44);
  // The reserved byte of a signal block is stored as well.
  EXPECT_EQ(g.signalStates[0].reserved, 9);
  EXPECT_EQ(g.signalStates[0].lockLossCount, 2);
  EXPECT_EQ(g.signalStates[2].tracked, 0);
  EXPECT_EQ(g.signalStates[2].cn0, 21);
  EXPECT_EQ(g.signalStates[2].lockLossCount, 4);
  EXPECT_EQ(set.satellites[1].code, 40);
  EXPECT_EQ(set.satellites[1].signalStates[2].cn0, 25);
  // A primary message builds the snapshot with antenna 1.
  EXPECT_EQ(state.snapshot().antenna, 1);
  EXPECT_EQ(state.snapshot().week, 2301);
}

TEST(SatMsg, SecondaryBitChangesOnlyTheSecondarySet) {
  CTrackManager state;
  feedBinary(state, satMsg({kG05, kR03, kC12}, 7, false));
  // Copied by value so the comparison below sees the bytes from before the secondary message.
  const SatelliteSet primaryBefore = state.primarySatellites();
  feedBinary(state, satMsg({kE24}, 1, true, 2302, 1000));
  ASSERT_EQ(state.secondarySatellites().count, 1);
  EXPECT_EQ(state.secondarySatellites().satellites[0].code, 94);
  EXPECT_EQ(state.primarySatellites().count, 3);
  // Comparing the whole set byte for byte, unused entries included, shows that the secondary
  // message wrote nothing into the primary set.
  EXPECT_EQ(std::memcmp(&primaryBefore, &state.primarySatellites(), sizeof primaryBefore), 0);
  // The snapshot follows the latest message, so a secondary message gives antenna 0.
  EXPECT_EQ(state.snapshot().antenna, 0);
  // Other bits of the message type do not select the antenna.
  feedBinary(state, binaryFrame(911, satMsgBody({kG05}, 1), 0xFE));
  // 0xFE has bit 0 clear, so the message above replaced the three primary entries with one and
  // left the secondary set alone.
  EXPECT_EQ(state.primarySatellites().count, 1);
  EXPECT_EQ(state.secondarySatellites().count, 1);
}

// Each mask selects which 4-byte signal blocks follow the 4 fixed bytes of an entry.
TEST(SatMsg, SignalMaskSetsEntrySizeAndSlots) {
  struct Case {
    std::uint8_t mask;
    std::size_t entrySize;
    std::array<bool, 3> present;
  };
  const Case cases[] = {{0, 4, {false, false, false}}, {1, 8, {true, false, false}}, {2, 8, {false, true, false}},
                        {4, 8, {false, false, true}},  {5, 12, {true, false, true}}, {7, 16, {true, true, true}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    // The entry size is 4 plus 4 per set bit among the low three; mask 5 sets bits 0 and 2, giving
    // 4 + 8 = 12.
    EXPECT_EQ(SatelliteMessageDecoder::entrySize(c.mask), c.entrySize);
    const Bytes body = satMsgBody({kG05, kC12}, c.mask);
    // The 6 bytes are the count, four header bytes and the mask; two entries with mask 7 give 6 +
    // 2 * 16 = 38.
    EXPECT_EQ(body.size(), 6 + 2 * c.entrySize);
    CTrackManager state;
    feedBinary(state, binaryFrame(911, body));
    ASSERT_EQ(state.primarySatellites().count, 2);
    // Entry 1 follows an entry whose size depends on the mask, so a wrong stride would shift all
    // its fields.
    const SatelliteEntry& c12 = state.primarySatellites().satellites[1];
    EXPECT_EQ(c12.code, 152);
    EXPECT_EQ(c12.azimuth, 359);
    EXPECT_EQ(c12.elevation, 80);
    const SnapshotEntry& snap = state.snapshot().bds[11];
    for (std::size_t slot = 0; slot < 3; ++slot) {
      const std::uint8_t cn0 = kC12.sig[slot].cn0;
      // A slot the mask leaves out reads back as untracked with cn0 0, both in the set and in the
      // snapshot.
      EXPECT_EQ(c12.signalStates[slot].tracked, c.present[slot] ? 1 : 0) << slot;
      EXPECT_EQ(c12.signalStates[slot].cn0, c.present[slot] ? cn0 : 0) << slot;
      EXPECT_EQ(snap.cn0[slot], c.present[slot] ? cn0 : 0) << slot;
    }
  }
}

TEST(SatMsg, SnapshotTablesBySystemIndex) {
  CTrackManager state;
  RecordingCurveHistory history;
  state.setCurveHistory(&history);
  const Satellite g35{35, 10, 20, {}};
  const Satellite s120{120, 10, 20, {}};
  // Only g32's first slot has values; its other two slots are zero.
  const Satellite g32{32, 1, 2, {{{1, 33, 0, 0}, {}, {}}}};
  const Satellite r24{61, 1, 3, {}};
  const Satellite c38{178, 1, 4, {}};
  const Satellite e36{106, 1, 5, {}};
  feedBinary(state, satMsg({kG05, g35, kR03, s120, kC12, kE24, g32, r24, c38, e36}, 7));
  const SatelliteSnapshot& s = state.snapshot();
  EXPECT_EQ(s.count, 10);
  // systemCount is indexed by system number minus 1; codes 35 and 120 count toward s.count only.
  EXPECT_EQ(s.systemCount, (std::array<std::int32_t, 4>{2, 2, 2, 2}));
  // Tables are indexed from the first code of each system: GPS by code minus 1 (5 at 4, 32 at 31),
  // GLONASS minus 38 (40 at 2, 61 at 23), BDS minus 141 (152 at 11, 178 at 37), Galileo minus 71
  // (94 at 23, 106 at 35).
  EXPECT_EQ(s.gps[4].code, 5);
  EXPECT_EQ(s.gps[4].elevation, 45);
  EXPECT_EQ(s.gps[4].cn0, (std::array<std::uint8_t, 3>{44, 38, 21}));
  EXPECT_EQ(s.gps[31].code, 32);
  EXPECT_EQ(s.glonass[2].code, 40);
  EXPECT_EQ(s.glonass[23].code, 61);
  EXPECT_EQ(s.bds[11].code, 152);
  EXPECT_EQ(s.bds[37].code, 178);
  EXPECT_EQ(s.galileo[23].code, 94);
  EXPECT_EQ(s.galileo[35].code, 106);
  // Codes 35 and 120 belong to no table: nothing else is filled.
  int filled = 0;
  for (int sys = 1; sys <= 4; ++sys) {
    int n = 0;
    // table() returns the table for system 1 to 4 and writes its length into n.
    const SnapshotEntry* t = s.table(sys, &n);
    for (int i = 0; i < n; ++i) filled += t[i].code != 0;
  }
  EXPECT_EQ(filled, 8);
  // The history learns every system code once per message, then gets the snapshot.
  const std::vector<std::pair<int, int>> expected{{5, 1},   {40, 2},  {152, 3}, {94, 4},
                                                  {32, 1},  {61, 2},  {178, 3}, {106, 4}};
  // Pairs come in message order, with 1 to 4 as the system number; the two table-less codes are
  // not reported.
  EXPECT_EQ(history.systems, expected);
  ASSERT_EQ(history.snapshots.size(), 1u);
  // The history receives a copy with the same bytes as the snapshot the state keeps.
  EXPECT_EQ(std::memcmp(&history.snapshots[0], &s, sizeof s), 0);
}

TEST(SatMsg, SnapshotIsRebuiltNotMerged) {
  CTrackManager state;
  feedBinary(state, satMsg({kG05, kR03}, 7));
  feedBinary(state, satMsg({kC12}, 7));
  // Entries of the first message are gone rather than kept beside C12.
  EXPECT_EQ(state.snapshot().gps[4].code, 0);
  EXPECT_EQ(state.snapshot().glonass[2].code, 0);
  EXPECT_EQ(state.snapshot().systemCount, (std::array<std::int32_t, 4>{0, 0, 1, 0}));
  EXPECT_EQ(state.primarySatellites().count, 1);
  // Entries beyond the new count are cleared, not left over from the earlier message.
  EXPECT_EQ(state.primarySatellites().satellites[1].code, 0);
}

TEST(SatMsg, GalileoOfSecondaryAntennaEnteredLikeOtherSystems) {
  CTrackManager state;
  RecordingCurveHistory history;
  state.setCurveHistory(&history);
  feedBinary(state, satMsg({kE24}, 7, true));
  const SnapshotEntry& e = state.snapshot().galileo[23];
  EXPECT_EQ(state.snapshot().antenna, 0);
  EXPECT_EQ(e.code, 94);
  EXPECT_EQ(e.elevation, 33);
  // All three cn0 values reach the snapshot for a secondary-antenna Galileo satellite, as they
  // would for a primary one.
  EXPECT_EQ(e.cn0, (std::array<std::uint8_t, 3>{41, 39, 42}));
  ASSERT_EQ(history.snapshots.size(), 1u);
  EXPECT_EQ(history.snapshots[0].antenna, 0);
  EXPECT_EQ(history.snapshots[0].galileo[23].cn0[2], 42);
}

TEST(SatMsg, SixtySatellitesAcceptedMoreRejected) {
  std::vector<Satellite> sats;
  // 61 entries with codes cycling through 1 to 32, elevation 1 and no signals.
  for (int i = 0; i < 61; ++i) sats.push_back({static_cast<std::uint8_t>(1 + i % 32), 0, 1, {}});
  CTrackManager state;
  RecordingCurveHistory history;
  state.setCurveHistory(&history);
  // A first good message gives a non-empty state for the comparison below.
  feedBinary(state, satMsg({kG05}, 0));
  const QByteArray before = fingerprint(state);
  const std::size_t snapshots = history.snapshots.size();

  // 61 announced and present, or announced with only 60 present: refused as a whole.
  feedBinary(state, binaryFrame(911, satMsgBody(sats, 0)));
  // The last argument announces 61 entries while only 60 follow.
  feedBinary(state, binaryFrame(911, satMsgBody(std::vector<Satellite>(sats.begin(), sats.end() - 1), 0, {}, 61)));
  // Count 255 with no entries at all.
  feedBinary(state, binaryFrame(911, satMsgBody({}, 0, {}, 255)));
  EXPECT_EQ(fingerprint(state), before);
  EXPECT_EQ(history.snapshots.size(), snapshots);

  sats.pop_back();
  feedBinary(state, binaryFrame(911, satMsgBody(sats, 0)));
  EXPECT_EQ(state.primarySatellites().count, 60);
  // Index 59 has code 1 + 59 % 32 = 28.
  EXPECT_EQ(state.primarySatellites().satellites[59].code, 1 + 59 % 32);
}

// Entries that would run past the body, for every cut position: the message is refused whole.
TEST(SatMsg, EntriesRunningPastTheMessageAreRefused) {
  const Bytes body = satMsgBody({kG05, kR03, kC12}, 7);
  // Every cut from 0 up to one byte short of the full body, so even the count byte may be missing.
  for (std::size_t cut = 0; cut < body.size(); ++cut) {
    SCOPED_TRACE(cut);
    CTrackManager state;
    RecordingCurveHistory history;
    state.setCurveHistory(&history);
    const QByteArray before = fingerprint(state);
    // The header declares the short body (valid CRC) ...
    feedBinary(state, binaryFrame(911, Bytes(body.begin(), body.begin() + static_cast<long>(cut))));
    // ... or the message itself ends early.
    const Bytes full = binaryFrame(911, body);
    // The full frame bytes, but a length of the 28 header bytes plus cut body bytes, so the body
    // length in the header reaches past the end of the message.
    HeldMessage shortMessage(CLogObject::NovatelBinary, 911, full, 28 + cut);
    state.Decode(&shortMessage);
    // Compared with a fresh state, so a change made by either of the two feeds shows.
    EXPECT_EQ(fingerprint(state), before);
    EXPECT_TRUE(history.snapshots.empty());
    EXPECT_TRUE(history.systems.empty());
  }
}

TEST(SatMsg, SatelliteLabels) {
  // Codes 1 to 37 give G with the code, 38 to 61 R with code minus 37, 71 to 106 E with code minus
  // 70, 141 to 178 C with code minus 140; every other code, 0 included, gives S with the plain
  // code.
  const std::pair<int, const char*> cases[] = {
      {0, "S0"},     {1, "G01"},   {5, "G05"},    {32, "G32"},   {33, "G33"},   {35, "G35"},
      {37, "G37"},   {38, "R01"},  {61, "R24"},   {62, "S62"},   {70, "S70"},   {71, "E01"},
      {106, "E36"},  {107, "S107"}, {120, "S120"}, {140, "S140"}, {141, "C01"}, {178, "C38"},
      {179, "S179"}, {255, "S255"}};
  for (const auto& [code, label] : cases)
    EXPECT_EQ(CTrackManager::satelliteLabel(static_cast<std::uint8_t>(code)), QString::fromLatin1(label)) << code;
}

TEST(SatMsg, NoCurveHistoryIsFine) {
  CTrackManager state;
  // No curve history is set, and the sets are still filled.
  feedBinary(state, satMsg({kG05, kE24}, 3));
  EXPECT_EQ(state.primarySatellites().count, 2);
}

}  // namespace
