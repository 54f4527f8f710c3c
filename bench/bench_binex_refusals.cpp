// melvane-binex on input it refuses: a line of a gigabyte without a line end (sparse, no disk
// used) and a line of 100 000 characters. The tool stops at the first line longer than any RINEX
// line, so the run takes the time of a start and a few reads however large the file is.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

const QByteArray kObsHeaderLine =
    "     2.10           OBSERVATION DATA    G (GPS)             RINEX VERSION / TYPE\n";

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "bench_binex_refusals";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

void RefuseOverlongLine(benchmark::State& state) {
  application();
  const bool gigabyte = state.range(0) != 0;
  QTemporaryDir dir;
  const QString input = dir.filePath(gigabyte ? "giga.05o" : "long.05o");
  {
    QFile f(input);
    if (!f.open(QIODevice::WriteOnly) || f.write(kObsHeaderLine) != kObsHeaderLine.size())
      return state.SkipWithError("cannot write the input");
    if (gigabyte ? !f.resize(kObsHeaderLine.size() + (qint64{1} << 30)) : f.write(QByteArray(100000, 'x') + "\n") < 0)
      return state.SkipWithError("cannot write the input");
  }
  const QStringList args{"+binex", "+", "+out", dir.filePath("a.bnx"), input};
  for (auto _ : state) {
    QProcess tool;
    tool.start(QStringLiteral(MELVANE_BIN_DIR "/melvane-binex"), args);
    if (!tool.waitForFinished(120000) || tool.exitCode() != 1) return state.SkipWithError("not refused");
  }
}
BENCHMARK(RefuseOverlongLine)->Arg(0)->Arg(1)->ArgName("gigabyte")->Unit(benchmark::kMillisecond);

}  // namespace
