#pragma once
// The common start of every pane drawing: the painter state saved, the window white, drawing
// clipped to the window, antialiased, the given font, text without background.
#include <QFont>
#include <QPainter>

namespace PaneCanvas {

inline QFont pixelFont(const QString& family, int pixels) {
  QFont font(family);
  font.setPixelSize(pixels);
  return font;
}

// Pair with painter.restore().
inline void begin(QPainter& p, const QSize& size, const QFont& font) {
  p.save();
  p.fillRect(QRect(QPoint(0, 0), size), Qt::white);
  p.setClipRect(QRect(QPoint(0, 0), size));
  p.setRenderHint(QPainter::Antialiasing);
  p.setFont(font);
  p.setBackgroundMode(Qt::TransparentMode);
}

}  // namespace PaneCanvas
