/*
 * Finds or sets up the folder that holds "workmodes" and "log". prepare prefers a current
 * directory whose workmodes folder already has work modes. Otherwise it uses the data location,
 * creates the sub-folders there and, on first start, seeds them through copyTemplates.
 */
#include "WorkmodeFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "InstallLayout.h"

namespace {
const QString kModes = QStringLiteral("workmodes");
const QString kLogs = QStringLiteral("log");

bool holdsWorkModes(const QString& dir) {
  // A folder counts only when it holds at least one "*.txt" file; an empty or missing workmodes
  // folder does not.
  return !QDir(QDir(dir).filePath(kModes)).entryList({QStringLiteral("*.txt")}, QDir::Files).isEmpty();
}
}  // namespace

QString WorkmodeFolders::userDataDir() {
  // Named here rather than taken from the application's names, so a tool finds the program's folder.
  const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
  // When there is no generic data location, the home directory is used instead.
  return QDir(base.isEmpty() ? QDir::homePath() : base).filePath(QStringLiteral("Brevant Solution/Melvane"));
}

QString WorkmodeFolders::shippedTemplatesDir() {
  // Without an application object, an empty program path is passed to InstallLayout.
  const QString program = QCoreApplication::instance() ? QCoreApplication::applicationDirPath() : QString();
  return QDir(InstallLayout(program).dataDir()).filePath(kModes);
}

int WorkmodeFolders::copyTemplates(const QString& from, const QString& to) {
  int copied = 0;
  const QDir source(from);
  for (const QFileInfo& t : source.entryInfoList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
    const QString own = QDir(to).filePath(t.fileName());
    // A file the user already has is never overwritten, and a failed copy is skipped without
    // counting, so the result counts only new files.
    if (QFileInfo::exists(own)) continue;
    if (!QFile::copy(t.filePath(), own)) continue;
    // The shipped file is read-only; the user's copy is the user's to edit.
    QFile(own).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    ++copied;
  }
  return copied;
}

QString WorkmodeFolders::prepare(const QString& currentDir, const QString& dataDir, const QString& templatesDir) {
  const QString current = currentDir.isEmpty() ? QDir::currentPath() : currentDir;
  if (holdsWorkModes(current)) {
    QDir(current).mkpath(kLogs);
    return current;
  }
  const QString data = dataDir.isEmpty() ? userDataDir() : dataDir;
  const QString modes = QDir(data).filePath(kModes);
  // This is checked before mkpath creates the folder, so templates are copied only when the folder
  // did not exist; a user who empties the folder gets no new copies.
  const bool firstStart = !QFileInfo(modes).isDir();
  QDir().mkpath(modes);
  QDir(data).mkpath(kLogs);
  if (firstStart) copyTemplates(templatesDir.isEmpty() ? shippedTemplatesDir() : templatesDir, modes);
  return data;
}
