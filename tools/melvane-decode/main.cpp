// melvane-decode FILE|-|tcp:HOST:PORT [--seconds N] [--state] [--gpx FILE] [--kml FILE] [--csv FILE]
//
// Feeds the bytes through the program's receive path (main frame routing, message manager, receiver
// state) in blocks of at most 8191 bytes, as a port delivers them, then prints one line per message
// kind in order of first reception: name, identifier, last size in bytes, count (tab-separated).
// With --state the receiver state follows as JSON; --gpx, --kml and --csv write the receiver's track.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "LinkAddress.h"
#include "ToolCommandLine.h"
#include "ToolLink.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "decoding/TrackStateJson.h"
#include "sharing/TrackExport.h"
#include "sharing/TrackRecorder.h"
#include "platform/EventWait.h"

namespace {

constexpr qint64 kBlock = 8191;  // the most a port delivers in one routed block
constexpr int kConnectTimeoutMs = 10000;

const char kUsage[] =
    "usage: melvane-decode FILE|-|tcp:HOST:PORT [--seconds N] [--state] [--gpx FILE] [--kml FILE] [--csv FILE]\n"
    "  FILE           a recording of the receiver's output\n"
    "  -              read the stream from standard input\n"
    "  tcp:HOST:PORT  connect and read until the peer closes or N seconds pass\n"
    "  --seconds N    stop reading a TCP stream after N seconds\n"
    "  --state        also print the receiver state as JSON\n"
    "  --gpx FILE     write the receiver's track as GPX 1.1 (--kml FILE: KML 2.2, --csv FILE: CSV)\n"
    "Prints one line per message kind: name, id, last size, count (tab-separated).\n";

struct Options {
  QString source;
  int seconds = 0;  // 0: no limit
  bool state = false;
  // The track files asked for, by format.
  std::vector<std::pair<TrackExport::Format, QString>> tracks;
};

int fail(const QString& text, int code = 2) {
  std::fprintf(stderr, "melvane-decode: %s\n", text.toLocal8Bit().constData());
  return code;
}

// The command line; false with `error` set when it cannot be used, `exitNow` set (with the exit
// code in `code`) when --help or --version was answered.
bool parse(const QStringList& args, Options& options, QString& error, bool& exitNow) {
  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral(
      "Feeds a recording, standard input or a TCP stream through the program's receive path and prints one\n"
      "line per message kind: name, id, last size, count (tab-separated).\n"
      "Exit status: 0 read to the end, 1 a command line it does not understand, 2 the input cannot be read."));
  const QCommandLineOption seconds(QStringLiteral("seconds"), QStringLiteral("stop reading a TCP stream after N seconds"),
                                   QStringLiteral("N"));
  const QCommandLineOption state(QStringLiteral("state"), QStringLiteral("also print the receiver state as JSON"));
  const QCommandLineOption gpx(QStringLiteral("gpx"), QStringLiteral("write the receiver's track as GPX 1.1"), QStringLiteral("FILE"));
  const QCommandLineOption kml(QStringLiteral("kml"), QStringLiteral("write the receiver's track as KML 2.2"), QStringLiteral("FILE"));
  const QCommandLineOption csv(QStringLiteral("csv"),
                               QStringLiteral("write the receiver's track as CSV (UTC time, position, accuracy, velocity)"),
                               QStringLiteral("FILE"));
  parser.addOption(seconds);
  parser.addOption(state);
  parser.addOption(gpx);
  parser.addOption(kml);
  parser.addOption(csv);
  parser.addPositionalArgument(QStringLiteral("SOURCE"),
                               QStringLiteral("FILE (a recording of the receiver's output), - (standard input) or "
                                              "tcp:HOST:PORT (connect and read until the peer closes or N seconds pass)"));
  const ToolCommandLine parsed = parseToolCommandLine(parser, args, "melvane-decode", error);
  exitNow = parsed == ToolCommandLine::Answered;
  if (parsed != ToolCommandLine::Run) return parsed == ToolCommandLine::Answered;
  options.state = parser.isSet(state);
  for (const auto& [option, format] : {std::pair{&gpx, TrackExport::Format::Gpx}, std::pair{&kml, TrackExport::Format::Kml},
                                       std::pair{&csv, TrackExport::Format::Csv}})
    for (const QString& path : parser.values(*option)) options.tracks.emplace_back(format, path);
  if (parser.isSet(seconds)) {
    bool ok = false;
    const int n = parser.value(seconds).toInt(&ok);
    if (!ok || n <= 0) {
      error = QStringLiteral("--seconds needs a positive whole number");
      return false;
    }
    options.seconds = n;
  }
  const QStringList sources = parser.positionalArguments();
  if (sources.size() > 1) {
    error = QStringLiteral("more than one input given");
    return false;
  }
  if (sources.isEmpty()) {
    error = QStringLiteral("no input given");
    return false;
  }
  options.source = sources.front();
  return true;
}

