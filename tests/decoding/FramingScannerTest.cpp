// The three stream scanners and the raw-file scanner, byte by byte and in bulk.
#include <gtest/gtest.h>

#include <QTemporaryFile>
#include <random>

#include "FramingFrameBuilder.h"
#include "decoding/CLogObject.h"
#include "decoding/CNmeaFormat.h"
#include "decoding/CNovatelBinary.h"
#include "decoding/CNovatelText.h"
#include "decoding/CRawFormat.h"

using namespace framing_test;

namespace {

// One completed message as the tests see it. The defaulted equality lets whole lists from the byte
// scan and the bulk scan be compared.
struct Completion {
  std::uint16_t id;
  std::size_t endOffset;  // offset just after the completing byte
  Bytes message;
  bool operator==(const Completion&) const = default;
};

// Feeds every byte through scanByte and records each non-zero completion.
std::vector<Completion> scanBytes(CLogObject& scanner, const Bytes& stream) {
  std::vector<Completion> out;
  // scanByte returns the identifier when a byte completes a message and 0 otherwise. The message
  // is copied at once so that later bytes cannot change what was recorded.
  for (std::size_t i = 0; i < stream.size(); ++i)
    if (const std::uint16_t id = scanner.scanByte(stream[i]))
      out.push_back({id, i + 1, Bytes(scanner.bytes(), scanner.bytes() + scanner.length())});
  return out;
}

// The same through the bulk scan, in blocks of `block` bytes.
std::vector<Completion> scanBulk(CLogObject& scanner, const Bytes& stream, std::size_t block) {
  std::vector<Completion> out;
  // Blocks are cut without regard to frame boundaries, so a frame may span several scan calls and
  // the scanner carries its state between them.
  for (std::size_t start = 0; start < stream.size(); start += block) {
    const std::size_t end = std::min(stream.size(), start + block);
    std::size_t at = start;
    // scan can return before the end of the block, for example at a completed message, so it is
    // called again on the rest of the block.
    while (at < end) {
      std::size_t used = 0;
      const std::uint16_t id = scanner.scan(stream.data() + at, end - at, used);
      // A frame found again among bytes already taken comes without new bytes; nothing else may.
      EXPECT_TRUE(used > 0 || id != 0);
      at += used;
      // The offset recorded is the position after the bytes consumed so far, which must equal the
      // byte scan's endOffset for the two lists to match.
      if (id) out.push_back({id, at, Bytes(scanner.bytes(), scanner.bytes() + scanner.length())});
    }
  }
  return out;
}

// Repeatable body bytes, seed + 7·i modulo 256: seed 1 gives 1, 8, 15, 22, and so on. Different
// seeds give different bodies.
Bytes sampleBody(std::size_t n, std::uint8_t seed = 1) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 7);
  return b;
}

}  // namespace

// ---------------------------------------------------------------- binary logs

TEST(BinaryScanner, SynchronisationAfterLeadingBytes) {
  const Bytes frame = binaryFrame(42, sampleBody(72));
  struct Case {
    const char* what;
    Bytes prefix;
    bool decoded;
  } cases[] = {
      {"clean start", {}, true},
      {"noise before", {0x00, 0x12, 0x44, 0x55}, true},
      {"AA AA 44 12 still synchronises", {0xAA}, true},
      {"AA AA AA AA 44 12 still synchronises", {0xAA, 0xAA, 0xAA}, true},
      // The search resumes one byte after a failed sync byte, so the second AA starts the frame.
      {"AA 44 AA 44 12 still synchronises", {0xAA, 0x44}, true},
      {"AA 44 then noise", {0xAA, 0x44, 0x00}, true},
      // A header length below 10 cannot hold the body length: the scanner hunts again at once.
      {"false sync with a 5-byte header", {0xAA, 0x44, 0x12, 0x05}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Bytes stream = c.prefix;
    append(stream, frame);
    // A fresh scanner for each case, so no state from an earlier prefix carries over.
    CNovatelBinary scanner;
    const auto got = scanBytes(scanner, stream);
    if (c.decoded) {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].id, 42);
      EXPECT_EQ(got[0].message, frame);
      // The frame completes on its very last byte, so none of the prefix cut into the frame.
      EXPECT_EQ(got[0].endOffset, stream.size());
      EXPECT_EQ(scanner.headerLength(), 28);
      EXPECT_EQ(scanner.bodyLength(), 72);
    } else {
      EXPECT_TRUE(got.empty());
    }
    // After the completion the scanner must be back in state 0, ready for the next frame.
    EXPECT_EQ(scanner.scannerState(), 0);
  }
}

