// End-to-end tests of melvane-sim over loopback TCP: the receiver's output as the program scans it,
// its answers to command frames, file downloads in both modes, text commands and faults.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <map>
#include <set>

#include "SimTestSupport.h"
#include "gnss/LittleEndian.h"

namespace {

// How long a read waits for what a test checks (only a fault makes it wait this long).
constexpr int kPatienceMs = 30000;

// Port 0 lets the system choose a free port, which tcpPort() reads back. listFiles and dumpFile
// pass the same start time and seed 7, so their separate runs see the same memory files as the TCP
// simulator.
const QStringList kBase = {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--start"),
                           QStringLiteral("2026-03-14 09:30:00"), QStringLiteral("--seed"), QStringLiteral("7")};

const std::uint8_t* u8(const QByteArray& b) { return reinterpret_cast<const std::uint8_t*>(b.constData()); }

// One entry of the FM directory answer. Fields other than kind are set only for '#' and '>'
// entries, and station only for '#'.
struct DirectoryEntry {
  char kind;  // '#', '>', 0xFF free, other
  bool deleted = false;
  std::uint32_t id = 0;
  std::uint16_t pages = 0;
  QByteArray station;
};

// Walks the directory one entry at a time, with the first byte choosing the length: '#' takes 24
// bytes, '>' 12, anything else 1. Byte 1 set to '*' marks deletion, bytes 2-5 hold the
// little-endian id and 10-11 the page count; a '#' entry has the station name at 12-19. An entry
// cut short by the end of the data is dropped. Example: a '#' at 0 covers bytes 0-23, and the next
// entry starts at 24.
std::vector<DirectoryEntry> parseDirectory(const QByteArray& d) {
  std::vector<DirectoryEntry> out;
  qsizetype i = 0;
  while (i < d.size()) {
    DirectoryEntry e;
    e.kind = d[i];
    const qsizetype size = e.kind == '#' ? 24 : (e.kind == '>' ? 12 : 1);
    if (i + size > d.size()) break;
    if (size > 1) {
      e.deleted = d[i + 1] == '*';
      e.id = gnss::le::u32(u8(d) + i + 2);
      e.pages = gnss::le::u16(u8(d) + i + 10);
    }
    if (size == 24) e.station = d.mid(i + 12, 8);
    out.push_back(e);
    i += size;
  }
  return out;
}

// Files of the receiver memory as --list-files tells them: id → (station, size, deleted).
struct ListedFile {
  QByteArray station;
  qsizetype size;
  bool deleted;
};
// Runs the simulator once with --list-files and the start and seed of kBase. Lines with fewer than
// five space-separated words are skipped. Otherwise word 0 is the id, word 3 the station and word
// 4 the size, and a line ending in "deleted" marks the file deleted. A repeated id keeps its last
// line.
std::map<std::uint32_t, ListedFile> listFiles(const QStringList& extra = {}) {
  QByteArray out;
  EXPECT_EQ(SimProcess::run(QStringList{QStringLiteral("--list-files"), QStringLiteral("--start"),
                                        QStringLiteral("2026-03-14 09:30:00"), QStringLiteral("--seed"), QStringLiteral("7")} +
                                extra,
                            &out),
            0);
  std::map<std::uint32_t, ListedFile> files;
  for (const QByteArray& line : out.split('\n')) {
    const QList<QByteArray> w = line.split(' ');
    if (w.size() < 5) continue;
    files[w[0].toUInt()] = {w[3], w[4].toLongLong(), line.endsWith("deleted")};
  }
  return files;
}

// Writes file id to dir/ref_<id>.bin with --dump-file and reads it back; an empty result means the
// dump failed.
QByteArray dumpFile(std::uint32_t id, const QString& dir) {
  const QString path = dir + QStringLiteral("/ref_%1.bin").arg(id);
  EXPECT_EQ(SimProcess::run({QStringLiteral("--dump-file"), QStringLiteral("%1,%2").arg(id).arg(path),
                             QStringLiteral("--start"), QStringLiteral("2026-03-14 09:30:00"), QStringLiteral("--seed"),
                             QStringLiteral("7")}),
            0);
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Scans ids in ascending order and returns the first one with that station, or 0, which the tests
// treat as not found.
std::uint32_t fileWithStation(const std::map<std::uint32_t, ListedFile>& files, const char* station) {
  for (const auto& [id, f] : files)
    if (f.station == station) return id;
  return 0;
}

class SimTcp : public ::testing::Test {
 protected:
  void SetUp() override { ensureApplication(); }
  // Fails when the simulator does not start or when the client cannot connect to the port it
  // reports.
  bool startSim(const QStringList& extra = {}) {
    const bool ok = sim.start(kBase + extra);
    EXPECT_TRUE(ok) << sim.errorText().toStdString();
    return ok && client.connectTo(sim.tcpPort());
  }
  // Sends a command and reads until an answer with the code is complete.
  QByteArray ask(const QByteArray& text, const QByteArray& code, int timeoutMs = 5000) {
    // Only answers after the ones already received count, so an earlier answer with the same code
    // is never returned again. On timeout the payload stays empty and the expectation records the
    // failure.
    const std::size_t before = client.stream().answers().size();
    client.send(commandFrame(text));
    QByteArray payload;
    bool found = false;
    client.readUntil(
        [&](const StreamChecker& s) {
          const auto a = s.answers();
          for (std::size_t i = before; i < a.size(); ++i)
            if (a[i].first == code) {
              payload = a[i].second;
              found = true;
              return true;
            }
          return false;
        },
        timeoutMs);
    EXPECT_TRUE(found) << "no " << code.toStdString() << " answer to " << text.toStdString();
    return payload;
  }
  SimProcess sim;
  SimClient client;
};

TEST_F(SimTcp, LiveOutputHasEveryDefaultLogWithValidChecks) {
  ASSERT_TRUE(startSim({QStringLiteral("--speed"), QStringLiteral("4")}));
  // Waits for six position messages; then every check counter must be zero and each default log
  // must have come at least five times.
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return s.binary(42).size() >= 6; }, 15000));
  const StreamChecker& s = client.stream();
  EXPECT_EQ(s.badBinary, 0);
  EXPECT_EQ(s.badNmea, 0);
  EXPECT_EQ(s.badAscii, 0);
  EXPECT_EQ(s.badAnswers, 0);
  // A connection can start inside a message; nothing after the first whole item is stray.
  EXPECT_LE(s.strayBytes, 400);
  for (std::uint16_t id : {42, 99, 101, 911}) EXPECT_GE(s.binary(id).size(), 5u) << id;
  for (const char* p : {"#HEADINGA,", "$GPGGA,", "$GPNAV,", "$GPTRA,", "$GPYBM,"}) EXPECT_GE(s.sentences(p).size(), 5u) << p;

  // Both antennas' satellite messages: type bit 0 marks the secondary one.
  std::set<int> types;
  for (const StreamItem* m : s.binary(911)) types.insert(m->messageType & 1);
  EXPECT_EQ(types, (std::set<int>{0, 1}));

  // Body layouts at the offsets the receiver state reads (from the message start).
  const QByteArray pos = s.binary(42).back()->bytes;
  // A position message needs the 28-byte header, 72 body bytes and 4 trailing bytes to reach every
  // offset read below.
  ASSERT_GE(pos.size(), 28 + 72 + 4);
  EXPECT_EQ(gnss::le::u32(u8(pos) + 32), 50u);  // narrow-lane fixed
  // 39.98, 116.31 and 60 m are the position used when no --position is given.
  EXPECT_NEAR(gnss::le::f64(u8(pos) + 36), 39.98, 1e-5);
  EXPECT_NEAR(gnss::le::f64(u8(pos) + 44), 116.31, 1e-5);
  EXPECT_NEAR(gnss::le::f64(u8(pos) + 52), 60.0, 0.1);
  EXPECT_GT(static_cast<std::uint8_t>(pos[92]), 10);
  EXPECT_LE(static_cast<std::uint8_t>(pos[93]), static_cast<std::uint8_t>(pos[92]));

  const QByteArray time = s.binary(101).back()->bytes;
  // The time message holds the year at 56 and one byte each for month, day, hour and minute at
  // 60-63; the minute is at least 30 because output starts at 09:30.
  EXPECT_EQ(gnss::le::u32(u8(time) + 56), 2026u);
  EXPECT_EQ(static_cast<int>(time[60]), 3);
  EXPECT_EQ(static_cast<int>(time[61]), 14);
  EXPECT_EQ(static_cast<int>(time[62]), 9);
  EXPECT_GE(static_cast<int>(time[63]), 30);
  // Header time agrees with UTC time: GPS = UTC + 18 s.
  const std::uint32_t towMs = gnss::le::u32(u8(time) + 16);
  const std::uint32_t utcMinuteMs = gnss::le::u32(u8(time) + 64);
  // Offset 64 holds the milliseconds within the UTC minute. Example: at 09:30:05 UTC the GPS time
  // is 09:30:23, so the time of week is 23000 modulo 60000, and (23000 − 18000) mod 60000 = 5000.
  EXPECT_EQ((towMs - 18000) % 60000, utcMinuteMs);

  for (const StreamItem* m : s.binary(911)) {
    const QByteArray& b = m->bytes;
    // Byte 28 counts the 16-byte satellite records that follow a 6-byte block whose last byte must
    // be 7, so the count fixes the size: 10 records give 28 + 6 + 160 + 4 = 198 bytes.
    const int n = static_cast<std::uint8_t>(b[28]);
    const int mask = static_cast<std::uint8_t>(b[28 + 5]);
    ASSERT_EQ(mask, 7);
    ASSERT_EQ(b.size(), 28 + 6 + n * 16 + 4);
    for (int k = 0; k < n; ++k) {
      const int at = 28 + 6 + k * 16;
      const int code = static_cast<std::uint8_t>(b[at]);
      // Each code must fall in one of the four ranges that systemsIn sorts into groups below.
      EXPECT_TRUE((code >= 1 && code <= 32) || (code >= 38 && code <= 61) || (code >= 71 && code <= 106) ||
                  (code >= 141 && code <= 178))
          << code;
      // Within a record, the 16-bit value at +1 must stay below 360 and the byte at +3 must be at
      // most 90.
      EXPECT_LT(gnss::le::u16(u8(b) + at + 1), 360);
      EXPECT_LE(static_cast<std::uint8_t>(b[at + 3]), 90);
      if (b[at + 4]) {
        EXPECT_GE(static_cast<std::uint8_t>(b[at + 5]), 25);  // tracked → a C/N0
      }
    }
  }
  // The heading log carries the antenna baseline (1.5 m towards 45 degrees, 2 degrees up).
  const QList<QByteArray> fields = s.sentences("#HEADINGA,").back()->bytes.split(';')[1].split(',');
  ASSERT_GE(fields.size(), 5);
  EXPECT_EQ(fields[1], "NARROW_INT");
  EXPECT_NEAR(fields[2].toDouble(), 1.5, 0.01);
  EXPECT_NEAR(fields[3].toDouble(), 45.0, 0.2);
  EXPECT_NEAR(fields[4].toDouble(), 2.0, 0.5);
}

