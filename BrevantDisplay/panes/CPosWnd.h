#pragma once
// The PVT pane's grid: property rows above a description area that draws the position trace.
// A double-click anywhere in the grid clears the trace.
#include <QWidget>

#include "PositionTrace.h"
#include "StateGrids.h"

class QTreeWidget;
class QLabel;

class CPosWnd : public QWidget {
  Q_OBJECT

 public:
  explicit CPosWnd(QWidget* parent = nullptr);
  // Empties and rebuilds the grid as one group.
  void fill(const QString& group, const QList<GridRow>& rows);
  PositionTrace& trace() { return m_trace; }
  QTreeWidget* grid() const { return m_grid; }
  QWidget* descriptionArea() const { return m_area; }
  // Paints the description area's trace into a painter over `area`.
  static void paintTrace(QPainter& painter, const QRectF& area, const PositionTrace& trace);
  void clearTrace();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QTreeWidget* m_grid;
  QWidget* m_area;
  PositionTrace m_trace;
};
