#include "MonitoringPanes.h"

#include <QAction>
#include <QPainter>

#include "AttitudePainter.h"
#include "CMainFrame.h"
#include "CurvePainter.h"
#include "SkyPainter.h"
#include "core/CBrevantDisplayDoc.h"
#include "decoding/CTrackManager.h"
#include "panes/AttitudeSmoother.h"
#include "panes/C3DAttitudeSettingsDlg.h"
#include "panes/CCurveShowSetDlg.h"
#include "panes/CMapView.h"
#include "panes/CPropertiesWnd.h"
#include "panes/CTrackView.h"
#include "panes/CurveStore.h"
#include "panes/SkyGeometry.h"

namespace {

constexpr int kSystemCommands[5] = {0, CMainFrame::CmdSkyGps, CMainFrame::CmdSkyGlonass, CMainFrame::CmdSkyBds,
                                    CMainFrame::CmdSkyGalileo};

int systemOfCommand(int command) {
  for (int s = 1; s <= 4; ++s)
    if (kSystemCommands[s] == command) return s;
  return 0;
}

}  // namespace

MonitoringPanes* MonitoringPanes::of(CMainFrame* frame) {
  return frame ? frame->findChild<MonitoringPanes*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

MonitoringPanes* MonitoringPanes::install(CMainFrame* frame) {
  if (MonitoringPanes* existing = of(frame)) return existing;
  return new MonitoringPanes(frame);
}

CTrackManager* MonitoringPanes::state() const {
  CBrevantDisplayDoc* doc = m_frame->document();
  return doc ? doc->trackManager() : nullptr;
}

MonitoringPanes::MonitoringPanes(CMainFrame* frame) : QObject(frame), m_frame(frame) {
  m_lockout.setState(&frame->lockouts());
  m_lockout.setWriter([this](const QByteArray& text) {
    if (!m_frame->isConnected()) return false;
    return m_frame->writeRaw(reinterpret_cast<const std::uint8_t*>(text.constData()), int(text.size()));
  });
  const auto sky = [this](bool secondary) {
    return [this, secondary](QPainter& p, const QSize& size) {
      static const SatelliteSet empty;
      const CTrackManager* s = state();
      SkyPainter::paint(p, size, s ? s->satellites(secondary) : empty, secondary ? nullptr : &m_lockout);
    };
  };
  const struct {
    int command;
    int mode;
    CImagePropWnd::Drawing drawing;
  } panes[] = {
      {CMainFrame::CmdPvtView, CPropertiesWnd::Pvt, {}},
      {CMainFrame::CmdSkyView, CPropertiesWnd::Sky, sky(false)},
      {CMainFrame::CmdSkyViewSecondary, CPropertiesWnd::SkySecondary, sky(true)},
      {CMainFrame::CmdAttitudeView, CPropertiesWnd::Attitude,
       [this](QPainter& p, const QSize& size) {
         static const CTrackManager none;
         const CTrackManager* s = state();
         CBrevantDisplayDoc* doc = m_frame->document();
         AttitudePainter::paint(p, size, s ? *s : none, doc ? doc->attitudeSmoother() : nullptr);
       }},
      {CMainFrame::CmdCurveView, CPropertiesWnd::Curves,
       [](QPainter& p, const QSize& size) { CurvePainter::paint(p, size, CurveStore::instance()); }},
      {CMainFrame::CmdTimeView, CPropertiesWnd::Time, {}},
  };
  for (const auto& p : panes) {
    auto* pane = new CPropertiesWnd(p.mode, p.drawing);
    m_panes.insert(p.command, pane);
    frame->setPaneWidget(p.command, pane);
  }
  if (CImagePropWnd* skyWnd = m_panes.value(CMainFrame::CmdSkyView)->drawingWindow())
    skyWnd->setClickHandler([this, skyWnd](const QPoint& point) { onSkyClick(point, skyWnd->size()); });

  connect(frame, &CMainFrame::panesRefreshed, this, &MonitoringPanes::refresh);
  connect(frame, &CMainFrame::skyFilterChanged, this, [this](int command, bool) {
    if (const int system = systemOfCommand(command)) toggleSystem(system);
  });

  frame->registerViewKind(CMapView::kViewKind, [frame](CBrevantDisplayDoc* doc) -> QWidget* {
    auto* map = new CMapView(doc);
    map->setTileUrl(frame->settings().readString(AppSettings::kMapTileUrl));
    return map;
  });
  frame->setCurveSettingsDialog(new CCurveShowSetDlg(CurveStore::instance(), [this] { redrawCurves(); }, frame));
  frame->setCommandHandler(CMainFrame::CmdAttitudeSettings, [this] { openAttitudeSettings(); });
  frame->registerViewKind(CTrackView::kViewKind, [frame](CBrevantDisplayDoc* doc) -> QWidget* {
    return new CTrackView(
        doc, [frame] { return frame->isConnected(); },
        [frame](const QByteArray& text) {
          frame->writeRaw(reinterpret_cast<const std::uint8_t*>(text.constData()), int(text.size()));
        });
  });
}

void MonitoringPanes::redrawCurves() {
  if (CPropertiesWnd* curves = m_panes.value(CMainFrame::CmdCurveView))
    if (curves->drawingWindow()) curves->drawingWindow()->update();
}

C3DAttitudeSettingsDlg* MonitoringPanes::openAttitudeSettings(bool modal) {
  CBrevantDisplayDoc* doc = m_frame->document();
  if (!doc || !doc->attitudeSmoother()) return nullptr;
  auto* dialog = new C3DAttitudeSettingsDlg(doc->attitudeSmoother(), m_frame->prompt(), m_frame);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QDialog::accepted, this, [this] {
    if (CPropertiesWnd* a = m_panes.value(CMainFrame::CmdAttitudeView))
      if (a->drawingWindow()) a->drawingWindow()->update();
  });
  if (modal) dialog->exec();
  else dialog->open();
  return dialog;
}

void MonitoringPanes::toggleSystem(int system, bool send) {
  m_lockout.toggle(system, send);
  if (QAction* a = m_frame->action(kSystemCommands[system])) a->setChecked(!m_lockout.isLocked(system));
  if (CPropertiesWnd* sky = m_panes.value(CMainFrame::CmdSkyView))
    if (sky->drawingWindow()) sky->drawingWindow()->update();
}

void MonitoringPanes::onSkyClick(const QPoint& point, const QSize& window) {
  if (!m_frame->isConnected()) return;
  const int system = SkyGeometry::cornerSystem(window, point);
  // The Galileo corner switches the legend only; the receiver is not told.
  if (system) toggleSystem(system, system != SystemGalileo);
}

void MonitoringPanes::refresh(CMyObject* object, int id) {
  CTrackManager* s = state();
  for (auto it = m_panes.constBegin(); it != m_panes.constEnd(); ++it) {
    CPropertiesWnd* pane = it.value();
    const int mode = pane->mode();
    // Sky panes redraw only after a satellite message; the curves after a satellite or navigation message.
    if ((mode == CPropertiesWnd::Sky || mode == CPropertiesWnd::SkySecondary) && id != CTrackManager::IdSatMsg &&
        id != 0)
      continue;
    // The curves: after a satellite or navigation message, and not while an import fills the store.
    if (mode == CPropertiesWnd::Curves &&
        ((id != CTrackManager::IdSatMsg && id != CTrackManager::IdYbm && id != 0) || CurveStore::instance().offline()))
      continue;
    if (!pane->isVisible()) continue;
    pane->updatePane(object, s);
  }
}