TEST_F(SimTcp, VersionLogCarriesTheVersionTexts) {
  ASSERT_TRUE(startSim());
  // The text command goes without a command frame; the version message has id 37.
  client.send("log versionb\r\n");
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return !s.binary(37).empty(); }, 5000));
  const QByteArray v = client.stream().binary(37).front()->bytes;
  EXPECT_GE(v.size(), 140);
  // The body holds a NUL-terminated text at 72 and a 5-byte text at 56, both counted from the body
  // start at 28.
  EXPECT_EQ(QByteArray(v.constData() + 28 + 72), QByteArray("2.0.3"));
  EXPECT_EQ(v.mid(28 + 56, 5), QByteArray("5.1.7"));
  client.readFor(1500);
  EXPECT_EQ(client.stream().binary(37).size(), 1u);  // "log" without a trigger sends it once
}

TEST_F(SimTcp, IdentificationSettingsAndLinkCheck) {
  ASSERT_TRUE(startSim());
  // The SI answer has at least 128 bytes; the text up to its first NUL gives model, serial, date
  // and hardware code, separated by spaces.
  const QByteArray si = ask("SI", "SI");
  ASSERT_GE(si.size(), 128);
  const QByteArray text = si.left(si.indexOf('\0'));
  EXPECT_EQ(text, QByteArray("Q15 204517 20250310 801"));
  // The 32-bit value at 32 is 4096, the same number of entries the FM answer holds in the
  // directory test.
  EXPECT_EQ(gnss::le::u32(u8(si) + 32), 4096u);
  EXPECT_EQ(static_cast<std::uint8_t>(si[49]), 1);  // 1 s sampling

  // "SJ" writes consecutive status bytes from a position; the next identification reports them.
  client.send(commandFrame("SJ, b49, b250, b10"));
  client.send(commandFrame("SJ, b56, b12, b13, b14"));
  client.send(commandFrame("SJ, b96, b2"));
  const QByteArray after = ask("SI", "SI");
  ASSERT_GE(after.size(), 128);
  EXPECT_EQ(static_cast<std::uint8_t>(after[49]), 250);
  EXPECT_EQ(static_cast<std::uint8_t>(after[50]), 10);
  EXPECT_EQ(after.mid(56, 3), QByteArray("\x0c\x0d\x0e", 3));
  EXPECT_EQ(static_cast<std::uint8_t>(after[96]), 2);
  EXPECT_EQ(ask("SD", "SD").left(1), QByteArray("\x02", 1));
  // KC returns the byte it is given: decimal 170 is 0xAA.
  EXPECT_EQ(ask("KC,b170", "KC"), QByteArray("\xAA", 1));

  for (const StreamItem& it : client.stream().items())
    if (it.kind == StreamItem::Kind::Answer) {
      // Bit 3 of the address byte must be clear in every answer frame.
      EXPECT_EQ(it.address & 0x08, 0) << it.code.toStdString();
    }
  // 128 bytes go out as 55 + 55 + 18.
  int siFrames = 0;
  for (const StreamItem& it : client.stream().items())
    if (it.code == "SI") ++siFrames;
  // Two SI requests of three frames each give six.
  EXPECT_EQ(siFrames, 6);
}

