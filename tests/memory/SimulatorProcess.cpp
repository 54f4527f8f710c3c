/*
 * Runs the simulator as child processes for the tests. start launches a long-running one on a
 * system-chosen TCP port, and on a pseudo-terminal when a path is given, then reads the port and
 * device from its output. run, listFiles and dumpFile each run a separate process to its end and
 * read its output. kill, also called by the destructor, ends the long-running process.
 */
#include "SimulatorProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>

namespace memtest {

// argc and argv are static because QCoreApplication keeps references to them for its whole life;
// the application object is never deleted.
void ensureApplication() {
  if (QCoreApplication::instance()) return;
  static int argc = 1;
  static char name[] = "test_memory";
  static char* argv[] = {name, nullptr};
  new QCoreApplication(argc, argv);
}

SimulatorProcess::~SimulatorProcess() { kill(); }

// The path is fixed at build time from MELVANE_BIN_DIR.
QString SimulatorProcess::program() { return QStringLiteral(MELVANE_BIN_DIR "/melvane-sim"); }

bool SimulatorProcess::start(const QStringList& options, const QString& ptyPath) {
  ensureApplication();
  m_process = std::make_unique<QProcess>();
  QStringList args = options;
  // Port 0 lets the system pick a free port, which the simulator then prints.
  args << "--tcp" << "127.0.0.1:0";
  if (!ptyPath.isEmpty()) args << "--pty" << ptyPath;
  m_process->start(program(), args);
  if (!m_process->waitForStarted(10000)) return false;
  // One "listening" line is expected for TCP, two when a pseudo-terminal is also asked for.
  const int lines = ptyPath.isEmpty() ? 1 : 2;
  QByteArray out;
  QDeadlineTimer deadline(30000);
  // Reads in 200 ms slices until enough lines have arrived or 30 s pass; whatever did arrive is
  // still parsed, and a missing port makes start fail.
  while (out.count('\n') < lines && !deadline.hasExpired()) {
    m_process->waitForReadyRead(200);
    out += m_process->readAllStandardOutput();
  }
  for (const QByteArray& line : out.split('\n')) {
    if (line.startsWith("listening tcp ")) m_port = static_cast<quint16>(line.mid(line.lastIndexOf(':') + 1).trimmed().toUInt());
    if (line.startsWith("listening pty ")) m_device = QString::fromUtf8(line.mid(line.indexOf("-> ") + 3).trimmed());
  }
  // Succeeds only with a port, and with a device when a pseudo-terminal path was given.
  return m_port != 0 && (ptyPath.isEmpty() || !m_device.isEmpty());
}

void SimulatorProcess::kill() {
  // Without a process this does nothing, so calling kill and then the destructor is harmless.
  if (!m_process) return;
  m_process->kill();
  m_process->waitForFinished(5000);
  m_process.reset();
}

// A process that runs past the timeout is killed and gives -1, as does a crash; output is read
// only after a normal finish, and out or err may be null.
int SimulatorProcess::run(const QString& program, const QStringList& arguments, QByteArray* out, QByteArray* err,
                          int timeoutMs) {
  ensureApplication();
  QProcess p;
  p.start(program, arguments);
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return -1;
  }
  if (out) *out = p.readAllStandardOutput();
  if (err) *err = p.readAllStandardError();
  return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Each line is split into words: id, date, time, station, size, then an optional "deleted"; lines
// with fewer than five words, such as a trailing empty line, are skipped, and a nonzero exit gives
// an empty list.
std::vector<SimFile> SimulatorProcess::listFiles(const QStringList& options) {
  QByteArray out;
  std::vector<SimFile> files;
  if (run(program(), QStringList(options) << "--list-files", &out, nullptr) != 0) return files;
  for (const QByteArray& line : out.split('\n')) {
    const QList<QByteArray> w = line.simplified().split(' ');
    if (w.size() < 5) continue;
    SimFile f;
    f.id = w[0].toUInt();
    f.date = QString::fromLatin1(w[1] + ' ' + w[2]);
    f.station = QString::fromLatin1(w[3]);
    f.size = w[4].toLongLong();
    f.deleted = w.size() > 5 && w[5] == "deleted";
    files.push_back(f);
  }
  return files;
}

// The dump goes to "dump-<id>.bin" in the scratch folder; a failed run or unreadable file gives an
// empty array.
QByteArray SimulatorProcess::dumpFile(const QStringList& options, std::uint32_t id, const QString& scratchFolder) {
  const QString path = QDir(scratchFolder).filePath(QStringLiteral("dump-%1.bin").arg(id));
  if (run(program(), QStringList(options) << "--dump-file" << QStringLiteral("%1,%2").arg(id).arg(path), nullptr, nullptr) != 0)
    return {};
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

}  // namespace memtest
