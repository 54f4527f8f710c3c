// The observation file's writer thread: every byte arrives in order across many hand-overs, and a
// write the system refuses (a full disk) is reported instead of passing as a converted file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <string>

#include "rinex/BackgroundFileWriter.h"

TEST(BackgroundFileWriter, EveryByteInOrderAcrossHandOvers) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("out.txt").toStdString();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string expected;
  {
    BackgroundFileWriter w(f, 1000);  // small chunks: hundreds of hand-overs
    for (int i = 0; i < 20000; ++i) {
      const std::string piece = std::to_string(i) + (i % 7 == 0 ? "\r\n" : " ");
      w.write(piece);
      expected += piece;
    }
    EXPECT_TRUE(w.finish());
    EXPECT_TRUE(w.finish()) << "a second finish changes nothing";
  }
  std::fclose(f);
  QFile back(QString::fromStdString(path));
  ASSERT_TRUE(back.open(QIODevice::ReadOnly));
  EXPECT_EQ(back.readAll().toStdString(), expected);
}

#ifdef __linux__
TEST(BackgroundFileWriter, RefusedWriteIsReported) {
  std::FILE* f = std::fopen("/dev/full", "wb");
  if (!f) GTEST_SKIP() << "no /dev/full";
  std::setvbuf(f, nullptr, _IONBF, 0);
  BackgroundFileWriter w(f, 100);
  for (int i = 0; i < 50; ++i) w.write(std::string(64, 'x'));
  EXPECT_FALSE(w.finish());
  std::fclose(f);
}
#endif
