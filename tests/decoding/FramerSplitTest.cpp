// Every reader of the receiver's binary logs frames the same bytes the same way: the live scanner,
// the raw-file readers of the conversion and of the decoding library, the curve import and the
// file-block download, whichever way the input is cut into blocks. The input is a real recording
// (whose last frame is cut short) followed by damage: a length field that swallows the frames after
// it, bad CRCs, broken sync sequences, noise, file blocks, and a frame cut off by the end.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <random>

#include "FramingFrameBuilder.h"
#include "Ketrova3/ObsFileReader.h"
#include "decoding/CNovatelBinary.h"
#include "decoding/CRawFormat.h"
#include "gnss/BinaryFrameFile.h"
#include "memory/FileBlockDecoder.h"
#include "rinex/CObsFile.h"

using namespace framing_test;

namespace {

const QString kRecording = QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps");

Bytes readAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  const QByteArray data = f.readAll();
  return Bytes(data.begin(), data.end());
}

Bytes body(std::size_t n, std::uint8_t seed) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed + i * 13);
  return b;
}

Bytes fileBlock(std::uint32_t number, std::size_t size, bool corruptCrc = false) {
  Bytes b(8);
  gnss::le::put32(&b[0], 1481097600u);
  gnss::le::put32(&b[4], number);
  append(b, body(size, static_cast<std::uint8_t>(number)));
  return binaryFrame(FileBlockDecoder::kMessageId, b, 28, corruptCrc);
}

// The recording, then damage around frames every reader must find.
Bytes damagedStream(const Bytes& recording) {
  Bytes s = recording;  // its last frame is cut short: the frames below start inside it
  append(s, binaryFrame(42, body(60, 1)));
  // A header whose body length claims 5,000 bytes: the three frames after it are inside it.
  Bytes swallowing = binaryFrame(43, body(40, 2));
  gnss::le::put16(&swallowing[8], 5000);
  append(s, swallowing);
  append(s, binaryFrame(48, body(100, 3)));
  append(s, fileBlock(1, FileBlockDecoder::kFullBlock));
  append(s, binaryFrame(83, body(20, 4)));
  append(s, Bytes(5000, 0x00));
  append(s, {0xAA, 0x44, 0xAA, 0x44});  // broken sync sequences right before a frame
  append(s, binaryFrame(41, body(90, 5)));
  append(s, binaryFrame(140, body(120, 6), 28, /*corruptCrc=*/true));
  append(s, fileBlock(2, 300, /*corruptCrc=*/true));
  append(s, fileBlock(3, 700));
  std::mt19937 rng(3);
  for (int i = 0; i < 300; ++i) s.push_back(static_cast<std::uint8_t>(rng()));
  append(s, binaryFrame(723, body(200, 7)));
  Bytes cut = binaryFrame(42, body(80, 8));
  cut.resize(50);
  append(s, cut);
  return s;
}

// Block sizes: a few fixed ones and random cuts.
std::vector<std::vector<std::size_t>> cuttings(std::size_t total) {
  std::vector<std::vector<std::size_t>> out;
  for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{29}, std::size_t{4096}, total})
    out.push_back(std::vector<std::size_t>((total + block - 1) / block, block));
  std::mt19937 rng(17);
  for (int round = 0; round < 4; ++round) {
    std::vector<std::size_t> sizes;
    for (std::size_t at = 0; at < total;) {
      const std::size_t n = 1 + rng() % (round % 2 ? 64 : 9000);
      sizes.push_back(n);
      at += n;
    }
    out.push_back(sizes);
  }
  return out;
}

using Messages = std::vector<Bytes>;

Messages liveScanner(const Bytes& in, const std::vector<std::size_t>& cuts) {
  CNovatelBinary scanner;
  Messages out;
  std::size_t at = 0;
  for (std::size_t n : cuts) {
    const std::size_t end = std::min(in.size(), at + n);
    while (at < end) {
      std::size_t used = 0;
      const bool id = scanner.scan(in.data() + at, end - at, used) != 0;
      at += used;
      if (id) out.emplace_back(scanner.bytes(), scanner.bytes() + scanner.length());
    }
  }
  return out;
}

