// melvane-log tcp:HOST:PORT|DEVICE[@BAUD] --folder DIR --logs NAME[,NAME...] [--ascii]
//             [--interval CODE] [--split HOURS] [--seconds N] [--no-reconnect]
//
// Local raw-data logging as the program runs it, without a window: connects, identifies the
// receiver ("SI"), asks it for the logs and records every matching message into the folder, one
// file per recording period. Ends after N seconds (or when killed), then sends the unlog commands.
// Prints "logging" once the log commands went out and "file PATH" for each file it created.
// A link that drops is opened again after 1, 2, 4 ... 64 s (the log commands are sent again once
// it is back) and the run goes on in the same files; --no-reconnect ends the run instead.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>

#include "LinkAddress.h"
#include "ToolCommandLine.h"
#include "ToolLink.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "memory/CDownloadManager.h"
#include "memory/LocalLogger.h"

namespace {

// A serial device without @BAUD runs at the program's default rate, after the program's break
// sequence at 115200.
constexpr qint32 kProgramRate = 921600;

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
bool parse(const QStringList& args, LinkAddress& source, LocalLogger::Options& options, int& seconds, bool& reconnect,
           QString& error, bool& exitNow) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Local raw-data logging as the program runs it, without a window: connects, identifies the receiver,\n"
      "asks it for the logs and records every matching message into the folder, one file per period.\n"
      "Prints \"logging\" once the log commands went out and \"file PATH\" for each file it creates.\n"
      "A link that drops is opened again after 1, 2, 4 ... 64 s and the run goes on in the same files.\n"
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
  const QCommandLineOption noReconnect(QStringLiteral("no-reconnect"),
                                       QStringLiteral("end the run when the link drops instead of opening it again"));
  parser.addOptions({folder, logs, ascii, interval, split, secondsOption, noReconnect});
  parser.addPositionalArgument(QStringLiteral("SOURCE"),
                               QStringLiteral("tcp:HOST:PORT, or a serial device with an optional rate (/dev/ttyUSB0@115200, "
                                              "COM3; serial:DEVICE as well); without a rate the program's 921600"));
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
  reconnect = !parser.isSet(noReconnect);
  const QStringList sources = parser.positionalArguments();
  if (sources.size() != 1 || options.folder.isEmpty() || options.logs.isEmpty()) {
    error = sources.size() > 1 ? QStringLiteral("more than one source given")
                               : QStringLiteral("give the source, --folder and --logs");
    return false;
  }
  return LinkAddress::parse(sources.front(), &source, &error, kProgramRate);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  LinkAddress source;
  QString error;
  LocalLogger::Options options;
  int seconds = 0;
  bool reconnect = true;
  bool exitNow = false;
  if (!parse(QCoreApplication::arguments(), source, options, seconds, reconnect, error, exitNow)) {
    std::fprintf(stderr, "melvane-log: %s\nmelvane-log --help tells how to use it\n", error.toLocal8Bit().constData());
    return 1;
  }
  if (exitNow) return 0;

  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  ToolLink link([&frame](const std::uint8_t* d, std::size_t n) { frame.routeReceivedBytes(d, n); });
  if (!link.open(source, 10000, &error, ToolLink::SerialStart::BreakThenRate)) return fail(error);
  link.attachTo(frame);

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
  if (reconnect) {
    link.setReconnect(true);
    link.setClosedHandler([] { std::fprintf(stderr, "melvane-log: the link dropped\n"); });
    link.setRestoredHandler([&logger] {
      std::fprintf(stderr, "melvane-log: the link is back\n");
      logger.linkRestored();
    });
  }
  waitFor([&] { return !link.isUp() && !link.isReconnecting(); }, seconds > 0 ? seconds * 1000 : INT_MAX);
  logger.stop();
  doc.logManager()->setMessageHook(nullptr);
  waitFor([] { return false; }, 100);  // let the unlog text leave
  return 0;
}
