#pragma once
// Unattended pictures of every window a menu or toolbar command opens (dialogs, message boxes and
// the six view kinds), for documentation and for looking the interface over in each language.
#include <QString>

class CMainFrame;

class CommandScreenshots {
 public:
  // Runs each command, waits for the window it opens, lets it settle for settleMs (a dialog that
  // asks the receiver gets its answers), saves "<name>-<suffix>.png" into folder and closes it
  // again (Cancel). Returns the number of pictures written.
  static int save(CMainFrame* frame, const QString& folder, const QString& suffix, int settleMs);
};