// Byte by byte through `Scanner::*next` (the live scanner's scanByte, the raw-file scanner's nextByte).
template <typename Scanner, std::uint16_t (Scanner::*next)(std::uint8_t)>
Messages byteByByte(const Bytes& in, const std::vector<std::size_t>&) {
  Scanner scanner;
  Messages out;
  for (std::uint8_t b : in)
    if ((scanner.*next)(b)) out.emplace_back(scanner.bytes(), scanner.bytes() + scanner.length());
  return out;
}

// A file frame reader as the conversion's and the library's raw readers run it, reading the
// file in blocks of the first cut's size. With `deferRange`, as the conversion runs it: range logs
// come unchecked and a decoder that checks their CRC gives back the bad ones.
Messages fileFrames(const Bytes& in, std::size_t block, const gnss::FrameLimits& limits, bool deferRange = false) {
  QTemporaryDir dir;
  const QString path = dir.filePath("in.raw");
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(in.data()), static_cast<qint64>(in.size()));
  f.close();
  std::FILE* file = std::fopen(path.toLocal8Bit().constData(), "rb");
  EXPECT_NE(file, nullptr);
  Messages out;
  gnss::BinaryFrameFile frames(file, limits, block);
  if (deferRange) frames.deferCrc([](std::uint16_t id) { return id == 43 || id == 140; });
  std::span<const std::uint8_t> frame;
  while (frames.next(frame))
    if (!frames.giveBackIfBad()) out.emplace_back(frame.begin(), frame.end());
  if (file) std::fclose(file);
  return out;
}

// The contiguous probe the curve import runs over a whole file.
Messages contiguous(const Bytes& in, const gnss::FrameLimits& limits) {
  Messages out;
  for (std::size_t at = 0; at < in.size();) {
    std::size_t length = 0;
    if (gnss::BinaryFrameScanner::probe(in.data() + at, in.size() - at, limits, length) ==
        gnss::BinaryFrameScanner::Probe::Frame) {
      out.emplace_back(in.begin() + at, in.begin() + at + length);
      at += length;
    } else {
      ++at;
    }
  }
  return out;
}

// The curve import's limits (headers 28-200, bodies up to 3,000 bytes) as CurveStore applies them.
constexpr gnss::FrameLimits kCurveLimits{200 + 3000 + 4, 28, 200, 3000};

struct Reader {
  const char* name;
  std::function<Messages(const Bytes&, const std::vector<std::size_t>&)> read;
  bool cut = true;  // false: the reader takes the bytes one at a time or all at once
};

const Reader kReaders[] = {
    {"live scanner", liveScanner},
    {"live scanner byte by byte", byteByByte<CNovatelBinary, &CNovatelBinary::scanByte>, false},
    {"raw-file scanner", byteByByte<CRawFormat, &CRawFormat::nextByte>, false},
    {"conversion file scanner",
     [](const Bytes& in, const std::vector<std::size_t>& cuts) {
       return fileFrames(in, cuts[0], CObsFile::kRawFrameLimits, /*deferRange=*/true);
     }},
    {"library observation reader",
     [](const Bytes& in, const std::vector<std::size_t>& cuts) {
       return fileFrames(in, cuts[0], ObsFileReader::kRawFrameLimits);
     }},
    {"curve import (its probe and limits)",
     [](const Bytes& in, const std::vector<std::size_t>&) { return contiguous(in, kCurveLimits); }, false},
};

// Frames whose length the curve import's limits would refuse do not occur in the stream.
Messages referenceFrames(const Bytes& in) { return byteByByte<CNovatelBinary, &CNovatelBinary::scanByte>(in, {}); }

}  // namespace

TEST(FramerSplit, EveryReaderFindsTheSameFramesForEveryCut) {
  const Bytes recording = readAll(kRecording);
  ASSERT_FALSE(recording.empty());
  const Bytes stream = damagedStream(recording);
  const Messages expected = referenceFrames(stream);
  // 317 whole frames of the recording; then 42, 43's three swallowed frames (48, the block, 83),
  // 41, block 3 and 723. Lost under a rule that skips a bad frame whole: the frames after the
  // recording's cut frame and those inside the swallowing one.
  ASSERT_EQ(expected.size(), 317u + 7u);
  for (const Reader& reader : kReaders) {
    SCOPED_TRACE(reader.name);
    for (const auto& cuts : cuttings(stream.size())) {
      SCOPED_TRACE("first block " + std::to_string(cuts[0]) + " of " + std::to_string(cuts.size()));
      EXPECT_EQ(reader.read(stream, cuts), expected);
      if (!reader.cut) break;
    }
  }
}

