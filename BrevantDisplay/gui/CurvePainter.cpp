#include "CurvePainter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "PaneCanvas.h"
#include "decoding/SatelliteNumbering.h"
#include "panes/CurveStore.h"
#include "panes/SkyGeometry.h"

namespace {

const QColor kText(0, 0, 100), kBorder(220, 220, 220), kInner(172, 172, 172);

QString timeOf(const NavigationRecord& r) {
  return QString::asprintf("%02d:%02d:%.1f(UTC)", int(r.hour), int(r.minute), r.seconds);
}

QString timeOf(const SatelliteSnapshot& s) {
  double day = std::fmod(std::isfinite(s.secondsOfWeek) ? s.secondsOfWeek : 0, 86400.0);
  if (day < 0) day += 86400;
  const int h = int(day / 3600), m = int((day - h * 3600) / 60);
  return QString::asprintf("%02d:%02d:%.1f(GPST)", h, m, day - h * 3600 - m * 60);
}

// Samples per drawn point: at most about one point per pixel column, so a long import draws as
// fast as a live history.
std::size_t strideFor(std::size_t samples, double width) {
  const auto columns = static_cast<std::size_t>(std::max(1.0, width));
  return std::max<std::size_t>(1, samples / columns);
}

void innerLine(QPainter& p, double x1, double y1, double x2, double y2) {
  QPen pen(kInner, 0.5);
  pen.setDashPattern({1, 4});
  p.setPen(pen);
  p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
}

// Bands of a navigation kind: each with a title, a step, a label format and its series.
void navigationBands(QPainter& p, const QRectF& plot, const CurveStore::Data& d, int kind, bool offline) {
  const std::size_t capacity = offline ? std::max<std::size_t>(d.navigation.size(), 1) : CurveStore::kLiveCapacity;
  struct Band {
    const char* title;
    int value;  // CurveStore::Value, or -1 heading, -2 pitch, -3 roll
    QColor colour;
  };
  std::vector<Band> bands;
  double step = 0;
  const char* format = "%.2f";
  if (kind == CurveStore::KindPosition) {
    bands = {{"N(m)", CurveStore::North, QColor(0, 0, 200)},
             {"E(m)", CurveStore::East, QColor(0, 200, 0)},
             {"U(m)", CurveStore::Height, QColor(200, 0, 0)}};
    step = d.positionStep;
  } else if (kind == CurveStore::KindVelocity) {
    bands = {{"Vel N(m/s)", CurveStore::VelNorth, QColor(0, 0, 200)},
             {"Vel E(m/s)", CurveStore::VelEast, QColor(0, 200, 0)},
             {"Vel D(m/s)", CurveStore::VelDown, QColor(200, 0, 0)},
             {"Vel G(m/s)", CurveStore::GroundSpeed, QColor(0, 0, 0)}};
    step = d.velocityStep;
    format = "%.3f";
  } else {
    bands = {{"Heading(deg)", -1, QColor(0, 0, 200)}, {"Pitch(deg)", -2, QColor(0, 200, 0)},
             {"Roll(deg)", -3, QColor(200, 0, 0)}};
  }
  std::array<double, CurveStore::kValues> centre{};
  if (offline) {
    double half = 0;
    for (int i = 0; i < CurveStore::kValues; ++i) {
      centre[i] = (d.maximum[i] + d.minimum[i]) / 2;
      half = std::max(half, (d.maximum[i] - d.minimum[i]) / 2);
    }
    if (kind != CurveStore::KindAttitude) step = CurveStore::gridStep(half, kind == CurveStore::KindVelocity);
  } else {
    centre = d.reference;
  }
  if (!(step > 0)) step = 0.1;
  const double bh = plot.height() / double(bands.size());
  for (std::size_t b = 0; b < bands.size(); ++b) {
    const QRectF r(plot.left(), plot.top() + b * bh, plot.width(), bh);
    p.setPen(kBorder);
    p.drawRect(r);
    double top = 2 * step, span = 4 * step;  // value at the band's top and the band's span
    if (bands[b].value == -1) top = 0, span = 360;
    if (bands[b].value == -2) top = 90, span = 180;
    if (bands[b].value == -3) top = 90, span = 180;
    for (int i = 0; i <= 4; ++i) {
      const double y = r.top() + i * bh / 4;
      if (i > 0 && i < 4) innerLine(p, r.left(), y, r.right(), y);
      p.setPen(kText);
      const double label = bands[b].value == -1 ? i * 90.0 : top - i * span / 4;
      p.drawText(QRectF(0, y - 6, plot.left() - 2, 12), Qt::AlignRight | Qt::AlignVCenter,
                 QString::asprintf(format, label));
    }
    p.drawText(r.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop, QString::fromLatin1(bands[b].title));
    QPainterPath path;
    std::size_t i = 0;
    const std::size_t stride = strideFor(d.navigation.size(), plot.width());
    for (const NavigationRecord& rec : d.navigation) {
      if (i % stride != 0 && i + 1 != d.navigation.size()) {
        ++i;
        continue;
      }
      double v = 0, yv = 0;
      switch (bands[b].value) {
        case -1: v = rec.heading; yv = r.top() + std::clamp(360 - std::fmod(v, 360.0), 0.0, 360.0) / 360 * bh; break;
        case -2: v = rec.pitch; yv = r.top() + (90 - std::clamp(v, -90.0, 90.0)) / 180 * bh; break;
        case -3: yv = r.center().y(); break;
        default: {
          const auto values = std::array<double, CurveStore::kValues>{rec.north, rec.east, rec.height,
                                                                      rec.velocityNorth, rec.velocityEast,
                                                                      rec.velocityDown, rec.groundSpeed};
          v = values[std::size_t(bands[b].value)] - centre[std::size_t(bands[b].value)];
          yv = r.top() + std::clamp((top - v) / span, 0.0, 1.0) * bh;
        }
      }
      const double x = plot.left() + double(i) * plot.width() / double(capacity);
      if (i == 0) path.moveTo(x, yv);
      else path.lineTo(x, yv);
      ++i;
    }
    p.setPen(QPen(bands[b].colour, 1));
    p.drawPath(path);
  }
  if (!d.navigation.empty()) {
    p.setPen(kText);
    p.drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), 16), Qt::AlignLeft, timeOf(d.navigation.front()));
    p.drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), 16), Qt::AlignRight, timeOf(d.navigation.back()));
  }
}

