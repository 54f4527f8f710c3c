// The navigation file loader and the reader's ephemeris store on their own: every record of each form
// enters the store once (also when a record straddles two of the loader's reading pieces, when
// records repeat, and around damage), the store keeps PRN and time order, and a query answers the
// ephemeris whose reference time is closest.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>

#include "Ketrova3/NavEphemerisStore.h"
#include "Ketrova3/NavFileLoader.h"
#include "RawNavigationFiles.h"
#include "ReaderTestFiles.h"

namespace {

const std::string kData = MELVANE_SHARED_DATA;
constexpr std::size_t kPiece = 1 << 20;  // the loader reads files in pieces of this size

std::size_t distinct(const std::vector<SkyEphemeris>& list) {
  std::set<std::tuple<int, int, double>> keys;
  for (const SkyEphemeris& e : list) keys.insert({e.kepler.prn, e.kepler.week, e.kepler.toe});
  return keys.size();
}

std::size_t loaded(const std::string& path, NavFileLoader::Result expected = NavFileLoader::Loaded) {
  NavEphemerisStore store;
  EXPECT_EQ(NavFileLoader::load(path, 2, 1316, store), expected) << path;
  return store.size();
}

}  // namespace

class NavFileLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    records = rawnav::readRinex(kData + "/07590920.05n");
    ASSERT_GT(records.size(), 20u);
    count = distinct(records);
    messages = rawnav::messages41(records);
    legacy = rawnav::legacyRecords(records);
  }
  std::vector<SkyEphemeris> records;
  std::size_t count = 0;
  std::vector<std::uint8_t> messages, legacy;
  readertest::TempDir dir;
};

TEST_F(NavFileLoaderTest, FormsByExtension) {
  struct Case {
    const char* name;
    NavFileLoader::Form form;
  };
  const Case cases[] = {
      {"a.05n", NavFileLoader::Form::Rinex}, {"a.05N", NavFileLoader::Form::Rinex},
      {"a.13c", NavFileLoader::Form::Rinex}, {"a.nav", NavFileLoader::Form::Rinex},
      {"a.NAV", NavFileLoader::Form::Rinex}, {"a.cnb", NavFileLoader::Form::Raw},
      {"a.CMC", NavFileLoader::Form::Raw},   {"a.sp3", NavFileLoader::Form::Sp3},
      {"a.hdh", NavFileLoader::Form::Hdh},   {"a.05o", NavFileLoader::Form::Unknown},
      {"a.n", NavFileLoader::Form::Unknown}, {"dir.05n/a", NavFileLoader::Form::Unknown},
      {"a", NavFileLoader::Form::Unknown},
  };
  for (const Case& c : cases) EXPECT_EQ(NavFileLoader::formOf(c.name), c.form) << c.name;
}

TEST_F(NavFileLoaderTest, EveryRecordOfEachFormEntersTheStoreOnce) {
  const std::string rinex = kData + "/07590920.05n";
  rawnav::writeFile(dir.path("m.cnb"), rawnav::banner("BREVANT COLLECTED DATA FILE", "ver 55.0", 160), messages);
  rawnav::writeFile(dir.path("l.cnb"), rawnav::banner("Quorix COLLECTED DATA FILE", "Ver 48.99", 150), legacy);
  // Repeated messages (the receiver sends its ephemerides again and again) are stored once.
  rawnav::writeFile(dir.path("twice.cnb"), messages, messages);
  for (const std::string& path : {rinex, dir.path("m.cnb"), dir.path("l.cnb"), dir.path("twice.cnb")})
    EXPECT_EQ(loaded(path), count) << path;
  std::printf("[ figure ] %zu ephemerides (%zu records in the RINEX file) from every form\n", count, records.size());
}

TEST_F(NavFileLoaderTest, RecordsStraddlingTheReadingPiecesAreFound) {
  // A record starting k bytes before the end of the first piece.
  for (const std::size_t k : {1u, 2u, 3u, 4u, 9u, 27u, 28u, 29u, 100u, 133u, 134u}) {
    SCOPED_TRACE(k);
    std::vector<std::uint8_t> file = rawnav::banner("BREVANT COLLECTED DATA FILE", "ver 55.0", 160);
    file.resize(kPiece - k, 0);
    rawnav::writeFile(dir.path("m.cnb"), file, messages);
    EXPECT_EQ(loaded(dir.path("m.cnb")), count);
    std::vector<std::uint8_t> old = rawnav::banner("Quorix COLLECTED DATA FILE", "Ver 40.00", 150);
    old.resize(kPiece - k, 0x01);  // start bytes everywhere before the records
    rawnav::writeFile(dir.path("l.cnb"), old, legacy);
    EXPECT_EQ(loaded(dir.path("l.cnb")), count);
  }
}

