/*
 * Builds the PVT pane: a property tree above a trace area in one vertical splitter. fill rebuilds
 * the tree as a single expanded group and repaints the area. The owner appends points through
 * trace(). A double-click in the tree's viewport or in the area reaches eventFilter and clears the
 * trace. paintTrace is static, so the same picture can be drawn into any painter. TraceArea holds
 * a pointer to its owner's m_trace and calls it on every paint, so the area only lives as long as
 * the owner's trace, as a child of the owner does.
 */
#include "CPosWnd.h"

#include <QEvent>
#include <QHeaderView>
#include <QPainter>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The description area: the trace drawing of its owner.
class TraceArea : public QWidget {
 public:
  TraceArea(const PositionTrace* trace, QWidget* parent) : QWidget(parent), m_trace(trace) {
    setMinimumHeight(120);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    CPosWnd::paintTrace(p, QRectF(rect()), *m_trace);
  }

 private:
  const PositionTrace* m_trace;
};

}  // namespace

CPosWnd::CPosWnd(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Grid above trace, the split kept with the window's layout (the frame stores named splitters).
  auto* split = new QSplitter(Qt::Vertical, this);
  split->setObjectName(QStringLiteral("PvtSplitter"));
  split->setChildrenCollapsible(false);
  m_grid = new QTreeWidget(split);
  m_grid->setObjectName(QStringLiteral("PropertyGrid"));
  m_grid->setColumnCount(2);
  m_grid->setHeaderLabels({tr("Property"), tr("Value")});
  m_grid->setRootIsDecorated(true);
  m_grid->setSortingEnabled(false);
  // The names always show in full; the values take the rest.
  m_grid->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  m_grid->header()->setStretchLastSection(true);
  // Mouse events of a tree land on its viewport, not on the tree widget, so the filter goes there.
  m_grid->viewport()->installEventFilter(this);
  m_area = new TraceArea(&m_trace, split);
  m_area->setObjectName(QStringLiteral("TraceArea"));
  m_area->installEventFilter(this);
  split->addWidget(m_grid);
  split->addWidget(m_area);
  // Stretch factors 3 and 2 give the tree three fifths of any extra height and the trace two
  // fifths.
  split->setStretchFactor(0, 3);
  split->setStretchFactor(1, 2);
  layout->addWidget(split);
}

void CPosWnd::fill(const QString& group, const QList<GridRow>& rows) {
  // Updates stay off while the rows are rebuilt, so the tree repaints once instead of once per
  // item.
  m_grid->setUpdatesEnabled(false);
  m_grid->clear();
  auto* top = new QTreeWidgetItem(m_grid, {group});
  for (const GridRow& r : rows) {
    auto* item = new QTreeWidgetItem(top, {r.name, r.value});
    item->setToolTip(0, r.description);
    // The description is kept both as the tooltip and under Qt::UserRole on the name column.
    item->setData(0, Qt::UserRole, r.description);
    item->setDisabled(!r.enabled);
  }
  top->setExpanded(true);
  m_grid->setUpdatesEnabled(true);
  m_area->update();
}

void CPosWnd::clearTrace() {
  m_trace.clear();
  m_area->update();
}

bool CPosWnd::eventFilter(QObject* watched, QEvent* event) {
  // The grid still handles its double-click as usual (the filter does not eat it).
  if (event->type() == QEvent::MouseButtonDblClick && (watched == m_grid->viewport() || watched == m_area))
    clearTrace();
  return QWidget::eventFilter(watched, event);
}

void CPosWnd::paintTrace(QPainter& p, const QRectF& area, const PositionTrace& trace) {
  // save and restore bracket both exits, so the clip, pen and render hints never leak into the
  // caller's painter.
  p.save();
  p.setClipRect(area);
  // A 5-pixel band is drawn across the top of the whole area, not just the square.
  p.fillRect(QRectF(area.left(), area.top(), area.width(), 5), QColor(239, 238, 230));
  const QRectF sq = PositionTrace::square(area);
  const QColor grey(160, 160, 160);
  p.setPen(QPen(grey, 1, Qt::DotLine));
  p.setBrush(Qt::NoBrush);
  p.drawRect(sq);
  p.drawLine(QPointF(sq.left(), sq.center().y()), QPointF(sq.right(), sq.center().y()));
  p.drawLine(QPointF(sq.center().x(), sq.top()), QPointF(sq.center().x(), sq.bottom()));
  // Without a valid fit, only the dotted square and its cross are drawn.
  const PositionTrace::Fit fit = trace.fit(sq);
  if (!fit.valid) {
    p.restore();
    return;
  }
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0, 52, 114));
  const auto& lons = trace.longitudes();
  const auto& lats = trace.latitudes();
  for (std::size_t i = 0; i < lons.size() && i < lats.size(); ++i)
    p.drawEllipse(PositionTrace::place(sq, fit, lons[i], lats[i]), 1.5, 1.5);
  // The newest fix is the last pair of the lists; it gets a 12-pixel orange cross over the dots.
  const QPointF newest = PositionTrace::place(sq, fit, lons.back(), lats.back());
  p.setPen(QPen(QColor(255, 70, 31), 3));
  p.drawLine(newest - QPointF(6, 0), newest + QPointF(6, 0));
  p.drawLine(newest - QPointF(0, 6), newest + QPointF(0, 6));
  p.setPen(grey);
  // R is the fit's half-width of the square in metres, e.g. " R = 2.500 m".
  const QString text = QString::asprintf(" R = %.3lf m", fit.halfWidthMetres);
  const QFontMetricsF fm(p.font());
  const double tw = fm.horizontalAdvance(text);
  const double cy = sq.center().y();
  // The left and right labels overlap in a narrow square: then only the top and bottom ones.
  if (sq.width() >= 2 * tw + 10) {
    // With a label 80 pixels wide, the side labels need a square at least 170 pixels wide.
    p.drawText(QPointF(sq.left(), cy - 12), text);
    p.drawText(QPointF(sq.right() - 5 - tw, cy - 12), text);
  }
  // The top label's baseline sits one ascent plus 5 pixels below the square's top, so its text
  // starts 5 pixels inside.
  p.drawText(QPointF(sq.center().x() - tw / 2, sq.top() + 5 + fm.ascent()), text);
  p.drawText(QPointF(sq.center().x() - tw / 2, sq.bottom() - 17), text);
  p.setPen(Qt::black);
  p.restore();
}
