// The receiver's boot loader: image files (digests, identity record), the running CRC, and whole
// firmware uploads over loopback TCP played as the program's updater plays them.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "FirmwareImage.h"
#include "FirmwareLoader.h"
#include "FirmwareTestImages.h"
#include "FirmwareUploadDriver.h"
#include "Md5.h"
#include "SimTestSupport.h"
#include "gnss/Crc32.h"
#include "links/CommandEncoder.h"

namespace {

std::string hex(const Md5::Digest& d) {
  static const char* digits = "0123456789abcdef";
  std::string s;
  for (std::uint8_t b : d) {
    s += digits[b >> 4];
    s += digits[b & 15];
  }
  return s;
}

// A main program part of 300 bytes (not a whole number of chunks) with the identity record
// straddling the first two chunks, and a second part of 1000 bytes.
std::vector<FirmwareImage::Part> sampleParts() { return sampleFirmwareParts(); }

// The parts as the updater sends them: the main part stamped with the receiver's serial number
// and hardware code.
std::vector<FirmwareImage::Part> stamped(std::vector<FirmwareImage::Part> parts, std::uint32_t serial = 204517,
                                         const char* hw = "801") {
  for (FirmwareImage::Part& p : parts) {
    if (p.type != 0) continue;
    const std::size_t size = p.data.size();
    p.data.resize((size + 127) / 128 * 128, 0);
    FirmwareImage::stampIdentity(p.data, serial, hw);
    p.data.resize(size);
  }
  return parts;
}

QString writeImage(const QTemporaryDir& dir, const std::vector<FirmwareImage::Part>& parts, const char* name) {
  const std::vector<std::uint8_t> bytes = FirmwareImage::build("Q15801", parts);
  const QString path = dir.filePath(QString::fromLatin1(name));
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

QByteArray statsLine(const QByteArray& output, const QByteArray& key) {
  for (const QByteArray& line : output.split('\n'))
    if (line.startsWith("stats " + key + " ")) return line.mid(7 + key.size()).trimmed();
  return {};
}

}  // namespace

TEST(Md5, KnownDigests) {
  EXPECT_EQ(hex(Md5::of(nullptr, 0)), "d41d8cd98f00b204e9800998ecf8427e");
  const std::string abc = "abc";
  EXPECT_EQ(hex(Md5::of(reinterpret_cast<const std::uint8_t*>(abc.data()), abc.size())), "900150983cd24fb0d6963f7d28e17f72");
  // Longer than one block, fed in uneven pieces.
  const std::string fox = "The quick brown fox jumps over the lazy dog, again and again and again and again.";
  Md5 m;
  m.update(reinterpret_cast<const std::uint8_t*>(fox.data()), 10);
  m.update(reinterpret_cast<const std::uint8_t*>(fox.data()) + 10, fox.size() - 10);
  EXPECT_EQ(m.digest(), Md5::of(reinterpret_cast<const std::uint8_t*>(fox.data()), fox.size()));
}

TEST(FirmwareImage, BuildParseAndCorruptions) {
  const std::vector<FirmwareImage::Part> parts = sampleParts();
  const std::vector<std::uint8_t> file = FirmwareImage::build("Q15801", parts);
  // Header, two descriptors, 1300 data bytes, the digest of digests.
  ASSERT_EQ(file.size(), 96u + 64u + 1300u + 16u);
  EXPECT_EQ(std::memcmp(file.data(), FirmwareImage::kBanner, 71), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[92]), 4), "0002");
  FirmwareImage image;
  std::string error;
  ASSERT_TRUE(FirmwareImage::parse(file, &image, &error)) << error;
  EXPECT_EQ(image.deviceText(), "Q15801");
  ASSERT_EQ(image.parts().size(), 2u);
  EXPECT_EQ(image.parts()[0].data, parts[0].data);
  EXPECT_EQ(image.parts()[0].loadValue, 0x08004000u);
  EXPECT_EQ(image.parts()[1].type, 1);

  struct Case {
    const char* what;
    std::size_t offset;
    const char* error;
  };
  const Case cases[] = {
      {"banner", 3, "no banner"},
      {"part count", 95, "not "},  // "0002" -> "0003": the data is taken for a descriptor
      {"a part digest", 96 + 16 + 5, "digest of digests"},
      {"a data byte", 96 + 64 + 200, "check-sum error"},
      {"the final digest", file.size() - 1, "digest of digests"},
  };
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = file;
    bad[c.offset] ^= 0x01;
    EXPECT_FALSE(FirmwareImage::parse(bad, nullptr, &error)) << c.what;
    EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
  }
  EXPECT_FALSE(FirmwareImage::parse(std::vector<std::uint8_t>(file.begin(), file.begin() + 100), nullptr, &error));
}