TEST_F(SimTcp, DirectoryListsTheMemoryFiles) {
  const auto files = listFiles();
  // The reference run lists five files, one of them deleted.
  ASSERT_EQ(files.size(), 5u);
  ASSERT_TRUE(startSim());
  const QByteArray fm = ask("FM", "FM");
  const std::vector<DirectoryEntry> entries = parseDirectory(fm);
  ASSERT_EQ(entries.size(), 4096u);
  std::map<std::uint32_t, qsizetype> sizes;
  int heads = 0, deleted = 0, free = 0;
  for (const DirectoryEntry& e : entries) {
    if (e.kind == '#' || e.kind == '>') {
      // A file's room is its entries' pages × 256 bytes, and a page count of 0xFFFF is counted as
      // 511 pages. Example: a head of 3 pages plus a following entry of 0xFFFF gives (3 + 511) ×
      // 256 = 131584 bytes.
      sizes[e.id] += (e.pages == 0xFFFF ? 511 : e.pages) * 256;
      if (e.kind == '#') {
        ++heads;
        deleted += e.deleted ? 1 : 0;
      }
    } else if (static_cast<std::uint8_t>(e.kind) == 0xFF) {
      ++free;
    }
  }
  EXPECT_EQ(heads, 5);
  EXPECT_EQ(deleted, 1);
  EXPECT_GT(free, 4000);
  for (const auto& [id, f] : files) {
    ASSERT_TRUE(sizes.count(id)) << id;
    if (!f.deleted) {
      // A kept file must fit its room with less than eight pages (2048 bytes) to spare; a deleted
      // file only has to appear.
      EXPECT_GE(sizes[id], f.size);
      EXPECT_LT(sizes[id], f.size + 256 * 8);
    }
  }
  // A file without station data has 0xFF at the station name.
  int withoutStation = 0;
  for (const DirectoryEntry& e : entries)
    if (e.kind == '#' && static_cast<std::uint8_t>(e.station[0]) == 0xFF) ++withoutStation;
  EXPECT_EQ(withoutStation, 1);
}