TEST(BinaryScanner, BadCrcIsDroppedAndTheNextFrameDecoded) {
  Bytes stream = binaryFrame(42, sampleBody(72), 28, /*corruptCrc=*/true);
  Bytes corruptBody = binaryFrame(43, sampleBody(40));
  // Offset 30 lies in the body, because the header is 28 bytes long.
  corruptBody[30] ^= 0xFF;  // body byte changed after the CRC was computed
  append(stream, corruptBody);
  const Bytes good = binaryFrame(48, sampleBody(20));
  append(stream, good);
  CNovatelBinary scanner;
  const auto got = scanBytes(scanner, stream);
  // Both damaged frames are dropped without a report; only the intact frame after them comes
  // through.
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, 48);
  EXPECT_EQ(got[0].message, good);
}

TEST(BinaryScanner, FrameWithIdentifierZeroIsNotReported) {
  // 0 is the "no completion" value of scanByte, so a frame with identifier 0 cannot be reported.
  Bytes stream = binaryFrame(0, sampleBody(8));
  append(stream, binaryFrame(8, sampleBody(8)));
  CNovatelBinary scanner;
  const auto got = scanBytes(scanner, stream);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].id, 8);
}

TEST(BinaryScanner, LongestFramesFitTheBufferAndLongerOnesAreDropped) {
  // H + L = 65,532 fills the 65,536-byte buffer exactly; one byte more is dropped without writing
  // past the buffer, and scanning goes on with the next frame.
  const Bytes fits = binaryFrame(43, Bytes(65532 - 28, 0));
  const Bytes tooLong = binaryFrame(43, Bytes(65533 - 28, 0));
  const Bytes next = binaryFrame(42, sampleBody(16));
  {
    CNovatelBinary scanner;
    const auto got = scanBytes(scanner, fits);
    ASSERT_EQ(got.size(), 1u);
    // length() counts header, body and CRC: 28 + 65504 + 4 = 65536.
    EXPECT_EQ(scanner.length(), 65536u);
    EXPECT_EQ(got[0].message, fits);
  }
  {
    Bytes stream = tooLong;
    append(stream, next);
    CNovatelBinary scanner;
    const auto got = scanBytes(scanner, stream);
    ASSERT_EQ(got.size(), 1u);
    // The oversize frame yields no completion, and the scanner still finds the frame that follows
    // it.
    EXPECT_EQ(got[0].id, 42);
  }
}

TEST(BinaryScanner, BulkScanMatchesByteScanOnMixedStreams) {
  // A fixed seed keeps the mixed streams repeatable.
  std::mt19937 rng(7);
  std::size_t decoded = 0;
  for (int round = 0; round < 20; ++round) {
    Bytes stream;
    for (int k = 0; k < 40; ++k) {
      // Each step adds one of five pieces: a valid frame with a random identifier and body, a
      // frame with a bad CRC, a lone sync pair, a frame cut short at a random length, or random
      // noise.
      switch (rng() % 5) {
        case 0: append(stream, binaryFrame(static_cast<std::uint16_t>(rng() % 1200), sampleBody(rng() % 300, static_cast<std::uint8_t>(rng())))); break;
        case 1: append(stream, binaryFrame(43, sampleBody(rng() % 100), 28, true)); break;
        case 2: stream.push_back(0xAA); stream.push_back(0x44); break;
        // A cut frame runs into whatever comes next, so both scans must agree on how the following
        // bytes are taken.
        case 3: { Bytes f = binaryFrame(42, sampleBody(50)); f.resize(rng() % f.size()); append(stream, f); break; }
        default: for (int n = rng() % 40; n > 0; --n) stream.push_back(static_cast<std::uint8_t>(rng())); break;
      }
    }
    CNovatelBinary byByte, bulk;
    // The byte-by-byte result is the reference that every block size must reproduce.
    const auto expected = scanBytes(byByte, stream);
    decoded += expected.size();
    // Block sizes 1, 7 and 8191 split the frames at many different points.
    for (std::size_t block : {std::size_t{1}, std::size_t{7}, std::size_t{8191}}) {
      CNovatelBinary b;
      EXPECT_EQ(scanBulk(b, stream, block), expected) << "block " << block;
    }
  }
  EXPECT_GT(decoded, 50u);  // the streams really carried frames
}

