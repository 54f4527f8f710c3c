#pragma once
// Plugs the receiver memory into the main window: the file list (view kind 19), the local raw
// files for conversion (view kind 13), the file-manager
// mode commands 32793/32794 (files in use / deleted files), timer 11 as the download watchdog, and
// the link's loss and return for resuming block downloads.
class CBrevantDisplayDoc;
class CMainFrame;

namespace ReceiverMemoryHookup {
void install(CMainFrame* frame);
// The link reported its loss / a TCP connection came up: passed to the current document's downloads.
void linkLost();
void linkRestored();
}  // namespace ReceiverMemoryHookup
