#include "SkyPainter.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

#include "PaneCanvas.h"
#include "decoding/CTrackManager.h"
#include "panes/SkyGeometry.h"
#include "panes/SystemLockout.h"

namespace {

QColor rgb(std::uint32_t value) { return QColor::fromRgb(QRgb(value)); }

// Draws one legend; returns the place it takes.
QRectF drawLegend(QPainter& p, const QRect& area, int system, const char* name, bool right, bool bottom, bool locked) {
  const QFontMetrics fm(p.font());
  const int d = fm.height() + 5;
  const QString text = QString::fromLatin1(name);
  const int width = d + 3 + fm.horizontalAdvance(text);
  const int x = right ? area.right() - width : area.left();
  const int y = bottom ? area.bottom() - d : area.top();
  const QColor colour = rgb(SkyGeometry::systemColourOf(system));
  const QRect disc(x, y, d, d);
  p.setPen(colour);
  p.setBrush(locked ? Qt::NoBrush : QBrush(colour));
  p.drawEllipse(disc);
  if (locked) {
    p.setPen(QPen(Qt::red, 2));
    const QPoint c = disc.center();
    p.drawLine(c + QPoint(-d / 4, -d / 4), c + QPoint(d / 4, d / 4));
    p.drawLine(c + QPoint(-d / 4, d / 4), c + QPoint(d / 4, -d / 4));
  }
  p.setPen(colour);
  p.drawText(QRect(x + d + 3, y, width - d - 3, d), Qt::AlignVCenter | Qt::AlignLeft, text);
  return QRectF(x, y, width, d);
}

}  // namespace