TEST_F(NavFileLoaderTest, DamageCostsOnlyTheDamagedRecords) {
  // Messages: one with a bad CRC, noise between messages, the last message cut short.
  const std::size_t one = messages.size() / records.size();
  std::vector<std::uint8_t> m(messages.begin(), messages.end() - 20);
  m[one + 50] ^= 0xFF;
  m.insert(m.begin() + static_cast<std::ptrdiff_t>(3 * one), {0xAA, 0x44, 0x12, 0x1C, 0xAA, 0x44, 0x12, 0xFF, 0x00});
  rawnav::writeFile(dir.path("m.cnb"), m);
  EXPECT_EQ(loaded(dir.path("m.cnb")), distinct([&] {
              std::vector<SkyEphemeris> kept(records.begin(), records.end() - 1);
              kept.erase(kept.begin() + 1);
              return kept;
            }()));
  // Framed records: one with a bad sum, start bytes between records, the last record cut short.
  const std::size_t r = legacy.size() / records.size();
  std::vector<std::uint8_t> l(legacy.begin(), legacy.end() - 3);
  l[2 * r + 40] ^= 0x10;
  l.insert(l.begin() + static_cast<std::ptrdiff_t>(5 * r), {0x01, 0x01, 0x16, 0x01, 0x16, 0xE9});
  rawnav::writeFile(dir.path("l.cmc"), rawnav::banner("Quorix COLLECTED DATA FILE", "Ver 41.00", 150), l);
  EXPECT_EQ(loaded(dir.path("l.cmc")), distinct([&] {
              std::vector<SkyEphemeris> kept(records.begin(), records.end() - 1);
              kept.erase(kept.begin() + 2);
              return kept;
            }()));
  // RINEX: a health that is no 6-bit word (1.0D+300 once made the conversion undefined, 64, -1)
  // costs its record only.
  std::string text = readertest::readFile(kData + "/07590920.05n");
  std::size_t at = text.find("END OF HEADER");
  at = text.find('\n', at) + 1;
  std::vector<std::size_t> recordStarts;
  for (std::size_t p = at; p < text.size(); p = text.find('\n', p) + 1)
    recordStarts.push_back(p);  // every line start; records are 8 lines each
  const char* healths[] = {"1.000000000000D+300", "6.400000000000D+01", "-1.00000000000D+00"};
  for (std::size_t k = 0; k < 3; ++k) {
    const std::size_t line = recordStarts[8 * (2 * k + 1) + 6];  // records 1, 3 and 5
    text.replace(line + 22, 19, healths[k]);
  }
  rawnav::writeFile(dir.path("h.05n"), std::vector<std::uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(loaded(dir.path("h.05n")), distinct([&] {
              std::vector<SkyEphemeris> kept = records;
              for (std::size_t k : {5, 3, 1}) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(k));
              return kept;
            }()));
  // Nothing usable, and files that are not there.
  rawnav::writeFile(dir.path("empty.cnb"), {});
  EXPECT_EQ(loaded(dir.path("empty.cnb"), NavFileLoader::NoEphemeris), 0u);
  EXPECT_EQ(loaded(dir.path("missing.cnb"), NavFileLoader::CannotOpen), 0u);
  EXPECT_EQ(loaded(dir.path("missing.05n"), NavFileLoader::CannotOpen), 0u);
}

TEST_F(NavFileLoaderTest, StoreKeepsPrnAndTimeOrderAndAnswersTheClosestEphemeris) {
  NavEphemerisStore store;
  // Entered in reverse order, with one of them a week later.
  std::vector<gnss::KeplerEphemeris> list;
  for (const SkyEphemeris& e : records) list.push_back(e.kepler);
  list.back().week += 1;
  for (auto it = list.rbegin(); it != list.rend(); ++it) store.insert(*it);
  EXPECT_EQ(store.size(), distinct(records));
  EXPECT_TRUE(std::is_sorted(store.all().begin(), store.all().end(), [](const auto& a, const auto& b) {
    return std::tie(a.prn, a.week, a.toe) < std::tie(b.prn, b.week, b.toe);
  }));
  gnss::KeplerEphemeris outside = list.front();
  outside.prn = 33;
  EXPECT_FALSE(store.insert(outside));
  EXPECT_FALSE(store.insert(list.front())) << "already there";

  // Every query against a search over all of them, every 15 minutes of the day and the next.
  int queries = 0;
  for (int prn = 0; prn <= 33; ++prn) {
    for (double sow = 518400.0; sow < 604800.0 + 86400.0; sow += 900.0) {
      const gnss::GpsTime t = gnss::normalised({1316, sow});
      const gnss::KeplerEphemeris* best = nullptr;
      for (const gnss::KeplerEphemeris& e : store.all()) {
        if (e.prn != prn) continue;
        const double gap = std::fabs(gnss::timeDifference(t, {e.week, e.toe}));
        if (!best || gap < std::fabs(gnss::timeDifference(t, {best->week, best->toe}))) best = &e;
      }
      ASSERT_EQ(store.closest(prn, t), best) << prn << " " << sow;
      ++queries;
    }
  }
  EXPECT_EQ(store.closest(0, {1316, 0.0}), nullptr);
  std::printf("[ figure ] %d queries answered like a search over the whole store\n", queries);
}
