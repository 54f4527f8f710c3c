#include "SimReceiver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTcpServer>

SimReceiver::SimReceiver(QString folder, QStringList options, QString ptyPath)
    : m_folder(std::move(folder)), m_options(std::move(options)), m_pty(std::move(ptyPath)) {}

SimReceiver::~SimReceiver() { kill(); }

bool SimReceiver::start() {
  kill();
  if (m_port == 0) {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0)) return false;
    m_port = probe.serverPort();
  }
  ++m_runs;
  QStringList args = m_options;
  args << "--tcp" << QStringLiteral("127.0.0.1:%1").arg(m_port) << "--capture"
       << QDir(m_folder).filePath(QStringLiteral("capture-%1.bin").arg(m_runs));
  if (!m_pty.isEmpty()) args << "--pty" << m_pty;
  m_process = std::make_unique<QProcess>();
  m_process->start(QStringLiteral(MELVANE_BIN_DIR "/melvane-sim"), args);
  if (!m_process->waitForStarted(10000)) return false;
  const int lines = m_pty.isEmpty() ? 1 : 2;
  QByteArray out;
  const QDeadlineTimer deadline(30000);
  // The port may still be held for a moment by the run before: the simulator then ends at once.
  while (out.count('\n') < lines && !deadline.hasExpired() && m_process->state() == QProcess::Running) {
    m_process->waitForReadyRead(200);
    out += m_process->readAllStandardOutput();
  }
  return out.count('\n') >= lines;
}

void SimReceiver::kill() {
  if (!m_process) return;
  m_process->terminate();  // this run only, by its own handle
  if (!m_process->waitForFinished(5000)) {
    m_process->kill();
    m_process->waitForFinished(5000);
  }
  m_process.reset();
}

QByteArray SimReceiver::captured(int run) const {
  QFile f(QDir(m_folder).filePath(QStringLiteral("capture-%1.bin").arg(run)));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