// ---------------------------------------------------------------- ASCII logs

TEST(TextScanner, CrcFormsAndLogKinds) {
  // A HEADINGA log without its framing; asciiLog adds the framing and the CRC in the chosen form.
  const std::string heading = "HEADINGA,COM1,0,66.5,FINESTEERING,1567,432000.000,00000000,0000,1234;"
                              "SOL_COMPUTED,NARROW_INT,12.4,271.4563,-1.2,0.0,0.05,0.12,\"0\",18,16,16,16,0,01,0,33";
  // A BESTPOSA log, whose valid CRC must still give no completion, since only HEADINGA logs are
  // reported.
  const std::string bestpos = "BESTPOSA,COM1,0,78.5,FINESTEERING,1567,432000.000,00000000,4ca6,1234;"
                              "SOL_COMPUTED,SINGLE,51.1,-114.0,1048.2,-16.9,WGS84,1.6,1.3,3.0,\"\",0.0,0.0,8,8,0,0,0,06,0,03";
  const std::string standard = asciiLog(heading);
  const std::string reversed = asciiLog(heading, AsciiCrc::ReversedInclusive);
  struct Case {
    const char* what;
    std::string stream;
    std::string accepted;  // the log the scanner completes, empty for none
  } cases[] = {
      {"standard CRC", standard, standard},
      {"reversed digits of the CRC including # and *", reversed, reversed},
      {"reversed digits of the standard CRC", asciiLog(heading, AsciiCrc::ReversedStandard), ""},
      {"unreversed CRC including # and *", asciiLog(heading, AsciiCrc::StandardInclusive), ""},
      {"upper-case CRC digits", asciiLog(heading, AsciiCrc::UpperStandard), ""},
      {"BESTPOSA with a valid CRC", asciiLog(bestpos), ""},
      {"HEADINGA with a byte above 0x7F", asciiLog(heading + "\xB0"), ""},
      {"CR without LF", standard.substr(0, standard.size() - 1) + " \n", ""},
      {"a # restarts the log", "#HEADINGA,COM1,partial" + standard, standard},
      {"a # right after the CR restarts too", "#HEADINGA,x*00000000\r" + reversed, reversed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNovatelText scanner;
    const auto got = scanBytes(scanner, bytesOf(c.stream));
    if (!c.accepted.empty()) {
      ASSERT_EQ(got.size(), 1u);
      // 971 is the HEADINGA identifier in the name table.
      EXPECT_EQ(got[0].id, 971);
      EXPECT_EQ(got[0].message, bytesOf(c.accepted));
    } else {
      EXPECT_TRUE(got.empty());
    }
  }
}

TEST(TextScanner, OverlongLogIsDroppedAndScanningContinues) {
  // 70,000 characters run past what the text scanner stores.
  std::string huge = "#HEADINGA," + std::string(70000, 'x') + "*00000000\r\n";
  const std::string good = asciiLog("HEADINGA,COM1;1,2,3");
  CNovatelText scanner;
  const auto got = scanBytes(scanner, bytesOf(huge + good));
  ASSERT_EQ(got.size(), 1u);
  // Only the good log after it is completed, so the scanner gave up on the oversize log and found
  // the next '#'.
  EXPECT_EQ(got[0].message, bytesOf(good));
}

TEST(TextScanner, CheckedDigitsAreTheLastTenBytesBeforeCrLf) {
  // The smallest log: nothing between '#' and '*'. Its CRC is 0.
  EXPECT_TRUE(CNovatelText::crcValid(bytesOf("#*00000000\r\n").data(), 12));
  // Without the leading '#', the same bytes fail the check.
  EXPECT_FALSE(CNovatelText::crcValid(bytesOf("*00000000\r\n").data(), 11));
  // Without the '*' before the eight digits, the check fails.
  EXPECT_FALSE(CNovatelText::crcValid(bytesOf("#x00000000\r\n").data(), 12));
}

// ---------------------------------------------------------------- NMEA sentences

TEST(NmeaScanner, SentenceIdentifiers) {
  struct Case {
    const char* body;
    std::uint16_t id;
  } cases[] = {
      {"GPTRA,1,2", 207}, {"GPTRP,1", 208},  {"GPNTR,1", 209},   {"GPCDT,1", 211},
      {"GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,", 218},
      {"GNGGA,123519,4807.038,N", 218},   {"GPGGARTK,123519,4807.038", 259},
      {"GPGLL,1", 219}, {"GPGSA,1", 221}, {"GPGST,1", 222}, {"GPGSV,1", 223}, {"GPRMB,1", 224},
      {"GPRMC,1", 225}, {"GPVTG,1", 226}, {"GPHDT,1", 228}, {"GPHPR,1", 237}, {"GPZDA,1", 276},
      {"GPNAV,1", 238}, {"GPYBM,1", 87},  {"GPXYZ,1", 0},   {"PTNLPJK,1", 0}, {"GPGGB,1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    CNmeaFormat scanner;
    // nmea wraps the body into a full sentence with its checksum.
    const std::string s = nmea(c.body);
    const auto got = scanBytes(scanner, bytesOf(s));
    // Sentence kinds outside the table give no completion even with a valid checksum. GNGGA shares
    // 218 with GPGGA, while GPGGARTK has its own 259.
    if (c.id) {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].id, c.id);
      EXPECT_EQ(got[0].message, bytesOf(s));
    } else {
      EXPECT_TRUE(got.empty());
    }
  }
}

