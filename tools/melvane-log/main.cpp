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
#include "ToolCommandLine.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "memory/CDownloadManager.h"
#include "memory/LocalLogger.h"

namespace {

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

// The command line; false with `error` set when it cannot be used, `exitNow` set when --help or
// --version was answered.
bool parse(const QStringList& args, QString& source, LocalLogger::Options& options, int& seconds, QString& error,
           bool& exitNow) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Local raw-data logging as the program runs it, without a window: connects, identifies the receiver,\n"
      "asks it for the logs and records every matching message into the folder, one file per period.\n"
      "Prints \"logging\" once the log commands went out and \"file PATH\" for each file it creates.\n"
      "Exit status: 0 done, 1 a command line it does not understand, 2 the receiver or the folder failed."));
  const QCommandLineOption folder(QStringLiteral("folder"), QStringLiteral("the work folder that takes the files"),
                                  QStringLiteral("DIR"));
  const QCommandLineOption logs(QStringLiteral("logs"), QStringLiteral("the logs to record, e.g. rangecmpb,rawephemb"),
                                QStringLiteral("NAME[,NAME...]"));
  const QCommandLineOption ascii(QStringLiteral("ascii"), QStringLiteral("record text (.txt) instead of binary (.cnb)"));
  const QCommandLineOption interval(QStringLiteral("interval"),
                                    QStringLiteral("sampling interval code (1, 2, 5, 10, 15, 30, 60 s; 250..255 for 2..100 Hz)"),
                                    QStringLiteral("CODE"));
  const QCommandLineOption split(QStringLiteral("split"), QStringLiteral("0 (one file), 1, 2, 3, 4, 6, 12 or 24"),
                                 QStringLiteral("HOURS"));
  const QCommandLineOption secondsOption(QStringLiteral("seconds"),
                                         QStringLiteral("stop after N seconds (default: run until killed)"), QStringLiteral("N"));
  parser.addOptions({folder, logs, ascii, interval, split, secondsOption});
  parser.addPositionalArgument(QStringLiteral("SOURCE"), QStringLiteral("tcp:HOST:PORT or serial:DEVICE"));
  const ToolCommandLine parsed = parseToolCommandLine(parser, args, "melvane-log", error);
  exitNow = parsed == ToolCommandLine::Answered;
  if (parsed != ToolCommandLine::Run) return parsed == ToolCommandLine::Answered;
  const auto number = [&](const QCommandLineOption& option, int& value) {
    if (!parser.isSet(option)) return true;
    bool ok = false;
    value = parser.value(option).toInt(&ok);
    if (!ok) error = QStringLiteral("--%1 takes a whole number").arg(option.names().constFirst());
    return ok;
  };
  if (!number(interval, options.intervalCode) || !number(split, options.splitHours) || !number(secondsOption, seconds))
    return false;
  options.folder = parser.value(folder);
  options.logs = parser.value(logs).split(QLatin1Char(','), Qt::SkipEmptyParts);
  options.textMode = parser.isSet(ascii);
  const QStringList sources = parser.positionalArguments();
  if (sources.size() != 1 || options.folder.isEmpty() || options.logs.isEmpty()) {
    error = sources.size() > 1 ? QStringLiteral("more than one source given")
                               : QStringLiteral("give the source, --folder and --logs");
    return false;
  }
  source = sources.front();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QString source, error;
  LocalLogger::Options options;
  int seconds = 0;
  bool exitNow = false;
  if (!parse(QCoreApplication::arguments(), source, options, seconds, error, exitNow)) {
    std::fprintf(stderr, "melvane-log: %s\nmelvane-log --help tells how to use it\n", error.toLocal8Bit().constData());
    return 1;
  }
  if (exitNow) return 0;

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