TEST_F(SimTcp, StreamedDownloadEqualsTheMemoryFile) {
  QTemporaryDir dir;
  const auto files = listFiles();
  ASSERT_TRUE(startSim());
  for (const char* station : {"SIM1", "EDGE"}) {
    const std::uint32_t id = fileWithStation(files, station);
    ASSERT_NE(id, 0u) << station;
    const QByteArray reference = dumpFile(id, dir.path());
    ASSERT_FALSE(reference.isEmpty());
    // Each file is fetched over a fresh connection, so no earlier frames mix into the stream.
    client.close();
    ASSERT_TRUE(client.connectTo(sim.tcpPort()));
    client.send(commandFrame(QByteArray("FW,l") + QByteArray::number(id)));
    QByteArray file;
    bool ended = false;
    std::size_t seen = 0;
    ASSERT_TRUE(client.readUntil(
        [&](const StreamChecker& s) {
          // seen keeps the first unread item across calls of the predicate, so no payload is
          // appended twice. A payload shorter than 55 bytes is taken as the last one.
          for (; seen < s.items().size(); ++seen) {
            const StreamItem& it = s.items()[seen];
            if (it.kind != StreamItem::Kind::Answer || it.code != "FW") continue;
            file.append(it.payload);
            if (it.payload.size() < 55) ended = true;
          }
          return ended;
        },
        30000))
        << station;
    EXPECT_EQ(client.stream().badAnswers, 0);
    EXPECT_EQ(file.size(), reference.size()) << station;
    EXPECT_TRUE(file == reference) << station;
    // The first frame carries the file identifier at bytes 2-5.
    EXPECT_EQ(gnss::le::u32(u8(file) + 2), id);
  }
}

// Block-mode download as the program runs it: hold a block, acknowledge it, and after a broken
// link reconnect and reject the held block so the receiver sends it again.
QByteArray blockDownload(SimClient& client, quint16 port, std::uint32_t id, int* reconnects, bool* sawAbort) {
  // Blocks are kept by number, so a block sent again replaces its earlier copy and the map hands
  // them back in order; held is the highest number received.
  std::map<std::uint32_t, QByteArray> blocks;
  std::uint32_t held = 0;
  bool done = false;
  std::size_t seen = 0;
  client.send(commandFrame(QByteArray("FB,l") + QByteArray::number(id) + ",b1"));
  QElapsedTimer timer;
  timer.start();
  while (!done && timer.elapsed() < 60000) {
    client.readUntil(
        [&](const StreamChecker& s) {
          for (; seen < s.items().size(); ++seen) {
            const StreamItem& it = s.items()[seen];
            // Only block messages (id 500) for this file count. The payload starts with the file
            // id and the block number, followed by the data; block number 0 means the receiver has
            // aborted.
            if (it.kind != StreamItem::Kind::Binary || it.messageId != 500) continue;
            const auto* b = u8(it.payload);
            if (gnss::le::u32(b) != id) continue;
            const std::uint32_t number = gnss::le::u32(b + 4);
            if (number == 0) {
              *sawAbort = true;
              done = true;
              return true;
            }
            blocks[number] = it.payload.mid(8);
            if (number > held) held = number;
            // A block with fewer than 2048 data bytes is the last one; every full block is
            // acknowledged with FF … b1 so the next one comes.
            if (it.payload.size() - 8 < 2048) {
              done = true;
              return true;
            }
            client.send(commandFrame(QByteArray("FF,l") + QByteArray::number(id) + ",l" + QByteArray::number(number) + ",b1"));
          }
          // Returning when the link drops hands control back to the loop for a reconnect; a quiet
          // 5 s does the same.
          return !client.isConnected();
        },
        5000);
    if (done) break;
    // Link lost (or quiet): reconnect and reject the held block.
    client.close();
    // seen starts again at 0 for the items of the new connection.
    seen = 0;
    if (!client.connectTo(port)) break;
    ++*reconnects;
    // FF with b2 rejects the held block so the receiver sends it again.
    client.send(commandFrame(QByteArray("FF,l") + QByteArray::number(id) + ",l" + QByteArray::number(held) + ",b2"));
  }
  QByteArray file;
  std::uint32_t expect = 1;
  // Block numbers must run 1, 2, 3 … without a gap; "gap" and "unfinished" then fail the size and
  // content checks against the reference.
  for (const auto& [number, data] : blocks) {
    if (number != expect++) return QByteArray("gap");
    file.append(data);
  }
  return done ? file : QByteArray("unfinished");
}

