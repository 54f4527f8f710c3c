#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "LinkTestSupport.h"
#include "TestDoubles.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "links/DataFileReplay.h"

namespace {

TEST(Replay, PeriodFollowsTheSpeed) {
  struct Case {
    int speed, period;
  } cases[] = {{0, 200}, {-3, 200}, {1, 500}, {4, 125}, {20, 25}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(DataFileReplay::periodMs(c.speed), c.period);
  }
}

class ReplayLink : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.onNewDocument();
    path = dir.filePath("capture.cnb");
    content.resize(80);
    for (int i = 0; i < content.size(); ++i) content[i] = static_cast<char>('A' + i % 26);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    links.setConnectionType(MainFrameCore::Replay);
    links.setReceiveTap([this](const std::uint8_t* d, std::size_t n) {
      blocks.emplace_back(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n));
    });
  }
  FakeTimer* replayTimer() { return fake(links.replay()->timer()); }

  QTemporaryDir dir;
  QString path;
  QByteArray content;
  StepClock clock;
  MainFrameCore core{&clock};
  CBrevantDisplayDoc doc{&core};
  FakeTimerFactory timers;
  LinkController links{&core, &timers};
  std::vector<QByteArray> blocks;
};

TEST_F(ReplayLink, TimerPeriodForSpeeds0_4_20) {
  for (int speed : {0, 4, 20}) {
    SCOPED_TRACE(speed);
    links.setReplay(path, speed);
    ASSERT_TRUE(links.connectLink());
    EXPECT_TRUE(links.isConnected());
    EXPECT_TRUE(replayTimer()->isActive());
    EXPECT_EQ(replayTimer()->periodMs(), DataFileReplay::periodMs(speed));
    EXPECT_FALSE(links.connectLink());  // already open
    links.closeLinks();
    EXPECT_FALSE(links.isConnected());
    EXPECT_FALSE(replayTimer()->isActive());
  }
}

TEST_F(ReplayLink, ThirtyTwoBytesPerTickAndLoopsAtTheEndWithoutAPause) {
  links.setReplay(path, 4);
  ASSERT_TRUE(links.connectLink());
  for (int i = 0; i < 6; ++i) replayTimer()->tick();
  ASSERT_EQ(blocks.size(), 6u);
  EXPECT_EQ(blocks[0], content.mid(0, 32));
  EXPECT_EQ(blocks[1], content.mid(32, 32));
  EXPECT_EQ(blocks[2], content.mid(64, 16));  // the tail
  EXPECT_EQ(blocks[3], content.mid(0, 32));   // straight back to the start
  EXPECT_EQ(blocks[4], content.mid(32, 32));
  EXPECT_EQ(blocks[5], content.mid(64, 16));
  EXPECT_EQ(core.linkSuffix(), " FILE" + path);
}

TEST_F(ReplayLink, FileOfWholeTicksLoopsWithoutAnEmptyTick) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
  f.write(content.left(64));
  f.close();
  links.setReplay(path, 20);
  ASSERT_TRUE(links.connectLink());
  for (int i = 0; i < 4; ++i) replayTimer()->tick();
  ASSERT_EQ(blocks.size(), 4u);
  EXPECT_EQ(blocks[2], content.left(32));
}

TEST_F(ReplayLink, UnreadableFileLeavesTheFrameUnconnected) {
  links.setReplay(dir.filePath("missing.cnb"), 4);
  EXPECT_FALSE(links.connectLink());
  EXPECT_FALSE(links.isConnected());
  links.setReplay(QString(), 4);
  EXPECT_FALSE(links.connectLink());
  EXPECT_FALSE(replayTimer()->isActive());
}

}  // namespace
