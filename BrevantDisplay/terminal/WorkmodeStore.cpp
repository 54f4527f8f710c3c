/*
 * Keeps the work-mode texts in a map keyed by name and mirrors each change to a file of that name
 * in the workmodes folder. load sets the folder that filePath, save and remove later use, so it
 * must run first. filePath passes only names that safeFileName leaves unchanged.
 */
#include "WorkmodeStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "WorkmodeNames.h"

void WorkmodeStore::load(const QString& workingDirectory) {
  m_folder = QDir(workingDirectory).filePath(QStringLiteral("workmodes"));
  m_modes.clear();
  const QDir dir(m_folder);
  const QFileInfoList files = dir.entryInfoList({QStringLiteral("*.txt")}, QDir::Files | QDir::Hidden, QDir::Name);
  for (const QFileInfo& info : files) {
    if (!info.isFile()) continue;
    QFile f(info.filePath());
    QString text;
    // A file that cannot be opened still gets an entry, with empty text. "a.b.txt" is keyed "a.b".
    if (f.open(QIODevice::ReadOnly)) text = QString::fromLocal8Bit(f.read(kMaxTextLength));
    qsizetype lead = 0;
    while (lead < text.size() && text[lead].isSpace()) ++lead;
    m_modes.insert(info.completeBaseName(), text.mid(lead));
  }
}

bool WorkmodeStore::folderExists() const { return QFileInfo(m_folder).isDir(); }

QString WorkmodeStore::editorName(const QString& typed) {
  // Cut to 100 characters before the removal, so the result can be shorter.
  return WorkmodeNames::removeForbidden(typed.left(kMaxNameLength)).trimmed();
}

QString WorkmodeStore::editorText(const QString& typed) {
  QString out = typed.left(kMaxTextLength);
  out.remove(QLatin1Char(','));
  out.remove(QLatin1Char(';'));
  return out;
}

QString WorkmodeStore::filePath(const QString& name) const {
  const QString safe = WorkmodeNames::safeFileName(name);
  // The name must already be in its safe form: " mode" cleans to "mode", which differs, so it is
  // refused.
  if (safe.isEmpty() || safe != name) return {};
  return m_folder + QLatin1Char('/') + safe + QStringLiteral(".txt");
}

bool WorkmodeStore::save(const QString& name, const QString& text, QString* error) {
  const QString path = filePath(name);
  if (path.isEmpty()) {
    if (error) *error = QStringLiteral("\"%1\" cannot be a work-mode name").arg(name);
    return false;
  }
  // The map entry is set before writing. A short write counts as a failure.
  m_modes.insert(name, text);
  QFile f(path);
  const QByteArray bytes = text.toLocal8Bit();
  if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size()) {
    if (error) *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), f.errorString());
    return false;
  }
  return true;
}

bool WorkmodeStore::remove(const QString& name, QString* error) {
  m_modes.remove(name);
  const QString path = filePath(name);
  // Once the map entry is gone, an unsafe name or a file that is not there counts as removed.
  if (path.isEmpty() || !QFile::exists(path)) return true;
  if (!QFile::remove(path)) {
    if (error) *error = QStringLiteral("Cannot delete %1").arg(QDir::toNativeSeparators(path));
    return false;
  }
  return true;
}
