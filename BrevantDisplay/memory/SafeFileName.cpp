#include "memory/SafeFileName.h"

#include <QDir>
#include <QFileInfo>

namespace SafeFileName {

namespace {

bool allowed(QChar c) {
  if (c.unicode() >= 0x80) return false;
  const char a = static_cast<char>(c.unicode());
  return (a >= '0' && a <= '9') || (a >= 'A' && a <= 'Z') || (a >= 'a' && a <= 'z') ||
         QByteArray("_-#$@+!^%~.").contains(a);
}

bool isDeviceName(const QString& name) {
  const QString stem = name.section(QLatin1Char('.'), 0, 0).toUpper();
  static const QStringList kDevices = {QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                       QStringLiteral("NUL")};
  if (kDevices.contains(stem)) return true;
  return stem.size() == 4 && (stem.startsWith(QLatin1String("COM")) || stem.startsWith(QLatin1String("LPT"))) &&
         stem[3].isDigit();
}

}  // namespace

QString make(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (QChar c : name) out.append(allowed(c) ? c : QLatin1Char('_'));
  for (qsizetype i = 0; i < out.size() && out[i] == QLatin1Char('.'); ++i) out[i] = QLatin1Char('_');
  for (qsizetype i = out.size() - 1; i >= 0 && out[i] == QLatin1Char('.'); --i) out[i] = QLatin1Char('_');
  if (out.isEmpty()) out = QStringLiteral("_");
  if (isDeviceName(out)) out.prepend(QLatin1Char('_'));
  return out;
}

QString inside(const QString& folder, const QString& name) {
  const QString base = QDir::cleanPath(QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).absoluteFilePath());
  const QString path = QDir::cleanPath(base + QLatin1Char('/') + name);
  if (!path.startsWith(base + QLatin1Char('/')) || path.mid(base.size() + 1).contains(QLatin1Char('/'))) return {};
  return path;
}

}  // namespace SafeFileName
