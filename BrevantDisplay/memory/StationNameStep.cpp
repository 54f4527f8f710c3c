#include "memory/StationNameStep.h"

namespace StationNameStep {

namespace {
bool alnum(QChar c) {
  const ushort u = c.unicode();
  return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
}
}  // namespace

QString next(const QString& name) {
  QString s = name;
  qsizetype i = s.size() - 1;
  while (i >= 0 && !alnum(s[i])) --i;
  if (i < 0) return s;
  while (i >= 0 && alnum(s[i])) {
    const ushort u = s[i].unicode();
    if (u == '9' || u == 'z' || u == 'Z') {
      s[i] = QChar(u == '9' ? '0' : (u == 'z' ? 'a' : 'A'));
      const bool canCarry = i > 0 && alnum(s[i - 1]) && (u != '9' || s[i - 1].isDigit());
      if (!canCarry) {
        // No digit (or letter, for letters) to the left: a new leading 1 (or a / A) for the run.
        s.insert(i, u == '9' ? QChar('1') : QChar(u == 'z' ? 'a' : 'A'));
        break;
      }
      --i;
      continue;
    }
    s[i] = QChar(u + 1);
    break;
  }
  return s.left(8);
}

}  // namespace StationNameStep
