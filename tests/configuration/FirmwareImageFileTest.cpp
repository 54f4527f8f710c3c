// Firmware image loading: complete validation before anything is sent, the chunks and their
// offsets, the identity record, and bad files of every kind.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "FirmwareLoader.h"
#include "FirmwareTestImages.h"
#include "firmware/FirmwareImageFile.h"
#include "firmware/FirmwareUpdater.h"
#include "links/CommandEncoder.h"

namespace {

// The receiver every image is checked against: model "Q15", hardware code "801" and serial 204517.
// Images built for "Q17801" or "Q15802" are refused below as not for this device, and the serial
// is what load stamps into the identity record.
const FirmwareImageFile::Target kReceiver{QStringLiteral("Q15"), QStringLiteral("801"), 204517};

using Status = FirmwareImageFile::Status;

TEST(FirmwareImageFile, ValidImageIsCutIntoZeroFilledChunksAndStamped) {
  QTemporaryDir dir;
  const QString path = dir.filePath("good.img");
  ASSERT_TRUE(writeFile(path, firmwareImageBytes(sampleFirmwareParts())));
  FirmwareImageFile image;
  ASSERT_EQ(image.load(path, kReceiver), Status::Ok);
  EXPECT_EQ(FirmwareImageFile::statusText(Status::Ok), "Ready to update");
  ASSERT_EQ(image.parts().size(), 2u);
  const FirmwareImageFile::Part& main = image.parts()[0];
  EXPECT_EQ(main.type, 0);
  EXPECT_EQ(main.loadValue, 0x08004000u);
  EXPECT_EQ(main.size, 300u);
  // The 300 data bytes round up to ceil(300/128) = 3 chunks of 128, which is 384 bytes, so 84 zero
  // bytes follow the part's own data.
  EXPECT_EQ(main.chunkCount(), 3);
  EXPECT_EQ(main.data.mid(300), QByteArray(84, '\0'));
  // The identity record straddles chunks 0 and 1: serial at +5, hardware code at +23.
  EXPECT_EQ(main.data.mid(110, 30), QByteArray("1907-204517-ABCD/xx/yy-801-END"));
  EXPECT_EQ(image.parts()[1].chunkCount(), 8);
  // 3 chunks of the main part plus 8 of the second give 11. The upload size counts whole padded
  // chunks, 11 * 128 = 1408, not the parts' own sizes.
  EXPECT_EQ(image.uploadBytes(), 11 * 128);
  // The same stamping as the receiver's loader expects.
  std::vector<std::uint8_t> expected = sampleFirmwareParts()[0].data;
  // Padded to the same 384 bytes before stamping, so the comparison checks padding and stamping
  // together against FirmwareImage's own stampIdentity.
  expected.resize(384, 0);
  FirmwareImage::stampIdentity(expected, 204517, "801");
  EXPECT_EQ(main.data, QByteArray(reinterpret_cast<const char*>(expected.data()), 384));
}

TEST(FirmwareImageFile, OnlyTheFirstIdentityRecordIsStamped) {
  QByteArray data(512, 'x');
  const QByteArray record = "1907-000000-ABCD/xx/yy-000-END";
  data.replace(10, record.size(), record);
  data.replace(300, record.size(), record);
  // The expected text shows the serial 42 written as six zero-padded digits and the hardware code
  // "2031" cut to its first three characters. The second record at offset 300 is left as it was.
  ASSERT_TRUE(FirmwareImageFile::stampIdentity(data, 42, "2031"));
  EXPECT_EQ(data.mid(10, record.size()), QByteArray("1907-000042-ABCD/xx/yy-203-END"));
  EXPECT_EQ(data.mid(300, record.size()), record);
  QByteArray none(256, '1');
  // A buffer of only '1' characters holds no identity record, so stampIdentity returns false.
  EXPECT_FALSE(FirmwareImageFile::stampIdentity(none, 42, "203"));
}

TEST(FirmwareImageFile, BadFilesAreRefusedWithTheirReason) {
  QTemporaryDir dir;
  const QByteArray good = firmwareImageBytes(sampleFirmwareParts());
  QByteArray flippedData = good;
  // Offset 165 lies past the 96-byte header and the two 32-byte descriptors, in the first part's
  // data. The file's structure stays whole, so only the part's check gives ChecksumError.
  flippedData[96 + 64 + 5] = static_cast<char>(flippedData[96 + 64 + 5] ^ 1);
  QByteArray flippedDigest = good;
  // Byte 20 of the first descriptor. A changed descriptor is refused as NotImage, not as
  // ChecksumError.
  flippedDigest[96 + 20] = static_cast<char>(flippedDigest[96 + 20] ^ 1);
  QByteArray wrongOverall = good;
  // The last 16 bytes hold the digest of digests (the gigabyte test takes them with right(16)), so
  // this flips a bit of it.
  wrongOverall[wrongOverall.size() - 1] = static_cast<char>(wrongOverall[wrongOverall.size() - 1] ^ 0x80);
  QByteArray noBanner = good;
  noBanner[3] = 'X';
  QByteArray zeroParts = good;
  zeroParts.replace(92, 4, "0000");
  const std::vector<std::tuple<const char*, QByteArray, Status>> cases = {
      {"empty", QByteArray(), Status::NotImage},
      {"banner only", good.left(71), Status::NotImage},
      {"no banner", noBanner, Status::NotImage},
      {"no parts", zeroParts, Status::NotImage},
      {"other model", firmwareImageBytes(sampleFirmwareParts(), "Q17801"), Status::NotForDevice},
      {"other hardware", firmwareImageBytes(sampleFirmwareParts(), "Q15802"), Status::NotForDevice},
      {"flipped data byte", flippedData, Status::ChecksumError},
      {"flipped part digest", flippedDigest, Status::NotImage},
      {"wrong digest of digests", wrongOverall, Status::NotImage},
  };
  for (const auto& [name, bytes, status] : cases) {
    const QString path = dir.filePath(QString::fromLatin1(name) + ".img");
    ASSERT_TRUE(writeFile(path, bytes));
    FirmwareImageFile image;
    EXPECT_EQ(image.load(path, kReceiver), status) << name;
    // A refused load keeps no parts from the bytes it read before the failure.
    EXPECT_TRUE(image.isEmpty()) << name;
  }
  FirmwareImageFile image;
  EXPECT_EQ(image.load(dir.filePath("missing.img"), kReceiver), Status::NotFound);
  // A directory is refused as NotFound, the same as a missing path.
  EXPECT_EQ(image.load(dir.path(), kReceiver), Status::NotFound);
  EXPECT_EQ(FirmwareImageFile::statusText(Status::NotFound), "Invalid firmware image file: NOT found");
  EXPECT_EQ(FirmwareImageFile::statusText(Status::NotForDevice), "Invalid firmware image file: NOT for this device");
  EXPECT_EQ(FirmwareImageFile::statusText(Status::ChecksumError), "Invalid firmware image file: Check-sum error");
  // An image for an unidentified receiver is for no device.
  const QString path = dir.filePath("good.img");
  ASSERT_TRUE(writeFile(path, good));
  // An empty Target matches no image, so even the good file is NotForDevice.
  EXPECT_EQ(image.load(path, {}), Status::NotForDevice);
}

TEST(FirmwareImageFile, TruncatedAtEveryPartBoundaryIsRefused) {
  const QByteArray good = firmwareImageBytes(sampleFirmwareParts());
  // Ends of the header, of each descriptor, of each part's data, and the file less its last byte.
  const std::vector<qsizetype> cuts = {0, 95, 96, 128, 160, 160 + 300, 160 + 1300, good.size() - 16, good.size() - 1};
  for (qsizetype cut : cuts) {
    QByteArray bytes = good.left(cut);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    FirmwareImageFile image;
    // read takes any QIODevice and its size, so each cut is tested from memory. Either refusal
    // status is accepted at each cut.
    const Status status = image.read(buffer, bytes.size(), kReceiver);
    EXPECT_NE(status, Status::Ok) << cut;
    EXPECT_TRUE(status == Status::NotImage || status == Status::NotReadable) << cut << " " << int(status);
  }
}

TEST(FirmwareImageFile, AGigabyteFileIsRefusedWithoutReadingIt) {
  QTemporaryDir dir;
  const qint64 size = qint64{1} << 30;
  // Zeros: no banner.
  const QString zeros = dir.filePath("zeros.img");
  {
    QFile f(zeros);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_TRUE(f.resize(size));
  }
  // A valid head whose one part claims almost the whole gigabyte, and the right digest of digests.
  std::vector<FirmwareImage::Part> one(1);
  one[0].data.assign(64, 7);
  QByteArray head = firmwareImageBytes(one);
  const QByteArray overall = head.right(16);
  // Only the header and the single 32-byte descriptor are kept, 128 bytes. The 64 data bytes and
  // the digest are dropped.
  head.chop(16 + 64);
  // 2^30 - 128 - 16 = 1073741680: the part claims every byte between the head and the final
  // digest.
  const quint32 claimed = static_cast<quint32>(size - head.size() - 16);
  // The size field at descriptor offset 12 is written low byte first.
  for (int k = 0; k < 4; ++k) head[96 + 12 + k] = static_cast<char>(claimed >> (8 * k));
  const QString huge = dir.filePath("huge.img");
  {
    QFile f(huge);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(head);
    ASSERT_TRUE(f.resize(size));
    // The real digest of digests sits at the file's end, so only the claimed size can make load
    // refuse the file.
    ASSERT_TRUE(f.seek(size - 16));
    f.write(overall);
  }
  QElapsedTimer t;
  t.start();
  FirmwareImageFile image;
  EXPECT_EQ(image.load(zeros, kReceiver), Status::NotImage);
  EXPECT_EQ(image.load(huge, kReceiver), Status::TooLarge);
  // Refused from the heads: a bound a loaded machine running the sanitizer build keeps, and that a
  // read of the whole gigabyte would not. The figure itself is bench_firmware's RefuseGigabyteImages.
  EXPECT_LT(t.elapsed(), 10000);
  EXPECT_TRUE(image.isEmpty());
}

// The chunk command as the encoder frames it: 0, 0, q, q, r (low bytes), then the 128 data bytes.
QByteArray chunkPayload(int offset) {
  std::uint8_t data[128];
  // A falling pattern makes the first and last data bytes (255 and 128) easy to find in the frame.
  for (int i = 0; i < 128; ++i) data[i] = static_cast<std::uint8_t>(255 - i);
  QByteArray frame;
  EXPECT_EQ(CommandEncoder::encode(FirmwareUpdater::chunkCommand(offset, data), 0x15, false, &frame),
            CommandEncoder::Result::Ok);
  // 9 framing bytes around a 133-byte body: the 5 offset bytes and the 128 data bytes.
  EXPECT_EQ(frame.size(), 9 + 133);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[4]), 0x15);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[11]), 255);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[6 + 132]), 128);
  // Bytes 6 to 10 of the frame are the 0, 0, q, q, r offset fields.
  return frame.mid(6, 5);
}

