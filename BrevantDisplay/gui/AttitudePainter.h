#pragma once
// Draws the attitude view: baseline and status texts, the heading dial, the pitch ladder and the
// roll dial, each with its main and (when shown) smoothed value.
#include <QSize>

class QPainter;
class CTrackManager;
class AttitudeSmoother;

class AttitudePainter {
 public:
  struct Values {
    double heading = 0, heading2 = 0;
    double pitch = 0, pitch2 = 0;
    double roll = 0, roll2 = 0;
    bool showHeading2 = false, showPitch2 = false, showRoll2 = false;
  };
  // Which values the three indicators show for this state and smoothing.
  static Values values(const CTrackManager& state, const AttitudeSmoother* smoother);
  static void paint(QPainter& painter, const QSize& size, const CTrackManager& state, const AttitudeSmoother* smoother);
  // A roll value as printed: above -180 up to 180.
  static double shownRoll(double value);
};
