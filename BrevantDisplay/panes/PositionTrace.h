#pragma once
// The position trace of the PVT grid: recent (longitude, latitude) pairs, at most 10000, and how
// they are fitted into the square of the description area.
#include <QPointF>
#include <QRectF>
#include <deque>

class PositionTrace {
 public:
  static constexpr std::size_t kCapacity = 10000;

  // Appends a pair and drops the oldest beyond the capacity. Pairs that are no position on Earth
  // (NaN, infinite, latitude beyond 90 or longitude beyond 180 degrees) are not kept: one of them
  // would stretch the fit until every real fix collapsed into a single dot.
  void append(double longitude, double latitude);
  void clear();
  std::size_t size() const { return m_longitudes.size(); }
  const std::deque<double>& longitudes() const { return m_longitudes; }
  const std::deque<double>& latitudes() const { return m_latitudes; }

  // The fit of the trace into a square: pixels per degree, the centre of the extremes, and the
  // box's half-width in metres. valid is false when nothing but the box is drawn (no points, a
  // square under 10 pixels, all points identical).
  struct Fit {
    bool valid = false;
    double scale = 0;
    double centreLongitude = 0;
    double centreLatitude = 0;
    double halfWidthMetres = 0;
  };
  Fit fit(const QRectF& square) const;
  // Where a pair lands in the square under a fit.
  static QPointF place(const QRectF& square, const Fit& fit, double longitude, double latitude);
  // The description area's square: below a 5-pixel strip, the longer side shrunk to the shorter
  // (half the difference plus 2 at each end), the shorter side 2 pixels at each end.
  static QRectF square(const QRectF& area);

 private:
  std::deque<double> m_longitudes;
  std::deque<double> m_latitudes;
};
