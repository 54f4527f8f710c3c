// melvane-convert [options] FILE...
// Converts raw data files and RINEX 2 and 3 observation files to RINEX observation, navigation and
// meteorological files, each file in its own process.
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ConvertWorker.h"
#include "Terminal.h"
#include "rinex/CRinexConverter.h"
#include "rinex/XRinex.h"
#include <QSettings>

namespace {

const char kDescription[] =
    "Converts raw data files and RINEX 2 and 3 observation files to RINEX observation, navigation and\n"
    "meteorological files, each file in its own process.\n"
    "Every default below is the stored conversion setting; the value in brackets applies when none is stored.\n"
    "Exit status: 0 every file converted, 1 a file failed, 2 a command line it does not understand.";

struct Signal {
  const char* name;
  int bit;
};
const Signal kSignals[] = {{"gps-l1", 0},  {"gps-l2p", 1}, {"gps-l2c", 2}, {"gps-l5", 3},  {"glo-l1", 4},
                           {"glo-l2", 5},  {"bds-b1", 6},  {"bds-b2", 7},  {"bds-b3", 8},  {"gal-e1", 9},
                           {"gal-e5b", 10}, {"gal-e5a", 11}};

// The defaults of every conversion option: the stored settings, and where a setting was never
// stored, every signal with all four kinds, no smoothing and every epoch.
CRinexConverter::Options storedDefaults() {
  CRinexConverter::Options o;
  o.versionIndex = 1;
  o.mask = 0xF0000FFFu;
  o.smooth = false;
  o.smoothEpochs = 0;
  o.sampleSeconds = 0;
  o.markerNameMethod = 0;
  const auto store = XRinex::openSettings();
  const XRinex x;
  auto stored = [&](const char* key) {
    const QVariant v = store->value(QLatin1String(key));
    return v.isValid() && !v.toString().isEmpty();
  };
  if (stored("RinexVersion")) {
    const int v = x.rinexVersion();
    if (v >= 0 && v < XRinex::kVersionCount) o.versionIndex = v;
  }
  if (stored("RinexAllSignals")) o.allSignals = x.rinexAllSignals();
  if (stored("RinexLongNames")) o.longNames = x.rinexLongNames();
  o.markerNumber = x.rinexMarkerNumber().toStdString();
  o.countryCode = x.rinexCountryCode().toStdString();
  if (stored("RinexGzip")) o.gzip = x.rinexGzip();
  if (stored("RinexCheckOutObs") && x.rinexCheckOutObs() != 0) o.mask = x.rinexCheckOutObs();
  if (stored("RinexSmoothRangeObs") && (x.rinexSmoothRangeObs() & 0x80000000u) != 0) {
    o.smoothEpochs = x.rinexSmoothEpochNum();
    o.smooth = o.smoothEpochs > 0;
    if (!o.smooth) o.smoothEpochs = 0;
  }
  if (stored("RinexSampleRate")) o.sampleSeconds = XRinex::sampleRateSeconds(x.rinexSampleRate());
  if (stored("MarkerNameMethod")) o.markerNameMethod = x.markerNameMethod();
  if (stored("AntennaName")) o.antennaName = x.antennaName().toStdString();
  if (stored("PathOfOutput")) o.outputDir = x.pathOfOutput().toStdString();
  return o;
}

int fail(const std::string& text) {
  std::fprintf(stderr, "melvane-convert: %s\n", text.c_str());
  return 2;
}

struct Job {
  QString input;
  std::unique_ptr<QProcess> process;
  QByteArray pending;
  double fraction = 0.0;
  bool finished = false;
  bool ok = false;
  std::string summary;
  std::string error;                  // the worker's reason when the file was not converted
  std::vector<std::string> messages;  // the converter's texts for the operator, in order
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("melvane-convert"));
  QCoreApplication::setApplicationVersion(QStringLiteral(MELVANE_VERSION));

