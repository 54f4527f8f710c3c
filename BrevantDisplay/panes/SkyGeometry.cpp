/*
 * Derives the sky pane's whole layout from the window size and the satellite set, with no
 * painting. The plot takes either the left half or the upper third, whichever gives it the larger
 * square, and the chart gets the rest. Satellites become discs placed by azimuth and elevation,
 * shrunk as their count grows, and their labels are placed greedily, most crowded first, around
 * the discs. The chart splits into one band per present system, one slot per listed satellite and
 * one bar per signal slot. Colours, bands and the corner hit test all use the system numbers that
 * chartSystem returns.
 */
#include "SkyGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "decoding/SatelliteNumbering.h"

// Each layout is judged by the square it would give the plot: a 1200 x 300 window gives min(1200,
// 100) = 100 above and min(600, 300) = 300 beside, so the plot goes beside.
bool SkyGeometry::plotBesideChart(const QSize& window) {
  const int above = std::min(window.width(), window.height() / 3);
  const int beside = std::min(window.width() / 2, window.height());
  return beside > above;
}

QRect SkyGeometry::skyArea(const QSize& window) {
  if (plotBesideChart(window)) return QRect(0, 0, window.width() / 2, window.height());
  return QRect(0, 0, window.width(), window.height() / 3);
}

