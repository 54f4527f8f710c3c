// melvane-sim: a receiver of the Brevant family in software, for demonstrations and tests.
#include <QCoreApplication>
#include <QFile>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <memory>

#include "FirmwareImage.h"
#include "LinkFaults.h"
#include "LogSetKeeper.h"
#include "ObserverOptions.h"
#include "ReceivedCapture.h"
#include "RecordingBanner.h"
#include "PtyLink.h"
#include "SimCalendar.h"
#include "SimClock.h"
#include "ParentWatch.h"
#include "SimOptions.h"
#include "SettingsStore.h"
#include "SimReceiver.h"
#include "SimRunner.h"
#include "TcpLink.h"

namespace {

volatile std::sig_atomic_t g_stop = 0;
void onSignal(int) { g_stop = 1; }

void startReceiver(SimReceiver& receiver, const SimOptions& o, std::int64_t nowMs) {
  receiver.start(nowMs, o.defaultLogs);
  for (const QString& c : o.commands) receiver.executeText(c.toStdString(), nowMs);
}

int listFiles(SimReceiver& receiver) {
  for (const ReceiverMemory::FileInfo& f : receiver.memory().files()) {
    const CalendarTime t = SimCalendar::fromMs(static_cast<std::int64_t>(f.id) * 1000);
    std::printf("%u %04d-%02d-%02d %02d:%02d:%02d %s %zu%s\n", f.id, t.year, t.month, t.day, t.hour, t.minute,
                t.second(), f.hasStation ? f.station.c_str() : "-", receiver.memory().fileBytes(f.id).size(),
                f.deleted ? " deleted" : "");
  }
  return 0;
}

int dumpFile(SimReceiver& receiver, const SimOptions& o) {
  const std::vector<std::uint8_t> bytes = receiver.memory().fileBytes(static_cast<std::uint32_t>(o.dumpId));
  if (bytes.empty()) {
    std::fprintf(stderr, "melvane-sim: no file %lld in the receiver memory\n", static_cast<long long>(o.dumpId));
    return 1;
  }
  QFile f(o.dumpPath);
  if (!f.open(QIODevice::WriteOnly) ||
      f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size())) !=
          static_cast<qint64>(bytes.size())) {
    std::fprintf(stderr, "melvane-sim: cannot write %s\n", qPrintable(o.dumpPath));
    return 1;
  }
  return 0;
}

