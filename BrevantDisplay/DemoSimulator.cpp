#include "DemoSimulator.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QRegularExpression>

DemoSimulator::DemoSimulator() = default;

DemoSimulator::~DemoSimulator() { stop(); }

QString DemoSimulator::bundledProgram() {
#ifdef Q_OS_WIN
  const QString name = QStringLiteral("melvane-sim.exe");
#else
  const QString name = QStringLiteral("melvane-sim");
#endif
  return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

bool DemoSimulator::start(const QString& program, const QStringList& extraArguments, int timeoutMs) {
  stop();
  m_error.clear();
  m_process = std::make_unique<QProcess>();
  m_process->setProcessChannelMode(QProcess::SeparateChannels);
  m_process->setProgram(program);
  // The simulator also ends by itself when the program is gone without stopping it (killed).
  m_process->setArguments(QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0"),
                                      QStringLiteral("--exit-with-parent")} +
                          extraArguments);
  m_process->start(QIODevice::ReadOnly);
  if (!m_process->waitForStarted(timeoutMs)) {
    m_error = QStringLiteral("cannot start %1: %2").arg(program, m_process->errorString());
    m_process.reset();
    return false;
  }
  // The simulator prints one line per port once it listens.
  static const QRegularExpression listening(QStringLiteral("^listening tcp (\\S+):(\\d+)\\s*$"));
  const QDeadlineTimer deadline(timeoutMs);
  QByteArray pending;
  while (!deadline.hasExpired()) {
    if (!m_process->canReadLine() && !m_process->waitForReadyRead(static_cast<int>(deadline.remainingTime()))) {
      if (m_process->state() == QProcess::NotRunning) break;
      continue;
    }
    while (m_process->canReadLine()) {
      const QString line = QString::fromUtf8(m_process->readLine());
      const QRegularExpressionMatch m = listening.match(line);
      if (!m.hasMatch()) continue;
      const uint port = m.captured(2).toUInt();
      if (port == 0 || port > 65535) continue;
      m_host = m.captured(1);
      m_port = static_cast<quint16>(port);
      return true;
    }
  }
  m_error = QStringLiteral("%1 did not start listening").arg(program);
  stop();
  return false;
}

void DemoSimulator::stop() {
  if (!m_process) return;
  if (m_process->state() != QProcess::NotRunning) {
    m_process->terminate();
    if (!m_process->waitForFinished(3000)) {
      m_process->kill();
      m_process->waitForFinished(3000);
    }
  }
  m_process.reset();
  m_port = 0;
}

bool DemoSimulator::running() const { return m_process && m_process->state() == QProcess::Running; }

qint64 DemoSimulator::processId() const { return m_process ? m_process->processId() : 0; }

AppSettings::Scope DemoSimulator::makeScope(const AppSettings& user) {
  AppSettings::Scope scope;
  scope.filePath = m_folder.filePath(QStringLiteral("Melvane-demo.ini"));
  AppSettings demo(scope);
  demo.setLanguage(user.language());
  demo.setApplicationLook(user.applicationLook());
  if (!user.storedWorkFolder().isEmpty()) demo.setWorkFolder(user.storedWorkFolder());
  demo.setConnectionType(1);
  demo.setTcpHost(m_host.isEmpty() ? QStringLiteral("127.0.0.1") : m_host);
  demo.setTcpPort(m_port);
  return scope;
}
