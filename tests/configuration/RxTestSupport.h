#pragma once
// Shared pieces of the receiver configuration tests: a settable wall clock, the tool paths, and
// running melvane-convert on a file.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/IWallClock.h"

struct FakeWallClock : IWallClock {
  QDateTime time;
  QDateTime now() const override { return time; }
};

inline QString toolPath(const char* name) { return QStringLiteral(MELVANE_BIN_DIR "/") + QLatin1String(name); }

inline QByteArray readAll(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Converts a raw file with melvane-convert into its own folder (settings kept apart); returns the
// exit code and the observation files written.
struct ConvertResult {
  int code = -1;
  QStringList observationFiles;
  QString errors;
};
inline ConvertResult convertWithTool(const QString& file) {
  ConvertResult r;
  QTemporaryDir store, out;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), store.path());
  p.setProcessEnvironment(env);
  p.start(toolPath("melvane-convert"), {QStringLiteral("-o"), out.path(), file});
  if (!p.waitForFinished(120000)) return r;
  r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.errors = QString::fromUtf8(p.readAllStandardError());
  for (const QFileInfo& f : QDir(out.path()).entryInfoList(QDir::Files))
    if (f.suffix().endsWith(QLatin1Char('o'), Qt::CaseInsensitive) && f.size() > 0) r.observationFiles << f.fileName();
  return r;
}