int record(SimReceiver& receiver, const SimOptions& o, std::int64_t startMs) {
  QFile f(o.recordPath);
  if (!f.open(QIODevice::WriteOnly)) {
    std::fprintf(stderr, "melvane-sim: cannot write %s\n", qPrintable(o.recordPath));
    return 1;
  }
  if (o.banner) {
    // As the program writes it at the head of a local log: the date is the recording's start.
    const CalendarTime start = SimCalendar::fromMs(SimCalendar::gpsMsToUtcMs(startMs));
    RecordingBannerFields fields;
    fields.serial = o.config.serial;
    fields.year = start.year;
    fields.month = start.month;
    fields.day = start.day;
    fields.model = o.config.model;
    fields.hardwareCode = o.config.hardwareCode;
    const std::string head = RecordingBanner::bytes(fields);
    if (f.write(head.data(), static_cast<qint64>(head.size())) != static_cast<qint64>(head.size())) {
      std::fprintf(stderr, "melvane-sim: cannot write %s\n", qPrintable(o.recordPath));
      return 1;
    }
  }
  LinkFaults faults(o.faults, o.config.seed);
  const std::int64_t endMs = startMs + static_cast<std::int64_t>(o.durationSeconds * 1000.0);
  // A minute at a time keeps memory flat for long recordings. The span is [start, end).
  for (std::int64_t t = startMs; t < endMs;) {
    const std::int64_t upTo = std::min(endMs - 1, t + 60000);
    Bytes out;
    receiver.advance(upTo, out);
    if (o.faults.silent) out.clear();
    faults.corrupt(out.data(), out.size());
    if (f.write(reinterpret_cast<const char*>(out.data()), static_cast<qint64>(out.size())) !=
        static_cast<qint64>(out.size())) {
      std::fprintf(stderr, "melvane-sim: cannot write %s\n", qPrintable(o.recordPath));
      return 1;
    }
    t = upTo + 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  SimOptions o;
  QString error;
  // Observation options (--capture, --log-set) are taken out before the receiver's own.
  ObserverOptions observe;
  std::vector<std::string> rawArgs;
  for (const QString& a : app.arguments()) rawArgs.push_back(a.toStdString());
  std::string observeError;
  if (!observe.take(rawArgs, &observeError)) {
    std::fprintf(stderr, "%s\n", observeError.c_str());
    return 2;
  }
  QStringList receiverArgs;
  for (const std::string& a : rawArgs) receiverArgs << QString::fromStdString(a);
  if (!o.parse(receiverArgs, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    if (error == SimOptions::usage()) std::fprintf(stderr, "%s", ObserverOptions::usage());
    return error == SimOptions::usage() ? 0 : 2;
  }
  if (o.showVersion) {
    std::printf("melvane-sim %s\n", MELVANE_VERSION);
    return 0;
  }
  // --exit-with-parent: the parent is noted before anything else, so a parent that dies while the
  // receiver starts up is still noticed; once it is gone (even killed) the simulator ends too.
  std::unique_ptr<ParentWatch> parent;
  if (o.exitWithParent) parent = std::make_unique<ParentWatch>();
  const SimClock clock(o.startGpsMs, o.speed);
  o.config.memoryReferenceGpsMs = clock.startGpsMs();
  o.config.trajectoryStartGpsMs = clock.startGpsMs();
  SimReceiver receiver(o.config);
  if (!o.firmwarePath.isEmpty()) {
    QFile f(o.firmwarePath);
    const QByteArray bytes = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    FirmwareImage image;
    std::string why = "cannot read the file";
    if (bytes.isEmpty() || !FirmwareImage::parse(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), &image, &why)) {
      std::fprintf(stderr, "melvane-sim: bad --firmware %s: %s\n", qPrintable(o.firmwarePath), why.c_str());
      return 2;
    }
    receiver.loader().expectImage(image);
  }

  std::unique_ptr<SettingsStore> settings;
  if (!o.settingsPath.isEmpty()) {
    settings = std::make_unique<SettingsStore>(o.settingsPath.toStdString());
    const std::vector<std::uint8_t> stored = settings->load();
    if (!stored.empty()) receiver.restoreSettings(stored);
    receiver.setSettingsChangedHandler([&settings](const std::vector<std::uint8_t>& answer) {
      if (!settings->save(answer)) std::fprintf(stderr, "melvane-sim: cannot keep the settings in %s\n", settings->path().c_str());
    });
  }

  if (o.listFiles) return listFiles(receiver);
  if (o.dumpId >= 0) return dumpFile(receiver, o);
  if (!o.recordPath.isEmpty()) {
    startReceiver(receiver, o, clock.startGpsMs() - 1);
    return record(receiver, o, clock.startGpsMs());
  }

  startReceiver(receiver, o, clock.nowGpsMs());
  SimRunner runner(&receiver, clock);
  std::unique_ptr<TcpLink> tcp;
  std::unique_ptr<PtyLink> pty;
  if (!o.tcp.isEmpty()) {
    const int colon = o.tcp.lastIndexOf(QLatin1Char(':'));
    bool ok = false;
    const uint port = colon > 0 ? o.tcp.mid(colon + 1).toUInt(&ok) : 0;
    if (!ok || port > 65535) {
      std::fprintf(stderr, "melvane-sim: bad --tcp (want HOST:PORT): %s\n", qPrintable(o.tcp));
      return 2;
    }
    tcp = std::make_unique<TcpLink>(1, o.faults, o.config.seed);
    if (!tcp->listen(o.tcp.left(colon), static_cast<quint16>(port))) {
      std::fprintf(stderr, "melvane-sim: cannot listen on %s: %s\n", qPrintable(o.tcp), qPrintable(tcp->errorString()));
      return 1;
    }
    runner.addLink(tcp.get());
    std::printf("listening tcp %s:%u\n", qPrintable(tcp->address().toString()), tcp->listeningPort());
  }
  if (!o.pty.isEmpty()) {
    pty = std::make_unique<PtyLink>(2, o.config.baud, o.faults, o.config.seed + 1);
    pty->setPaced(o.pace);
    if (!pty->open(o.pty)) {
      std::fprintf(stderr, "melvane-sim: cannot create the serial port %s: %s\n", qPrintable(o.pty),
                   qPrintable(pty->errorString()));
      return 1;
    }
    runner.addLink(pty.get());
    std::printf("listening pty %s -> %s\n", qPrintable(o.pty), qPrintable(pty->deviceName()));
  }
  // What the links receive, and the logs the clients turn on.
  ReceivedCapture capture;
  LogSetKeeper logSet;
  if (!observe.capturePath.empty() && !capture.open(observe.capturePath)) {
    std::fprintf(stderr, "melvane-sim: cannot write %s\n", observe.capturePath.c_str());
    return 1;
  }
  logSet.seed(receiver.engine().scheduler().activeLogs());
  logSet.setReportPath(observe.logSetPath);
  logSet.writeReport();
  for (SimLink* link : {static_cast<SimLink*>(tcp.get()), static_cast<SimLink*>(pty.get())}) {
    if (!link) continue;
    QObject::connect(link, &SimLink::received, &app, [&capture, &logSet, link](const QByteArray& bytes) {
      const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.constData());
      capture.write(data, static_cast<std::size_t>(bytes.size()));
      logSet.feed(link->port(), data, static_cast<std::size_t>(bytes.size()));
    });
  }
  std::fflush(stdout);

  std::signal(SIGINT, onSignal);
  std::signal(SIGTERM, onSignal);
  QTimer stopWatch;
  QObject::connect(&stopWatch, &QTimer::timeout, &app, [&app, &parent]() {
    if (g_stop || (parent && parent->parentGone())) app.quit();
  });
  stopWatch.start(100);

  runner.start();
  const int rc = app.exec();
  if (o.stats) {
    std::printf("%s", runner.tally().report().c_str());
    const FirmwareLoader& l = receiver.loader();
    std::printf("stats firmware %s uploads %zu zero-acks %zu\n", FirmwareLoader::outcomeName(l.outcome()), l.uploads(),
                l.zeroAcknowledgements());
    std::printf("stats rejected-frames %zu\n", receiver.rejectedFrames());
    std::fflush(stdout);
  }
  return rc;
}
