#pragma once
// Unattended pictures of the monitoring displays for documentation and checks: every pane, the
// tracking view, the world map view, the curve settings dialog and the attitude settings dialog.
#include <QString>

class CMainFrame;

class PaneScreenshots {
 public:
  // Opens the views, lets them settle for waitMs, saves "<name>.png" files into folder; returns
  // the number of pictures written.
  static int save(CMainFrame* frame, const QString& folder, int waitMs);
};
