#pragma once
// Puts the terminal into the main window: the terminal view (kind 18), the command terminal dialog
// (command 32812) and the work-mode dialog (command 32840, which first empties the terminal view).
class CMainFrame;

class TerminalPlugin {
 public:
  static void install(CMainFrame* frame);
};
