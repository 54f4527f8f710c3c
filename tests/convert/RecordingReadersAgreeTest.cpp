// The conversion's raw-file scanner and the program's live receive path agree on a real recording:
// the scanner's observation epochs are the range logs the live scanner finds, in order, at the same
// times and weeks.
#include <gtest/gtest.h>

#include <QFile>

#include "../rinex/RinexTestEnvironment.h"
#include "Ketrova3/IReceiverDecode.h"
#include "decoding/CNovatelBinary.h"
#include "rinex/CObsFile.h"
#include "rinex/XRinex.h"

TEST(RecordingReadersAgree, ConversionScannerGivesTheLiveScannersRangeEpochs) {
  XRinex rinex{QStringLiteral(MELVANE_BIN_DIR)};
  ASSERT_TRUE(rinex.connectLibrary()) << rinex.lastError().toStdString();
  const QString path = QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();

  // The live path: blocks of a typical serial read, every checked range log decoded by the library.
  struct Epoch {
    double t;
    int week;
    bool operator==(const Epoch&) const = default;
  };
  std::vector<Epoch> live;
  CNovatelBinary scanner;
  auto vorm = std::make_unique<tag_VormEpoch>();
  const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.constData());
  for (std::size_t at = 0, size = static_cast<std::size_t>(bytes.size()); at < size;) {
    std::size_t used = 0;
    const std::uint16_t id = scanner.scan(p + at, std::min<std::size_t>(512, size - at), used);
    at += used;
    if (id != 140) continue;
    const std::uint8_t status = scanner.bytes()[13];
    if (status != 160 && status != 170 && status != 180) continue;
    *vorm = tag_VormEpoch{};
    vorm->wMsgID = id;
    std::int16_t result = 0;
    const auto length = static_cast<std::uint16_t>(scanner.length());
    rinex.receiverDecode()->DecodeNovatelRange(scanner.bytes(), length, vorm.get(), &result);
    if (result != 1) continue;
    live.push_back({vorm->t, vorm->wWeek});
  }
  ASSERT_GT(live.size(), 10u);

  CObsFile f;
  f.setLibrary(rinex.receiverDecode());
  ASSERT_EQ(f.scan(path.toStdString(), CObsFile::KindRaw), CObsFile::kScanOk);
  EXPECT_EQ(f.epochCount(), static_cast<int>(live.size()));
  ASSERT_TRUE(f.openForReading());
  std::vector<Epoch> scanned;
  double t = 0;
  for (int code; (code = f.readNextRecord(t)) != CObsFile::kRecordEnd;) {
    if (code != CObsFile::kRecordEpoch) continue;
    scanned.push_back({t, f.currentWeek()});
  }
  EXPECT_EQ(scanned, live);
}