TEST_F(SimTcp, BlockDownloadResumesAfterDroppedLinks) {
  QTemporaryDir dir;
  const auto files = listFiles();
  // With --drop-after 150000 the link breaks after that many bytes, so the large file needs
  // several connections.
  ASSERT_TRUE(startSim({QStringLiteral("--drop-after"), QStringLiteral("150000")}));
  for (const char* station : {"SIM1", "EDGE"}) {
    const std::uint32_t id = fileWithStation(files, station);
    const QByteArray reference = dumpFile(id, dir.path());
    int reconnects = 0;
    bool aborted = false;
    client.close();
    ASSERT_TRUE(client.connectTo(sim.tcpPort()));
    const QByteArray file = blockDownload(client, sim.tcpPort(), id, &reconnects, &aborted);
    EXPECT_FALSE(aborted);
    EXPECT_EQ(file.size(), reference.size()) << station;
    EXPECT_TRUE(file == reference) << station;
    if (QByteArray(station) == "SIM1") {
      EXPECT_GE(reconnects, 3);  // 1.3 MB through 150 KB connections
    }
  }
}

TEST_F(SimTcp, BlockDownloadOfAnUnknownFileIsAborted) {
  ASSERT_TRUE(startSim());
  // No listed file has id 12345.
  client.send(commandFrame("FB,l12345,b1"));
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return !s.binary(500).empty(); }, 5000));
  const QByteArray body = client.stream().binary(500).front()->payload;
  // The abort is a single block message carrying the file id and block number 0, with no data.
  ASSERT_EQ(body.size(), 8);
  EXPECT_EQ(gnss::le::u32(u8(body)), 12345u);
  EXPECT_EQ(gnss::le::u32(u8(body) + 4), 0u);
}

TEST_F(SimTcp, DeleteEditAndEraseChangeTheDirectory) {
  const auto files = listFiles();
  const std::uint32_t sim2 = fileWithStation(files, "SIM2");
  ASSERT_TRUE(startSim());
  // FS marks SIM2 deleted. Neither it nor the FX edit is awaited, so the FM answer after them must
  // show both.
  client.send(commandFrame(QByteArray("FS,l") + QByteArray::number(sim2)));
  const std::uint32_t edge = fileWithStation(files, "EDGE");
  // Name "ABCDEFGH", 1.234 m, segment 'K' kinematic.
  client.send(commandFrame(QByteArray("FX, l") + QByteArray::number(edge) +
                           ", w1234, b65, b66, b67, b68, b203, b69, b70, b71, b72"));
  std::vector<DirectoryEntry> entries = parseDirectory(ask("FM", "FM"));
  for (const DirectoryEntry& e : entries) {
    if (e.kind == '#' && e.id == sim2) {
      EXPECT_TRUE(e.deleted);
    }
    if (e.kind == '#' && e.id == edge) {
      EXPECT_EQ(e.station, QByteArray("ABCDEFGH"));
    }
  }
  // Erasing blocks 1..2 removes the first file's head: its remaining blocks stay as entries without a head.
  const QByteArray mk = ask("MK,W1,B2", "MK");
  ASSERT_EQ(mk.size(), 2);
  // The answer to MK is the number of blocks erased, 2 here.
  EXPECT_EQ(gnss::le::u16(u8(mk)), 2);
  entries = parseDirectory(ask("FM", "FM"));
  ASSERT_GE(entries.size(), 3u);
  EXPECT_EQ(static_cast<std::uint8_t>(entries[1].kind), 0xFF);
  EXPECT_EQ(static_cast<std::uint8_t>(entries[2].kind), 0xFF);
  EXPECT_EQ(entries[3].kind, '>');
  // After MH, all but one of the 4096 entries are free.
  client.send(commandFrame("MH"));
  entries = parseDirectory(ask("FM", "FM"));
  ASSERT_EQ(entries.size(), 4096u);
  int free = 0;
  for (const DirectoryEntry& e : entries) free += static_cast<std::uint8_t>(e.kind) == 0xFF ? 1 : 0;
  EXPECT_EQ(free, 4095);
}

