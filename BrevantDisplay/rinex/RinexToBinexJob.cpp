/*
 * Runs the converter twice, one process after the other, and reports progress through logChanged
 * and finished. start() stores the three paths and runs step 1. onStepFinished() either launches
 * step 2 or ends the job, and end() drops the process and queues finished(). m_process is non-null
 * exactly while a step runs; start() uses this to refuse a second job, and running() reports it.
 */
#include "RinexToBinexJob.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

RinexToBinexJob::RinexToBinexJob(const QString& programDir, QObject* parent)
    : QObject(parent),
      m_programDir(programDir.isEmpty() && QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : programDir) {}

RinexToBinexJob::~RinexToBinexJob() {
  if (m_process) {
    // Disconnecting first keeps the output, finished and error handlers from calling into this
    // object while it is being destroyed. The wait is capped at 3 seconds.
    m_process->disconnect(this);
    m_process->kill();
    m_process->waitForFinished(3000);
  }
}

QString RinexToBinexJob::converterName() {
#ifdef Q_OS_WIN
  return QStringLiteral("melvane-binex.exe");
#else
  return QStringLiteral("melvane-binex");
#endif
}

QString RinexToBinexJob::converter() const {
  if (!m_programDir.isEmpty()) {
    const QString beside = QDir(m_programDir).filePath(converterName());
    if (QFileInfo(beside).isExecutable()) return beside;
  }
  return QStandardPaths::findExecutable(QStringLiteral("melvane-binex"));
}

QStringList RinexToBinexJob::firstArguments(const QString& input, const QString& temporary) {
  return {QStringLiteral("+out"), temporary, input};
}

QStringList RinexToBinexJob::secondArguments(const QString& temporary, const QString& output) {
  return {QStringLiteral("+binex"), QStringLiteral("+"), QStringLiteral("+out"), output, temporary};
}

QString RinexToBinexJob::commandText(const QStringList& arguments) {
  QString text = QStringLiteral("melvane-binex");
  // Arguments that begin with '+' stay bare and the others are quoted: secondArguments("a.tmp",
  // "b.bnx") shows as melvane-binex +binex + +out "b.bnx" "a.tmp". The name shown is fixed text,
  // not the path that converter() found.
  for (const QString& a : arguments) text += a.startsWith(QLatin1Char('+')) ? QLatin1Char(' ') + a : QStringLiteral(" \"%1\"").arg(a);
  return text;
}

void RinexToBinexJob::append(const QString& text) {
  m_log += text;
  emit logChanged(m_log);
}

bool RinexToBinexJob::start(const QString& input, const QString& temporary, const QString& output) {
  if (m_process) return false;
  if (input.isEmpty() || temporary.isEmpty() || output.isEmpty()) {
    append(QStringLiteral("An input, a temporary and an output file are needed.\r\n"));
    return false;
  }
  m_input = input;
  m_temporary = temporary;
  m_output = output;
  // start() returns true even when runStep() ended the job at once because no converter was found.
  // The outcome then still arrives through the queued finished().
  runStep(1);
  return true;
}

void RinexToBinexJob::runStep(int step) {
  m_step = step;
  // Step 1 rewrites the input into the temporary file; step 2 converts the temporary file into the
  // output.
  const QStringList args = step == 1 ? firstArguments(m_input, m_temporary) : secondArguments(m_temporary, m_output);
  append(commandText(args) + QStringLiteral("\r\n"));
  const QString program = converter();
  if (program.isEmpty()) {
    append(QStringLiteral("The converter %1 was found neither beside the program (%2) nor on the path: nothing was "
                          "converted.\r\n\r\n")
               .arg(converterName(), QDir::toNativeSeparators(m_programDir)));
    end(false);
    return;
  }
  m_process = std::make_unique<QProcess>();
  m_process->setProcessChannelMode(QProcess::MergedChannels);
  connect(m_process.get(), &QProcess::readyRead, this, [this] {
    append(QString::fromLocal8Bit(m_process->readAll()).replace(QStringLiteral("\n"), QStringLiteral("\r\n")));
  });
  connect(m_process.get(), &QProcess::finished, this, &RinexToBinexJob::onStepFinished);
  connect(m_process.get(), &QProcess::errorOccurred, this, [this, program](QProcess::ProcessError error) {
    // Only a failed start is handled here, because finished does not follow it. A crash arrives
    // through onStepFinished() as a CrashExit.
    if (error != QProcess::FailedToStart) return;
    append(QStringLiteral("The converter %1 cannot be started: %2\r\n\r\n").arg(QDir::toNativeSeparators(program),
                                                                               m_process->errorString()));
    end(false);
  });
  m_process->start(program, args);
}

void RinexToBinexJob::onStepFinished(int exitCode, QProcess::ExitStatus status) {
  // Collects any output that readyRead has not yet delivered before the exit is judged.
  append(QString::fromLocal8Bit(m_process->readAll()).replace(QStringLiteral("\n"), QStringLiteral("\r\n")) +
         QStringLiteral("\r\n"));
  const bool ok = status == QProcess::NormalExit && exitCode == 0;
  if (!ok) {
    append(status == QProcess::NormalExit
               ? QStringLiteral("The converter ended with exit status %1: %2\r\n\r\n")
                     .arg(exitCode)
                     .arg(m_step == 1 ? QStringLiteral("the BINEX file was not written.") : QStringLiteral("no BINEX file."))
               : QStringLiteral("The converter stopped unexpectedly.\r\n\r\n"));
    end(false);
    return;
  }
  if (m_step == 1) {
    // The process is released and deleted later because this code runs inside that process's own
    // signal. It must also leave m_process before runStep() installs the next process.
    m_process.release()->deleteLater();
    runStep(2);
    return;
  }
  end(true);
}

void RinexToBinexJob::end(bool ok) {
  if (m_process) {
    m_process->disconnect(this);
    // This uses the same deferred deletion as between steps. m_process is null afterwards, so
    // start() accepts a new job.
    m_process.release()->deleteLater();
  }
  m_step = 0;
  // Always after the caller's start() has returned, also when nothing could be started.
  QMetaObject::invokeMethod(this, [this, ok] { emit finished(ok); }, Qt::QueuedConnection);
}