QRectF SkyGeometry::plotSquare(const QSize& window) {
  const QRectF area = skyArea(window);
  // A square of the sky area's shorter side, centred in it, then inset by 5 pixels on every side.
  const double side = std::min(area.width(), area.height());
  QRectF square(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
  square.adjust(5, 5, -5, -5);
  // A side under 10 pixels would go negative after the inset, so the square collapses to zero size
  // at its top-left.
  if (square.width() < 0) square.setSize(QSizeF(0, 0));
  return square;
}

QRect SkyGeometry::chartArea(const QSize& window) {
  if (plotBesideChart(window)) {
    const int left = window.width() / 2;
    // The chart begins 5 pixels right of the middle; max(0, ...) keeps a tiny window from giving a
    // negative size.
    return QRect(left + 5, 5, std::max(0, window.width() - left - 10), std::max(0, window.height() - 10));
  }
  const int top = window.height() / 3;
  // Here the chart starts right at the sky area's bottom edge, with 5-pixel margins left, right
  // and bottom.
  return QRect(5, top, std::max(0, window.width() - 10), std::max(0, window.height() - top - 5));
}

QPointF SkyGeometry::satellitePoint(const QRectF& plot, double azimuthDeg, double elevationDeg) {
  // Non-finite angles fall back to 0, and elevation is clamped to 0..90, so the point always lies
  // within the horizon circle.
  if (!std::isfinite(elevationDeg)) elevationDeg = 0;
  if (!std::isfinite(azimuthDeg)) azimuthDeg = 0;
  elevationDeg = std::clamp(elevationDeg, 0.0, 90.0);
  const double radius = plot.width() / 2;
  // Distance from the centre grows linearly as elevation falls: on a 200-pixel plot, 45 degrees
  // lands 50 pixels out, 0 degrees on the rim.
  const double r = (90 - elevationDeg) * radius / 90;
  const double a = azimuthDeg * std::numbers::pi / 180;
  // Sine for x and minus cosine for y put azimuth 0 at the top and 90 to the right.
  return {plot.center().x() + r * std::sin(a), plot.center().y() - r * std::cos(a)};
}

std::uint32_t SkyGeometry::systemColourOf(int system) {
  // GPS is not among the cases, so it shares the default colour with every other unlisted system,
  // SystemNone included.
  switch (system) {
    case SystemGlonass: return 0x1685A9;
    case SystemBds: return 0x16A951;
    case SystemGalileo: return 0x845A33;
    default: return 0x003472;
  }
}

int SkyGeometry::chartSystem(QChar letter) {
  switch (letter.toLatin1()) {
    case 'G':
    case 'S': return SystemGps;
    case 'R': return SystemGlonass;
    case 'C': return SystemBds;
    case 'E': return SystemGalileo;
    default: return SystemNone;
  }
}

std::uint32_t SkyGeometry::systemColour(QChar letter) { return systemColourOf(chartSystem(letter)); }

std::uint32_t SkyGeometry::signalColour(int slot) {
  static constexpr std::uint32_t colours[kSignalSlots] = {0x003472, 0x1685A9, 0x16A951};
  // The slot is clamped, so an out-of-range slot takes the colour at the nearer end of the table.
  return colours[std::clamp(slot, 0, kSignalSlots - 1)];
}

bool SkyGeometry::onSkyPlot(const SatelliteEntry& s) {
  return std::any_of(s.signalStates.begin(), s.signalStates.end(), [](const SatelliteSignal& g) { return g.cn0 != 0; });
}

bool SkyGeometry::listed(const SatelliteEntry& s) {
  // The system is taken from the label's first letter; for R labels the third slot does not count.
  const bool glonass = satelliteLabel(s.code)[0] == 'R';
  return s.signalStates[0].cn0 || s.signalStates[1].cn0 || (!glonass && s.signalStates[2].cn0);
}

QVector<SkyGeometry::Band> SkyGeometry::chartBands(const QRectF& chart, const SatelliteSet& set) {
  static constexpr int order[] = {SystemGps, SystemBds, SystemGlonass, SystemGalileo};
  // The count is clamped to the array's size, so a damaged count never reads past the satellites.
  const int count = std::clamp(set.count, 0, kMaxSatellites);
  QVector<Band> bands;
  // A system gets a band when any satellite's label maps to it, listed or not, so a band can end
  // up with no satellites in it.
  for (int system : order) {
    bool present = false;
    for (int i = 0; i < count && !present; ++i)
      present = chartSystem(QChar::fromLatin1(satelliteLabel(set.satellites[std::size_t(i)].code)[0])) == system;
    if (present) bands.append(Band{system, {}, 0, 0, {}});
  }
  // With no bands or no height nothing is laid out, and the bands come back with empty rects.
  if (bands.isEmpty() || chart.height() <= 0) return bands;
  const double bandHeight = chart.height() / bands.size();
  for (int b = 0; b < bands.size(); ++b) {
    Band& band = bands[b];
    band.rect = QRectF(chart.left(), chart.top() + b * bandHeight, chart.width(), bandHeight);
    band.baseline = band.rect.bottom() - kLabelRow;
    // The label row is taken off the band and the rest spans 55 dB-Hz: a 100-pixel band gives (100
    // - 15) / 55, about 1.55 pixels per dB-Hz.
    band.scale = std::max(0.0, bandHeight - kLabelRow) / kChartDbRange;
    QVector<const SatelliteEntry*> shown;
    for (int i = 0; i < count; ++i) {
      const SatelliteEntry& s = set.satellites[std::size_t(i)];
      const std::string label = satelliteLabel(s.code);
      if (chartSystem(QChar::fromLatin1(label[0])) == band.system && listed(s)) shown.append(&s);
    }
    // Shown satellites share the band's width equally; with none shown the divisor 12 only keeps
    // the division away from zero.
    const double slotWidth = band.rect.width() / (shown.isEmpty() ? 12 : shown.size());
    for (int i = 0; i < shown.size(); ++i) {
      const SatelliteEntry& s = *shown[i];
      ChartSatellite cs{QString::fromStdString(satelliteLabel(s.code)),
                        QRectF(band.rect.left() + i * slotWidth, band.rect.top(), slotWidth, bandHeight), band.system,
                        {}};
      // Bar k starts k thirds of the way across its satellite's slot: in a 30-pixel slot, slot 1
      // starts 10 pixels in; empty slots leave their gap.
      const double barWidth = slotWidth / 3;
      for (int slot = 0; slot < kSignalSlots; ++slot) {
        const int cn0 = s.signalStates[std::size_t(slot)].cn0;
        if (!cn0) continue;
        // A C/N0 above the scale is cut at the band's top: nothing is drawn outside the pane.
        const double height = std::min(cn0 * band.scale, band.baseline - band.rect.top());
        cs.bars.append({QRectF(cs.slot.left() + slot * barWidth, band.baseline - height, barWidth, height), slot, cn0});
      }
      band.satellites.append(cs);
    }
  }
  return bands;
}

int SkyGeometry::cornerSystem(const QSize& window, const QPoint& point) {
  const QRect area = skyArea(window);
  const int s = kCornerSquare;
  // right() and bottom() are the last pixels inside, hence the +1. The tests run in this order, so
  // where the squares overlap in an area under 40 pixels, GPS wins, then GLONASS, then BDS.
  if (QRect(area.left(), area.top(), s, s).contains(point)) return SystemGps;
  if (QRect(area.right() - s + 1, area.top(), s, s).contains(point)) return SystemGlonass;
  if (QRect(area.left(), area.bottom() - s + 1, s, s).contains(point)) return SystemBds;
  if (QRect(area.right() - s + 1, area.bottom() - s + 1, s, s).contains(point)) return SystemGalileo;
  return SystemNone;
}

double SkyGeometry::discDiameter(int satellites) {
  if (satellites <= 20) return kDiscDiameter;
  // Beyond 20 satellites the total disc area stays that of 20 discs: 80 satellites give 24 *
  // sqrt(0.25) = 12 pixels. No disc goes below 10.
  return std::max(10.0, kDiscDiameter * std::sqrt(20.0 / satellites));
}

QVector<SkyGeometry::Marker> SkyGeometry::markers(const QRectF& plot, const QRectF& bounds, const SatelliteSet& set,
                                                  const std::function<QSizeF(const QString&)>& labelSize,
                                                  const QVector<QRectF>& reserved) {
  const int count = std::clamp(set.count, 0, kMaxSatellites);
  QVector<Marker> out;
  for (int i = 0; i < count; ++i) {
    const SatelliteEntry& s = set.satellites[std::size_t(i)];
    // Only satellites with some C/N0 get a marker. The first pass keeps just each centre, as a
    // zero-size rect, because the diameter depends on the final count.
    if (!onSkyPlot(s)) continue;
    out.append(Marker{QString::fromStdString(satelliteLabel(s.code)), {}, {}, false});
    const QPointF at = satellitePoint(plot, s.azimuth, s.elevation);
    out.back().disc = QRectF(at.x(), at.y(), 0, 0);
  }
  const double d = discDiameter(int(out.size()));
  for (Marker& m : out) m.disc = QRectF(m.disc.x() - d / 2, m.disc.y() - d / 2, d, d);

  // Reserved places seed the taken list, so no label may overlap them; each label placed below is
  // added to it.
  QVector<QRectF> placed = reserved;
  // -1: the place is taken (another label, a legend) or leaves the bounds; else how many other
  // satellites' discs it covers.
  const auto cost = [&](const QRectF& r, int self) {
    // bounds.contains requires the whole label rect to lie inside.
    if (!bounds.contains(r)) return -1;
    for (const QRectF& other : placed)
      if (other.intersects(r)) return -1;
    int covered = 0;
    for (int j = 0; j < out.size(); ++j)
      if (j != self && out[j].disc.intersects(r)) ++covered;
    return covered;
  };
  // The most crowded satellites choose first: they have the fewest free places around them.
  QVector<int> order(out.size());
  QVector<int> neighbours(out.size(), 0);
  for (int i = 0; i < out.size(); ++i) {
    order[i] = i;
    for (int j = 0; j < out.size(); ++j) {
      const QPointF v = out[i].disc.center() - out[j].disc.center();
      // A neighbour is any other disc whose centre lies within three diameters.
      if (j != i && std::hypot(v.x(), v.y()) < 3 * d) ++neighbours[i];
    }
  }
  // stable_sort keeps the set's order among satellites with equal neighbour counts.
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return neighbours[a] > neighbours[b]; });
  for (int i : order) {
    Marker& m = out[i];
    const QSizeF size = labelSize(m.label);
    const QPointF c = m.disc.center();
    // On the disc when the text fits inside it: other discs drawn over it are drawn first.
    const QRectF inside(c.x() - size.width() / 2, c.y() - size.height() / 2, size.width(), size.height());
    // The label must leave at least a pixel on each side inside the disc. It only needs a free,
    // in-bounds place, so it may still overlap other discs.
    if (size.width() <= d - 2 && cost(inside, i) >= 0) {
      m.labelRect = inside;
      m.labelInside = true;
      placed.append(inside);
      continue;
    }
    // Beside the disc: right, left, above, below, the diagonals and the places between them; then
    // in rings further out (the painter joins a far label to its disc with a thin line).
    QVector<QRectF> candidates;
    for (int ring = 0; ring < 6; ++ring) {
      // Each ring lies 0.6 label heights further out: with a 12-pixel label the gaps are 1, 8.2,
      // 15.4 pixels beyond the disc edge, with 16 offsets per ring.
      const double gap = 1 + ring * size.height() * 0.6;
      const double dx = d / 2 + gap + size.width() / 2, dy = d / 2 + gap + size.height() / 2;
      for (const QPointF& o : {QPointF(dx, 0), QPointF(-dx, 0), QPointF(0, -dy), QPointF(0, dy), QPointF(dx, -dy),
                               QPointF(-dx, -dy), QPointF(dx, dy), QPointF(-dx, dy), QPointF(dx, -dy / 2),
                               QPointF(-dx, -dy / 2), QPointF(dx, dy / 2), QPointF(-dx, dy / 2),
                               QPointF(dx / 2, -dy), QPointF(-dx / 2, -dy), QPointF(dx / 2, dy), QPointF(-dx / 2, dy)})
        candidates.append(QRectF(c.x() + o.x() - size.width() / 2, c.y() + o.y() - size.height() / 2, size.width(),
                                 size.height()));
    }
    // The nearest free place that covers no disc, else the free place covering the fewest.
    int best = -1;
    for (const QRectF& r : candidates) {
      const int covers = cost(r, i);
      // A candidate must strictly beat the best so far, so among equal costs the earliest and
      // nearest is kept; a place covering no disc ends the search.
      if (covers < 0 || (best >= 0 && covers >= best)) continue;
      best = covers;
      m.labelRect = r;
      if (covers == 0) break;
    }
    // If every candidate was taken or out of bounds, labelRect stays null and nothing is reserved
    // for it.
    if (!m.labelRect.isNull()) placed.append(m.labelRect);
  }
  return out;
}
