// melvane-serve --link tcp:HOST:PORT|DEVICE[@RATE] (--tcp PORT | --caster PORT --mount NAME --user USER
//               --password-file FILE) [--allow LIST] [--client-buffer KIB] [--local] [--no-reconnect]
//
// Serves the receiver's byte stream, as received, with the program's stream server: on a raw TCP
// port, as an NTRIP caster, or both. Prints each client that comes and goes, and every refusal and
// drop, one line each, until the tool is told to stop. A receiver link that drops is opened again
// after 1, 2, 4 ... 64 s while the ports and the clients stay, so a day-long service outlives a
// receiver restart or a router that lost its line; --no-reconnect ends the tool when the link closes.
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <cstdio>

#include "LinkAddress.h"
#include "ToolCommandLine.h"
#include "ToolLink.h"
#include "core/MainFrameCore.h"
#include "platform/TerminationSignals.h"
#include "sharing/StreamServer.h"

namespace {

constexpr int kConnectTimeoutMs = 10000;

const char kUsage[] =
    "usage: melvane-serve --link tcp:HOST:PORT|DEVICE[@RATE] (--tcp PORT | --caster PORT --mount NAME\n"
    "                     --user USER --password-file FILE) [--allow LIST] [--client-buffer KIB] [--local]\n"
    "                     [--no-reconnect]\n";

void say(const QString& text) {
  std::printf("%s\n", text.toLocal8Bit().constData());
  std::fflush(stdout);
}

int fail(const QString& text, int code) {
  std::fprintf(stderr, "melvane-serve: %s\n", text.toLocal8Bit().constData());
  return code;
}

bool readPort(const QString& text, quint16* port) {
  bool ok = false;
  const uint n = text.toUInt(&ok);
  if (!ok || n > 65535) return false;
  *port = static_cast<quint16>(n);
  return true;
}

// The first line of the file, without its line end.
bool readPassword(const QString& path, QString* password, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
    return false;
  }
  QByteArray line = file.readLine(4096);
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  *password = QString::fromUtf8(line);
  if (password->isEmpty()) {
    *error = QStringLiteral("%1 holds no password").arg(path);
    return false;
  }
  return true;
}

