#include "gui/SoakRun.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QTimer>
#include <cstdio>
#include <memory>

#include "CMainFrame.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "decoding/CLogManager.h"
#include "gui/StreamSharing.h"
#include "memory/CDownloadManager.h"
#include "memory/LocalLogger.h"
#include "platform/EventLoopWatch.h"

namespace SoakRun {

namespace {

void print(const QByteArray& line) {
  std::printf("%s\n", line.constData());
  std::fflush(stdout);
}

// The window's stream server on the raw TCP port, loopback only; nullptr when it cannot listen.
StreamServer* serve(CMainFrame* frame, int port) {
  auto* sharing = frame->findChild<StreamSharing*>();
  if (!sharing) return nullptr;
  StreamServer& server = sharing->server();
  StreamServerSettings settings;
  settings.tcpEnabled = true;
  settings.tcpPort = static_cast<quint16>(port);
  settings.listenOnAllInterfaces = false;
  QString error;
  if (!server.start(settings, &error)) {
    print("soak serving failed: " + error.toLocal8Bit());
    return nullptr;
  }
  print("soak serving tcp " + QByteArray::number(server.tcpPort()));
  LinkController* links = frame->linkController();
  QObject::connect(&server, &StreamServer::clientJoined, frame, [links](const QString& peer) {
    print("soak client joined " + peer.toLocal8Bit() + " at " + QByteArray::number(static_cast<qulonglong>(links->routeTiming().bytes)));
  });
  QObject::connect(&server, &StreamServer::clientLeft, frame, [](const QString& peer) { print("soak client left " + peer.toLocal8Bit()); });
  QObject::connect(&server, &StreamServer::message, frame, [](const QString& text) { print("soak server " + text.toLocal8Bit()); });
  return &server;
}

}  // namespace

void start(CMainFrame* frame, const QString& logFolder, const QStringList& logs, const QList<int>& views, int servePort) {
  for (int command : CMainFrame::kPaneCommands)
    if (QDockWidget* dock = frame->pane(command)) dock->setVisible(true);
  for (int kind : views) frame->openViewKind(kind);

  if (const int period = EventLoopWatch::periodFromEnvironment()) {
    LinkController* links = frame->linkController();
    new EventLoopWatch(period, [links] { return links->routeTiming().bytes; }, print, frame);
  }

  // The logger lives as long as the window; it starts once the identity poll was answered.
  auto* logger = new LocalLogger([frame](const QByteArray& text) {
    return frame->writeRaw(reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<int>(text.size()));
  });
  QObject::connect(frame, &QObject::destroyed, [logger] { delete logger; });
  logger->setFileHandler([last = std::make_shared<QString>()](const QString& path) {
    if (path == *last) return;
    *last = path;
    print("soak logging " + path.toLocal8Bit());
  });
  QObject::connect(frame, &CMainFrame::linkRestored, frame, [logger] { logger->linkRestored(); });
  auto* wait = new QTimer(frame);
  QObject::connect(wait, &QTimer::timeout, frame, [frame, logger, wait, logFolder, logs] {
    CBrevantDisplayDoc* doc = frame->document();
    if (!doc || !doc->downloadManager() || !doc->downloadManager()->identification().valid) return;
    wait->deleteLater();
    const ReceiverIdentification& id = doc->downloadManager()->identification();
    LocalLogger::Options options;
    options.folder = logFolder;
    options.logs = logs;
    options.intervalCode = 1;
    options.serial = id.serial;
    options.model = id.model.toLatin1();
    options.hardwareCode = id.hardwareCode;
    doc->logManager()->setMessageHook(logger);
    if (logger->start(options) != LocalLogger::StartResult::Started) print("soak logging failed");
  });
  wait->start(200);
  StreamServer* server = servePort >= 0 ? serve(frame, servePort) : nullptr;

  // The end of the run: a file ".stop" in the folder makes the receiver stop its logs (the unlog
  // commands) while recording goes on; once nothing came for two seconds "soak drained" is printed,
  // so everything the receiver sent is in the files before its counts are taken.
  auto* stop = new QTimer(frame);
  auto quiet = std::make_shared<int>(-1);
  auto lastBytes = std::make_shared<std::uint64_t>(0);
  QObject::connect(stop, &QTimer::timeout, frame, [frame, logger, stop, logFolder, quiet, lastBytes, server] {
    const std::uint64_t bytes = frame->linkController()->routeTiming().bytes;
    if (*quiet < 0) {
      if (!QFile::exists(QDir(logFolder).filePath(QStringLiteral(".stop")))) return;
      const QByteArray unlog = logger->unlogCommandText();
      frame->writeRaw(reinterpret_cast<const std::uint8_t*>(unlog.constData()), static_cast<int>(unlog.size()));
      *quiet = 0;
    } else if (bytes == *lastBytes) {
      if (++*quiet == 4) {
        QByteArray line = "soak drained received " + QByteArray::number(static_cast<qulonglong>(bytes));
        if (server) line += " served " + QByteArray::number(server->bytesSent());
        print(line);
        stop->stop();
      }
    } else {
      *quiet = 0;
    }
    *lastBytes = bytes;
  });
  stop->start(500);
}

}  // namespace SoakRun
