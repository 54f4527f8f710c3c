// melvane-workmode FILE --link tcp:HOST:PORT|SERIALDEVICE[@BAUD] [--answer yes|no]
//     [--position LAT,LON,H] [--port NAME] [--baud N] [--base FORMATS] [--output LOG@HZ,...]
//     [--workdir DIR] [--timeout S]
//
// Applies a work-mode file to a receiver with the program's script engine, for unattended base
// stations and set-up scripts: the values the program's dialogs would ask for come from the
// options. Prints each line as it is sent; writes the run log ("zet log") under DIR/log as the
// program does; exits 0 when every line was sent, 1 when a line failed or was passed over,
// 2 for bad options or a link that cannot be opened.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <array>
#include <cmath>
#include <cstdio>
#include <memory>

#include "ApplicationState.h"
#include "CBrevantDisplayDoc.h"
#include "MainFrameCore.h"
#include "OptionPrompt.h"
#include "links/CSerialPort.h"
#include "links/CSerialSocket.h"
#include "links/QtTimerFactory.h"
#include "terminal/DocumentPositionSource.h"
#include "terminal/WorkmodeScriptEngine.h"
#include "terminal/WorkmodeStore.h"

namespace {

const char kUsage[] =
    "usage: melvane-workmode FILE --link tcp:HOST:PORT|SERIALDEVICE[@BAUD] [options]\n"
    "  --answer yes|no        the answer to every \"zet ask\" question\n"
    "  --position LAT,LON,H   the base position of \"zet fix position\" (degrees, degrees, metres)\n"
    "  --port NAME            the receiver port of \"zet set comport\" (and of \"zet set base\")\n"
    "  --baud N               the rate of \"zet set baudrate\" (and of \"zet set base\")\n"
    "  --base FORMATS         \"zet set base\" corrections: cmr,rtcm23,rtcm3,rtd,msm4,msm5\n"
    "  --output LOG@HZ,...    \"zet set output\" logs, e.g. gpgga@1,gpgsv@5\n"
    "  --workdir DIR          folder whose \"log\" folder takes the run log (default: current)\n"
    "  --timeout S            give up a line that cannot be sent within S seconds (default 30)\n";

int usageError(const QString& text) {
  std::fprintf(stderr, "melvane-workmode: %s\n%s", text.toLocal8Bit().constData(), kUsage);
  return 2;
}

struct Options {
  QString file;
  QString link;
  QString workdir = QDir::currentPath();
  int timeoutS = 30;
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  Options o;
  OptionPrompt prompt;
  for (int i = 1; i < args.size(); ++i) {
    const QString& a = args[i];
    if (!a.startsWith(QLatin1String("--"))) {
      if (!o.file.isEmpty()) return usageError(QStringLiteral("more than one work-mode file given"));
      o.file = a;
      continue;
    }
    if (i + 1 >= args.size()) return usageError(QStringLiteral("%1 needs a value").arg(a));
    const QString v = args[++i];
    QString error;
    if (a == QLatin1String("--link")) {
      o.link = v;
    } else if (a == QLatin1String("--answer")) {
      if (v != QLatin1String("yes") && v != QLatin1String("no")) return usageError(QStringLiteral("--answer takes yes or no"));
      prompt.answer = v == QLatin1String("yes");
    } else if (a == QLatin1String("--position")) {
      const QStringList p = v.split(QLatin1Char(','));
      bool ok[3] = {false, false, false};
      if (p.size() == 3) prompt.position = GeoPosition{p[0].toDouble(&ok[0]), p[1].toDouble(&ok[1]), p[2].toDouble(&ok[2])};
      if (!ok[0] || !ok[1] || !ok[2] || std::abs(prompt.position->latitude) > 90 ||
          std::abs(prompt.position->longitude) > 180)
        return usageError(QStringLiteral("--position wants LAT,LON,H in degrees, degrees, metres"));
    } else if (a == QLatin1String("--port")) {
      if (WorkmodeCommandBuilder::cleanPort(v) != v || v.isEmpty())
        return usageError(QStringLiteral("--port takes letters, digits and '_' only"));
      prompt.port = v;
    } else if (a == QLatin1String("--baud")) {
      if (WorkmodeCommandBuilder::cleanBaud(v) != v || v.isEmpty()) return usageError(QStringLiteral("--baud takes a number"));
      prompt.baud = v;
    } else if (a == QLatin1String("--base")) {
      if (!prompt.parseBase(v, &error)) return usageError(error);
    } else if (a == QLatin1String("--output")) {
      if (!prompt.parseOutput(v, &error)) return usageError(error);
    } else if (a == QLatin1String("--workdir")) {
      o.workdir = v;
    } else if (a == QLatin1String("--timeout")) {
      bool ok = false;
      o.timeoutS = v.toInt(&ok);
      if (!ok || o.timeoutS < 1) return usageError(QStringLiteral("--timeout takes whole seconds"));
    } else {
      return usageError(QStringLiteral("unknown option %1").arg(a));
    }
  }
  if (o.file.isEmpty()) return usageError(QStringLiteral("no work-mode file given"));
  if (o.link.isEmpty()) return usageError(QStringLiteral("no --link given"));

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

  std::unique_ptr<CSerialSocket> tcp;
  std::unique_ptr<CSerialPort> serial;
  std::array<std::uint8_t, CMyPort::kRingSize> buffer{};  // a serial port's drained block
  if (o.link.startsWith(QLatin1String("tcp:"))) {
    const QString address = o.link.mid(4);
    const qsizetype colon = address.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const int port = colon > 0 ? address.mid(colon + 1).toInt(&ok) : 0;
    if (!ok || port < 1 || port > 65535) return usageError(QStringLiteral("bad --link %1 (want tcp:HOST:PORT)").arg(o.link));
    tcp = std::make_unique<CSerialSocket>();
    int result = -1;
    tcp->setConnectHandler([&result](int code) { result = code; });
    tcp->setDataHandler([&frame](const std::uint8_t* d, std::size_t n) { frame.routeReceivedBytes(d, n); });
    tcp->connectToHost(address.left(colon), static_cast<quint16>(port));
    QElapsedTimer waited;
    waited.start();
    while (result < 0 && waited.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (result != 0) {
      std::fprintf(stderr, "melvane-workmode: cannot connect to %s\n", qPrintable(address));
      return 2;
    }
    frame.setTcpLink(tcp.get());
    frame.setConnectionType(MainFrameCore::Tcp);
  } else {
    const qsizetype at = o.link.lastIndexOf(QLatin1Char('@'));
    bool ok = true;
    const int baud = at > 0 ? o.link.mid(at + 1).toInt(&ok) : 115200;
    if (!ok || baud <= 0) return usageError(QStringLiteral("bad --link %1 (want DEVICE@BAUD)").arg(o.link));
    serial = std::make_unique<CSerialPort>();
    const QString device = at > 0 ? o.link.left(at) : o.link;
    if (!serial->open(device, baud)) {
      std::fprintf(stderr, "melvane-workmode: cannot open %s\n", qPrintable(device));
      return 2;
    }
    serial->setArrivalHandler([&frame, &buffer](CMyPort* p) {
      const std::size_t n = p->drain(buffer.data());
      frame.routeReceivedBytes(buffer.data(), n);
    });
    serial->start();
    frame.setSerialLink(serial.get());
    frame.setConnectionType(MainFrameCore::SerialOrUsb);
  }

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
  if (tcp) tcp->close();
  if (serial) serial->close();
  if (!ok) return 1;
  return engine.skippedLines() > 0 ? 1 : 0;
}
