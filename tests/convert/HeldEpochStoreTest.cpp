// Smoothing results held beside the packed epochs come back bit for bit, in any read order, and
// only where smoothing gave them.
#include <gtest/gtest.h>

#include <cstring>

#include "rinex/HeldEpochStore.h"

namespace {

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Satellite 9 carries L1 and L2 (smoothable) and L5 (not); satellite 150 carries L1 with code only.
ObsEpochRecord epochAt(int i) {
  ObsEpochRecord e;
  e.t = 500000.0 + i;
  e.week = 2100;
  ObsSatellite s;
  s.id = 9;
  const double range = 21000000.0 + 312.5 * i;  // 1/128 m steps, as compressed ranges give
  s.sig[kSigL1] = {range + 0.0078125 * (i % 3), range / 0.19 + 0.25 * i, -1640.5 + i / 256.0, 32u * i + 7, 45, 0};
  s.sig[kSigL2] = {range + 1.5, range / 0.244, -1278.25, 32u * i + 7, static_cast<std::uint8_t>(40 + i % 2), 0};
  s.sig[kSigL5] = {range + 2.0, range / 0.25, -1225.0, 32u * i, 50, 0};
  e.sats.push_back(s);
  s = ObsSatellite{};
  s.id = 150;
  s.sig[kSigL1].code = 38000000.125 + i;
  s.sig[kSigL1].sn = 33;
  e.sats.push_back(s);
  return e;
}

}  // namespace

TEST(HeldEpochStore, SmoothingResultsComeBackExactlyWhereGiven) {
  HeldEpochStore store;
  constexpr int kEpochs = 6;
  for (int i = 0; i < kEpochs; ++i) store.append(epochAt(i));
  // Results of every kind: a difference on the 2^-28 m grid, one off it (kept whole), a value far
  // away, and "unchanged".
  struct Result {
    double delta;
    bool changed;
  } l1[kEpochs] = {{0.4321, true}, {-3.0 / 7.0, true}, {1e-300, true}, {0.0, false}, {9.99, true}, {-0.001, true}},
    l2[kEpochs] = {{0.0, false}, {1.25, true}, {-5e6 + 3e-8, true}, {0.3, true}, {0.0, false}, {7.0, true}};
  double wantL1[kEpochs], wantL2[kEpochs];
  for (int i = 0; i < kEpochs; ++i) {
    const ObsEpochRecord e = epochAt(i);
    const double c1 = e.sats[0].sig[kSigL1].code, c2 = e.sats[0].sig[kSigL2].code;
    wantL1[i] = l1[i].changed ? c1 + l1[i].delta : c1;
    wantL2[i] = l2[i].changed ? c2 + l2[i].delta : c2;
    store.setSmoothedCode(9, 0, c1, c1 + l1[i].delta, l1[i].changed);
    store.setSmoothedCode(9, 1, c2, c2 + l2[i].delta, l2[i].changed);
  }
  ObsEpochRecord back;
  store.get(2, back);  // before smoothing has finished: the values as appended
  EXPECT_TRUE(sameBits(back.sats[0].sig[kSigL1].code, epochAt(2).sats[0].sig[kSigL1].code));
  store.finishSmoothing();

  auto check = [&](int i) {
    SCOPED_TRACE(i);
    ObsEpochRecord got;
    store.get(static_cast<std::size_t>(i), got);
    const ObsEpochRecord raw = epochAt(i);
    ASSERT_EQ(got.sats.size(), 2u);
    EXPECT_TRUE(sameBits(got.sats[0].sig[kSigL1].code, wantL1[i])) << got.sats[0].sig[kSigL1].code - wantL1[i];
    EXPECT_TRUE(sameBits(got.sats[0].sig[kSigL2].code, wantL2[i]));
    EXPECT_TRUE(sameBits(got.sats[0].sig[kSigL5].code, raw.sats[0].sig[kSigL5].code));  // not smoothed
    EXPECT_TRUE(sameBits(got.sats[1].sig[kSigL1].code, raw.sats[1].sig[kSigL1].code));  // no phase
    EXPECT_TRUE(sameBits(got.sats[0].sig[kSigL1].phase, raw.sats[0].sig[kSigL1].phase));
    EXPECT_TRUE(sameBits(got.sats[0].sig[kSigL1].doppler, raw.sats[0].sig[kSigL1].doppler));
    EXPECT_EQ(got.sats[0].sig[kSigL2].lock, raw.sats[0].sig[kSigL2].lock);
    EXPECT_EQ(got.sats[0].sig[kSigL2].sn, raw.sats[0].sig[kSigL2].sn);
  };
  for (int i = 0; i < kEpochs; ++i) check(i);
  for (int i : {4, 1, 5, 0}) check(i);  // out of order
  // Discarded results leave the values as appended.
  store.discardSmoothing();
  ObsEpochRecord raw;
  store.get(4, raw);
  EXPECT_TRUE(sameBits(raw.sats[0].sig[kSigL1].code, epochAt(4).sats[0].sig[kSigL1].code));
}

TEST(HeldEpochStore, ValuesThatBreakThePredictionStillComeBack) {
  // Lock counters that fall back, strengths that jump, values on and off the 1/256 grid, satellites
  // that come and go: all exact.
  HeldEpochStore store;
  std::vector<ObsEpochRecord> in;
  for (int i = 0; i < 40; ++i) {
    ObsEpochRecord e;
    e.t = i;
    e.week = 1;
    for (std::uint8_t id : {std::uint8_t(3), std::uint8_t(80), std::uint8_t(199)}) {
      if ((i + id) % 7 == 0) continue;
      ObsSatellite s;
      s.id = id;
      ObsSignal& g = s.sig[(i + id) % kSignalCount];
      g.code = i % 5 == 0 ? 2.3e7 + i * 0.1 : 2.3e7 + i * 700.0078125;
      g.phase = -1.2e8 + i * 3000.5 * (i % 2 ? 1 : -1);
      g.doppler = i % 3 ? -3000.0 + i : 1e-9;
      g.lock = i % 9 == 0 ? 0u : static_cast<std::uint32_t>(i * i * 1000u);
      g.sn = static_cast<std::uint8_t>(i * 37);
      g.slip = static_cast<std::uint8_t>(i % 4);
      e.sats.push_back(s);
    }
    store.append(e);
    in.push_back(e);
  }
  for (std::size_t i = 0; i < in.size(); ++i) {
    ObsEpochRecord back;
    store.get(i, back);
    ASSERT_EQ(back.sats.size(), in[i].sats.size()) << i;
    for (std::size_t k = 0; k < back.sats.size(); ++k)
      for (int s = 0; s < kSignalCount; ++s) {
        const ObsSignal& a = in[i].sats[k].sig[s];
        const ObsSignal& b = back.sats[k].sig[s];
        EXPECT_TRUE(sameBits(a.code, b.code) && sameBits(a.phase, b.phase) && sameBits(a.doppler, b.doppler))
            << i << " " << k << " " << s;
        EXPECT_EQ(a.lock, b.lock);
        EXPECT_EQ(a.sn, b.sn);
        EXPECT_EQ(a.slip, b.slip);
      }
  }
}