TEST(FirmwareImage, IdentityRecordIsStampedOnceAcrossChunks) {
  std::vector<std::uint8_t> data = sampleParts()[0].data;
  data.resize(384, 0);
  // A second record later on stays as it is: only the first is changed.
  const char record[] = "1907-000000-ABCD/xx/yy-000-END";
  std::memcpy(&data[330], record, sizeof record - 1);
  ASSERT_TRUE(FirmwareImage::stampIdentity(data, 42, "801X"));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&data[110]), 30), "1907-000042-ABCD/xx/yy-801-END");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&data[330]), 30), "1907-000000-ABCD/xx/yy-000-END");
  std::vector<std::uint8_t> none(256, 0);
  EXPECT_FALSE(FirmwareImage::stampIdentity(none, 42, "801"));
}

TEST(FirmwareLoader, RunningCrcIsByteSwappedBetweenChunks) {
  std::uint8_t a[128], b[128];
  for (int i = 0; i < 128; ++i) {
    a[i] = static_cast<std::uint8_t>(i);
    b[i] = static_cast<std::uint8_t>(255 - i);
  }
  const std::uint32_t first = FirmwareLoader::continueCrc(0, a, 128);
  const std::uint32_t plain = gnss::crc32(a, 128);
  EXPECT_EQ(first, ((plain & 0xFF) << 24) | ((plain & 0xFF00) << 8) | ((plain >> 8) & 0xFF00) | (plain >> 24));
  const std::uint32_t second = FirmwareLoader::continueCrc(first, b, 128);
  const std::uint32_t plain2 = gnss::crc32(b, 128, first);
  EXPECT_EQ(second, ((plain2 & 0xFF) << 24) | ((plain2 & 0xFF00) << 8) | ((plain2 >> 8) & 0xFF00) | (plain2 >> 24));
}

TEST(FirmwareLoader, ChunkOffsetsAsTheUpdaterWritesThem) {
  // A 300-byte part: offsets -84, 44, 172; the first chunk's remainder goes out as 0xAC.
  std::uint8_t zero[128] = {};
  QByteArray frame;
  ASSERT_EQ(CommandEncoder::encode(FirmwareUploadDriver::chunkCommand(-84, zero), 0x15, false, &frame),
            CommandEncoder::Result::Ok);
  ASSERT_EQ(frame.size(), 9 + 133);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[4]), 0x15);
  EXPECT_EQ(frame.mid(6, 5), QByteArray("\x00\x00\x00\x00\xAC", 5));
  // 65 536: q = 256, of which only the low byte goes out.
  ASSERT_EQ(CommandEncoder::encode(FirmwareUploadDriver::chunkCommand(65536, zero), 0x14, false, &frame),
            CommandEncoder::Result::Ok);
  EXPECT_EQ(frame.mid(6, 5), QByteArray(5, '\0'));
}

class SimFirmware : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ASSERT_TRUE(dir.isValid());
  }
  QTemporaryDir dir;
};

TEST_F(SimFirmware, ValidImageUploadCompletesDespiteZeroAcknowledgements) {
  const QString image = writeImage(dir, sampleParts(), "good.img");
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "127.0.0.1:0", "--speed", "4", "--seed", "3", "--flaky", "--firmware", image, "--stats"}))
      << qPrintable(sim.errorText());
  SimClient client;
  ASSERT_TRUE(client.connectTo(sim.tcpPort()));
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return !s.binary(42).empty(); }, 5000));

  FirmwareUploadDriver driver(client);
  const UploadResult r = driver.upload(stamped(sampleParts()));
  EXPECT_TRUE(r.loaderAnswered);
  EXPECT_TRUE(r.uploadStarted);
  EXPECT_TRUE(r.completed);
  // 3 + 8 chunks, some of them twice.
  EXPECT_GT(r.resends, 0);
  EXPECT_EQ(r.chunksSent, 11 + r.resends);
  EXPECT_EQ(r.logsDuringLoader, 0) << "the boot loader sends no logs";
  // Every loader answer came back with the address it was sent with.
  for (const StreamItem& it : client.stream().items()) {
    if (it.kind != StreamItem::Kind::Answer) continue;
    if (it.code == "SX") {
      EXPECT_TRUE(it.address == 0x15 || it.address == 0x14 || it.address == 0x11) << int(it.address);
    } else if (it.code == "SC") {
      EXPECT_EQ(it.address, 0x11);
    }
  }

  // After processing the receiver runs again.
  const std::size_t before = client.stream().binary(42).size();
  EXPECT_TRUE(client.readUntil([before](const StreamChecker& s) { return s.binary(42).size() > before; }, 5000));
  EXPECT_EQ(client.stream().badAnswers + client.stream().badBinary, 0);
  client.close();
  const QByteArray out = sim.stop();
  EXPECT_TRUE(statsLine(out, "firmware").startsWith("accepted uploads 1")) << out.constData();
}