TEST(FirmwareUpload, ChunkOffsetsAsTheLoaderReadsThem) {
  // -84 gives the same bytes as 172: its low byte is 0xAC and its quotient by 256 comes out 0.
  EXPECT_EQ(chunkPayload(-84), QByteArray("\0\0\0\0\xAC", 5));
  EXPECT_EQ(chunkPayload(44), QByteArray("\0\0\0\0\x2C", 5));
  EXPECT_EQ(chunkPayload(172), QByteArray("\0\0\0\0\xAC", 5));
  EXPECT_EQ(chunkPayload(256), QByteArray("\0\0\x01\x01\0", 5));
  EXPECT_EQ(chunkPayload(65536), QByteArray("\0\0\0\0\0", 5));
  // 65920 / 256 = 257, whose low byte is 1, written in both q bytes. The remainder is 384 - 256 =
  // 128 = 0x80.
  EXPECT_EQ(chunkPayload(65536 + 384), QByteArray("\0\0\x01\x01\x80", 5));
}

TEST(FirmwareUpload, RunningCrcMatchesTheLoaders) {
  std::uint8_t a[128], b[128];
  for (int i = 0; i < 128; ++i) {
    a[i] = static_cast<std::uint8_t>(i);
    b[i] = static_cast<std::uint8_t>(i * 31);
  }
  std::uint32_t ours = 0, loader = 0;
  // The CRC is compared after each chunk, so a difference in how either side carries the running
  // value on is caught at the chunk where it appears.
  for (const std::uint8_t* chunk : {a, b, a}) {
    ours = FirmwareUpdater::continueCrc(ours, chunk, 128);
    loader = FirmwareLoader::continueCrc(loader, chunk, 128);
    EXPECT_EQ(ours, loader);
  }
  // Rules out both functions agreeing only by always returning zero.
  EXPECT_NE(ours, 0u);
}

}  // namespace
