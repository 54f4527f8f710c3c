#include "AttitudePainter.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "PaneCanvas.h"
#include "decoding/CTrackManager.h"
#include "panes/AttitudeSmoother.h"

namespace {

const QColor kDarkBlue(0, 52, 114), kSkyBlue(22, 133, 169), kBrown(132, 90, 51), kOrangeRed(255, 70, 31);
constexpr double kRad = std::numbers::pi / 180;

QPointF polar(const QPointF& c, double radius, double degrees) {
  return {c.x() + radius * std::sin(degrees * kRad), c.y() - radius * std::cos(degrees * kRad)};
}

double finiteOr0(double v) { return std::isfinite(v) ? v : 0; }

// A square centred in the band: the shorter side loses 5 at each end, the longer the difference too.
QRectF squareIn(const QRectF& band) {
  const double side = std::max(0.0, std::min(band.width(), band.height()) - 10);
  return QRectF(band.center().x() - side / 2, band.center().y() - side / 2, side, side);
}

void scale(QPainter& p, const QPointF& c, double w, int offset, bool rotating) {
  p.setPen(kDarkBlue);
  for (int i = 0; i < 360; ++i) {
    const int n = rotating ? ((i + offset) % 360 + 360) % 360 : i;
    if (n % 2) continue;
    p.drawLine(polar(c, w / 2 + 1, i), polar(c, w / 2 + (n % 10 == 0 ? 6 : 3), i));
    if (n % 30) continue;
    QString label;
    if (rotating)
      label = n == 0 ? QStringLiteral("N") : n == 90 ? QStringLiteral("E") : n == 180 ? QStringLiteral("S")
            : n == 270 ? QStringLiteral("W") : QString::number(n);
    else
      label = QString::number(n > 180 ? n - 360 : n);
    const QPointF at = polar(c, w / 2 + 15, i);
    p.drawText(QRectF(at.x() - 20, at.y() - 8, 40, 16), Qt::AlignCenter, label);
  }
}

void headingDial(QPainter& p, const QRectF& square, double value, double second, bool showSecond) {
  const QRectF sq = square.adjusted(20, 20, -20, -20);
  if (sq.width() <= 0) return;
  const double w = sq.width();
  const QPointF c = sq.center();
  p.setPen(Qt::NoPen);
  p.setBrush(kSkyBlue);
  p.drawPolygon(QPolygonF({polar(c, w / 3, 0), polar(c, w / 3, 157.5), c, polar(c, w / 3, 202.5)}));
  p.setBrush(Qt::NoBrush);
  p.setPen(kDarkBlue);
  p.drawEllipse(c, w / 2, w / 2);
  scale(p, c, w, int(std::lround(value)) % 360, true);
  const double tip = c.y() - (w / 2 + 6);
  p.setPen(Qt::NoPen);
  p.setBrush(kOrangeRed);
  p.drawPolygon(QPolygonF({QPointF(c.x(), tip), QPointF(c.x() - 5, tip - 10), QPointF(c.x() + 5, tip - 10)}));
  p.setPen(kOrangeRed);
  p.drawText(QRectF(sq.left(), sq.top() + 5, w, 16), Qt::AlignHCenter | Qt::AlignTop, QString::asprintf("%.2lf", value));
  if (showSecond)
    p.drawText(QRectF(sq.left(), sq.top() + 16, w, 16), Qt::AlignHCenter | Qt::AlignTop,
               QString::asprintf("%.2lf", second));
}

void pitchLadder(QPainter& p, const QRectF& band, double value, double second, bool showSecond) {
  const QRectF r = band.adjusted(40, 5, -40, -5);
  if (r.width() <= 0 || r.height() <= 0) return;
  const double w = r.width(), cx = r.center().x(), cy = r.center().y();
  const auto mark = [&](int v, double y) {
    const QColor colour = v >= 0 ? kSkyBlue : kBrown;
    p.setPen(QPen(colour, 2));
    if (v % 10 == 0) {
      p.drawLine(QPointF(r.left(), y), QPointF(r.right(), y));
      p.drawText(QRectF(r.left() - 45, y - 8, 40, 16), Qt::AlignRight | Qt::AlignVCenter, QString::number(v));
      p.drawText(QRectF(r.right() + 5, y - 8, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::number(v));
    } else if (v % 5 == 0) {
      p.drawLine(QPointF(r.left() + w / 4, y), QPointF(r.left() + 3 * w / 4, y));
    } else {
      p.drawLine(QPointF(cx - 5, y), QPointF(cx + 5, y));
    }
  };
  const int start = int(std::lround(std::clamp(value, -90.0, 90.0)));
  for (int v = start, y = 0; cy - y > r.top() && v <= 90; ++v, y += 5) mark(v, cy - y);
  for (int v = start - 1, y = 5; cy + y < r.bottom() && v >= -90; --v, y += 5) mark(v, cy + y);
  p.setPen(Qt::NoPen);
  p.setBrush(kOrangeRed);
  p.drawPolygon(QPolygonF({QPointF(r.left(), cy - 5), QPointF(r.left(), cy + 5), QPointF(r.left() + 10, cy)}));
  p.drawPolygon(QPolygonF({QPointF(r.right(), cy - 5), QPointF(r.right(), cy + 5), QPointF(r.right() - 10, cy)}));
  p.setPen(kOrangeRed);
  p.setBackgroundMode(Qt::OpaqueMode);
  p.setBackground(Qt::white);
  const QString text = QString::asprintf("%.2lf", value);
  p.drawText(QRectF(r.left() - 46, cy - 8, 40, 16), Qt::AlignRight | Qt::AlignVCenter, text);
  p.drawText(QRectF(r.right() + 5, cy - 8, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, text);
  if (showSecond) {
    const QString t2 = QString::asprintf("%.2lf", second);
    p.drawText(QRectF(r.left() - 46, cy + 8, 40, 16), Qt::AlignRight | Qt::AlignVCenter, t2);
    p.drawText(QRectF(r.right() + 5, cy + 8, 40, 16), Qt::AlignLeft | Qt::AlignVCenter, t2);
  }
  p.setBackgroundMode(Qt::TransparentMode);
}

void rollDial(QPainter& p, const QRectF& square, double value, double second, bool showSecond) {
  const QRectF sq = square.adjusted(20, 20, -20, -20);
  if (sq.width() <= 0) return;
  if (value < 0) value += 360;
  const double w = sq.width();
  const QPointF c = sq.center();
  scale(p, c, w, 0, false);
  // The half containing the value's direction is sky blue; Qt angles run counter-clockwise from 3 o'clock.
  const QRectF circle(c.x() - w / 2, c.y() - w / 2, w, w);
  const double startQt = 90 - (value + 90);  // screen angle (value + 90) in Qt's convention
  p.setPen(QPen(kSkyBlue, 2));
  p.setBrush(kSkyBlue);
  p.drawChord(circle, int(std::lround(startQt * 16)), 180 * 16);
  p.setPen(QPen(kBrown, 2));
  p.setBrush(kBrown);
  p.drawChord(circle, int(std::lround((startQt + 180) * 16)), 180 * 16);
  const double delta = 5 / (w / 2) / kRad;
  p.setPen(Qt::NoPen);
  p.setBrush(kOrangeRed);
  p.drawPolygon(QPolygonF({polar(c, w / 2 + 15, value - delta), polar(c, w / 2 + 15, value + delta),
                           polar(c, w / 2 + 6, value)}));
  p.setPen(Qt::white);
  const QPointF at = polar(c, w / 2 - 15, value);
  p.drawText(QRectF(at.x() - 30, at.y() - 8, 60, 16), Qt::AlignCenter,
             QString::asprintf("%.2lf", AttitudePainter::shownRoll(value)));
  if (showSecond)
    p.drawText(QRectF(at.x() - 30, at.y() + 8, 60, 16), Qt::AlignCenter,
               QString::asprintf("%.2lf", AttitudePainter::shownRoll(second)));
}

}  // namespace

double AttitudePainter::shownRoll(double value) {
  value = std::fmod(finiteOr0(value), 360.0);
  if (value <= -180) value += 360;
  if (value > 180) value -= 360;
  return value;
}

AttitudePainter::Values AttitudePainter::values(const CTrackManager& state, const AttitudeSmoother* smoother) {
  Values v;
  const HeadingSolution& h = state.heading();
  if (smoother && smoother->settings().enabled) {
    v.heading = h.heading;
    v.heading2 = smoother->smoothedHeading();
    v.pitch = h.pitch;
    v.pitch2 = smoother->smoothedPitch();
    v.roll = state.secondHeading().pitch;
    v.roll2 = smoother->smoothedRoll();
    v.showHeading2 = v.showPitch2 = true;
    v.showRoll2 = smoother->settings().threeAntenna;
  } else if (h.status != "SOL_UNKNOWN POS_INVALID") {
    v.heading = h.heading;
    v.pitch = h.pitch;
  } else {
    v.heading = state.velocity().trackOverGround;
  }
  for (double* d : {&v.heading, &v.heading2, &v.pitch, &v.pitch2, &v.roll, &v.roll2}) *d = finiteOr0(*d);
  return v;
}

void AttitudePainter::paint(QPainter& p, const QSize& size, const CTrackManager& state,
                            const AttitudeSmoother* smoother) {
  if (size.isEmpty()) return;
  PaneCanvas::begin(p, size, PaneCanvas::pixelFont(QStringLiteral("Helvetica"), 14));
  p.setPen(QColor(22, 24, 35));
  p.drawText(QRectF(0, 3, size.width(), 16), Qt::AlignHCenter | Qt::AlignTop,
             QCoreApplication::translate("AttitudePainter", "Baseline = %1 m")
                 .arg(QString::asprintf("%.3lf", finiteOr0(state.heading().baselineLength))));
  p.drawText(QRectF(0, 19, size.width(), 16), Qt::AlignHCenter | Qt::AlignTop,
             QString::fromStdString(state.heading().status));
  const Values v = values(state, smoother);
  // The three bands share the height below the texts, so the roll dial stays inside the pane.
  const double third = std::max(0.0, (size.height() - 30) / 3.0);
  const double top = 30;
  headingDial(p, squareIn(QRectF(0, top, size.width(), third)), v.heading, v.heading2, v.showHeading2);
  pitchLadder(p, QRectF(0, top + third, size.width(), third), v.pitch, v.pitch2, v.showPitch2);
  rollDial(p, squareIn(QRectF(0, top + 2 * third, size.width(), third)), v.roll, v.roll2, v.showRoll2);
  p.restore();
}