// The command line into the server's settings and the link; false with `error` set.
bool parse(QCommandLineParser& parser, const QStringList& args, StreamServerSettings* settings, LinkAddress* link,
           bool* reconnect, QString* error, bool* answered) {
  parser.setApplicationDescription(QStringLiteral(
      "Serves a receiver's byte stream, as received, on a raw TCP port and/or as an NTRIP caster (versions 1\n"
      "and 2, one mount point, user and password always required). Prints each client that comes and goes.\n"
      "A link that drops is opened again after 1, 2, 4 ... 64 s; the ports and the clients stay meanwhile.\n"
      "Exit status: 0 the tool was stopped (or, with --no-reconnect, the link closed in order), 1 a command\n"
      "line it does not understand, 2 the link or a port cannot be opened, or (--no-reconnect) the link failed."));
  const QCommandLineOption linkOption(QStringLiteral("link"), QStringLiteral("the receiver: tcp:HOST:PORT or DEVICE[@RATE]"),
                                      QStringLiteral("ADDRESS"));
  const QCommandLineOption tcp(QStringLiteral("tcp"), QStringLiteral("serve the raw stream on this TCP port"), QStringLiteral("PORT"));
  const QCommandLineOption caster(QStringLiteral("caster"), QStringLiteral("serve as an NTRIP caster on this port"),
                                  QStringLiteral("PORT"));
  const QCommandLineOption mount(QStringLiteral("mount"), QStringLiteral("the caster's mount point"), QStringLiteral("NAME"));
  const QCommandLineOption user(QStringLiteral("user"), QStringLiteral("the caster's user"), QStringLiteral("USER"));
  const QCommandLineOption passwordFile(QStringLiteral("password-file"),
                                        QStringLiteral("a file whose first line is the caster's password"), QStringLiteral("FILE"));
  const QCommandLineOption allow(QStringLiteral("allow"),
                                 QStringLiteral("take clients only from these addresses or subnets (comma-separated)"),
                                 QStringLiteral("LIST"));
  const QCommandLineOption buffer(QStringLiteral("client-buffer"),
                                  QStringLiteral("drop a client that falls more than KIB kibibytes behind (default 2048)"),
                                  QStringLiteral("KIB"));
  const QCommandLineOption local(QStringLiteral("local"), QStringLiteral("listen on the loopback address only"));
  const QCommandLineOption noReconnect(QStringLiteral("no-reconnect"),
                                       QStringLiteral("end when the link closes instead of opening it again"));
  parser.addOptions({linkOption, tcp, caster, mount, user, passwordFile, allow, buffer, local, noReconnect});
  const ToolCommandLine parsed = parseToolCommandLine(parser, args, "melvane-serve", *error);
  *answered = parsed == ToolCommandLine::Answered;
  if (parsed != ToolCommandLine::Run) return parsed == ToolCommandLine::Answered;
  if (!parser.positionalArguments().isEmpty()) {
    *error = QStringLiteral("unexpected argument %1").arg(parser.positionalArguments().front());
    return false;
  }
  if (!parser.isSet(linkOption)) {
    *error = QStringLiteral("--link is required");
    return false;
  }
  if (!LinkAddress::parse(parser.value(linkOption), link, error)) return false;
  if (!parser.isSet(tcp) && !parser.isSet(caster)) {
    *error = QStringLiteral("give --tcp PORT, --caster PORT or both");
    return false;
  }
  if (parser.isSet(tcp)) {
    settings->tcpEnabled = true;
    if (!readPort(parser.value(tcp), &settings->tcpPort)) {
      *error = QStringLiteral("--tcp needs a port number");
      return false;
    }
  }
  if (parser.isSet(caster)) {
    settings->casterEnabled = true;
    if (!readPort(parser.value(caster), &settings->casterPort)) {
      *error = QStringLiteral("--caster needs a port number");
      return false;
    }
    if (!parser.isSet(mount) || !parser.isSet(user) || !parser.isSet(passwordFile)) {
      *error = QStringLiteral("--caster needs --mount, --user and --password-file");
      return false;
    }
    settings->mount = parser.value(mount);
    settings->user = parser.value(user);
  } else if (parser.isSet(mount) || parser.isSet(user) || parser.isSet(passwordFile)) {
    *error = QStringLiteral("--mount, --user and --password-file belong to --caster");
    return false;
  }
  if (parser.isSet(allow)) settings->allowList = parser.value(allow).split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (parser.isSet(buffer)) {
    bool ok = false;
    const qint64 kib = parser.value(buffer).toLongLong(&ok);
    if (!ok || kib <= 0 || kib > 1024 * 1024) {
      *error = QStringLiteral("--client-buffer needs a number of kibibytes from 1 to 1048576");
      return false;
    }
    settings->clientBuffer = kib * 1024;
  }
  settings->listenOnAllInterfaces = !parser.isSet(local);
  *reconnect = !parser.isSet(noReconnect);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("melvane-serve"));
  QCoreApplication::setApplicationVersion(QStringLiteral(MELVANE_VERSION));
  QCommandLineParser parser;
  StreamServerSettings settings;
  LinkAddress address;
  QString error;
  bool answered = false;
  bool reconnect = true;
  if (!parse(parser, QCoreApplication::arguments(), &settings, &address, &reconnect, &error, &answered)) {
    std::fprintf(stderr, "melvane-serve: %s\n%s", error.toLocal8Bit().constData(), kUsage);
    return 1;
  }
  if (answered) return 0;
  if (settings.casterEnabled &&
      !readPassword(parser.value(QStringLiteral("password-file")), &settings.password, &error))
    return fail(error, 2);

  // The stream takes the program's receive road: the frame core tells its stream listeners first.
  MainFrameCore frame;
  StreamServer server;
  frame.addStreamListener(&server);
  QObject::connect(&server, &StreamServer::clientJoined, [](const QString& peer) { say(QStringLiteral("joined ") + peer); });
  QObject::connect(&server, &StreamServer::clientLeft, [](const QString& peer) { say(QStringLiteral("left ") + peer); });
  QObject::connect(&server, &StreamServer::message, [](const QString& text) { say(text); });

  ToolLink link([&frame](const std::uint8_t* data, std::size_t length) { frame.routeReceivedBytes(data, length); });
  bool closed = false;
  if (reconnect) {
    // The server and its clients stay while the link is away; they get the stream again once it is back.
    link.setReconnect(true);
    link.setClosedHandler([&link, &address] {
      const QString why = link.lostReason();
      say(QStringLiteral("the link to %1 dropped%2").arg(address.where(), why.isEmpty() ? QString() : QStringLiteral(": ") + why));
    });
    link.setRestoredHandler([&address] { say(QStringLiteral("the link to %1 is back").arg(address.where())); });
  } else {
    link.setClosedHandler([&closed] {
      closed = true;
      QCoreApplication::quit();
    });
  }
  if (!link.open(address, kConnectTimeoutMs, &error)) return fail(error, 2);
  if (!server.start(settings, &error)) return fail(error, 2);
  if (settings.tcpEnabled) say(QStringLiteral("listening tcp %1").arg(server.tcpPort()));
  if (settings.casterEnabled) say(QStringLiteral("listening caster %1 mount %2").arg(server.casterPort()).arg(settings.mount));

  const TerminationSignals termination([] { QCoreApplication::quit(); });
  if (!closed) QCoreApplication::exec();

  const QString lost = closed ? link.lostReason() : QString();
  link.close();
  server.stop();
  // The clients get what was queued for them before the tool ends.
  // (Outside the event loop deleteLater waits for a loop that never comes: deletes are sent by hand.)
  while (server.closingSockets() > 0) {
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  if (closed) {
    if (!lost.isEmpty()) return fail(QStringLiteral("the link to %1 failed: %2").arg(address.where(), lost), 2);
    say(QStringLiteral("the link to %1 closed").arg(address.where()));
  }
  return 0;
}