TEST_F(SimTcp, LogCommandsChooseTheOutput) {
  ASSERT_TRUE(startSim({QStringLiteral("--speed"), QStringLiteral("4")}));
  // unlogall removes the defaults; then GGA comes every 0.5 s and the binary position every 2 s.
  client.send("unlogall\r\nLOG COM1 GPGGA ONTIME 0.5\r\nlog bestposb ontime 2\r\n");
  // The version log (sent once, not kept) answers after the commands: they have been taken.
  client.send("log versionb\r\n");
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return !s.binary(37).empty(); }, kPatienceMs));
  // Reconnecting starts a fresh stream, so only output under the new settings is counted.
  client.close();
  ASSERT_TRUE(client.connectTo(sim.tcpPort()));
  // About seven receiver seconds: fourteen sentences at 2 Hz.
  client.readUntil([](const StreamChecker& s) { return s.sentences("$GPGGA,").size() >= 14; }, kPatienceMs);
  const StreamChecker& s = client.stream();
  const auto gga = s.sentences("$GPGGA,");
  const auto pos = s.binary(42);
  EXPECT_GE(gga.size(), 14u);
  // GGA at 2 Hz against positions at 0.5 Hz gives a ratio of 4; max keeps the division from being
  // by zero.
  EXPECT_NEAR(static_cast<double>(gga.size()) / std::max<std::size_t>(pos.size(), 1), 4.0, 1.6);
  // Logs that were not asked for again stay off.
  EXPECT_TRUE(s.binary(911).empty());
  EXPECT_TRUE(s.sentences("$GPNAV,").empty());
  // The version log answers after the "unlog": sentences still on their way come before it.
  client.send("unlog gpgga\r\nlog versionb\r\n");
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return !s.binary(37).empty(); }, kPatienceMs));
  const std::size_t before = client.stream().sentences("$GPGGA,").size();
  client.readFor(1000);
  EXPECT_EQ(client.stream().sentences("$GPGGA,").size(), before);
}

TEST_F(SimTcp, LockoutChangesTheTrackedSatellitesAndSurvivesReconnection) {
  ASSERT_TRUE(startSim({QStringLiteral("--speed"), QStringLiteral("4")}));
  // Sorts each satellite code into one of four groups, using the ranges checked in the first test.
  auto systemsIn = [](const StreamItem* m) {
    std::set<int> systems;
    const int n = static_cast<std::uint8_t>(m->bytes[28]);
    for (int k = 0; k < n; ++k) {
      const int code = static_cast<std::uint8_t>(m->bytes[28 + 6 + k * 16]);
      systems.insert(code <= 32 ? 1 : code <= 61 ? 2 : code <= 106 ? 4 : 3);
    }
    return systems;
  };
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return !s.binary(911).empty(); }, 5000));
  EXPECT_EQ(systemsIn(client.stream().binary(911).back()), (std::set<int>{1, 2, 3, 4}));
  // Locking out two systems leaves groups 3 and 4, and the lockout must still hold on a new
  // connection.
  client.send("lockout gps\r\nlockout glonass\r\n");
  ASSERT_TRUE(client.readUntil(
      [&](const StreamChecker& s) {
        return !s.binary(911).empty() && systemsIn(s.binary(911).back()) == std::set<int>{3, 4};
      },
      kPatienceMs));
  client.close();
  ASSERT_TRUE(client.connectTo(sim.tcpPort()));
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return s.binary(911).size() >= 2; }, 5000));
  EXPECT_EQ(systemsIn(client.stream().binary(911).back()), (std::set<int>{3, 4}));
  // Undoing one lockout brings group 1 back, while locking out code 145 removes only that
  // satellite, since group 3 stays.
  client.send("unlockout gps\r\nlockout 145\r\n");
  // The version log answers after both commands: satellite messages from then on show them.
  client.send("log versionb\r\n");
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return !s.binary(37).empty(); }, kPatienceMs));
  const std::size_t mark = client.stream().binary(911).size();
  // Two more satellite messages after the version answer are awaited, so the last one comes after
  // both commands.
  ASSERT_TRUE(client.readUntil([&](const StreamChecker& s) { return s.binary(911).size() >= mark + 2; }, kPatienceMs));
  const StreamItem* last = client.stream().binary(911).back();
  EXPECT_EQ(systemsIn(last), (std::set<int>{1, 3, 4}));
  const int n = static_cast<std::uint8_t>(last->bytes[28]);
  for (int k = 0; k < n; ++k) EXPECT_NE(static_cast<std::uint8_t>(last->bytes[28 + 6 + k * 16]), 145);
}

TEST_F(SimTcp, SourceTableCommandSendsTheSourceList) {
  ASSERT_TRUE(startSim());
  // Setting this data link makes the receiver answer with a source table in message 318.
  client.send("set datalink gprs cors param CMNET 127.0.0.1 2101 TCP Client\r\n");
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return !s.binary(318).empty(); }, 5000));
  const QByteArray body = client.stream().binary(318).front()->payload;
  QList<QByteArray> mounts;
  // Each mount name lies between "STR;" and the next ';': "STR;RTCM32_GNSS;…" gives RTCM32_GNSS.
  for (qsizetype at = body.indexOf("STR;"); at >= 0; at = body.indexOf("STR;", at + 4))
    mounts.append(body.mid(at + 4, body.indexOf(';', at + 4) - at - 4));
  EXPECT_GE(mounts.size(), 3);
  EXPECT_TRUE(mounts.contains("RTCM32_GNSS"));
}

TEST_F(SimTcp, SilentReceiverSendsNothing) {
  ASSERT_TRUE(startSim({QStringLiteral("--silent")}));
  client.send(commandFrame("SI"));
  client.readFor(1500);
  // With --silent even a command gets no answer: no item is parsed and no unread byte is left.
  EXPECT_TRUE(client.stream().items().empty());
  EXPECT_EQ(client.socket().bytesAvailable(), 0);
}

