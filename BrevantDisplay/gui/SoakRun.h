#pragma once
// The day-long run of bench/soak.sh inside the program: every pane shown, the tracking view, the
// world map and the terminal open, local logging of the given logs into a folder (started once the
// receiver has identified itself), and the event-loop watch printing its "soak ..." lines to
// standard output every MELVANE_SOAK_REPORT_MS milliseconds. A file ".stop" in the folder ends the
// receiver's logs; "soak drained" follows once nothing more arrives.
// With a serve port the window's stream server also serves the raw stream on it ("soak serving tcp
// PORT"; 0: any free port); each client that joins is printed with the bytes received until then
// ("soak client joined PEER at BYTES"), and "soak drained" tells the bytes received and served, so
// every byte served can be checked against what each client got.
#include <QString>
#include <QStringList>

class CMainFrame;

namespace SoakRun {

// Prints "soak logging FILE" for each file local logging creates.
// views: the view kinds opened (tracking 20, world map 21, terminal 18).
// servePort: the stream server's raw TCP port, -1 for no server.
void start(CMainFrame* frame, const QString& logFolder, const QStringList& logs, const QList<int>& views = {20, 21, 18},
           int servePort = -1);

}  // namespace SoakRun
