/*
 * Turns a work-mode name into a file name. removeForbidden drops the listed punctuation.
 * safeFileName also drops control characters and trailing dots and spaces, and it rejects any name
 * that isDeviceName recognises.
 */
#include "WorkmodeNames.h"

namespace {
const QString kForbidden = QStringLiteral(",;<>|:*?/\\\"'");
}

QString WorkmodeNames::removeForbidden(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const QChar c : name)
    if (!kForbidden.contains(c)) out.append(c);
  return out;
}

bool WorkmodeNames::isDeviceName(const QString& name) {
  // The device is opened whatever the extension: "nul.txt" is still the null device.
  const QString base = name.section(QLatin1Char('.'), 0, 0).trimmed().toUpper();
  static const char* const fixed[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* f : fixed)
    if (base == QLatin1String(f)) return true;
  // Only a digit from 1 to 9 after COM or LPT counts: "com1.txt" is a device name, "COM0" and
  // "COM10" are not.
  if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
    return base[3] >= QLatin1Char('1') && base[3] <= QLatin1Char('9');
  return false;
}

QString WorkmodeNames::safeFileName(const QString& name) {
  QString out;
  for (const QChar c : removeForbidden(name))
    if (c.unicode() >= 0x20 && c.unicode() != 0x7f) out.append(c);
  out = out.trimmed();
  while (out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(' '))) out.chop(1);
  if (out.isEmpty() || isDeviceName(out)) return {};
  return out;
}
