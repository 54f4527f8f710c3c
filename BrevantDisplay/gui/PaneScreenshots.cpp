#include "PaneScreenshots.h"

#include <QDialog>
#include <QDir>
#include <QDockWidget>
#include <QEventLoop>
#include <QTimer>

#include "CMainFrame.h"
#include "MonitoringPanes.h"
#include "panes/C3DAttitudeSettingsDlg.h"
#include "panes/CMapView.h"
#include "panes/CPropertiesWnd.h"
#include "panes/CTrackView.h"

namespace {

void settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

}  // namespace

int PaneScreenshots::save(CMainFrame* frame, const QString& folder, int waitMs) {
  QDir().mkpath(folder);
  const QDir out(folder);
  int written = 0;
  const auto shot = [&](QWidget* w, const char* name) {
    if (!w) return;
    if (w->grab().save(out.filePath(QString::fromLatin1(name) + QStringLiteral(".png")))) ++written;
  };
  QWidget* track = frame->openViewKind(CTrackView::kViewKind);
  settle(waitMs / 2);
  if (auto* child = track ? track->parentWidget() : nullptr) child->showMaximized();
  settle(100);
  shot(track, "tracking-view");
  QWidget* map = frame->openViewKind(CMapView::kViewKind);
  if (auto* child = map ? map->parentWidget() : nullptr) child->showMaximized();
  settle(waitMs / 2);
  // The page loads in the web engine's own process: wait for it, then let it draw.
  if (auto* mapView = qobject_cast<CMapView*>(map)) {
    for (int waited = 0; !mapView->pageReady() && mapView->failure().isEmpty() && waited < 15000; waited += 100)
      settle(100);
    settle(1500);
  }
  shot(map, "map-view");
  const struct {
    int command;
    const char* name;
  } panes[] = {{CMainFrame::CmdPvtView, "pane-pvt"},         {CMainFrame::CmdSkyView, "pane-sky"},
               {CMainFrame::CmdSkyViewSecondary, "pane-sky-secondary"}, {CMainFrame::CmdAttitudeView, "pane-attitude"},
               {CMainFrame::CmdCurveView, "pane-curves"},     {CMainFrame::CmdTimeView, "pane-time"}};
  for (const auto& p : panes) shot(frame->pane(p.command), p.name);
  // The drawings also at a readable size (the docked panes start small).
  if (MonitoringPanes* monitoring = MonitoringPanes::of(frame))
    for (const auto& p : panes)
      if (CPropertiesWnd* pane = monitoring->pane(p.command); pane && pane->drawingWindow())
        if (pane->drawingWindow()->render(QSize(480, 720)).save(
                out.filePath(QString::fromLatin1(p.name) + QStringLiteral("-large.png"))))
          ++written;
  shot(frame, "main-window-panes");
  if (QDialog* curves = frame->curveSettingsDialog()) {
    curves->show();
    settle(100);
    shot(curves, "dialog-curves");
    curves->hide();
  }
  if (MonitoringPanes* monitoring = MonitoringPanes::of(frame))
    if (C3DAttitudeSettingsDlg* attitude = monitoring->openAttitudeSettings(false)) {
      settle(100);
      shot(attitude, "dialog-attitude");
      attitude->close();
    }
  return written;
}
