// Attitude smoothing: window 0, averaging windows, corrections, three-antenna roll, the circular
// mean across north, and the result file's lines.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "../decoding/StateTestSupport.h"
#include "panes/AttitudeSmoother.h"

using namespace statetest;

namespace {

struct Rig {
  CTrackManager state;
  AttitudeSmoother smoother;
  std::int64_t now = 1000;
  Rig() {
    state.setAttitudeSmoother(&smoother);
    smoother.setClock([this] { return now; });
  }
  void heading(double h, double p) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "HEADINGA,COM1,0,50.0,FINESTEERING,2300,1.0,0,0,0;SOL_COMPUTED,NARROW_INT,2.000,%.4f,%.4f,0.0", h, p);
    feed(state, CLogObject::NovatelText, 971, asciiLog(text));
  }
  void tra(double pitch, int quality = 4) {
    char text[100];
    std::snprintf(text, sizeof text, "GPTRA,010203.00,10.0,%.3f,0.0,%d,12,0.0,0004", pitch, quality);
    feedNmea(state, 207, text);
  }
};

}  // namespace

TEST(AttitudeSmoother, CircularMeanAcrossNorth) {
  EXPECT_NEAR(AttitudeSmoother::circularMean({359, 1}), 0, 1e-9);  // a plain mean says 180
  EXPECT_NEAR(AttitudeSmoother::circularMean({350, 10, 0}), 0, 1e-9);
  EXPECT_NEAR(AttitudeSmoother::circularMean({90, 100}), 95, 1e-9);
  EXPECT_NEAR(AttitudeSmoother::circularMean({270, 280}), 275, 1e-9);
}

TEST(AttitudeSmoother, WindowZeroCopiesWithoutCorrections) {
  Rig r;
  AttitudeSmoother::Settings s;
  s.enabled = true;
  s.window = 0;
  s.headingCorrection = 5;
  s.pitchCorrection = 1;
  ASSERT_TRUE(r.smoother.apply(s));
  r.heading(123.5, -2.25);
  EXPECT_DOUBLE_EQ(r.smoother.smoothedHeading(), 123.5);
  EXPECT_DOUBLE_EQ(r.smoother.smoothedPitch(), -2.25);
  EXPECT_DOUBLE_EQ(r.smoother.smoothedRoll(), 0);
  EXPECT_FALSE(r.state.heading().fixed);  // both flags cleared after a step
}

TEST(AttitudeSmoother, DisabledLeavesTheFlags) {
  Rig r;
  r.heading(10, 1);
  EXPECT_TRUE(r.state.heading().fixed);
  EXPECT_DOUBLE_EQ(r.smoother.smoothedHeading(), 0);
}

TEST(AttitudeSmoother, FiveSecondWindowAveragesOnTheCircleWithCorrections) {
  Rig r;
  AttitudeSmoother::Settings s;
  s.enabled = true;
  s.window = 5;
  s.headingCorrection = 2;
  s.pitchCorrection = 0.5;
  ASSERT_TRUE(r.smoother.apply(s));
  const double headings[] = {358, 359, 0, 1, 2, 357, 3};
  for (int i = 0; i < 6; ++i) {
    r.heading(headings[i], 1.0 + i);
    ++r.now;
    EXPECT_DOUBLE_EQ(r.smoother.smoothedHeading(), 0) << i;  // not yet: 5 s are not more than the window
  }
  r.heading(headings[6], 7);  // six seconds after the first sample: the average over all 7
  const double mean = AttitudeSmoother::circularMean({358, 359, 0, 1, 2, 357, 3});
  EXPECT_NEAR(mean, 0, 1e-9);
  EXPECT_NEAR(r.smoother.smoothedHeading(), 358, 1e-9);  // 0 - 2, on the circle
  EXPECT_NEAR(r.smoother.smoothedPitch(), 4 - 0.5, 1e-9);
  EXPECT_TRUE(r.smoother.history().empty());  // the next window starts with the next sample
}

TEST(AttitudeSmoother, ThreeAntennaWaitsForBothFixesAndComputesRoll) {
  Rig r;
  AttitudeSmoother::Settings s;
  s.enabled = true;
  s.threeAntenna = true;
  s.window = 1;
  s.baselineAngle = 90;
  s.rollCorrection = 1;
  ASSERT_TRUE(r.smoother.apply(s));
  r.heading(45, 2);
  EXPECT_TRUE(r.state.heading().fixed);  // waits for GPTRA
  EXPECT_TRUE(r.smoother.history().empty());
  r.tra(4);
  EXPECT_EQ(r.smoother.history().size(), 1u);
  EXPECT_FALSE(r.state.heading().fixed);
  EXPECT_FALSE(r.state.secondHeading().fixed);
  r.now += 2;
  r.heading(47, 2);
  r.tra(6);
  EXPECT_NEAR(r.smoother.smoothedHeading(), 46, 1e-9);
  EXPECT_NEAR(r.smoother.smoothedRoll(), 5 / std::sin(M_PI / 2) - 1, 1e-9);

  // Baseline angle 0: roll 0 whatever the correction.
  s.baselineAngle = 0;
  ASSERT_TRUE(r.smoother.apply(s));
  r.heading(45, 2);
  r.tra(4);
  r.now += 2;
  r.heading(45, 2);
  r.tra(4);
  EXPECT_DOUBLE_EQ(r.smoother.smoothedRoll(), 0);
}

TEST(AttitudeSmoother, ResultFileLines) {
  QTemporaryDir dir;
  Rig r;
  feedNmea(r.state, 238, "GPNAV,20261213,040506.25,18,4,");
  feedNmea(r.state, 218, "GPGGA,040506.25,3107.40741,N,12130.00000,E,4,12,0.9,12.345,M,0.0,M,1.0,0000");
  AttitudeSmoother::Settings s;
  s.enabled = true;
  s.window = 1;
  s.save = true;
  s.path = dir.filePath("attitude.txt");
  ASSERT_TRUE(r.smoother.apply(s));
  r.heading(359, 1);
  r.now += 2;
  r.heading(1, 3);
  r.now += 1;
  r.heading(10, 0);  // a new window: nothing written yet
  // Window 0 writes nothing.
  s.window = 0;
  ASSERT_TRUE(r.smoother.apply(s));
  r.heading(20, 0);
  QFile f(s.path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("2026-12-13T04:05:06.250Z,31.123456833,121.500000000,12.345,0.000,2.000,0.000\r\n"));

  // A path that cannot be opened: refused, saving stays on without a file.
  s.path = dir.filePath("no/such/folder/x.txt");
  EXPECT_FALSE(r.smoother.apply(s));
  EXPECT_TRUE(r.smoother.settings().save);
  EXPECT_FALSE(r.smoother.fileOpen());
}
