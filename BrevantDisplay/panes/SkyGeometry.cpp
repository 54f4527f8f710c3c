#include "SkyGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "decoding/SatelliteNumbering.h"

QRect SkyGeometry::skyArea(const QSize& window) { return QRect(0, 0, window.width(), window.height() / 3); }

QRectF SkyGeometry::plotSquare(const QSize& window) {
  const QRectF area = skyArea(window);
  const double side = std::min(area.width(), area.height());
  QRectF square(area.center().x() - side / 2, area.center().y() - side / 2, side, side);
  square.adjust(5, 5, -5, -5);
  if (square.width() < 0) square.setSize(QSizeF(0, 0));
  return square;
}

QRect SkyGeometry::chartArea(const QSize& window) {
  const int top = window.height() / 3;
  return QRect(5, top, std::max(0, window.width() - 10), std::max(0, window.height() - top - 5));
}

QPointF SkyGeometry::satellitePoint(const QRectF& plot, double azimuthDeg, double elevationDeg) {
  if (!std::isfinite(elevationDeg)) elevationDeg = 0;
  if (!std::isfinite(azimuthDeg)) azimuthDeg = 0;
  elevationDeg = std::clamp(elevationDeg, 0.0, 90.0);
  const double radius = plot.width() / 2;
  const double r = (90 - elevationDeg) * radius / 90;
  const double a = azimuthDeg * std::numbers::pi / 180;
  return {plot.center().x() + r * std::sin(a), plot.center().y() - r * std::cos(a)};
}

std::uint32_t SkyGeometry::systemColourOf(int system) {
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
  return colours[std::clamp(slot, 0, kSignalSlots - 1)];
}

bool SkyGeometry::onSkyPlot(const SatelliteEntry& s) {
  return std::any_of(s.signalStates.begin(), s.signalStates.end(), [](const SatelliteSignal& g) { return g.cn0 != 0; });
}

bool SkyGeometry::listed(const SatelliteEntry& s) {
  const bool glonass = satelliteLabel(s.code)[0] == 'R';
  return s.signalStates[0].cn0 || s.signalStates[1].cn0 || (!glonass && s.signalStates[2].cn0);
}

QVector<SkyGeometry::Band> SkyGeometry::chartBands(const QRectF& chart, const SatelliteSet& set) {
  static constexpr int order[] = {SystemGps, SystemBds, SystemGlonass, SystemGalileo};
  const int count = std::clamp(set.count, 0, kMaxSatellites);
  QVector<Band> bands;
  for (int system : order) {
    bool present = false;
    for (int i = 0; i < count && !present; ++i)
      present = chartSystem(QChar::fromLatin1(satelliteLabel(set.satellites[std::size_t(i)].code)[0])) == system;
    if (present) bands.append(Band{system, {}, 0, 0, {}});
  }
  if (bands.isEmpty() || chart.height() <= 0) return bands;
  const double bandHeight = chart.height() / bands.size();
  for (int b = 0; b < bands.size(); ++b) {
    Band& band = bands[b];
    band.rect = QRectF(chart.left(), chart.top() + b * bandHeight, chart.width(), bandHeight);
    band.baseline = band.rect.bottom() - kLabelRow;
    band.scale = std::max(0.0, bandHeight - kLabelRow) / kChartDbRange;
    QVector<const SatelliteEntry*> shown;
    for (int i = 0; i < count; ++i) {
      const SatelliteEntry& s = set.satellites[std::size_t(i)];
      const std::string label = satelliteLabel(s.code);
      if (chartSystem(QChar::fromLatin1(label[0])) == band.system && listed(s)) shown.append(&s);
    }
    const double slotWidth = band.rect.width() / (shown.isEmpty() ? 12 : shown.size());
    for (int i = 0; i < shown.size(); ++i) {
      const SatelliteEntry& s = *shown[i];
      ChartSatellite cs{QString::fromStdString(satelliteLabel(s.code)),
                        QRectF(band.rect.left() + i * slotWidth, band.rect.top(), slotWidth, bandHeight), band.system,
                        {}};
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
  if (QRect(area.left(), area.top(), s, s).contains(point)) return SystemGps;
  if (QRect(area.right() - s + 1, area.top(), s, s).contains(point)) return SystemGlonass;
  if (QRect(area.left(), area.bottom() - s + 1, s, s).contains(point)) return SystemBds;
  if (QRect(area.right() - s + 1, area.bottom() - s + 1, s, s).contains(point)) return SystemGalileo;
  return SystemNone;
}
