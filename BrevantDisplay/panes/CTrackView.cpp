/*
 * Shows the tracking table as a fixed grid of kRows by kColumns items made once in the
 * constructor; refill only rewrites their text and colour from TrackingTable::rows. A one-second
 * timer asks LogRequestSchedule whether to send the log request. The first state update (hint
 * 1128) stops that timer, and updates within one pass of the event loop fold into one queued
 * refill. When the enclosing MDI sub-window becomes active, the request is sent again, but only if
 * both callbacks are set and the link reports connected.
 */
#include "CTrackView.h"

#include <QHeaderView>
#include <QMdiSubWindow>

#include "TrackingTable.h"
#include "core/CBrevantDisplayDoc.h"
#include "decoding/CTrackManager.h"

CTrackView::CTrackView(CBrevantDisplayDoc* document, std::function<bool()> connected, Writer write, QWidget* parent)
    : QTableWidget(TrackingTable::kRows, TrackingTable::kColumns, parent),
      m_document(document),
      m_connected(std::move(connected)),
      m_write(std::move(write)) {
  setObjectName(QStringLiteral("TrackView"));
  setWindowTitle(tr("Tracking"));
  static const char* const headers[TrackingTable::kColumns] = {
      QT_TR_NOOP("SV"),         QT_TR_NOOP("Azimuth"), QT_TR_NOOP("Elevation"), QT_TR_NOOP("L1/B1"),
      QT_TR_NOOP("L1/B1 Loss"), QT_TR_NOOP("L2/B2"),   QT_TR_NOOP("L2/B2 Loss"), QT_TR_NOOP("L5/B3"),
      QT_TR_NOOP("L5/B3 Loss"), QT_TR_NOOP("Notes")};
  static const int widths[TrackingTable::kColumns] = {80, 80, 80, 60, 100, 60, 100, 60, 100, 100};
  QStringList labels;
  for (const char* h : headers) labels << tr(h);
  setHorizontalHeaderLabels(labels);
  for (int c = 0; c < TrackingTable::kColumns; ++c) setColumnWidth(c, widths[c]);
  QFont bold(QStringLiteral("Arial"));
  bold.setPixelSize(14);
  bold.setBold(true);
  setFont(bold);
  setShowGrid(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  verticalHeader()->setVisible(false);
  // Every cell gets an item up front, so item(r, c) in refill never returns null. Column 0 is
  // left-aligned, column 9 centred, and the numeric columns right-aligned.
  for (int r = 0; r < TrackingTable::kRows; ++r)
    for (int c = 0; c < TrackingTable::kColumns; ++c) {
      auto* item = new QTableWidgetItem;
      item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                             : c == 9 ? Qt::AlignCenter
                                      : Qt::AlignRight | Qt::AlignVCenter);
      setItem(r, c, item);
    }
  if (m_document) m_document->addView(this);
  connect(&m_timer, &QTimer::timeout, this, [this] {
    if (m_schedule.tick()) requestLogs();
  });
  m_timer.start(1000);
}

CTrackView::~CTrackView() {
  if (m_document) m_document->removeView(this);
}

void CTrackView::onUpdate(int hint, CMyObject*) {
  if (hint != 1128) return;
  // Once a state update arrives, the timer stays stopped; only activation sends requests after
  // that.
  m_timer.stop();
  // One refill per routed block (see the grids): the table shows the latest state.
  if (m_refillPending) return;
  m_refillPending = true;
  // A zero-delay shot runs after the current events are handled, so a burst of updates causes a
  // single refill.
  QTimer::singleShot(0, this, [this] {
    m_refillPending = false;
    refill();
  });
}

void CTrackView::refill() {
  CTrackManager* state = m_document ? m_document->trackManager() : nullptr;
  if (!state) return;
  setUpdatesEnabled(false);
  const QList<TrackingRow> rows = TrackingTable::rows(*state);
  for (int r = 0; r < TrackingTable::kRows; ++r) {
    const bool filled = r < rows.size();
    for (int c = 0; c < TrackingTable::kColumns; ++c) {
      QTableWidgetItem* it = item(r, c);
      // Rows past the list are blanked; a row with fewer cells gets empty text in its missing
      // columns.
      it->setText(filled ? rows[r].cells.value(c) : QString());
      if (filled) it->setForeground(QColor::fromRgb(QRgb(rows[r].colour)));
    }
  }
  m_filled = int(rows.size());
  setUpdatesEnabled(true);
}

void CTrackView::requestLogs() {
  if (m_write && m_connected && m_connected()) m_write(QByteArray(TrackingTable::logRequestText()));
}

void CTrackView::activated() { requestLogs(); }

void CTrackView::showEvent(QShowEvent* event) {
  QTableWidget::showEvent(event);
  // showEvent runs on every show, so the sub-window signal is connected only once.
  if (m_hooked) return;
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
    m_hooked = true;
    connect(sub, &QMdiSubWindow::windowStateChanged, this, [this](Qt::WindowStates before, Qt::WindowStates now) {
      if ((now & Qt::WindowActive) && !(before & Qt::WindowActive)) activated();
    });
    // A sub-window that is already active sends no state change, so the request goes out here.
    if (sub->isActiveWindow()) activated();
  }
}
