// melvane-log tcp:HOST:PORT|serial:DEVICE --folder DIR --logs NAME[,NAME...] [--ascii]
//             [--interval CODE] [--split HOURS] [--seconds N]
//
// Local raw-data logging as the program runs it, without a window: connects, identifies the
// receiver ("SI"), asks it for the logs and records every matching message into the folder, one
// file per recording period. Ends after N seconds (or when killed), then sends the unlog commands.
// Prints "logging" once the log commands went out and "file PATH" for each file it created.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

#include "AppSettings.h"
#include "CBrevantDisplayDoc.h"
#include "MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "links/LinkController.h"
#include "memory/CDownloadManager.h"
#include "memory/LocalLogger.h"

namespace {

const char kUsage[] =
    "usage: melvane-log tcp:HOST:PORT|serial:DEVICE --folder DIR --logs NAME[,NAME...] [--ascii]\n"
    "                   [--interval CODE] [--split HOURS] [--seconds N]\n"
    "  --interval CODE  sampling interval code (1, 2, 5, 10, 15, 30, 60 s; 250..255 for 2..100 Hz)\n"
    "  --split HOURS    0 (one file), 1, 2, 3, 4, 6, 12 or 24\n"
    "  --seconds N      stop after N seconds (default: run until killed)\n";

int fail(const QString& text, int code = 2) {
  std::fprintf(stderr, "melvane-log: %s\n", text.toLocal8Bit().constData());
  return code;
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer t;
  t.start();
  while (!done()) {
    if (t.elapsed() > timeoutMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  QString source;
  LocalLogger::Options options;
  int seconds = 0;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    const bool hasValue = i + 1 < args.size();
    bool ok = true;
    if (a == QLatin1String("--folder") && hasValue) options.folder = args[++i];
    else if (a == QLatin1String("--logs") && hasValue) options.logs = args[++i].split(QLatin1Char(','), Qt::SkipEmptyParts);
    else if (a == QLatin1String("--ascii")) options.textMode = true;
    else if (a == QLatin1String("--interval") && hasValue) options.intervalCode = args[++i].toInt(&ok);
    else if (a == QLatin1String("--split") && hasValue) options.splitHours = args[++i].toInt(&ok);
    else if (a == QLatin1String("--seconds") && hasValue) seconds = args[++i].toInt(&ok);
    else if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (!a.startsWith(QLatin1String("--")) && source.isEmpty()) source = a;
    else ok = false;
    if (!ok) {
      std::fprintf(stderr, "melvane-log: bad argument %s\n%s", a.toLocal8Bit().constData(), kUsage);
      return 1;
    }
  }
  if (source.isEmpty() || options.folder.isEmpty() || options.logs.isEmpty()) {
    std::fputs(kUsage, stderr);
    return 1;
  }

  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  LinkController links(&frame);
  if (source.startsWith(QLatin1String("tcp:"))) {
    const QString address = source.mid(4);
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? address.mid(colon + 1).toInt(&ok) : 0;
    if (!ok || port < 1 || port > 65535) return fail(QStringLiteral("bad TCP address %1").arg(source), 1);
    links.setConnectionType(MainFrameCore::Tcp);
    links.setTcpAddress(address.left(colon), static_cast<quint16>(port));
  } else if (source.startsWith(QLatin1String("serial:"))) {
    AppSettings::PortChoice choice;
    choice.kind = AppSettings::PortChoice::Device;
    choice.comNumber = 0;
    choice.deviceName = source.mid(7);
    links.setConnectionType(MainFrameCore::SerialOrUsb);
    links.setPort(choice);
  } else {
    return fail(QStringLiteral("unknown source %1").arg(source), 1);
  }
  if (!links.connectLink() || !waitFor([&] { return links.isConnected(); }, 10000))
    return fail(QStringLiteral("cannot connect to %1").arg(source));

  CDownloadManager* files = doc.downloadManager();
  for (int attempt = 0; attempt < 3 && !files->identification().valid; ++attempt) {
    frame.sendCommand("SI");
    waitFor([&] { return files->identification().valid; }, 2000);
  }
  if (!files->identification().valid) return fail(QStringLiteral("the receiver did not identify itself"));
  const ReceiverIdentification& id = files->identification();
  options.serial = id.serial;
  options.model = id.model.toLatin1();
  options.hardwareCode = id.hardwareCode;

  LocalLogger logger([&](const QByteArray& text) {
    return frame.writeRaw(reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<int>(text.size()));
  });
  QString lastFile;
  logger.setFileHandler([&](const QString& path) {
    if (path == lastFile) return;
    lastFile = path;
    std::printf("file %s\n", path.toLocal8Bit().constData());
    std::fflush(stdout);
  });
  doc.logManager()->setMessageHook(&logger);
  switch (logger.start(options)) {
    case LocalLogger::StartResult::Started: break;
    case LocalLogger::StartResult::InvalidFolder: return fail(QStringLiteral("Invalid path: %1").arg(options.folder));
    default: return fail(QStringLiteral("logging did not start"));
  }
  std::printf("logging\n");
  std::fflush(stdout);
  waitFor([&] { return !links.isConnected(); }, seconds > 0 ? seconds * 1000 : INT_MAX);
  logger.stop();
  doc.logManager()->setMessageHook(nullptr);
  waitFor([] { return false; }, 100);  // let the unlog text leave
  return 0;
}