TEST(FramerSplit, FileBlockDecoderFindsTheSameBlocksForEveryCut) {
  const Bytes stream = damagedStream(readAll(kRecording));
  struct Seen {
    bool crcOk;
    std::uint32_t number;
    std::size_t size;
    bool operator==(const Seen&) const = default;
  };
  const std::vector<Seen> expected = {{true, 1, FileBlockDecoder::kFullBlock}, {false, 2, 300}, {true, 3, 700}};
  for (const auto& cuts : cuttings(stream.size())) {
    SCOPED_TRACE("first block " + std::to_string(cuts[0]) + " of " + std::to_string(cuts.size()));
    std::vector<Seen> got;
    FileBlockDecoder decoder([&](const FileBlock& b) { got.push_back({b.crcOk, b.number, b.size}); });
    std::size_t at = 0;
    for (std::size_t n : cuts) {
      const std::size_t take = std::min(n, stream.size() - at);
      decoder.feed(stream.data() + at, take);
      at += take;
    }
    EXPECT_EQ(got, expected);
  }
}

TEST(FramerSplit, RejectedBytesAreCountedAndGoodFramesInsideBadOnesSurvive) {
  // A bad CRC: the frame is given up, its first byte counted, and a frame inside it is found.
  const Bytes inner = binaryFrame(42, body(30, 9));
  Bytes outer = binaryFrame(43, Bytes(10, 0));
  gnss::le::put16(&outer[8], static_cast<std::uint16_t>(10 + inner.size() + 8));
  outer.resize(28 + 10);
  append(outer, inner);
  append(outer, Bytes(12, 0));  // the rest of the claimed body and a CRC that does not fit
  gnss::BinaryFrameScanner scanner(gnss::FrameLimits{});
  std::vector<std::uint8_t> buf(65536);
  std::size_t used = 0;
  ASSERT_TRUE(scanner.scan(outer.data(), outer.size(), buf.data(), used));
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + scanner.totalLength()), inner);
  // Rejected: the outer frame's first byte and the 37 bytes between it and the inner frame.
  EXPECT_EQ(scanner.rejectedBytes(), 1u + 27u + 10u);
  EXPECT_EQ(scanner.state(), gnss::BinaryFrameScanner::State::Hunt);
  EXPECT_FALSE(scanner.scan(outer.data() + used, outer.size() - used, buf.data(), used));
  EXPECT_EQ(scanner.rejectedBytes(), 1u + 27u + 10u + 12u);
}

TEST(FramerSplit, TheEndOfTheInputSearchesAFrameCutShort) {
  // A header claiming more than the input holds: only the end of the input gives it up, and the
  // frame inside it is found then.
  const Bytes inner = binaryFrame(42, body(30, 9));
  Bytes outer = binaryFrame(43, Bytes(10, 0));
  gnss::le::put16(&outer[8], 3000);
  outer.resize(28 + 10);
  append(outer, inner);
  gnss::BinaryFrameScanner scanner(gnss::FrameLimits{});
  std::vector<std::uint8_t> buf(65536);
  std::size_t used = 0;
  EXPECT_FALSE(scanner.scan(outer.data(), outer.size(), buf.data(), used));
  EXPECT_EQ(scanner.state(), gnss::BinaryFrameScanner::State::BodyAndCrc);
  ASSERT_TRUE(scanner.finish(buf.data()));
  EXPECT_EQ(Bytes(buf.begin(), buf.begin() + scanner.totalLength()), inner);
  EXPECT_FALSE(scanner.finish(buf.data()));
  EXPECT_EQ(scanner.state(), gnss::BinaryFrameScanner::State::Hunt);
  // The raw-file scanner does the same at the end of its file.
  QTemporaryDir dir;
  QFile file(dir.filePath("cut.raw"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(reinterpret_cast<const char*>(outer.data()), static_cast<qint64>(outer.size()));
  file.close();
  CRawFormat raw;
  ASSERT_TRUE(raw.open(file.fileName()));
  EXPECT_EQ(raw.readNextFrame(), 42);
  EXPECT_EQ(Bytes(raw.bytes(), raw.bytes() + raw.length()), inner);
  EXPECT_EQ(raw.readNextFrame(), 0);
}