void SkyPainter::paint(QPainter& p, const QSize& size, const SatelliteSet& set, const SystemLockout* lockout) {
  const QFont font = PaneCanvas::pixelFont(QStringLiteral("Helvetica"), 14);
  PaneCanvas::begin(p, size, font);
  if (size.width() < 10 || size.height() < 10) return p.restore();

  // Plot: horizon, 30 and 60 degree circles, radials every 30 degrees.
  const QRectF plot = SkyGeometry::plotSquare(size);
  const QPointF c = plot.center();
  const double R = plot.width() / 2;
  p.setBrush(Qt::NoBrush);
  p.setPen(rgb(SkyGeometry::kGridGrey));
  for (double r : {2 * R / 3, R / 3}) p.drawEllipse(c, r, r);
  for (int a = 0; a < 360; a += 30) p.drawLine(c, SkyGeometry::satellitePoint(plot, a, 0));
  p.setPen(Qt::black);
  p.drawEllipse(c, R, R);

  const QRect area = SkyGeometry::skyArea(size);
  const auto locked = [lockout](int s) { return lockout && lockout->isLocked(s); };
  const QVector<QRectF> legends{
      drawLegend(p, area, SystemGps, "GPS/SBAS", false, false, locked(SystemGps)),
      drawLegend(p, area, SystemGlonass, "Glonass", true, false, locked(SystemGlonass)),
      drawLegend(p, area, SystemBds, "BDS", false, true, locked(SystemBds)),
      drawLegend(p, area, SystemGalileo, "Galileo", true, true, locked(SystemGalileo))};

  // Discs first, then the labels over them, each at the place the geometry found free.
  QFont small = font;
  small.setPixelSize(10);
  const QFontMetricsF smallMetrics(small);
  const QVector<SkyGeometry::Marker> markers =
      SkyGeometry::markers(plot, QRectF(area), set, [&smallMetrics](const QString& label) {
        return QSizeF(smallMetrics.horizontalAdvance(label) + 2, smallMetrics.height());
      }, legends);
  for (const SkyGeometry::Marker& m : markers) {
    const QColor colour = rgb(SkyGeometry::systemColour(m.label.at(0)));
    p.setPen(colour);
    p.setBrush(colour);
    p.drawEllipse(m.disc);
  }
  p.setFont(small);
  for (const SkyGeometry::Marker& m : markers) {
    if (m.labelRect.isNull()) continue;
    // A label pushed away from its disc by its neighbours is joined to it by a thin line.
    if (!m.labelInside && !m.labelRect.adjusted(-3, -3, 3, 3).intersects(m.disc)) {
      p.setPen(QPen(rgb(SkyGeometry::systemColour(m.label.at(0))), 0.8));
      const QPointF from = m.disc.center(), to = m.labelRect.center();
      const QLineF line(from, to);
      p.drawLine(line.pointAt(std::min(1.0, m.disc.width() / 2 / std::max(line.length(), 1.0))),
                 line.pointAt(std::max(0.0, 1 - m.labelRect.height() / 2 / std::max(line.length(), 1.0))));
    }
    p.setPen(m.labelInside ? QColor(Qt::white) : rgb(SkyGeometry::systemColour(m.label.at(0))));
    p.drawText(m.labelRect, Qt::AlignCenter, m.label);
  }
  p.setFont(font);

  // Chart: legend line at the bottom, then one band per present system.
  const QRect chart = SkyGeometry::chartArea(size);
  const QFontMetrics fm(font);
  const int legendHeight = fm.height();
  static const char* const slotNames[kSignalSlots] = {"L1/B1", "L2/B2", "L5/B3"};
  int legendWidth = 0;
  for (const char* n : slotNames) legendWidth += 14 + fm.horizontalAdvance(QString::fromLatin1(n)) + 10;
  int x = chart.center().x() - legendWidth / 2;
  const int ly = chart.bottom() - legendHeight;
  for (int slot = 0; slot < kSignalSlots; ++slot) {
    const QColor colour = rgb(SkyGeometry::signalColour(slot));
    p.fillRect(QRect(x, ly + legendHeight / 2 - 5, 10, 10), colour);
    p.setPen(colour);
    const QString name = QString::fromLatin1(slotNames[slot]);
    p.drawText(QRect(x + 14, ly, fm.horizontalAdvance(name) + 2, legendHeight), Qt::AlignVCenter, name);
    x += 14 + fm.horizontalAdvance(name) + 10;
  }
  const QRectF bandsArea(chart.left(), chart.top(), chart.width(), std::max(0, chart.height() - legendHeight));
  QFont value = font;
  value.setPixelSize(10);
  for (const SkyGeometry::Band& band : SkyGeometry::chartBands(bandsArea, set)) {
    p.setPen(rgb(SkyGeometry::kLowLine));
    const double y38 = band.baseline - 38 * band.scale, y45 = band.baseline - 45 * band.scale;
    p.drawLine(QPointF(band.rect.left(), y38), QPointF(band.rect.right(), y38));
    p.setPen(rgb(SkyGeometry::kHighLine));
    p.drawLine(QPointF(band.rect.left(), y45), QPointF(band.rect.right(), y45));
    // The labels shrink (down to 8 pixels) to fit their slots when many satellites share a band.
    QFont labelFont = font;
    if (!band.satellites.isEmpty())
      for (int pixels = 14; pixels >= 8; --pixels) {
        labelFont.setPixelSize(pixels);
        if (QFontMetricsF(labelFont).horizontalAdvance(QStringLiteral("G00")) <= band.satellites[0].slot.width()) break;
      }
    for (const SkyGeometry::ChartSatellite& s : band.satellites) {
      p.setFont(labelFont);
      p.setPen(rgb(SkyGeometry::systemColourOf(s.system)));
      // Texts that would still run into their neighbours are left out; the bars always show.
      if (QFontMetricsF(labelFont).horizontalAdvance(s.label) <= s.slot.width())
        p.drawText(QRectF(s.slot.left(), band.baseline, s.slot.width(), SkyGeometry::kLabelRow), Qt::AlignCenter,
                   s.label);
      p.setFont(value);
      const bool values = band.rect.height() >= 60 && QFontMetricsF(value).horizontalAdvance(QStringLiteral("55")) <=
                                                          s.slot.width() / kSignalSlots + 2;
      for (const SkyGeometry::Bar& bar : s.bars) {
        const QColor colour = rgb(SkyGeometry::signalColour(bar.slot));
        p.fillRect(bar.rect, colour);
        p.setPen(colour);
        if (values)
          p.drawText(QRectF(bar.rect.left() - 4, bar.rect.top() - 12, bar.rect.width() + 8, 12),
                     Qt::AlignHCenter | Qt::AlignBottom, QString::number(bar.cn0));
      }
    }
  }
  p.restore();
}