int systemOfOptions(unsigned options) {
  if (options & CurveStore::OptGps) return SystemGps;
  if (options & CurveStore::OptGlonass) return SystemGlonass;
  if (options & CurveStore::OptBds) return SystemBds;
  if (options & CurveStore::OptGalileo) return SystemGalileo;
  return SystemNone;  // WAAS: nothing is drawn
}

// Draws (when p is set) the satellite curves; returns the number of lines.
int satelliteCurves(QPainter* p, const QRectF& plot, const CurveStore::Data& d, int kind, unsigned options,
                    bool offline) {
  const int system = systemOfOptions(options);
  if (!system) return 0;
  const auto& list = kind == CurveStore::KindPrimary ? d.primary : d.secondary;
  const auto& map = d.systems[std::size_t(system - 1)];
  const int count = int(map.size());
  const int columns = std::max(1, (count + 3) / 4);
  const double cw = plot.width() / columns, rh = plot.height() / 4;
  const bool cn0 = options & CurveStore::OptCn0;
  const std::size_t capacity = offline ? std::max<std::size_t>(list.size(), 1) : CurveStore::kLiveCapacity;
  static const char letters[] = {' ', 'G', 'R', 'C', 'E'};
  int lines = 0, cell = 0;
  for (const auto& [code, sys] : map) {
    (void)sys;
    int index = 0;
    satelliteSystem(code, &index);
    const QRectF r(plot.left() + (cell / 4) * cw, plot.top() + (cell % 4) * rh, cw, rh);
    ++cell;
    if (p) {
      p->setPen(kBorder);
      p->drawRect(r);
      p->setPen(kText);
      p->drawText(r.adjusted(3, 1, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                  QString::asprintf("%c%02d", letters[system], index + 1));
      if (cell <= 4)
        for (int i = 0; i < 4; ++i)
          p->drawText(QRectF(0, r.top() + i * rh / 4 - 6, plot.left() - 2, 12), Qt::AlignRight | Qt::AlignVCenter,
                      QString::number((cn0 ? 60 : 90) - i * (cn0 ? 20 : 30)));
    }
    for (int slot = 0; slot < (cn0 ? kSignalSlots : 1); ++slot) {
      if (cn0 && !(options & (CurveStore::OptL1 << slot))) continue;
      QPainterPath path;
      bool any = false;
      std::size_t i = 0;
      const std::size_t stride = strideFor(list.size(), r.width());
      for (const SatelliteSnapshot& s : list) {
        int size = 0;
        const SnapshotEntry* table = s.table(system, &size);
        const SnapshotEntry* e = table && index < size ? &table[index] : nullptr;
        const double v = !e || e->code != code ? 0 : cn0 ? e->cn0[std::size_t(slot)] : e->elevation;
        if (v != 0) any = true;
        if (i % stride != 0 && i + 1 != list.size()) {
          ++i;
          continue;
        }
        const double y = r.top() + std::clamp(cn0 ? (60 - v) / 60 : (90 - v) / 90, 0.0, 1.0) * rh;
        const double x = r.left() + double(i) * r.width() / double(capacity);
        if (i == 0) path.moveTo(x, y);
        else path.lineTo(x, y);
        ++i;
      }
      if (!any) continue;
      ++lines;
      if (p) {
        p->setPen(QPen(cn0 ? QColor::fromRgb(QRgb(SkyGeometry::signalColour(slot))) : QColor(0, 52, 114), 1));
        p->drawPath(path);
      }
    }
  }
  if (p && !list.empty()) {
    p->setPen(kText);
    p->drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), 16), Qt::AlignLeft, timeOf(list.front()));
    p->drawText(QRectF(plot.left(), plot.bottom() + 2, plot.width(), 16), Qt::AlignRight, timeOf(list.back()));
  }
  return lines;
}

}  // namespace

