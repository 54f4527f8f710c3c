#include "SimOptions.h"

#include "SkyModel.h"

#include <QCommandLineParser>

#include "SimCalendar.h"
#include "SimTrajectory.h"

namespace {

bool parseDoubles(const QString& text, int count, double* out) {
  const QStringList parts = text.split(QLatin1Char(','));
  if (parts.size() != count) return false;
  for (int i = 0; i < count; ++i) {
    bool ok = false;
    out[i] = parts[i].trimmed().toDouble(&ok);
    if (!ok) return false;
  }
  return true;
}

// "600", "600s", "10m", "2h" → seconds.
bool parseDuration(QString text, double* seconds) {
  text = text.trimmed();
  double scale = 1.0;
  if (text.endsWith(QLatin1Char('s'))) {
    text.chop(1);
  } else if (text.endsWith(QLatin1Char('m'))) {
    scale = 60.0;
    text.chop(1);
  } else if (text.endsWith(QLatin1Char('h'))) {
    scale = 3600.0;
    text.chop(1);
  }
  bool ok = false;
  const double v = text.toDouble(&ok);
  if (!ok || v <= 0) return false;
  *seconds = v * scale;
  return true;
}

}  // namespace

QString SimOptions::usage() {
  return QStringLiteral(
      "melvane-sim: a simulated receiver of the Brevant family\n"
      "  --tcp HOST:PORT          serve one TCP client at a time (port 0 picks a free one)\n"
      "  --pty PATH               create a pseudo-terminal and link its device at PATH\n"
      "  --baud N                 the receiver's serial port rate (default 115200)\n"
      "  --start \"YYYY-MM-DD hh:mm:ss\"  UTC start time (default: the computer clock)\n"
      "  --nav FILE               GPS sky from a RINEX 2 navigation file (default start: its first epoch)\n"
      "  --speed N                time runs N times as fast\n"
      "  --seed N                 noise seed: equal options give equal output\n"
      "  --position LAT,LON,H     primary antenna (degrees, degrees, metres above sea level)\n"
      "  --baseline L,HDG,PITCH   secondary antenna from the primary (metres, degrees, degrees)\n"
      "  --motion RADIUS,SPEED    drive a circle of RADIUS m around the position at SPEED m/s\n"
      "  --trajectory FILE        follow a path (lines: SECONDS LAT LON ELLIPSOIDAL-HEIGHT) instead\n"
      "  --serial N               receiver serial number\n"
      "  --command TEXT           a text command obeyed at start (repeatable)\n"
      "  --no-default-logs        start with no logs on\n"
      "  --no-pace                the serial port sends as fast as it can, not at its rate\n"
      "  --drop-after BYTES       cut each connection after BYTES sent\n"
      "  --drop-random MEAN       cut each connection after a random count of 1..2*MEAN bytes\n"
      "  --stall-after BYTES      stop sending on each connection after BYTES\n"
      "  --corrupt RATE           flip a bit in a byte with probability RATE\n"
      "  --silent                 send nothing at all\n"
      "  --radio v1|v2            an RDX3/5 radio module of that protocol version on the port\n"
      "  --flaky                  the boot loader asks for every seventh firmware chunk again\n"
      "  --firmware FILE          firmware uploads must equal this image (after the identity stamp)\n"
      "  --settings FILE          keep the receiver's stored settings (\"SJ\") in FILE across runs\n"
      "  --stats                  print what was sent to clients at exit (\"stats sent NAME COUNT\")\n"
      "  --record FILE --duration D  write D (s, or with m/h) of output to FILE and exit\n"
      "  --banner                 with --record: the file starts with the program's 160-byte banner\n"
      "  --list-files             list the files in the receiver memory and exit\n"
      "  --dump-file ID,PATH      write the bytes of memory file ID to PATH and exit\n"
      "  --exit-with-parent       end when the process that started the simulator ends\n"
      "  --version                print the version and exit\n");
}