TEST(NmeaScanner, ChecksumAndFramingRules) {
  // A body whose checksum has a letter digit, so the lower-case form differs.
  std::string lettered = "GPGGA,1";
  // Digits are appended until either four-bit half of the checksum reaches 10 or more, so at least
  // one hex digit of the checksum is a letter.
  for (int n = 0; (nmeaChecksum(lettered) & 0xF) < 10 && (nmeaChecksum(lettered) >> 4) < 10; ++n)
    lettered += static_cast<char>('0' + n % 10);
  const std::string good = nmea("GPZDA,201530.00,04,07,2002,00,00");
  struct Case {
    const char* what;
    std::string stream;
    std::uint16_t id;
  } cases[] = {
      {"upper-case checksum", nmea(lettered), 218},
      {"lower-case checksum letter", nmea(lettered, true), 0},
      {"wrong checksum", [&] { std::string s = good; s[s.size() - 3] ^= 1; return s; }(), 0},
      {"no star", "$GPZDA,201530.00,04\r\n", 0},
      {"star too close to the end", "$GPZDA,2*\r\n", 0},
      {"byte above 0x7F drops the sentence", "$GPZDA,\xC0" + good.substr(1), 0},
      {"but a later $ starts a new one", "$GPZDA,\xC0\r\n" + good, 276},
      {"a $ inside does not restart", nmea("GPGSV,1$GPZDA,201530.00"), 223},
      {"CR without LF", good.substr(0, good.size() - 1) + "x", 0},
      {"CR then a new sentence", good.substr(0, good.size() - 1) + good, 276},
      {"shorter than 8 characters", "$GP*00\r\n", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CNmeaFormat scanner;
    const auto got = scanBytes(scanner, bytesOf(c.stream));
    if (c.id) {
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].id, c.id);
    } else {
      EXPECT_TRUE(got.empty());
    }
  }
}

TEST(NmeaScanner, OverlongSentenceIsDroppedWithoutOverrun) {
  // 70,000 digits run past the NMEA drop length.
  const std::string huge = "$GPGGA," + std::string(70000, '1') + "*00\r\n";
  const std::string good = nmea("GPGGA,1,2");
  CNmeaFormat scanner;
  const auto got = scanBytes(scanner, bytesOf(huge + good));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].message, bytesOf(good));
}

