#pragma once
// Draws the curve pane from the curve store: position, velocity and attitude curves of the
// navigation records, or per-satellite C/N0 or elevation of one system and antenna.
#include <QSize>

class QPainter;
class CurveStore;

class CurvePainter {
 public:
  static void paint(QPainter& painter, const QSize& size, const CurveStore& store);
  // How many series the current kind and option bits plot (the lines drawn), for tests.
  static int seriesCount(const CurveStore& store);
};
