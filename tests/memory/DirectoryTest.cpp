// The receiver directory ("FM" answer) and the names and texts made from it.
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "MemoryTestSupport.h"
#include "memory/ReceiverDirectory.h"
#include "memory/SafeFileName.h"
#include "memory/StationNameStep.h"

using namespace memtest;

namespace {

constexpr std::uint32_t kId = 1481097600u;  // 2026-12-12 08:00:00

// Each directory byte or entry describes one 131072-byte block, by index; 0x00 and 0xFF entries
// are one byte long.
TEST(ReceiverDirectoryParse, BlocksFilesSizesAndFreeMemory) {
  QByteArray d;
  d.append(char(0x00));                                          // 0 other use (receiver's own)
  d.append(headEntry(kId, kId + 600, 0xFFFF, "SIM1", 1523, 'A'));  // 1 head, full block
  d.append(continuationEntry(kId, kId + 3600, 10));              // 2 body, later end time
  d.append(headEntry(kId + 1, 0xFFFFFFFF, 4, "OLD", -1, 'B' | 0x80, true));  // 3 deleted
  d.append(continuationEntry(kId + 1, 0, 1, true));              // 4 deleted body
  d.append(continuationEntry(777, 0, 3));                        // 5 body of no known file
  d.append(headEntry(kId, kId, 2, "DUP", 0, 'A'));               // 6 second head, known id
  d.append(char(0xFF));                                          // 7 free
  d.append(char(0xFF));                                          // 8 free
  ReceiverDirectory dir;
  dir.parse(d, "N72");
  using S = ReceiverDirectory;
  EXPECT_EQ(dir.blockStates(), (std::vector<std::uint8_t>{S::OtherUse, S::FileHead, S::FileBody, S::Deleted, S::Deleted,
                                                          S::OtherUse, S::OtherUse, S::Free, S::Free}));
  // Only two files: the body with an unknown id and the second head with a known id are counted as
  // other use, not as files.
  ASSERT_EQ(dir.files().size(), 2u);
  const CZhdFile& a = dir.files()[0];
  // Sizes add pages of 256 bytes: 511 × 256 = 130816 from the head, plus 10 × 256 = 2560 from the
  // body.
  EXPECT_EQ(a.size, 130816u + 2560u);  // 0xFFFF pages count as 511
  // The body's later end time replaces the head's.
  EXPECT_EQ(a.endTime, kId + 3600);
  EXPECT_EQ(a.stationName, QString("SIM1"));
  EXPECT_EQ(a.antennaHeightMm, 1523);
  EXPECT_EQ(a.model, QString("N72"));
  EXPECT_FALSE(a.deleted);
  EXPECT_EQ(a.endText(), QString("09:00"));
  const CZhdFile& b = dir.files()[1];
  EXPECT_TRUE(b.deleted);
  EXPECT_TRUE(b.kinematic);
  EXPECT_EQ(b.segment, 'B');
  EXPECT_EQ(b.antennaHeightMm, 0);  // -1 reads as 0
  EXPECT_EQ(b.endTime, kId + 1);     // 0xFFFFFFFF: same as start
  EXPECT_EQ(b.status, CZhdFile::CannotDownload);
  // Four blocks of 131072 bytes: blocks 7 and 8 are free, blocks 3 and 4 are deleted.
  EXPECT_EQ(dir.freeBytes(), 4u * 131072u);  // two free, two deleted
  EXPECT_TRUE(dir.warnings().isEmpty());
}

TEST(ReceiverDirectoryParse, DamagedAnswersNeverReadPastTheirEnd) {
  QByteArray d = headEntry(kId, kId, 3, "OK", 0, 'A');
  d.append(headEntry(kId + 5, kId, 600, "BIG", 0, 'A'));  // more pages than a block holds
  // The third entry is cut to 13 bytes, so it is not read as a file, and it adds the second
  // warning.
  d.append(headEntry(kId + 9, kId, 1, "CUT", 0, 'A').left(13));
  ReceiverDirectory dir;
  dir.parse(d);
  ASSERT_EQ(dir.files().size(), 2u);
  // A block holds 131072 / 256 = 512 pages, so 600 pages marks the file damaged and not
  // downloadable.
  EXPECT_TRUE(dir.files()[1].damaged);
  EXPECT_EQ(dir.files()[1].status, CZhdFile::CannotDownload);
  EXPECT_EQ(dir.warnings().size(), 2);

  // More than 4096 one-byte entries: only 4096 blocks exist.
  dir.parse(QByteArray(5000, '\xFF'));
  EXPECT_EQ(dir.blockStates().size(), 4096u);
  EXPECT_EQ(dir.freeBytes(), 4096u * 131072u);
  // An empty answer clears the files of the earlier parse.
  dir.parse(QByteArray());
  EXPECT_TRUE(dir.files().empty());
}

TEST(ReceiverDirectoryParse, ReceiverNamesNeverLeaveTheWorkFolder) {
  // A station name stops at the first byte outside its character set; segment letters that are
  // path characters become '_' in the stored name.
  const struct {
    QByteArray station;
    std::uint8_t segment;
    const char* name;
    const char* stored;
  } cases[] = {
      {"../\x01" "AB", 'A', "", "346A_20261212080000.cnb"},
      {"AB\x07/..", 'A', "AB", "AB346A_20261212080000.cnb"},
      {"A#$@+!^%", '/', "A#$@+!^%", "A#$@+!^%346__20261212080000.cnb"},
      {"ST", '\\', "ST", "ST346__20261212080000.cnb"},
      {"ST", 0x10, "ST", "ST3460_20261212080000.cnb"},
  };
  // Each stored name, joined to the work folder, must stay directly inside that folder.
  for (const auto& c : cases) {
    ReceiverDirectory dir;
    dir.parse(headEntry(kId, kId, 1, c.station, 0, c.segment));
    ASSERT_EQ(dir.files().size(), 1u);
    EXPECT_EQ(dir.files()[0].stationName, QString(c.name));
    const QString stored = dir.files()[0].downloadFileName();
    EXPECT_EQ(stored, QString::fromLatin1(c.stored));
    const QString path = SafeFileName::inside("/tmp/work", stored);
    EXPECT_EQ(QFileInfo(path).dir().path(), QString("/tmp/work")) << qPrintable(path);
  }
  // Slashes, the leading dots and control characters become '_', and a reserved device name such
  // as CON gets a leading '_'.
  EXPECT_EQ(SafeFileName::make("../../etc/passwd"), QString("___.._etc_passwd"));
  EXPECT_EQ(SafeFileName::make("CON.cnb"), QString("_CON.cnb"));
  EXPECT_EQ(SafeFileName::make("a\tb\nc"), QString("a_b_c"));
  // When a name would leave the folder, inside returns an empty path instead of a path.
  EXPECT_TRUE(SafeFileName::inside("/tmp/work", "..").isEmpty());
  EXPECT_TRUE(SafeFileName::inside("/tmp/work", "x/../../y").isEmpty());
}

TEST(ReceiverFileTexts, SizeStartDisplayAndStatus) {
  // The text is megabytes, a comma, then the remaining kilobytes in three digits: 1100000 =
  // 1048576 + 51424, and 51424 / 1024 gives 50, so "1,050". 300000 / 1024 gives 292, and 1000
  // gives 0, padded to three places. One byte over 256 MiB reads "Unknown".
  EXPECT_EQ(CZhdFile::sizeText(1100000), QString("1,050"));
  EXPECT_EQ(CZhdFile::sizeText(300000), QString("292"));
  EXPECT_EQ(CZhdFile::sizeText(1000), QString("  0"));
  EXPECT_EQ(CZhdFile::sizeText(268435457), QString("Unknown"));
  CZhdFile f;
  f.id = kId;
  f.stationName = "ABCD";
  f.segment = 'A';
  EXPECT_EQ(f.startText(), QString("2026-12-12 08:00:00"));
  EXPECT_EQ(f.displayName(), QString("ABCD346A.cnb"));
  EXPECT_EQ(f.displayName(1), QString("ABCD346A.DAT"));
  EXPECT_EQ(f.downloadFileName(2), QString("ABCD346A_20261212080000.cnb"));
  // Without station data there is no display name to show.
  f.hasStationData = false;
  EXPECT_EQ(f.displayName(), QString());
  const struct { int status; std::int64_t bytes; const char* text; } statuses[] = {
      {-1, 0, ""}, {0, 0, "Canceled"}, {1, 0, "Can't be downloaded"}, {2, 999, "Downloaded 999 bytes"},
      {2, 1234567, "Downloaded 1234,567 bytes"}, {3, 0, "Waiting..."}, {4, 0, "Start download"},
      {5, 0, "Downloading..."}, {6, 0, "Completed"}, {7, 0, "Abnormal terminated"}};
  for (const auto& s : statuses) {
    f.status = s.status;
    f.downloaded = s.bytes;
    EXPECT_EQ(f.statusText(), QString(s.text));
  }
}

TEST(StationNameStepTest, AdvancesTheLastLetterOrDigit) {
  const struct { const char* from; const char* to; } cases[] = {
      {"ABC9", "ABC10"}, {"A99", "A100"}, {"ABCA", "ABCB"}, {"AB1-", "AB2-"}, {"AZ", "BA"},
      {"z", "aa"}, {"B19", "B20"}, {"", ""}, {"--", "--"}, {"ABCDEFG9", "ABCDEFG1"}};
  // The last run of digits or letters steps with carry; letters wrap, as in AZ to BA and z to aa,
  // and trailing other characters stay. Empty and letterless names stay as they are. Where the
  // carry would make the name longer than eight characters, as with ABCDEFG9, the digit wraps to
  // 1.
  for (const auto& c : cases) EXPECT_EQ(StationNameStep::next(c.from), QString(c.to)) << c.from;
}

}  // namespace