TEST(TextScanners, BulkScanMatchesByteScanOnMixedStreams) {
  std::mt19937 rng(11);
  std::size_t decoded = 0;
  // The pieces are valid messages, unknown kinds, a lower-case checksum, a BESTPOSA log, fragments
  // and lone framing characters, so both scanners meet partial and restarted messages.
  const std::string pieces[] = {
      nmea("GPGGA,1,2,3"), nmea("GPNAV,1"), nmea("GPXYZ,1"), nmea("GPGGA,9", true),
      asciiLog("HEADINGA,COM1;1,2"), asciiLog("HEADINGA,COM1;3", AsciiCrc::ReversedInclusive),
      asciiLog("BESTPOSA,COM1;1"), "$GPG", "#HEAD", "\r", "\n", "\xAA\x44\x12", "*", "$", "#",
  };
  for (int round = 0; round < 30; ++round) {
    Bytes stream;
    for (int k = 0; k < 60; ++k) {
      // About a quarter of the pieces are noise runs of 0 to 19 random bytes.
      if (rng() % 4 == 0) {
        for (int n = rng() % 20; n > 0; --n) stream.push_back(static_cast<std::uint8_t>(rng()));
      } else {
        append(stream, bytesOf(pieces[rng() % std::size(pieces)]));
      }
    }
    // Kind 0 is the NMEA scanner and kind 1 the text scanner; both get the same stream.
    for (int kind = 0; kind < 2; ++kind) {
      std::unique_ptr<CLogObject> byByte, bulk;
      if (kind == 0) { byByte = std::make_unique<CNmeaFormat>(); }
      else { byByte = std::make_unique<CNovatelText>(); }
      const auto expected = scanBytes(*byByte, stream);
      decoded += expected.size();
      for (std::size_t block : {std::size_t{1}, std::size_t{5}, std::size_t{8191}}) {
        if (kind == 0) bulk = std::make_unique<CNmeaFormat>(); else bulk = std::make_unique<CNovatelText>();
        EXPECT_EQ(scanBulk(*bulk, stream, block), expected) << "kind " << kind << " block " << block;
      }
    }
  }
  EXPECT_GT(decoded, 300u);
}

TEST(TextScanners, BulkScanMatchesByteScanAtTheStoredLengthLimits) {
  // Valid messages whose stored length walks across the drop limit: the bulk scan stores plain runs
  // in one go and must stop exactly where the byte scan drops the message.
  for (int kind = 0; kind < 2; ++kind) {
    // The two scanners name their limits differently.
    const std::size_t limit = kind == 0 ? CNmeaFormat::kDropLength : CNovatelText::kMaxStored;
    std::size_t accepted = 0;
    // Fourteen fill sizes, from limit − 22 up to limit − 9. The framing around the fill pushes the
    // stored length across the limit within this range.
    for (std::size_t fill = limit - 22; fill < limit - 8; ++fill) {
      SCOPED_TRACE(fill);
      const std::string message = kind == 0 ? nmea("GPGGA," + std::string(fill, '1'))
                                            : asciiLog("HEADINGA," + std::string(fill, '1'));
      // A short second message after each one checks that scanning resumes whether or not the
      // first message was dropped.
      const Bytes stream = bytesOf(message + (kind == 0 ? nmea("GPZDA,1") : asciiLog("HEADINGA,2")));
      std::unique_ptr<CLogObject> byByte, bulk;
      if (kind == 0) byByte = std::make_unique<CNmeaFormat>(); else byByte = std::make_unique<CNovatelText>();
      const auto expected = scanBytes(*byByte, stream);
      // Counts the fills where both messages complete, that is, where the first one fit.
      accepted += expected.size() == 2;
      // A block of 70,000 holds the whole stream, so the limit is met inside a single bulk call.
      for (std::size_t block : {std::size_t{8191}, std::size_t{70000}}) {
        if (kind == 0) bulk = std::make_unique<CNmeaFormat>(); else bulk = std::make_unique<CNovatelText>();
        EXPECT_EQ(scanBulk(*bulk, stream, block), expected) << "kind " << kind << " block " << block;
      }
    }
    EXPECT_GT(accepted, 0u) << kind;  // some fit,
    EXPECT_LT(accepted, 14u) << kind;  // some are dropped
  }
}

// ---------------------------------------------------------------- message name table

