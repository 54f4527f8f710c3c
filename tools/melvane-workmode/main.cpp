// melvane-workmode FILE --link tcp:HOST:PORT|SERIALDEVICE[@BAUD] [--answer yes|no]
//     [--position LAT,LON,H] [--port NAME] [--baud N] [--base FORMATS] [--output LOG@HZ,...]
//     [--workdir DIR] [--timeout S]
//
// Applies a work-mode file to a receiver with the program's script engine, for unattended base
// stations and set-up scripts: the values the program's dialogs would ask for come from the
// options. Prints each line as it is sent; writes the run log ("zet log") where the program does
// (the user's work-mode folder, or DIR/log) and says where; exits 0 when every line was sent, 1
// when a line failed or was passed over, 2 for bad options or a link that cannot be opened.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <cmath>
#include <cstdio>

#include "LinkAddress.h"
#include "OptionPrompt.h"
#include "ToolCommandLine.h"
#include "ToolLink.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/DocumentPositionSource.h"
#include "core/MainFrameCore.h"
#include "links/QtTimerFactory.h"
#include "terminal/WorkmodeFolders.h"
#include "terminal/WorkmodeScriptEngine.h"
#include "terminal/WorkmodeStore.h"

namespace {

int usageError(const QString& text) {
  std::fprintf(stderr, "melvane-workmode: %s\nmelvane-workmode --help tells how to use it\n", text.toLocal8Bit().constData());
  return 2;
}

struct Options {
  QString file;
  LinkAddress link;
  QString workdir;  // "" until parsed: the program's folder, made when missing
  int timeoutS = 30;
};

// The command line into `o` and the dialog answers into `prompt`; false with `error` set when it
// cannot be used, `exitNow` set when --help or --version was answered.
bool parse(const QStringList& args, Options& o, OptionPrompt& prompt, QString& error, bool& exitNow) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Applies a work-mode file to a receiver with the program's script engine. The values the program's\n"
      "dialogs would ask for come from the options; a line that needs one not given fails, naming it.\n"
      "Prints each line as it is sent and writes the run log (\"zet log\") where the program does: in the\n"
      "\"log\" folder beside the user's work modes (made when missing), or under DIR/log; it says where.\n"
      "Exit status: 0 every line was sent, 1 a line failed or was passed over, 2 bad options or a link\n"
      "that cannot be opened."));
  const QCommandLineOption link(QStringLiteral("link"), QStringLiteral("tcp:HOST:PORT or SERIALDEVICE[@BAUD] (115200 when no rate is given)"),
                                QStringLiteral("LINK"));
  const QCommandLineOption answer(QStringLiteral("answer"), QStringLiteral("the answer to every \"zet ask\" question"),
                                  QStringLiteral("yes|no"));
  const QCommandLineOption position(QStringLiteral("position"),
                                    QStringLiteral("the base position of \"zet fix position\" (degrees, degrees, metres)"),
                                    QStringLiteral("LAT,LON,H"));
  const QCommandLineOption port(QStringLiteral("port"),
                                QStringLiteral("the receiver port of \"zet set comport\" (and of \"zet set base\")"),
                                QStringLiteral("NAME"));
  const QCommandLineOption baud(QStringLiteral("baud"),
                                QStringLiteral("the rate of \"zet set baudrate\" (and of \"zet set base\")"), QStringLiteral("N"));
  const QCommandLineOption base(QStringLiteral("base"),
                                QStringLiteral("\"zet set base\" corrections: cmr,rtcm23,rtcm3,rtd,msm4,msm5"),
                                QStringLiteral("FORMATS"));
  const QCommandLineOption output(QStringLiteral("output"), QStringLiteral("\"zet set output\" logs, e.g. gpgga@1,gpgsv@5"),
                                  QStringLiteral("LOG@HZ,..."));
  const QCommandLineOption workdir(QStringLiteral("workdir"),
                                   QStringLiteral("folder whose \"log\" folder takes the run log (default: the program's)"),
                                   QStringLiteral("DIR"));
  const QCommandLineOption timeout(QStringLiteral("timeout"),
                                   QStringLiteral("give up a line that cannot be sent within S seconds (default 30)"),
                                   QStringLiteral("S"));
  parser.addOptions({link, answer, position, port, baud, base, output, workdir, timeout});
  parser.addPositionalArgument(QStringLiteral("FILE"),
                               QStringLiteral("the work-mode file, or the name of a work mode of the program's list"));
  const ToolCommandLine parsed = parseToolCommandLine(parser, args, "melvane-workmode", error);
  exitNow = parsed == ToolCommandLine::Answered;
  if (parsed != ToolCommandLine::Run) return parsed == ToolCommandLine::Answered;
  const QStringList files = parser.positionalArguments();
  if (files.size() > 1) {
    error = QStringLiteral("more than one work-mode file given");
    return false;
  }
  if (files.isEmpty()) {
    error = QStringLiteral("no work-mode file given");
    return false;
  }
  o.file = files.front();
  if (!parser.isSet(link)) {
    error = QStringLiteral("no --link given");
    return false;
  }
  if (!LinkAddress::parse(parser.value(link), &o.link, &error)) return false;
  if (parser.isSet(answer)) {
    const QString v = parser.value(answer);
    if (v != QLatin1String("yes") && v != QLatin1String("no")) {
      error = QStringLiteral("--answer takes yes or no");
      return false;
    }
    prompt.answer = v == QLatin1String("yes");
  }
  if (parser.isSet(position)) {
    const QStringList p = parser.value(position).split(QLatin1Char(','));
    bool ok[3] = {false, false, false};
    if (p.size() == 3) prompt.position = GeoPosition{p[0].toDouble(&ok[0]), p[1].toDouble(&ok[1]), p[2].toDouble(&ok[2])};
    if (!ok[0] || !ok[1] || !ok[2] || std::abs(prompt.position->latitude) > 90 || std::abs(prompt.position->longitude) > 180) {
      error = QStringLiteral("--position wants LAT,LON,H in degrees, degrees, metres");
      return false;
    }
  }
  if (parser.isSet(port)) {
    const QString v = parser.value(port);
    if (WorkmodeCommandBuilder::cleanPort(v) != v || v.isEmpty()) {
      error = QStringLiteral("--port takes letters, digits and '_' only");
      return false;
    }
    prompt.port = v;
  }
  if (parser.isSet(baud)) {
    const QString v = parser.value(baud);
    if (WorkmodeCommandBuilder::cleanBaud(v) != v || v.isEmpty()) {
      error = QStringLiteral("--baud takes a number");
      return false;
    }
    prompt.baud = v;
  }
  if (parser.isSet(base) && !prompt.parseBase(parser.value(base), &error)) return false;
  if (parser.isSet(output) && !prompt.parseOutput(parser.value(output), &error)) return false;
  o.workdir = parser.isSet(workdir) ? parser.value(workdir) : WorkmodeFolders::prepare();
  if (parser.isSet(timeout)) {
    bool ok = false;
    o.timeoutS = parser.value(timeout).toInt(&ok);
    if (!ok || o.timeoutS < 1) {
      error = QStringLiteral("--timeout takes whole seconds");
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options o;
  OptionPrompt prompt;
  QString error;
  bool exitNow = false;
  if (!parse(QCoreApplication::arguments(), o, prompt, error, exitNow)) return usageError(error);
  if (exitNow) return 0;

  // A name that is not a file is a work mode of the program's list ("Static logging").
  const QString listed = QDir(o.workdir).filePath(QStringLiteral("workmodes/") + o.file + QStringLiteral(".txt"));
  if (!QFileInfo::exists(o.file) && QFileInfo(listed).isFile()) o.file = listed;
  // The file as the work-mode dialog reads it: at most 65,535 bytes, in the system code page.
  QFile in(o.file);
  if (!in.open(QIODevice::ReadOnly)) return usageError(QStringLiteral("cannot read %1: %2").arg(o.file, in.errorString()));
  const QByteArray bytes = in.read(WorkmodeStore::kMaxTextLength + 1);
  if (bytes.size() > WorkmodeStore::kMaxTextLength)
    std::fprintf(stderr, "melvane-workmode: %s is longer than %d bytes: the rest is not read\n",
                 qPrintable(o.file), WorkmodeStore::kMaxTextLength);
  const QString script = QString::fromLocal8Bit(bytes.left(WorkmodeStore::kMaxTextLength));

  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  DocumentPositionSource positions(&doc);

  ToolLink link([&frame](const std::uint8_t* d, std::size_t n) { frame.routeReceivedBytes(d, n); });
  if (!link.open(o.link, 10000, &error)) {
    std::fprintf(stderr, "melvane-workmode: %s\n", qPrintable(error));
    return 2;
  }
  link.attachTo(frame);

  WorkmodeScriptEngine::Services services;
  services.timers = &QtTimerFactory::instance();
  services.prompt = &prompt;
  services.position = &positions;
  services.send = [&frame](const QByteArray& text) {
    return frame.writeRaw(reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<int>(text.size()));
  };
  WorkmodeScriptEngine engine(services);
  engine.setWorkingDirectory(o.workdir);
  engine.setAttemptLimit(o.timeoutS * 1000 / WorkmodeScriptEngine::kTickMs);
  engine.setSentHandler([](const QByteArray& text) {
    QByteArray shown = text;
    shown.replace("\r\n", "\n");
    std::printf("%s", shown.constData());
    if (!shown.endsWith('\n')) std::printf("\n");
    std::fflush(stdout);
  });
  engine.setNoticeHandler(
      [](const QString& text) { std::fprintf(stderr, "melvane-workmode: %s\n", text.toLocal8Bit().constData()); });
  bool ok = false;
  engine.setFinishedHandler([&ok](bool done) {
    ok = done;
    // Let the link hand over the last bytes before the program ends.
    QTimer::singleShot(300, QCoreApplication::instance(), &QCoreApplication::quit);
  });
  engine.start(script);
  app.exec();
  link.close();
  if (!ok) return 1;
  return engine.skippedLines() > 0 ? 1 : 0;
}
