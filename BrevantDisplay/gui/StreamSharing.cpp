#include "StreamSharing.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QStatusBar>
#include <QTimer>

#include "CMainFrame.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/RecordingTrack.h"
#include "gui/SecretStore.h"
#include "sharing/CStreamServerDlg.h"
#include "sharing/TrackExport.h"
#include "sharing/TrackRecorder.h"

StreamSharing* StreamSharing::install(CMainFrame* frame) { return new StreamSharing(frame); }

StreamSharing::StreamSharing(CMainFrame* frame)
    : QObject(frame), m_frame(frame), m_config(frame->settings().scope()), m_pane(new QLabel(frame)),
      m_timer(new QTimer(this)) {
  // The server sees every received block first (the frame goes before its children, so the
  // listener is never left behind in it).
  frame->addStreamListener(&m_server);

  QMenu* menu = new QMenu(tr("&Sharing"), frame);
  menu->addAction(tr("Stream Server..."), this, &StreamSharing::openDialog);
  menu->addSeparator();
  menu->addAction(tr("Export Track..."), this, &StreamSharing::exportLiveTrack);
  menu->addAction(tr("Export Track of a Recording..."), this, &StreamSharing::exportRecordingTrack);
  const QList<QAction*> menus = frame->menuBar()->actions();
  frame->menuBar()->insertMenu(menus.isEmpty() ? nullptr : menus.last(), menu);  // before Help

  m_pane->setVisible(false);
  frame->statusBar()->addPermanentWidget(m_pane);
  connect(m_timer, &QTimer::timeout, this, &StreamSharing::refresh);
  connect(&m_server, &StreamServer::clientJoined, this, [this](const QString& peer) {
    dialog()->appendMessage(tr("Client %1 joined").arg(peer));
    refresh();
  });
  connect(&m_server, &StreamServer::clientLeft, this, [this](const QString& peer) {
    dialog()->appendMessage(tr("Client %1 left").arg(peer));
    refresh();
  });
  connect(&m_server, &StreamServer::message, this, [this](const QString& text) { dialog()->appendMessage(text); });
}

StreamSharing::~StreamSharing() {
  // The server closes its clients as it goes, telling each "left": by then the window that shows it
  // is being torn down, so nothing here may answer (a dialog made then crashed the program's end).
  m_server.disconnect(this);
  m_server.stop();
}

CStreamServerDlg* StreamSharing::dialog() {
  if (m_dialog) return m_dialog;
  m_dialog = new CStreamServerDlg(m_frame);
  StreamServerSettings settings = m_config.load();
  const bool remember = m_config.rememberPassword();
  if (remember && !settings.user.isEmpty()) {
    QString error;
    if (!SecretStore().read(StreamServerConfig::secretKey(settings.user), &settings.password, &error))
      m_dialog->appendMessage(tr("The keychain gave no password (%1): enter it for this session.").arg(error));
  }
  m_dialog->setSettings(settings, remember);
  connect(m_dialog, &CStreamServerDlg::startRequested, this, &StreamSharing::startFromDialog);
  connect(m_dialog, &CStreamServerDlg::stopRequested, this, &StreamSharing::stop);
  return m_dialog;
}

void StreamSharing::openDialog() {
  refresh();
  dialog()->show();
  dialog()->raise();
  dialog()->activateWindow();
}

bool StreamSharing::startFromDialog() {
  CStreamServerDlg* dlg = dialog();
  const StreamServerSettings settings = dlg->settings();
  QString error;
  if (!m_server.start(settings, &error)) {
    dlg->appendMessage(tr("Not started: %1").arg(error));
    refresh();
    return false;
  }
  m_config.save(settings);
  m_config.setRememberPassword(dlg->rememberPassword());
  if (settings.casterEnabled) {
    const QString key = StreamServerConfig::secretKey(settings.user);
    QString why;
    if (dlg->rememberPassword()) {
      if (!SecretStore().write(key, settings.password, &why))
        dlg->appendMessage(tr("The keychain did not keep the password (%1): it holds for this session only.").arg(why));
    } else {
      SecretStore().remove(key, &why);  // the operator no longer wants it kept
    }
  }
  if (m_server.tcpPort()) dlg->appendMessage(tr("Serving the raw stream on TCP port %1").arg(m_server.tcpPort()));
  if (m_server.casterPort())
    dlg->appendMessage(tr("NTRIP caster on port %1, mount point %2").arg(m_server.casterPort()).arg(settings.mount));
  m_timer->start(1000);
  refresh();
  return true;
}

void StreamSharing::stop() {
  m_server.stop();
  m_timer->stop();
  if (m_dialog) m_dialog->appendMessage(tr("Stopped"));
  refresh();
}

void StreamSharing::refresh() {
  const bool running = m_server.isRunning();
  m_pane->setVisible(running);
  m_pane->setText(tr("Sharing: %n client(s), %1", nullptr, m_server.clientCount())
                      .arg(CStreamServerDlg::amountText(m_server.bytesSent())));
  if (m_dialog) m_dialog->showState(running, m_server.clientCount(), m_server.bytesSent(), m_server.clients());
}

void StreamSharing::exportPoints(const std::deque<TrackPoint>& points) {
  if (points.empty()) {
    QMessageBox::information(m_frame, tr("Export Track"), tr("The track holds no positions."));
    return;
  }
  const QString gpx = tr("GPX 1.1 (*.gpx)"), kml = tr("KML 2.2 (*.kml)"), csv = tr("CSV (*.csv)");
  QString filter = gpx;
  QString path = QFileDialog::getSaveFileName(m_frame, tr("Export Track"), m_frame->workFolder() + QStringLiteral("/track.gpx"),
                                              gpx + QStringLiteral(";;") + kml + QStringLiteral(";;") + csv, &filter);
  if (path.isEmpty()) return;
  TrackExport::Format format = TrackExport::Format::Gpx;
  if (!TrackExport::formatOf(path, &format)) {
    format = filter == kml ? TrackExport::Format::Kml : filter == csv ? TrackExport::Format::Csv : TrackExport::Format::Gpx;
    path += QLatin1Char('.') + TrackExport::extension(format);
  }
  QString error;
  if (!TrackExport::save(path, format, points, &error)) QMessageBox::warning(m_frame, tr("Export Track"), error);
}

void StreamSharing::exportLiveTrack() {
  CBrevantDisplayDoc* doc = m_frame->document();
  exportPoints(doc && doc->trackRecorder() ? doc->trackRecorder()->points() : std::deque<TrackPoint>{});
}

void StreamSharing::exportRecordingTrack() {
  const QString recording = QFileDialog::getOpenFileName(m_frame, tr("Track of a Recording"), m_frame->workFolder(),
                                                         tr("Receiver recordings (*.cnb *.gps *.bin *.dat);;All files (*)"));
  if (recording.isEmpty()) return;
  std::deque<TrackPoint> points;
  QString error;
  if (!RecordingTrack::read(recording, &points, &error)) {
    QMessageBox::warning(m_frame, tr("Export Track"), error);
    return;
  }
  exportPoints(points);
}
