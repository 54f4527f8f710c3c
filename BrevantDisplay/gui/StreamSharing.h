#pragma once
// Plugs the stream server and the track export into the main window: the "Sharing" menu (the
// server's dialog, the live track's export, a recording's track export), the status bar pane with
// the clients served and the bytes sent, and the server itself, fed by the frame's receive road.
// The caster's password comes from the system keychain when the operator chose to keep it there;
// without a keychain it is asked for and kept for this session only.
#include <QObject>
#include <QString>
#include <deque>

#include "sharing/StreamServer.h"
#include "sharing/StreamServerConfig.h"
#include "sharing/TrackPoint.h"

class CMainFrame;
class CStreamServerDlg;
class QLabel;
class QTimer;

class StreamSharing : public QObject {
  Q_OBJECT
 public:
  // Made once per window and owned by it.
  static StreamSharing* install(CMainFrame* frame);
  ~StreamSharing() override;

  StreamServer& server() { return m_server; }
  CStreamServerDlg* dialog();
  QLabel* statusPane() const { return m_pane; }
  void openDialog();
  // Starts with the dialog's values (stored, the password to the keychain when asked); false with
  // the reason shown in the dialog's log.
  bool startFromDialog();
  void stop();
  // Writes the points to a file the operator chooses (GPX, KML or CSV by its type).
  void exportPoints(const std::deque<TrackPoint>& points);
  void exportLiveTrack();
  void exportRecordingTrack();
  // The status pane and the dialog's state, from the server's counters.
  void refresh();

 private:
  explicit StreamSharing(CMainFrame* frame);

  CMainFrame* m_frame;
  StreamServerConfig m_config;
  StreamServer m_server;
  CStreamServerDlg* m_dialog = nullptr;
  QLabel* m_pane;
  QTimer* m_timer;
};
