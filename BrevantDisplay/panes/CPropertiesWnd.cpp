#include "CPropertiesWnd.h"

#include <QComboBox>
#include <QDateTime>
#include <QHeaderView>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "CMyObject.h"
#include "CPosWnd.h"
#include "StateGrids.h"
#include "core/ApplicationState.h"
#include "decoding/CTrackManager.h"

CPropertiesWnd::CPropertiesWnd(int mode, CImagePropWnd::Drawing drawing, QWidget* parent)
    : QWidget(parent), m_mode(mode) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  m_title = new QComboBox(this);
  m_title->setObjectName(QStringLiteral("TitleBox"));
  layout->addWidget(m_title);
  switch (mode) {
    case Pvt:
      m_posWnd = new CPosWnd(this);
      layout->addWidget(m_posWnd, 1);
      break;
    case Time:
      m_timeGrid = new QTreeWidget(this);
      m_timeGrid->setObjectName(QStringLiteral("PropertyGrid"));
      m_timeGrid->setColumnCount(2);
      m_timeGrid->setHeaderLabels({tr("Property"), tr("Value")});
      m_timeGrid->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
      layout->addWidget(m_timeGrid, 1);
      break;
    default:
      m_drawing = new CImagePropWnd(mode, std::move(drawing), this);
      layout->addWidget(m_drawing, 1);
      break;
  }
}

void CPropertiesWnd::updatePane(CMyObject* object, CTrackManager* state) {
  if (!object || object != ApplicationState::instance().currentObject()) return;
  // The title box only changes when the name does (refilling it relays out the pane).
  const QString name = object->displayName();
  if (m_title->count() != 1 || m_title->itemText(0) != name) {
    m_title->clear();
    m_title->addItem(name);
    m_title->setCurrentIndex(0);
  }
  if (!state || object != state) return;
  m_state = state;
  switch (m_mode) {
    case Pvt:
    case Time: {
      if (!isVisible()) return;  // a hidden pane is not refilled
      if (m_mode == Pvt) {
        // Every fix joins the trace; the grid shows the latest state.
        const PositionSolution& p = state->position();
        if (p.positionType != 0) m_posWnd->trace().append(p.longitude, p.latitude);
      }
      // The grids are rebuilt once per routed block, not once per message: a receiver at full
      // rate would otherwise keep the window busy rebuilding rows nobody can read.
      if (!m_refillPending) {
        m_refillPending = true;
        QTimer::singleShot(0, this, &CPropertiesWnd::refillGrid);
      }
      break;
    }
    default:
      if (m_drawing) m_drawing->update();
      break;
  }
}

void CPropertiesWnd::refillGrid() {
  m_refillPending = false;
  if (!m_state) return;
  if (m_mode == Pvt) {
    m_posWnd->fill(QStringLiteral("PVT"), StateGrids::pvtRows(*m_state, QDateTime::currentDateTime()));
    return;
  }
  m_timeGrid->setUpdatesEnabled(false);
  m_timeGrid->clear();
  auto* top = new QTreeWidgetItem(m_timeGrid, {tr("Time")});
  for (const GridRow& r : StateGrids::timeRows(*m_state, StateGrids::systemStandardBias())) {
    auto* item = new QTreeWidgetItem(top, {r.name, r.value});
    item->setToolTip(0, r.description);
    item->setDisabled(!r.enabled);
  }
  top->setExpanded(true);
  m_timeGrid->setUpdatesEnabled(true);
}
