#pragma once
// Names that become file names: work-mode names (a file in "workmodes") and run-log names (a file in
// "log"). They come from an operator or from a script, so after the fixed character removal a name
// must still stay inside its folder: no "." or "..", no device names, no control characters.
#include <QString>

class WorkmodeNames {
 public:
  // Removes comma, semicolon, < > | : * ? / \ " and apostrophe (the characters a name never holds).
  static QString removeForbidden(const QString& name);
  // The cleaned name as a file name that stays inside its folder, or an empty text when no safe
  // name remains: control characters go, leading and trailing blanks and trailing dots go (Windows
  // drops them), names made only of dots and device names (CON, PRN, AUX, NUL, COM1-9, LPT1-9, with
  // or without an extension) are refused.
  static QString safeFileName(const QString& name);
  // True for a Windows device name ("con", "com3.txt" ...), which opens the device, not a file.
  static bool isDeviceName(const QString& name);
};
