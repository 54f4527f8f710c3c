#pragma once
// Where the sky pane puts things: the sky area and plot square, the satellite discs (north up,
// azimuth clockwise), the system and signal colours, and the signal chart's bands and bars.
// Plain geometry, so the drawing and its tests agree on every pixel.
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QString>
#include <QVector>
#include <cstdint>
#include <functional>

#include "decoding/TrackStateRecords.h"

class SkyGeometry {
 public:
  static constexpr double kDiscDiameter = 24;
  static constexpr int kCornerSquare = 20;
  static constexpr int kLabelRow = 15;
  static constexpr double kChartDbRange = 55;

  // Whether the plot stands beside the chart (left half) rather than above it (upper third): in a
  // wide, low pane the upper third would leave a plot too small to tell satellites apart, so the
  // plot goes beside the chart whenever that makes it larger.
  static bool plotBesideChart(const QSize& window);
  // The window's upper third (or, beside the chart, its left half).
  static QRect skyArea(const QSize& window);
  // The plot square: the sky area's longer side shrunk to the shorter, then 5 pixels every side.
  static QRectF plotSquare(const QSize& window);
  // The lower two thirds shrunk by 5 pixels and extended 5 pixels upwards (beside the plot: the
  // right half shrunk by 5 pixels).
  static QRect chartArea(const QSize& window);

  // Satellite markers: 24-pixel discs up to 20 satellites, smaller as more share the plot, so 40 or
  // 60 satellites still leave room for their labels.
  static double discDiameter(int satellites);
  struct Marker {
    QString label;
    QRectF disc;
    QRectF labelRect;  // empty when no free place was found
    bool labelInside;  // the label sits on its disc (white), else beside it (system colour)
  };
  // Discs and label places for the satellites on the plot, the most crowded satellites first. A
  // label goes on its disc when it fits there, else at the nearest of sixteen places around the disc
  // (in six rings further and further out) that overlaps no other label nor reserved place, stays
  // inside `bounds` and covers no other satellite's disc (failing that, the fewest discs).
  // labelSize: the size of a label's text in the font it is drawn with; reserved: places no label
  // may take (the legends).
  static QVector<Marker> markers(const QRectF& plot, const QRectF& bounds, const SatelliteSet& set,
                                 const std::function<QSizeF(const QString&)>& labelSize,
                                 const QVector<QRectF>& reserved = {});

  // Centre of a satellite's disc. Elevations above 90 count as 90 (the centre), so a damaged
  // message never draws outside the horizon circle.
  static QPointF satellitePoint(const QRectF& plot, double azimuthDeg, double elevationDeg);

  // Colours as 0xRRGGBB. System by the label's first letter: G and S GPS, R GLONASS, C BDS,
  // E Galileo; slots 0..2 "L1/B1", "L2/B2", "L5/B3".
  static std::uint32_t systemColour(QChar letter);
  static std::uint32_t systemColourOf(int system);  // 1 GPS, 2 GLONASS, 3 BDS, 4 Galileo
  static std::uint32_t signalColour(int slot);
  static constexpr std::uint32_t kGridGrey = 0xDCDCDC;
  static constexpr std::uint32_t kLowLine = 0xDC1414;   // 38 dB-Hz
  static constexpr std::uint32_t kHighLine = 0x14DC14;  // 45 dB-Hz

  // Drawn on the sky plot: a C/N0 in any slot.
  static bool onSkyPlot(const SatelliteEntry& s);
  // Listed in the chart and the tracking table: a C/N0 in slot 1, 2 or 3 (GLONASS: 1 or 2).
  static bool listed(const SatelliteEntry& s);
  // Chart system of a label's first letter: 1 GPS (G, S), 2 GLONASS (R), 3 BDS (C), 4 Galileo (E).
  static int chartSystem(QChar letter);

  struct Bar {
    QRectF rect;
    int slot;
    int cn0;
  };
  struct ChartSatellite {
    QString label;
    QRectF slot;  // the satellite's share of its band (label row included)
    int system;
    QVector<Bar> bars;
  };
  struct Band {
    int system;
    QRectF rect;
    double baseline;  // y of C/N0 0
    double scale;     // pixels per dB-Hz
    QVector<ChartSatellite> satellites;
  };
  // The chart's bands, top down GPS, BDS, GLONASS, Galileo, for the systems present; `chart` is the
  // area without the legend line.
  static QVector<Band> chartBands(const QRectF& chart, const SatelliteSet& set);
  // Which system's switch a click at `point` hits (the 20 x 20 corner squares of the sky area):
  // top-left GPS, top-right GLONASS, bottom-left BDS, bottom-right Galileo; 0 for none.
  static int cornerSystem(const QSize& window, const QPoint& point);
};
