/*
 * Stores recent fixes as two deques, one of longitudes and one of latitudes, that share each
 * index, and maps them onto the screen. square() cuts the drawing square out of an area. fit()
 * takes the extremes of the stored pairs to find the centre and the pixels per degree. place()
 * then uses that fit to turn any pair into a point, so fit() must be computed for the same square
 * before placing.
 */
#include "PositionTrace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

void PositionTrace::append(double longitude, double latitude) {
  if (!std::isfinite(longitude) || !std::isfinite(latitude) || std::fabs(latitude) > 90 || std::fabs(longitude) > 180)
    return;
  m_longitudes.push_back(longitude);
  m_latitudes.push_back(latitude);
  // Both deques receive one value per accepted call, so their sizes stay equal and each pop drops
  // the same oldest pair from both.
  if (m_longitudes.size() > kCapacity) m_longitudes.pop_front();
  if (m_latitudes.size() > kCapacity) m_latitudes.pop_front();
}

void PositionTrace::clear() {
  m_longitudes.clear();
  m_latitudes.clear();
}

QRectF PositionTrace::square(const QRectF& area) {
  QRectF rest(area.left(), area.top() + 5, area.width(), area.height() - 5);
  const double w = rest.width(), h = rest.height();
  if (w > h)
    rest.adjust((w - h) / 2 + 2, 2, -((w - h) / 2 + 2), -2);
  else
    rest.adjust(2, (h - w) / 2 + 2, -2, -((h - w) / 2 + 2));
  return rest;
}

PositionTrace::Fit PositionTrace::fit(const QRectF& square) const {
  Fit f;
  if (m_longitudes.empty() || m_latitudes.empty() || square.width() < 10 || square.height() < 10) return f;
  const auto [lonMin, lonMax] = std::minmax_element(m_longitudes.begin(), m_longitudes.end());
  const auto [latMin, latMax] = std::minmax_element(m_latitudes.begin(), m_latitudes.end());
  f.centreLongitude = (*lonMin + *lonMax) / 2;
  f.centreLatitude = (*latMin + *latMax) / 2;
  const double lonSpread = *lonMax - *lonMin, latSpread = *latMax - *latMin;
  if (lonSpread == 0 && latSpread == 0) return f;
  // One spread zero: the fit follows the axis that has a spread.
  double scale = 0;
  if (lonSpread != 0) scale = square.width() / lonSpread;
  // The smaller of the two scales keeps both spreads inside the square: 100 pixels over 0.01
  // degrees of longitude gives 10000, over 0.02 of latitude 5000, so 5000 is used.
  if (latSpread != 0) scale = scale == 0 ? square.height() / latSpread : std::min(scale, square.height() / latSpread);
  f.scale = scale;
  // Width over scale is the square's span in degrees; it is turned to radians, multiplied by the
  // constant and shortened by the cosine of the centre latitude.
  f.halfWidthMetres = square.width() / scale * std::numbers::pi / 180 * 3189068.5 *
                      std::cos(f.centreLatitude * std::numbers::pi / 180);
  f.valid = true;
  return f;
}

QPointF PositionTrace::place(const QRectF& square, const Fit& fit, double longitude, double latitude) {
  const QPointF c = square.center();
  // Screen y grows downwards, so the latitude offset is subtracted to keep north up.
  return {c.x() + (longitude - fit.centreLongitude) * fit.scale, c.y() - (latitude - fit.centreLatitude) * fit.scale};
}
