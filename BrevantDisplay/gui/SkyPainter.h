#pragma once
// Draws the sky pane: the polar plot with system-coloured satellite discs and the system legends
// (a locked-out system's disc unfilled with a red X), above the C/N0 chart.
#include <QSize>

class QPainter;
class SystemLockout;
struct SatelliteSet;

class SkyPainter {
 public:
  static void paint(QPainter& painter, const QSize& size, const SatelliteSet& set, const SystemLockout* lockout);
};