TEST_F(SimTcp, StallStopsTheOutputAfterTheGivenBytes) {
  ASSERT_TRUE(startSim({QStringLiteral("--stall-after"), QStringLiteral("1000"), QStringLiteral("--speed"),
                        QStringLiteral("4")}));
  qint64 total = 0;
  QElapsedTimer t;
  t.start();
  // Raw bytes are counted rather than parsed items, because the limit is given in bytes.
  while (t.elapsed() < 2500) {
    if (client.socket().waitForReadyRead(200)) total += client.socket().readAll().size();
  }
  EXPECT_EQ(total, 1000);
  // The output stops, but the connection does not close.
  EXPECT_TRUE(client.isConnected());
}

TEST_F(SimTcp, CorruptionBreaksSomeChecks) {
  ASSERT_TRUE(startSim({QStringLiteral("--corrupt"), QStringLiteral("0.002"), QStringLiteral("--speed"),
                        QStringLiteral("4")}));
  // The wait ends once at least one check has failed and more than ten items have come, which is
  // what the two expectations below need.
  client.readUntil(
      [](const StreamChecker& s) { return s.badBinary + s.badNmea + s.badAscii + s.strayBytes > 0 && s.items().size() > 10; },
      kPatienceMs);
  const StreamChecker& s = client.stream();
  EXPECT_GT(s.badBinary + s.badNmea + s.badAscii + s.strayBytes, 0);
  EXPECT_GT(s.items().size(), 10u);
}

TEST_F(SimTcp, NewClientReplacesTheOldOne) {
  ASSERT_TRUE(startSim());
  SimClient second;
  ASSERT_TRUE(second.connectTo(sim.tcpPort()));
  ASSERT_TRUE(second.readUntil([](const StreamChecker& s) { return !s.binary(42).empty(); }, 5000));
  // Once the second client gets output, the first must lose its link within the patience time.
  client.readUntil([&](const StreamChecker&) { return !client.isConnected(); }, kPatienceMs);
  EXPECT_FALSE(client.isConnected());
}