// Reads a file or standard input to its end: large reads into one buffer (the device is opened
// unbuffered, so no second copy), routed in port-sized blocks.
int readDevice(QFile& in, MainFrameCore& frame) {
  constexpr qint64 kRead = 128 * kBlock;  // about 1 MiB
  std::vector<char> buffer(static_cast<std::size_t>(kRead));
  for (;;) {
    const qint64 got = in.read(buffer.data(), kRead);
    if (got <= 0) break;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(buffer.data());
    for (qint64 done = 0; done < got; done += kBlock)
      frame.routeReceivedBytes(bytes + done, static_cast<std::size_t>(std::min(kBlock, got - done)));
  }
  if (in.error() != QFileDevice::NoError) return fail(QStringLiteral("cannot read %1: %2").arg(in.fileName(), in.errorString()));
  return 0;
}

int readTcp(const QString& target, int seconds, MainFrameCore& frame) {
  LinkAddress address;
  QString error;
  if (!LinkAddress::parse(target, &address, &error)) return fail(error, 1);
  const QDeadlineTimer deadline = seconds > 0 ? QDeadlineTimer(qint64(seconds) * 1000) : QDeadlineTimer(QDeadlineTimer::Forever);
  // The socket hands over up to 8192 bytes at a time; a port delivers at most kBlock.
  ToolLink link([&frame](const std::uint8_t* data, std::size_t length) {
    constexpr auto most = static_cast<std::size_t>(kBlock);
    for (std::size_t done = 0; done < length; done += most)
      frame.routeReceivedBytes(data + done, std::min(most, length - done));
  });
  bool closed = false;
  link.setClosedHandler([&closed] { closed = true; });
  const int connectWait = seconds > 0 ? static_cast<int>(std::min<qint64>(deadline.remainingTime(), kConnectTimeoutMs)) : kConnectTimeoutMs;
  if (!link.open(address, connectWait, &error)) return fail(error);
  while (!closed && link.isUp() && !deadline.hasExpired())
    waitForEvents(deadline.isForever() ? 100 : static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 1, 100)));
  const QString lost = link.lostReason();
  link.close();
  if (!lost.isEmpty()) return fail(QStringLiteral("reading from %1:%2 failed: %3").arg(address.host).arg(address.port).arg(lost));
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  Options options;
  QString error;
  QCoreApplication::setApplicationName(QStringLiteral("melvane-decode"));
  QCoreApplication::setApplicationVersion(QStringLiteral(MELVANE_VERSION));
  bool exitNow = false;
  if (!parse(QCoreApplication::arguments(), options, error, exitNow)) {
    std::fprintf(stderr, "melvane-decode: %s\n%s", error.toLocal8Bit().constData(), kUsage);
    return 1;
  }
  if (exitNow) return 0;

  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  doc.trackRecorder()->setCapacity(0);  // the whole recording

  int result = 0;
  if (options.source.startsWith(QLatin1String("tcp:"))) {
    result = readTcp(options.source, options.seconds, frame);
  } else if (options.source == QLatin1String("-")) {
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered)) return fail(QStringLiteral("cannot read standard input: %1").arg(in.errorString()));
    result = readDevice(in, frame);
  } else {
    QFile in(options.source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
      return fail(QStringLiteral("cannot open %1: %2").arg(options.source, in.errorString()));
    result = readDevice(in, frame);
  }
  if (result != 0) return result;
  for (const auto& [format, path] : options.tracks)
    if (!TrackExport::save(path, format, doc.trackRecorder()->points(), &error)) return fail(error);

  for (const auto& message : doc.logManager()->objects())
    std::printf("%s\t%u\t%u\t%u\n", CLogObject::messageName(message->id()), unsigned{message->id()},
                unsigned{message->length()}, unsigned{message->count()});
  if (options.state) {
    const QByteArray json = trackStateToJson(*doc.trackManager());
    std::fwrite(json.constData(), 1, static_cast<std::size_t>(json.size()), stdout);
    if (!json.endsWith('\n')) std::fputc('\n', stdout);
  }
  return std::fflush(stdout) == 0 ? 0 : 2;
}