  CRinexConverter::Options o = storedDefaults();
  std::uint32_t signalBits = o.mask & 0x0FFFFFFFu, kinds = o.mask & 0xF0000000u;
  bool maskGiven = false;
  int jobs = std::max(1, QThread::idealThreadCount());

  QCommandLineParser parser;
  parser.setApplicationDescription(QString::fromLatin1(kDescription));
  const QCommandLineOption helpO = parser.addHelpOption();
  const QCommandLineOption versionO = parser.addVersionOption();
  auto option = [&](const QStringList& names, const char* text, const char* value) {
    QCommandLineOption opt(names, QString::fromLatin1(text), value ? QString::fromLatin1(value) : QString());
    parser.addOption(opt);
    return opt;
  };
  const QCommandLineOption rinexO = option({"r", "rinex"}, "2.10, 2.11 (2.11), 3.01, 3.02, 3.03, 3.04 or 3.05", "VERSION");
  const QCommandLineOption outputO = option({"o", "output"}, "output folder (beside each input)", "DIR");
  const QCommandLineOption signalsO = option({"s", "signals", "signalBits"},
      "comma-separated: gps-l1 gps-l2p gps-l2c gps-l5 glo-l1 glo-l2 gal-e1 gal-e5b gal-e5a bds-b1 bds-b2 bds-b3 (all)", "LIST");
  const QCommandLineOption kindsO = option({"k", "kinds"}, "observation kinds from C (code), L (phase), S (strength), D (Doppler) (CLSD)", "KINDS");
  const QCommandLineOption allSignalsO = option({"all-signals"},
      "declare every selected signal of the receiver family, also those the file never observed (only the observed ones)", nullptr);
  const QCommandLineOption longNamesO = option({"long-names"},
      "long file names SSSSMRCCC_R_YYYYDDDHHMM_PPU_FFU_MO.rnx (short names: NAME.yyO ...)", nullptr);
  const QCommandLineOption markerNumberO = option({"marker-number"},
      "marker and receiver number of the long names, two digits (00)", "MR");
  const QCommandLineOption countryO = option({"country"}, "country code of the long names, three letters (XXX)", "CCC");
  const QCommandLineOption gzipO = option({"gzip"}, "compress every output file with gzip (.gz)", nullptr);
  const QCommandLineOption maskO = option({"mask"}, "the selection word itself (overrides --signals and --kinds)", "HEX");
  const QCommandLineOption smoothO = option({"smooth"}, "smooth pseudoranges over N epochs; 0 streams without smoothing (0)", "N");
  const QCommandLineOption intervalO = option({"interval", "sample"},
      "keep only epochs on multiples of 1, 5, 10, 15, 30 or 60 s; 0 keeps every epoch (0)", "SECONDS");
  const QCommandLineOption markerO = option({"marker"}, "marker name for every file", "NAME");
  const QCommandLineOption markerMethodO = option({"marker-method"},
      "marker from the file name: 0 first 4 characters, 1 all, 2 all but last 4 (0)", "M");
  const QCommandLineOption antennaO = option({"antenna"}, "antenna type for the header (none)", "NAME");
  const QCommandLineOption antennaHeightO = option({"antenna-height"},
      "antenna height in metres, written as given (a raw file's banner height is reduced through the stored antenna catalogue)", "M");
  const QCommandLineOption weekO = option({"week"},
                                          "GPS week near the recording, for a receiver that dates its epochs 1024 weeks early (0: as recorded)",
                                          "WEEK");
  const QCommandLineOption jobsO = option({"j", "jobs"}, "files converted at once (default: number of processors)", "N");
  QCommandLineOption workerO(QStringLiteral("worker"), QStringLiteral("convert one file in this process"));
  workerO.setFlags(QCommandLineOption::HiddenFromHelp);
  parser.addOption(workerO);
  parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("raw data or RINEX observation files"), QStringLiteral("FILE..."));
  // The usage line names the program, not the path it was started by (the manual page shows it too).
  const QString usage = parser.helpText().replace(QCoreApplication::arguments().constFirst(), QCoreApplication::applicationName());
  if (!parser.parse(app.arguments())) return fail(parser.errorText().toStdString() + "\n" + usage.toStdString());
  if (parser.isSet(helpO)) {
    std::fputs(qPrintable(usage), stdout);
    return 0;
  }
  if (parser.isSet(versionO)) {
    std::printf("melvane-convert %s\n", MELVANE_VERSION);
    return 0;
  }
  const bool worker = parser.isSet(workerO);
  if (parser.isSet(rinexO)) {
    const QString v = parser.value(rinexO);
    o.versionIndex = -1;
    for (int i = 0; i < XRinex::kVersionCount; ++i)
      if (XRinex::versionText(i) == v) o.versionIndex = i;
    if (o.versionIndex < 0)
      return fail("RINEX version must be 2.10, 2.11, 3.01, 3.02, 3.03, 3.04 or 3.05, not " + v.toStdString());
  }
  if (parser.isSet(allSignalsO)) o.allSignals = true;
  if (parser.isSet(longNamesO)) o.longNames = true;
  if (parser.isSet(gzipO)) o.gzip = true;
  if (parser.isSet(markerNumberO)) {
    const QString v = parser.value(markerNumberO);
    if (v.size() != 2 || !v[0].isDigit() || !v[1].isDigit()) return fail("--marker-number wants two digits");
    o.markerNumber = v.toStdString();
  }
  if (parser.isSet(countryO)) {
    const QString v = parser.value(countryO);
    if (v.size() != 3 || !std::all_of(v.begin(), v.end(), [](QChar c) { return c.isLetter() && c.unicode() < 128; }))
      return fail("--country wants three letters");
    o.countryCode = v.toUpper().toStdString();
  }
  if (parser.isSet(outputO)) o.outputDir = parser.value(outputO).toStdString();
  if (parser.isSet(signalsO)) {
    signalBits = 0;
    for (const QString& name : parser.value(signalsO).split(',', Qt::SkipEmptyParts)) {
      bool found = false;
      for (const Signal& sig : kSignals)
        if (name.trimmed().compare(sig.name, Qt::CaseInsensitive) == 0) {
          signalBits |= 1u << sig.bit;
          found = true;
        }
      if (!found) return fail("unknown signal " + name.toStdString());
    }
  }
  if (parser.isSet(kindsO)) {
    kinds = 0;
    for (QChar c : parser.value(kindsO).toUpper()) {
      const int k = QString("CLSD").indexOf(c);
      if (k < 0) return fail(std::string("unknown observation kind ") + c.toLatin1());
      kinds |= 1u << (28 + k);
    }
  }
  if (parser.isSet(maskO)) {
    bool ok = false;
    o.mask = parser.value(maskO).toUInt(&ok, 16);
    if (!ok) return fail("--mask wants a hexadecimal number");
    maskGiven = true;
  }
  if (parser.isSet(smoothO)) {
    bool ok = false;
    const int n = parser.value(smoothO).toInt(&ok);
    if (!ok || n < 0) return fail("--smooth wants a number of epochs");
    o.smooth = n > 0;
    o.smoothEpochs = n;
  }
  if (parser.isSet(intervalO)) {
    bool ok = false;
    const int sec = parser.value(intervalO).toInt(&ok);
    if (!ok || (sec != 0 && sec != 1 && sec != 5 && sec != 10 && sec != 15 && sec != 30 && sec != 60))
      return fail("--interval must be 0, 1, 5, 10, 15, 30 or 60");
    o.sampleSeconds = sec;
  }
  if (parser.isSet(markerO)) o.markerName = parser.value(markerO).toStdString();
  if (parser.isSet(markerMethodO)) {
    bool ok = false;
    o.markerNameMethod = parser.value(markerMethodO).toInt(&ok);
    if (!ok || o.markerNameMethod < 0 || o.markerNameMethod > 2) return fail("--marker-method must be 0, 1 or 2");
  }
  if (parser.isSet(antennaO)) o.antennaName = parser.value(antennaO).toStdString();
  if (parser.isSet(antennaHeightO)) o.antennaHeight = parser.value(antennaHeightO).toDouble();
  if (parser.isSet(weekO)) {
    bool ok = false;
    o.referenceWeek = parser.value(weekO).toInt(&ok);
    if (!ok || o.referenceWeek < 0 || o.referenceWeek > 3096) return fail("--week wants a GPS week from 0 to 3096");
  }
  if (parser.isSet(jobsO)) {
    bool ok = false;
    jobs = parser.value(jobsO).toInt(&ok);
    if (!ok || jobs < 1) return fail("-j wants a number of files of at least 1");
  }
  const QStringList files = parser.positionalArguments();
  if (!maskGiven) o.mask = signalBits | kinds;
  if (files.isEmpty()) {
    std::fputs(qPrintable(usage), stderr);
    return 2;
  }
  if (worker) {
    const QString dir = o.outputDir.empty() ? QFileInfo(files[0]).absolutePath() : QString::fromStdString(o.outputDir);
    o.smoothLogPath = QDir(dir).filePath(QFileInfo(files[0]).completeBaseName() + ".Smooth.log").toStdString();
    return runConvertWorker(files[0], o);
  }
  if (!o.outputDir.empty() && !QDir().mkpath(QString::fromStdString(o.outputDir)))
    return fail("cannot create the output folder " + o.outputDir);

  // Inputs whose outputs would land on the same names (same base name in the same folder, whatever
  // the case) are refused: the second would overwrite the first.
  std::vector<Job> all;
  std::map<QString, QString> owners;
  int failures = 0;
  for (const QString& f : files) {
    const QFileInfo fi(f);
    const QString dir = o.outputDir.empty() ? fi.absolutePath() : QDir(QString::fromStdString(o.outputDir)).absolutePath();
    const QString key = QDir(dir).filePath(fi.completeBaseName()).toLower();
    auto it = owners.find(key);
    if (it != owners.end()) {
      std::fprintf(stderr, "%s: refused: its output names would collide with those of %s\n", qPrintable(f),
                   qPrintable(it->second));
      ++failures;
      continue;
    }
    owners[key] = f;
    Job j;
    j.input = f;
    all.push_back(std::move(j));
  }

  QStringList common;
  common << "--worker" << "--rinex" << XRinex::versionText(o.versionIndex) << "--mask"
         << QString::number(o.mask, 16) << "--smooth" << QString::number(o.smooth ? o.smoothEpochs : 0)
         << "--sample" << QString::number(o.sampleSeconds) << "--marker-method" << QString::number(o.markerNameMethod);
  if (!o.outputDir.empty()) common << "--output" << QString::fromStdString(o.outputDir);
  if (!o.markerName.empty()) common << "--marker" << QString::fromStdString(o.markerName);
  if (!o.antennaName.empty()) common << "--antenna" << QString::fromStdString(o.antennaName);
  if (o.allSignals) common << "--all-signals";
  if (o.longNames) common << "--long-names";
  if (o.gzip) common << "--gzip";
  common << "--marker-number" << QString::fromStdString(o.markerNumber) << "--country"
         << QString::fromStdString(o.countryCode);
  if (o.antennaHeight > 0) common << "--antenna-height" << QString::number(o.antennaHeight, 'f', 4);
  if (o.referenceWeek > 0) common << "--week" << QString::number(o.referenceWeek);

  const bool bar = stderrIsTerminal();
  std::size_t next = 0, running = 0, done = 0;
  auto drawBar = [&] {
    if (!bar) return;
    double sum = 0.0;
    for (const Job& j : all) sum += j.finished ? 1.0 : j.fraction;
    const double share = all.empty() ? 1.0 : sum / static_cast<double>(all.size());
    const int width = 40;
    const int filled = static_cast<int>(share * width);
    std::fprintf(stderr, "\r[%s%s] %3d%% %zu/%zu files", std::string(filled, '#').c_str(),
                 std::string(width - filled, ' ').c_str(), static_cast<int>(share * 100), done, all.size());
    std::fflush(stderr);
  };
  auto clearBar = [&] {
    if (bar) std::fprintf(stderr, "\r%80s\r", "");
  };
  auto handleLine = [&](Job& j, const QByteArray& line) {
    const std::string s = line.toStdString();
    if (s.rfind("progress ", 0) == 0) {
      j.fraction = std::atof(s.c_str() + 9);
    } else if (s.rfind("message ", 0) == 0) {
      j.messages.push_back(s.substr(8));
    } else if (s.rfind("done ", 0) == 0) {
      const QList<QByteArray> parts = line.mid(5).split('\t');
      const QList<QByteArray> counts = parts[0].split(' ');
      std::string outs;
      for (int i = 1; i < parts.size(); ++i) outs += (i > 1 ? ", " : "") + parts[i].toStdString();
      j.ok = true;
      j.summary = j.input.toStdString() + ": " + counts.value(0).toStdString() + " epochs, " +
                  counts.value(1).toStdString() + " navigation records -> " + outs;
    } else if (s.rfind("error ", 0) == 0) {
      j.error = s.substr(6);
      j.summary = j.input.toStdString() + ": " + j.error;
    }
  };
  std::function<void()> startMore = [&] {
    while (running < static_cast<std::size_t>(jobs) && next < all.size()) {
      Job& j = all[next++];
      j.process = std::make_unique<QProcess>();
      QProcess* p = j.process.get();
      p->setProcessChannelMode(QProcess::SeparateChannels);
      QObject::connect(p, &QProcess::readyReadStandardOutput, [&j, p, &handleLine, &drawBar] {
        j.pending += p->readAllStandardOutput();
        int nl;
        while ((nl = j.pending.indexOf('\n')) >= 0) {
          handleLine(j, j.pending.left(nl));
          j.pending.remove(0, nl + 1);
        }
        drawBar();
      });
      QObject::connect(p, &QProcess::finished, [&, p](int code, QProcess::ExitStatus status) {
        j.pending += p->readAllStandardOutput();
        for (const QByteArray& l : j.pending.split('\n'))
          if (!l.isEmpty()) handleLine(j, l);
        j.pending.clear();
        j.finished = true;
        if (status != QProcess::NormalExit || code != 0) j.ok = false;
        if (!j.ok && j.summary.empty()) {
          if (!j.messages.empty()) j.error = j.messages.back();
          j.summary = j.input.toStdString() + ": conversion failed" +
                      (j.error.empty() ? std::string(" (the converter stopped)") : ": " + j.error);
        }
        clearBar();
        // Every text the converter had for the operator (a library or navigation file failure) is
        // shown, also for a file that was converted; the reason for a failure only once.
        bool problems = false;
        for (const std::string& m : j.messages) {
          if (m == j.error) continue;
          std::fprintf(stderr, "%s: %s\n", qPrintable(j.input), m.c_str());
          problems = true;
        }
        std::fprintf(j.ok ? stdout : stderr, "%s\n", j.summary.c_str());
        std::fflush(stdout);
        if (!j.ok || problems) ++failures;
        ++done;
        --running;
        drawBar();
        startMore();
        if (done == all.size()) QCoreApplication::exit(0);
      });
      p->start(QCoreApplication::applicationFilePath(), QStringList(common) << j.input);
      ++running;
    }
  };
  if (!all.empty()) {
    drawBar();
    startMore();
    app.exec();
    clearBar();
  }
  return failures > 0 ? 1 : 0;
}