TEST(SimRecord, EqualSeedsGiveEqualRecordings) {
  QTemporaryDir dir;
  // Records two minutes with a seed; equal seeds must give identical files and another seed a
  // different one.
  auto recordWith = [&](const char* seed, const char* name) {
    const QString path = dir.path() + QLatin1Char('/') + QLatin1String(name);
    EXPECT_EQ(SimProcess::run({QStringLiteral("--record"), path, QStringLiteral("--duration"), QStringLiteral("2m"),
                               QStringLiteral("--start"), QStringLiteral("2026-03-14 09:30:00"), QStringLiteral("--seed"),
                               QLatin1String(seed)}),
              0);
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  const QByteArray a = recordWith("5", "a.bin");
  const QByteArray b = recordWith("5", "b.bin");
  const QByteArray c = recordWith("6", "c.bin");
  ASSERT_GT(a.size(), 100000);
  EXPECT_TRUE(a == b);
  EXPECT_FALSE(a == c);
  StreamChecker s;
  s.feed(a);
  EXPECT_EQ(s.badBinary + s.badNmea + s.badAscii + s.strayBytes, 0);
  EXPECT_EQ(s.binary(42).size(), 120u);  // two minutes at 1 Hz, start included, end excluded
}

TEST(SimRecord, CommandsAtStartChooseTheRecordedLogs) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/nmea.txt");
  QStringList args{QStringLiteral("--record"), path, QStringLiteral("--duration"), QStringLiteral("10"),
                   QStringLiteral("--start"), QStringLiteral("2026-03-14 09:30:00"), QStringLiteral("--no-default-logs")};
  // With --no-default-logs, only these six logs are recorded, each every 2 s for 10 s.
  for (const char* name : {"gpzda", "gprmc", "gpvtg", "gpgsa", "gpgsv", "gphdt"})
    args << QStringLiteral("--command") << QStringLiteral("log %1 ontime 2").arg(QLatin1String(name));
  ASSERT_EQ(SimProcess::run(args), 0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  StreamChecker s;
  s.feed(f.readAll());
  EXPECT_EQ(s.badNmea + s.strayBytes, 0);
  // Five of each in 10 s. GSV may take several sentences per time and also comes as $GLGSV, so it
  // only has to reach five.
  for (const char* p : {"$GPZDA,", "$GPRMC,", "$GPVTG,", "$GPGSA,", "$GPHDT,"}) EXPECT_EQ(s.sentences(p).size(), 5u) << p;
  EXPECT_GE(s.sentences("$GPGSV,").size(), 5u);
  EXPECT_GE(s.sentences("$GLGSV,").size(), 5u);
  // No binary position, because the defaults are off.
  EXPECT_TRUE(s.binary(42).empty());
}

TEST(SimRecord, PositionInTheSouthWest) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/sw.bin");
  ASSERT_EQ(SimProcess::run({QStringLiteral("--record"), path, QStringLiteral("--duration"), QStringLiteral("3"),
                             QStringLiteral("--start"), QStringLiteral("2026-07-01 18:00:00"), QStringLiteral("--position"),
                             QStringLiteral("-33.45,-70.66,520")}),
            0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  StreamChecker s;
  s.feed(f.readAll());
  ASSERT_EQ(s.binary(42).size(), 3u);
  const QByteArray pos = s.binary(42).front()->bytes;
  EXPECT_NEAR(gnss::le::f64(u8(pos) + 36), -33.45, 1e-5);
  EXPECT_NEAR(gnss::le::f64(u8(pos) + 44), -70.66, 1e-5);
  EXPECT_NEAR(gnss::le::f64(u8(pos) + 52), 520.0, 0.1);
  EXPECT_GT(static_cast<std::uint8_t>(pos[92]), 10);
  // GGA gives latitude as ddmm.mmmm and longitude as dddmm.mmmm, so the point sits after 4 and 5
  // digits. degrees() turns 3327.0 into 33 + 27/60 = 33.45, and 7039.6 into 70 + 39.6/60 = 70.66.
  const QList<QByteArray> gga = s.sentences("$GPGGA,").front()->bytes.split(',');
  ASSERT_GE(gga.size(), 10);
  auto degrees = [](const QByteArray& field) {
    const double v = field.toDouble();
    const double whole = std::floor(v / 100.0);
    return whole + (v - whole * 100.0) / 60.0;
  };
  EXPECT_EQ(gga[2].indexOf('.'), 4);
  EXPECT_NEAR(degrees(gga[2]), 33.45, 1e-6);
  EXPECT_EQ(gga[3], "S");
  EXPECT_EQ(gga[4].indexOf('.'), 5);
  EXPECT_NEAR(degrees(gga[4]), 70.66, 1e-6);
  EXPECT_EQ(gga[5], "W");
  // In GGA, quality 4 is the RTK fixed solution.
  EXPECT_EQ(gga[6], "4");
}

TEST(SimRecord, MotionOnACircle) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/circle.bin");
  ASSERT_EQ(SimProcess::run({QStringLiteral("--record"), path, QStringLiteral("--duration"), QStringLiteral("10"),
                             QStringLiteral("--start"), QStringLiteral("2026-03-14 09:30:00"), QStringLiteral("--motion"),
                             QStringLiteral("50,5")}),
            0);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  StreamChecker s;
  s.feed(f.readAll());
  const auto pos = s.binary(42);
  const auto vel = s.binary(99);
  ASSERT_EQ(pos.size(), 10u);
  ASSERT_EQ(vel.size(), 10u);
  // Metres per degree at the default latitude 39.98 turn each fix into north and east offsets from
  // the centre, which must stay 50 m away.
  const double mLat = 111132.0, mLon = 111132.0 * std::cos(39.98 * 3.14159265358979323846 / 180.0);
  double previousN = 0, previousE = 0;
  for (std::size_t i = 0; i < pos.size(); ++i) {
    const double n = (gnss::le::f64(u8(pos[i]->bytes) + 36) - 39.98) * mLat;
    const double e = (gnss::le::f64(u8(pos[i]->bytes) + 44) - 116.31) * mLon;
    EXPECT_NEAR(std::hypot(n, e), 50.0, 0.1);
    if (i > 0) {
      EXPECT_NEAR(std::hypot(n - previousN, e - previousE), 5.0, 0.1);  // one second at 5 m/s
    }
    previousN = n;
    previousE = e;
    EXPECT_NEAR(gnss::le::f64(u8(vel[i]->bytes) + 44), 5.0, 0.02);
  }
  // The antennas turn with the vehicle: heading = track + 45 degrees.
  const double track = gnss::le::f64(u8(vel.back()->bytes) + 52);
  const QList<QByteArray> fields = s.sentences("#HEADINGA,").back()->bytes.split(';')[1].split(',');
  // remainder folds the difference into ±180: for example, a track of 350 and a heading of 35 give
  // 35 − 350 − 45 = −360, which folds to 0.
  EXPECT_NEAR(std::remainder(fields[3].toDouble() - track - 45.0, 360.0), 0.0, 0.5);
}

TEST(SimOptionsCheck, BadArgumentsAreRefused) {
  // Each list must end with a nonzero exit code within 10 s: an impossible date, latitude 95, a
  // recording with only a path, an address with no port, an unknown radio, firmware and navigation
  // files that do not exist, and no arguments at all.
  for (const QStringList& args :
       {QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--start"), QStringLiteral("2026-02-30 00:00:00")},
        QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--position"), QStringLiteral("95,0,0")},
        QStringList{QStringLiteral("--record"), QStringLiteral("/tmp/x.bin")},
        QStringList{QStringLiteral("--tcp"), QStringLiteral("nohost")},
        QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--radio"), QStringLiteral("v3")},
        QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--firmware"), QStringLiteral("/nonexistent/x.img")},
        QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"), QStringLiteral("--nav"), QStringLiteral("/nonexistent/brdc.10n")},
        QStringList{}}) {
    EXPECT_NE(SimProcess::run(args, nullptr, 10000), 0) << args.join(QLatin1Char(' ')).toStdString();
  }
}

}  // namespace
