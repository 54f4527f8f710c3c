// The demo receiver does not outlive the program that started it: with --exit-with-parent the
// simulator ends by itself once its parent is gone, even when the parent was killed with SIGKILL
// and could not stop it. Without the option it keeps running (the tests and users who start it from
// a shell keep their simulator).
#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include "SimTestSupport.h"

namespace {

// Running, and not a zombie waiting for an adoptive parent that does not reap (as in containers).
bool alive(qint64 pid) {
  if (::kill(static_cast<pid_t>(pid), 0) != 0) return false;
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return true;
  const QByteArray text = stat.readAll();
  const qsizetype close = text.lastIndexOf(')');
  return close < 0 || close + 2 >= text.size() || text.at(close + 2) != 'Z';
}

// A shell starts the simulator in the background, prints its process id and waits for it; the
// simulator's "listening" line (on the shell's output) says it has started.
qint64 startUnderShell(QProcess& shell, const QStringList& simArguments) {
  shell.start(QStringLiteral("/bin/sh"),
              QStringList{QStringLiteral("-c"), QStringLiteral("\"$0\" \"$@\" & echo $!; wait"), SimProcess::program()} +
                  simArguments);
  if (!shell.waitForStarted(5000)) return 0;
  qint64 pid = 0;
  QByteArray out;
  const QDeadlineTimer deadline(30000);
  while (!deadline.hasExpired() && !out.contains("listening")) {
    if (!shell.canReadLine()) shell.waitForReadyRead(200);
    while (shell.canReadLine()) {
      const QByteArray line = shell.readLine();
      out += line;
      if (pid == 0) pid = line.trimmed().toLongLong();
    }
  }
  return out.contains("listening") ? pid : 0;
}

TEST(SimParentWatch, KilledParentEndsTheSimulatorOnlyWithTheOption) {
  ensureApplication();
  struct Case {
    bool exitWithParent;
    bool expectAlive;
  };
  for (const Case c : {Case{true, false}, Case{false, true}}) {
    SCOPED_TRACE(c.exitWithParent);
    QStringList args{"--tcp", "127.0.0.1:0"};
    if (c.exitWithParent) args << "--exit-with-parent";
    QProcess shell;
    const qint64 sim = startUnderShell(shell, args);
    ASSERT_GT(sim, 0);
    ASSERT_TRUE(alive(sim));
    shell.kill();  // SIGKILL: the parent cannot stop its child
    ASSERT_TRUE(shell.waitForFinished(5000));
    const QDeadlineTimer deadline(3000);
    while (alive(sim) && !deadline.hasExpired()) QThread::msleep(50);
    EXPECT_EQ(alive(sim), c.expectAlive);
    if (alive(sim)) ::kill(static_cast<pid_t>(sim), SIGKILL);
  }
}

}  // namespace
#endif
