#pragma once
// Puts the monitoring displays into the main window: the six panes, the tracking view (kind 20),
// the world map (kind 21), the sky-system lock-out commands and the curve and attitude settings
// dialogs. Lives as a child of the frame.
#include <QHash>
#include <QObject>

#include "panes/SystemLockout.h"

class C3DAttitudeSettingsDlg;
class CMainFrame;
class CMyObject;
class CPropertiesWnd;
class CTrackManager;

class MonitoringPanes : public QObject {
  Q_OBJECT

 public:
  explicit MonitoringPanes(CMainFrame* frame);
  // The installed panes of a frame (nullptr before install).
  static MonitoringPanes* of(CMainFrame* frame);
  static MonitoringPanes* install(CMainFrame* frame);

  CPropertiesWnd* pane(int command) const { return m_panes.value(command); }
  SystemLockout& lockout() { return m_lockout; }
  // The sky switch of a system: toggles, sends (while connected), redraws, updates the menu check.
  void toggleSystem(int system, bool send = true);
  CTrackManager* state() const;
  void redrawCurves();
  // Command 32866: the attitude settings dialog on the document's smoothing (deleted when closed).
  C3DAttitudeSettingsDlg* openAttitudeSettings(bool modal = true);

 private:
  void refresh(CMyObject* object, int id);
  void onSkyClick(const QPoint& point, const QSize& window);

  CMainFrame* m_frame;
  SystemLockout m_lockout;
  QHash<int, CPropertiesWnd*> m_panes;
};