int CurvePainter::seriesCount(const CurveStore& store) {
  int lines = 0;
  const int kind = store.kind();
  if (kind != CurveStore::KindPrimary && kind != CurveStore::KindSecondary) return kind == CurveStore::KindVelocity ? 4 : 3;
  store.read([&](const CurveStore::Data& d) {
    lines = satelliteCurves(nullptr, QRectF(0, 0, 100, 100), d, kind, store.options(), store.offline());
  });
  return lines;
}

void CurvePainter::paint(QPainter& p, const QSize& size, const CurveStore& store) {
  QFont font(QStringLiteral("Arial"));
  font.setPointSize(8);
  PaneCanvas::begin(p, size, font);
  const QRectF plot(44, 5, size.width() - 49, size.height() - 27);
  if (plot.width() > 10 && plot.height() > 10) {
    const int kind = store.kind();
    const unsigned options = store.options();
    QString title;
    store.read([&](const CurveStore::Data& d) {
      if (kind == CurveStore::KindPrimary || kind == CurveStore::KindSecondary) {
        title = options & CurveStore::OptCn0 ? QCoreApplication::translate("CurvePainter", "Signal Noise Ratio Curve")
                                                : QCoreApplication::translate("CurvePainter", "Elevation Curve");
        p.setPen(kBorder);
        p.drawRect(plot);
        satelliteCurves(&p, plot, d, kind, options, store.offline());
      } else {
        title = kind == CurveStore::KindVelocity ? QCoreApplication::translate("CurvePainter", "Velocity Curve")
                : kind == CurveStore::KindAttitude ? QCoreApplication::translate("CurvePainter", "Attitude Curve")
                                                   : QCoreApplication::translate("CurvePainter", "Position Curve");
        navigationBands(p, plot, d, kind, store.offline());
      }
    });
    p.setPen(kText);
    p.drawText(QRectF(plot.left(), plot.top(), plot.width(), 16), Qt::AlignHCenter | Qt::AlignTop, title);
  }
  p.restore();
}
