#pragma once
// A pane's drawing window: repaints by handing a painter to its drawing (the sky, attitude or
// curve drawing of the receiver state); the drawing goes to an off-screen image first.
#include <QWidget>
#include <functional>

class CImagePropWnd : public QWidget {
  Q_OBJECT

 public:
  using Drawing = std::function<void(QPainter&, const QSize&)>;
  // type: 1 primary sky, 2 attitude, 4 secondary sky, 5 curves.
  CImagePropWnd(int type, Drawing drawing, QWidget* parent = nullptr);
  int type() const { return m_type; }
  // The drawing at the window's size (or at `size`), as the window would show it.
  QImage render(const QSize& size = QSize()) const;
  // Left-button presses (the sky pane's lock-out corners).
  void setClickHandler(std::function<void(const QPoint&)> handler) { m_click = std::move(handler); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  int m_type;
  Drawing m_drawing;
  std::function<void(const QPoint&)> m_click;
};