bool SimOptions::parse(const QStringList& arguments, QString* error) {
  QCommandLineParser p;
  p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("help"));
  const QCommandLineOption tcpO(QStringLiteral("tcp"), {}, QStringLiteral("HOST:PORT"));
  const QCommandLineOption ptyO(QStringLiteral("pty"), {}, QStringLiteral("PATH"));
  const QCommandLineOption baudO(QStringLiteral("baud"), {}, QStringLiteral("N"));
  const QCommandLineOption startO(QStringLiteral("start"), {}, QStringLiteral("TIME"));
  const QCommandLineOption navO(QStringLiteral("nav"), {}, QStringLiteral("FILE"));
  const QCommandLineOption speedO(QStringLiteral("speed"), {}, QStringLiteral("N"));
  const QCommandLineOption seedO(QStringLiteral("seed"), {}, QStringLiteral("N"));
  const QCommandLineOption positionO(QStringLiteral("position"), {}, QStringLiteral("LAT,LON,H"));
  const QCommandLineOption baselineO(QStringLiteral("baseline"), {}, QStringLiteral("L,HDG,PITCH"));
  const QCommandLineOption serialO(QStringLiteral("serial"), {}, QStringLiteral("N"));
  const QCommandLineOption motionO(QStringLiteral("motion"), {}, QStringLiteral("RADIUS,SPEED"));
  const QCommandLineOption commandO(QStringLiteral("command"), {}, QStringLiteral("TEXT"));
  const QCommandLineOption noLogsO(QStringLiteral("no-default-logs"), {});
  const QCommandLineOption noPaceO(QStringLiteral("no-pace"), {});
  const QCommandLineOption dropO(QStringLiteral("drop-after"), {}, QStringLiteral("BYTES"));
  const QCommandLineOption stallO(QStringLiteral("stall-after"), {}, QStringLiteral("BYTES"));
  const QCommandLineOption dropRandomO(QStringLiteral("drop-random"), {}, QStringLiteral("MEAN"));
  const QCommandLineOption corruptO(QStringLiteral("corrupt"), {}, QStringLiteral("RATE"));
  const QCommandLineOption silentO(QStringLiteral("silent"), {});
  const QCommandLineOption recordO(QStringLiteral("record"), {}, QStringLiteral("FILE"));
  const QCommandLineOption durationO(QStringLiteral("duration"), {}, QStringLiteral("D"));
  const QCommandLineOption listO(QStringLiteral("list-files"), {});
  const QCommandLineOption dumpO(QStringLiteral("dump-file"), {}, QStringLiteral("ID,PATH"));
  const QCommandLineOption radioO(QStringLiteral("radio"), {}, QStringLiteral("v1|v2"));
  const QCommandLineOption flakyO(QStringLiteral("flaky"), {});
  const QCommandLineOption firmwareO(QStringLiteral("firmware"), {}, QStringLiteral("FILE"));
  const QCommandLineOption statsO(QStringLiteral("stats"), {});
  const QCommandLineOption settingsO(QStringLiteral("settings"), {}, QStringLiteral("FILE"));
  const QCommandLineOption trajectoryO(QStringLiteral("trajectory"), {}, QStringLiteral("FILE"));
  const QCommandLineOption bannerO(QStringLiteral("banner"), {});
  const QCommandLineOption versionO(QStringLiteral("version"), {});
  p.addOption(versionO);
  const QCommandLineOption exitWithParentO(QStringLiteral("exit-with-parent"), {});
  p.addOption(exitWithParentO);
  p.addOptions({help, tcpO, ptyO, baudO, startO, navO, speedO, seedO, positionO, baselineO, motionO, serialO, commandO, noLogsO, noPaceO,
                dropO, dropRandomO, stallO, corruptO, silentO, recordO, durationO, listO, dumpO, radioO, flakyO, firmwareO, statsO,
                trajectoryO, bannerO});
  p.addOption(settingsO);
  if (!p.parse(arguments)) {
    *error = p.errorText();
    return false;
  }
  if (p.isSet(help)) {
    *error = usage();
    return false;
  }
  if (p.isSet(versionO)) {
    showVersion = true;
    return true;
  }
  exitWithParent = p.isSet(exitWithParentO);
  if (!p.positionalArguments().isEmpty()) {
    *error = QStringLiteral("unexpected argument: %1").arg(p.positionalArguments().first());
    return false;
  }
  auto integer = [&](const QCommandLineOption& o, std::int64_t lo, std::int64_t* v) {
    bool ok = false;
    const qlonglong x = p.value(o).toLongLong(&ok);
    if (!ok || x < lo) {
      *error = QStringLiteral("bad value for --%1: %2").arg(o.names().first(), p.value(o));
      return false;
    }
    *v = x;
    return true;
  };
  tcp = p.value(tcpO);
  pty = p.value(ptyO);
  if (p.isSet(baudO)) {
    std::int64_t b = 0;
    if (!integer(baudO, 1, &b)) return false;
    config.baud = static_cast<int>(b);
  }
  if (p.isSet(startO) && !SimCalendar::parseUtc(p.value(startO).toStdString(), &startGpsMs)) {
    *error = QStringLiteral("bad --start (want \"YYYY-MM-DD hh:mm:ss\"): %1").arg(p.value(startO));
    return false;
  }
  if (p.isSet(navO)) {
    // The GPS sky comes from the file's broadcast ephemerides; time starts at its first epoch.
    config.navFile = p.value(navO).toStdString();
    SkyModel sky;
    std::string why;
    if (!sky.loadNavigation(config.navFile, &why)) {
      *error = QStringLiteral("bad --nav: %1").arg(QString::fromStdString(why));
      return false;
    }
    if (!p.isSet(startO)) startGpsMs = sky.firstNavigationEpochMs();
  }
  if (p.isSet(speedO)) {
    bool ok = false;
    speed = p.value(speedO).toDouble(&ok);
    if (!ok || speed <= 0) {
      *error = QStringLiteral("bad --speed: %1").arg(p.value(speedO));
      return false;
    }
  }
  if (p.isSet(seedO)) {
    bool ok = false;
    config.seed = p.value(seedO).toULongLong(&ok);
    if (!ok) {
      *error = QStringLiteral("bad --seed: %1").arg(p.value(seedO));
      return false;
    }
  }
  if (p.isSet(positionO)) {
    double v[3];
    if (!parseDoubles(p.value(positionO), 3, v) || v[0] < -90 || v[0] > 90 || v[1] < -180 || v[1] > 360) {
      *error = QStringLiteral("bad --position (want LAT,LON,HEIGHT): %1").arg(p.value(positionO));
      return false;
    }
    config.latitudeDeg = v[0];
    config.longitudeDeg = v[1] > 180 ? v[1] - 360 : v[1];
    config.height = v[2];
  }
  if (p.isSet(baselineO)) {
    double v[3];
    if (!parseDoubles(p.value(baselineO), 3, v) || v[0] <= 0) {
      *error = QStringLiteral("bad --baseline (want LENGTH,HEADING,PITCH): %1").arg(p.value(baselineO));
      return false;
    }
    config.baselineLength = v[0];
    config.baselineHeadingDeg = v[1];
    config.baselinePitchDeg = v[2];
  }
  if (p.isSet(motionO)) {
    double v[2];
    if (!parseDoubles(p.value(motionO), 2, v) || v[0] <= 0 || v[1] < 0 || v[1] > 200) {
      *error = QStringLiteral("bad --motion (want RADIUS,SPEED): %1").arg(p.value(motionO));
      return false;
    }
    config.circleRadius = v[0];
    config.circleSpeed = v[1];
  }
  if (p.isSet(trajectoryO)) {
    std::string why;
    if (!SimTrajectory::load(p.value(trajectoryO).toStdString(), &config.trajectory, &why)) {
      *error = QStringLiteral("bad --trajectory %1: %2").arg(p.value(trajectoryO), QString::fromStdString(why));
      return false;
    }
    // The path replaces the position and the circle; the position is kept at the path's start so
    // that whatever else reads it (the memory files) sees a place on the path.
    config.circleRadius = config.circleSpeed = 0;
    config.latitudeDeg = config.trajectory.front().latitudeDeg;
    config.longitudeDeg = config.trajectory.front().longitudeDeg;
    config.height = config.trajectory.front().ellipsoidHeight - config.undulation;
  }
  if (p.isSet(serialO)) {
    std::int64_t s = 0;
    if (!integer(serialO, 0, &s)) return false;
    config.serial = static_cast<std::uint32_t>(s);
  }
  commands = p.values(commandO);
  defaultLogs = !p.isSet(noLogsO);
  pace = !p.isSet(noPaceO);
  if (p.isSet(dropO) && !integer(dropO, 0, &faults.dropAfter)) return false;
  if (p.isSet(dropRandomO) && !integer(dropRandomO, 1, &faults.dropRandomMean)) return false;
  if (p.isSet(stallO) && !integer(stallO, 0, &faults.stallAfter)) return false;
  if (p.isSet(corruptO)) {
    bool ok = false;
    faults.corruptRate = p.value(corruptO).toDouble(&ok);
    if (!ok || faults.corruptRate < 0 || faults.corruptRate > 1) {
      *error = QStringLiteral("bad --corrupt (want 0..1): %1").arg(p.value(corruptO));
      return false;
    }
  }
  faults.silent = p.isSet(silentO);
  if (p.isSet(radioO)) {
    const QString r = p.value(radioO).toLower();
    if (r != QLatin1String("v1") && r != QLatin1String("v2")) {
      *error = QStringLiteral("bad --radio (want v1 or v2): %1").arg(p.value(radioO));
      return false;
    }
    config.radioVersion = r == QLatin1String("v2") ? 2 : 1;
  }
  config.flakyLoader = p.isSet(flakyO);
  firmwarePath = p.value(firmwareO);
  settingsPath = p.value(settingsO);
  stats = p.isSet(statsO);
  recordPath = p.value(recordO);
  if (!recordPath.isEmpty()) {
    if (!p.isSet(durationO) || !parseDuration(p.value(durationO), &durationSeconds)) {
      *error = QStringLiteral("--record needs --duration D (seconds, or with m or h)");
      return false;
    }
  }
  banner = p.isSet(bannerO);
  if (banner && recordPath.isEmpty()) {
    *error = QStringLiteral("--banner goes with --record");
    return false;
  }
  listFiles = p.isSet(listO);
  if (p.isSet(dumpO)) {
    const QString v = p.value(dumpO);
    const int comma = v.indexOf(QLatin1Char(','));
    bool ok = false;
    dumpId = comma > 0 ? v.left(comma).toLongLong(&ok) : -1;
    dumpPath = comma > 0 ? v.mid(comma + 1) : QString();
    if (!ok || dumpId < 0 || dumpPath.isEmpty()) {
      *error = QStringLiteral("bad --dump-file (want ID,PATH): %1").arg(v);
      return false;
    }
  }
  if (tcp.isEmpty() && pty.isEmpty() && recordPath.isEmpty() && !listFiles && dumpId < 0) {
    *error = QStringLiteral("nothing to do: give --tcp, --pty, --record, --list-files or --dump-file\n") + usage();
    return false;
  }
  return true;
}