TEST(MessageNames, TableAndUnknownIdentifiers) {
  struct Case {
    std::uint16_t id;
    const char* name;
  } cases[] = {
      {0, "UNKNOWN"},  {37, "VERSIONB"},  {71, "GPSEPHEMB/BD2EPHEMB"},
      {87, "GPYMB"},   {140, "RANGECMPB/RANGECMP2B/RANGECMPSLAVEB"}, {229, "PTNLPJK"},
      {259, "GPGGARTK"}, {318, "SOURCELIST"}, {911, "SATMSGB"}, {971, "HEADINGA"},
      {1122, "GALEPHEMERIS/GALRAWEPHEMB"}, {287, "UNKOWN"}, {1, "UNKOWN"}, {65535, "UNKOWN"},
  };
  // Some identifiers map to several log names joined by slashes.
  for (const Case& c : cases) EXPECT_STREQ(CLogObject::messageName(c.id), c.name) << c.id;
  int named = 0;
  // Walks all 65,536 identifiers. Identifier 0 has its own name, so it counts among the named
  // ones.
  for (std::uint32_t id = 0; id <= 0xFFFF; ++id)
    if (std::string(CLogObject::messageName(static_cast<std::uint16_t>(id))) != "UNKOWN") ++named;
  EXPECT_EQ(named, 58);
}

// ---------------------------------------------------------------- raw-file scanner

TEST(RawFormat, SameFramingWithAnEightKilobyteBuffer) {
  // 28 + (8188 − 28) + 4 = 8192 bytes, exactly filling the raw scanner's buffer.
  const Bytes fits = binaryFrame(43, Bytes(8188 - 28, 0x11));
  // One byte longer than fits, so this frame is dropped.
  const Bytes tooLong = binaryFrame(43, Bytes(8189 - 28, 0));
  const Bytes next = binaryFrame(42, sampleBody(16));
  Bytes stream = {0xAA};  // AA AA 44 12 synchronises here too
  append(stream, fits);
  append(stream, tooLong);
  // A frame with a bad CRC, which must also give no completion.
  append(stream, binaryFrame(41, sampleBody(16), 28, true));
  append(stream, next);
  CRawFormat raw;
  std::vector<std::pair<std::uint16_t, Bytes>> got;
  // nextByte scans single bytes without any file being open.
  for (std::uint8_t b : stream)
    if (const std::uint16_t id = raw.nextByte(b)) got.emplace_back(id, Bytes(raw.bytes(), raw.bytes() + raw.length()));
  // Of the four frames, only the one that fits and the final good one are reported.
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].first, 43);
  EXPECT_EQ(got[0].second, fits);
  EXPECT_EQ(got[1].first, 42);
  EXPECT_EQ(got[1].second, next);
  // headerLength and bodyLength describe the last completed frame.
  EXPECT_EQ(raw.headerLength(), 28);
  EXPECT_EQ(raw.bodyLength(), 16);
}

TEST(RawFormat, ReadsFramesFromItsOpenFile) {
  QTemporaryFile file;
  ASSERT_TRUE(file.open());
  Bytes content;
  for (int i = 0; i < 300; ++i) {
    append(content, binaryFrame(static_cast<std::uint16_t>(40 + i % 3), sampleBody(100 + i, static_cast<std::uint8_t>(i))));
    // The stray byte between frames must be skipped while hunting for the next sync.
    content.push_back(static_cast<std::uint8_t>(i));  // a stray byte between frames
  }
  Bytes cut = binaryFrame(42, sampleBody(50));
  // 30 bytes is a header and two more, an incomplete frame at end of file that must not be
  // reported.
  cut.resize(30);
  append(content, cut);
  file.write(reinterpret_cast<const char*>(content.data()), static_cast<qint64>(content.size()));
  file.close();

  CRawFormat raw;
  // With no file open, readNextFrame returns 0.
  EXPECT_EQ(raw.readNextFrame(), 0);  // no file open
  // Opening a missing path fails, and the same object can then open the real file.
  EXPECT_FALSE(raw.open(file.fileName() + ".missing"));
  ASSERT_TRUE(raw.open(file.fileName()));
  EXPECT_TRUE(raw.isOpen());
  EXPECT_EQ(raw.path(), file.fileName());
  int frames = 0;
  while (const std::uint16_t id = raw.readNextFrame()) {
    EXPECT_EQ(id, 40 + frames % 3);
    // Frame i was written with a body of 100 + i bytes.
    EXPECT_EQ(raw.bodyLength(), 100 + frames);
    ++frames;
  }
  // The cut frame at the end is not counted.
  EXPECT_EQ(frames, 300);
  raw.close();
  EXPECT_FALSE(raw.isOpen());
  // close also clears the stored path.
  EXPECT_TRUE(raw.path().isEmpty());
}