TEST_F(SimFirmware, BadUploadsAreRefused) {
  const QString image = writeImage(dir, sampleParts(), "good.img");
  std::vector<FirmwareImage::Part> other = stamped(sampleParts());
  other[1].data[999] ^= 0x40;  // a different (self-consistent) image
  struct Case {
    const char* what;
    std::vector<FirmwareImage::Part> parts;
    int corruptChunk;
    const char* outcome;
  };
  const Case cases[] = {
      {"a byte changed on the wire", stamped(sampleParts()), 5, "refused-crc"},
      {"another image", other, -1, "refused-image"},
      {"identity record not stamped", sampleParts(), -1, "refused-image"},
      {"stamped for another receiver", stamped(sampleParts(), 111111), -1, "refused-image"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SimProcess sim;
    ASSERT_TRUE(sim.start({"--tcp", "127.0.0.1:0", "--speed", "4", "--firmware", image, "--stats"}));
    SimClient client;
    ASSERT_TRUE(client.connectTo(sim.tcpPort()));
    FirmwareUploadDriver driver(client);
    const UploadResult r = driver.upload(c.parts, c.corruptChunk);
    EXPECT_TRUE(r.uploadStarted);
    EXPECT_EQ(r.chunksSent, 11);
    EXPECT_FALSE(r.completed);
    // Still in the loader: a new upload of the right image then goes through.
    const UploadResult again = driver.upload(stamped(sampleParts()));
    EXPECT_TRUE(again.completed);
    client.close();
    const QByteArray out = sim.stop();
    EXPECT_TRUE(statsLine(out, "firmware").startsWith("accepted uploads 2")) << out.constData();
  }
  // Without an expected image only the CRC decides.
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "127.0.0.1:0", "--speed", "4", "--stats"}));
  SimClient client;
  ASSERT_TRUE(client.connectTo(sim.tcpPort()));
  FirmwareUploadDriver driver(client);
  EXPECT_TRUE(driver.upload(other).completed);
  EXPECT_FALSE(driver.upload(other, 0).completed);
  EXPECT_TRUE(driver.upload(other, -1, true).completed) << "the upload may follow the SS answer directly";
  client.close();
  const QByteArray out = sim.stop();
  EXPECT_TRUE(statsLine(out, "firmware").startsWith("accepted uploads 3")) << out.constData();
}

TEST_F(SimFirmware, LoaderFramesMeanNothingWithoutTheResetAndBadImagesStopTheStart) {
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "127.0.0.1:0"}));
  SimClient client;
  ASSERT_TRUE(client.connectTo(sim.tcpPort()));
  std::uint8_t zero[128] = {};
  QByteArray frame;
  ASSERT_EQ(CommandEncoder::encode(FirmwareUploadDriver::chunkCommand(0, zero), 0x15, false, &frame),
            CommandEncoder::Result::Ok);
  client.send(frame);
  client.send(commandFrame("BS"));
  client.send(commandFrame("KC,b170"));
  ASSERT_TRUE(client.readUntil([](const StreamChecker& s) { return !s.answers().empty(); }, 5000));
  for (const auto& a : client.stream().answers()) EXPECT_EQ(a.first, "KC");

  // A damaged --firmware image is refused at start.
  std::vector<std::uint8_t> bytes = FirmwareImage::build("Q15801", sampleParts());
  bytes[96 + 64 + 10] ^= 1;
  const QString path = dir.filePath("bad.img");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  f.close();
  EXPECT_EQ(SimProcess::run({"--tcp", "127.0.0.1:0", "--firmware", path}), 2);
}
