#include "InstallLayout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
QString shippedData(const QString& programDir) { return QDir(programDir).filePath(QStringLiteral("../share/melvane")); }
QString shippedLibrary(const QString& programDir) { return QDir(programDir).filePath(QStringLiteral("../lib/melvane")); }
}  // namespace

InstallLayout::InstallLayout(const QString& programDir) : m_programDir(programDir) {
  m_installed = !programDir.isEmpty() && QFileInfo(shippedData(programDir)).isDir() &&
                QFileInfo(shippedLibrary(programDir)).isDir();
}

QString InstallLayout::libraryDir() const {
  return m_installed ? QDir::cleanPath(shippedLibrary(m_programDir)) : m_programDir;
}

QString InstallLayout::dataDir() const { return m_installed ? QDir::cleanPath(shippedData(m_programDir)) : m_programDir; }

QString InstallLayout::writableDataFile(const QString& name, const QString& userDir) const {
  if (!m_installed) return QDir(m_programDir).filePath(name);
  const QString dir = userDir.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) : userDir;
  const QString own = QDir(dir).filePath(name);
  if (!QFileInfo::exists(own)) {
    QDir().mkpath(dir);
    const QString shipped = QDir(dataDir()).filePath(name);
    if (QFile::copy(shipped, own)) QFile(own).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
  }
  return own;
}
