/*
 * Renders the drawing function into a white RGB32 image at the window's size, copies that image
 * onto the window, and passes left-button presses on to the click handler.
 */
#include "CImagePropWnd.h"

#include <QMouseEvent>
#include <QPainter>

CImagePropWnd::CImagePropWnd(int type, Drawing drawing, QWidget* parent)
    : QWidget(parent), m_type(type), m_drawing(std::move(drawing)) {
  setAttribute(Qt::WA_OpaquePaintEvent);  // the image covers the window: no background erase, no flicker
  setMinimumSize(60, 60);
}

QImage CImagePropWnd::render(const QSize& size) const {
  const QSize s = size.isValid() ? size : this->size();
  // expandedTo keeps the image at least 1x1 even for an empty or zero size; the drawing itself is
  // skipped for an empty size.
  QImage image(s.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  if (m_drawing && !s.isEmpty()) m_drawing(painter, s);
  return image;
}

void CImagePropWnd::paintEvent(QPaintEvent*) {
  if (size().isEmpty()) return;
  QPainter painter(this);
  painter.drawImage(0, 0, render());
}

void CImagePropWnd::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && m_click) m_click(event->position().toPoint());
  QWidget::mousePressEvent(event);
}
