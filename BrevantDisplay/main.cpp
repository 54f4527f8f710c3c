// Melvane: start-up, and an unattended screenshot mode for documentation and checks:
//   Melvane --screenshot out.png [--feed recording.gps] [--feed-bytes N] [--size WxH] [--select ROW]
//           [--link-setup dialog.png] [--panes FOLDER] [--windows FOLDER]
// feeds the first N bytes of the recording through the receive path, selects a project item, then
// saves the window (and the link setup dialog).
//   Melvane --demo
// starts the bundled receiver simulator beside the program and connects to it, with settings of
// the demo's own; the simulator ends with the program. The language switch restarts the program
// with the same arguments (a demo session with "--language", its settings ending with it).
//   Melvane --demo-receiver HOST:PORT --soak-log FOLDER [--soak-logs NAMES]
// the long run of bench/soak.sh: connects to a receiver started outside, shows every pane and
// view, logs locally into FOLDER; with MELVANE_SOAK_REPORT_MS it prints "soak ..." lines.
#include <QCommandLineParser>
#include <algorithm>
#include <cstdio>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>

#include "DemoSimulator.h"
#include "platform/ProcessPrivileges.h"
#include "platform/TerminationSignals.h"

#include "CBrevantDisplayApp.h"
#include "CLeftList.h"
#include "CMainFrame.h"
#include "gui/IFrameLinks.h"
#include "gui/CommandScreenshots.h"
#include "gui/PaneScreenshots.h"
#include "gui/SoakRun.h"

namespace {

int takeScreenshot(CBrevantDisplayApp& app, const QCommandLineParser& args) {
  CMainFrame* frame = app.mainFrame();
  const QStringList size = args.value(QStringLiteral("size")).split(QLatin1Char('x'));
  if (size.size() == 2) frame->resize(size[0].toInt(), size[1].toInt());
  frame->show();
  app.processEvents();
  if (args.isSet(QStringLiteral("feed"))) {
    QFile file(args.value(QStringLiteral("feed")));
    if (!file.open(QIODevice::ReadOnly)) {
      qCritical("cannot read %s", qPrintable(file.fileName()));
      return 2;
    }
    const QByteArray bytes = file.read(args.value(QStringLiteral("feed-bytes")).toLongLong());
    // Blocks as a serial port hands them over (at most 8191 bytes).
    for (qsizetype at = 0; at < bytes.size(); at += 8191) {
      const QByteArray block = bytes.mid(at, 8191);
      frame->routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(block.constData()),
                                static_cast<std::size_t>(block.size()));
    }
  }
  if (args.isSet(QStringLiteral("select"))) frame->leftList()->selectRow(args.value(QStringLiteral("select")).toInt());
  if (args.isSet(QStringLiteral("link-setup"))) {
    if (QDialog* setup = frame->openLinkSetup(false)) {
      app.processEvents();
      setup->grab().save(args.value(QStringLiteral("link-setup")));
      frame->closeLinkSetup();
    }
  }
  // Let the coalesced list updates and the layout settle (and a demo receiver be heard); then the
  // pictures of the panes and windows, still inside the event loop (the web engine of the world map
  // shuts down when the loop ends).
  QTimer::singleShot(std::max(args.value(QStringLiteral("wait")).toInt(), 100), &app, [&] {
    if (args.isSet(QStringLiteral("panes")))
      std::printf("pane pictures: %d\n", PaneScreenshots::save(frame, args.value(QStringLiteral("panes")), 3000));
    if (args.isSet(QStringLiteral("windows")))
      std::printf("command window pictures: %d\n",
                  CommandScreenshots::save(frame, args.value(QStringLiteral("windows")),
                                           app.language() == 1 ? QStringLiteral("zh") : QStringLiteral("en"), 1500));
    QCoreApplication::quit();
  });
  app.exec();
  // The title bar is not part of the grab: the title goes to the output instead.
  std::printf("title: %s\n", qPrintable(frame->windowTitle()));
  std::fflush(stdout);
  if (!frame->grab().save(args.value(QStringLiteral("screenshot")))) {
    qCritical("cannot write %s", qPrintable(args.value(QStringLiteral("screenshot"))));
    return 3;
  }
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  // As root the web engine cannot start its sandbox and aborts the process as the world map opens
  // (field laptops and build machines often run as root): it runs without the sandbox there. The
  // page loads nothing from the network unless the user turns an online tile layer on.
  if (runsAsSystemAdministrator() && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")) {
    qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Said in the log, so whoever reads it knows the map's page runs without that protection.
    qWarning("Melvane runs as the administrator: the world map's web engine runs without its sandbox");
  }
  // The world map's web engine shares one GL context with the windows; set before the application.
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  CBrevantDisplayApp app(argc, argv);
  QCommandLineParser args;
  args.addHelpOption();
  args.addOption({QStringLiteral("screenshot"), QStringLiteral("Save the main window to this file and exit."),
                  QStringLiteral("png")});
  args.addOption({QStringLiteral("feed"), QStringLiteral("Route this recording through the receive path first."),
                  QStringLiteral("file")});
  args.addOption({QStringLiteral("feed-bytes"), QStringLiteral("How many bytes of the recording to route."),
                  QStringLiteral("n"), QStringLiteral("200000")});
  args.addOption({QStringLiteral("size"), QStringLiteral("Window size for the screenshot."),
                  QStringLiteral("WxH"), QStringLiteral("1280x800")});
  args.addOption({QStringLiteral("select"), QStringLiteral("Select this row of the project list."),
                  QStringLiteral("row")});
  args.addOption({QStringLiteral("link-setup"), QStringLiteral("Also save the link setup dialog to this file."),
                  QStringLiteral("png")});
  args.addOption({QStringLiteral("wait"), QStringLiteral("Milliseconds to run before the screenshot is taken."),
                  QStringLiteral("ms"), QStringLiteral("400")});
  args.addOption({QStringLiteral("panes"),
                  QStringLiteral("Also save every monitoring pane, view and settings dialog into this folder."),
                  QStringLiteral("folder")});
  args.addOption({QStringLiteral("windows"),
                  QStringLiteral("Also save every window a menu or toolbar command opens into this folder.")
                      , QStringLiteral("folder")});
  args.addOption({QStringLiteral("demo"),
                  QStringLiteral("Start the bundled receiver simulator and connect to it (own settings).")});
  args.addOption({QStringLiteral("language"),
                  QStringLiteral("Interface language of the demo session: en or zh_CN (the language switch passes it on)."),
                  QStringLiteral("name")});
  args.addOption({QStringLiteral("demo-receiver"),
                  QStringLiteral("Connect to this receiver (HOST:PORT) with the demo's own settings, starting nothing."),
                  QStringLiteral("host:port")});
  args.addOption({QStringLiteral("soak-log"),
                  QStringLiteral("Long run: show every pane and view and log these logs (--soak-logs) into the folder."),
                  QStringLiteral("folder")});
  args.addOption({QStringLiteral("soak-logs"), QStringLiteral("The logs of the long run."), QStringLiteral("names"),
                  QStringLiteral("rangecmpb,bestposb,bestvelb,satmsgb,timeb")});
  args.addOption({QStringLiteral("soak-serve"),
                  QStringLiteral("Long run: also serve the raw stream on this loopback TCP port (0: any free one)."),
                  QStringLiteral("port")});
  args.addOption({QStringLiteral("soak-views"), QStringLiteral("The view kinds the long run opens."),
                  QStringLiteral("kinds"), QStringLiteral("20,21,18")});
  args.process(app);

  const bool screenshot = args.isSet(QStringLiteral("screenshot"));
  DemoSimulator demo;
  if (args.isSet(QStringLiteral("demo"))) {
    if (!demo.start(DemoSimulator::bundledProgram())) {
      qCritical("%s", qPrintable(demo.error()));
      if (!screenshot) QMessageBox::critical(nullptr, QStringLiteral("Melvane"), demo.error());
      return 1;
    }
    const AppSettings::Scope scope = demo.makeScope(AppSettings());
    const int language = CBrevantDisplayApp::languageCode(args.value(QStringLiteral("language")));
    if (language >= 0) AppSettings(scope).setLanguage(language);
    app.setSettingsScope(scope);
    std::printf("demo receiver %lld listening tcp %s:%u\n", static_cast<long long>(demo.processId()),
                qPrintable(demo.host()), unsigned(demo.port()));
    std::fflush(stdout);
  }
  const QString attached = args.value(QStringLiteral("demo-receiver"));
  if (!attached.isEmpty()) {
    const qsizetype colon = attached.lastIndexOf(QLatin1Char(':'));
    demo.attach(attached.left(colon), static_cast<quint16>(attached.mid(colon + 1).toUInt()));
    app.setSettingsScope(demo.makeScope(AppSettings()));
  }
  if (!app.initInstance(!screenshot)) return 1;
  if (demo.running() || !attached.isEmpty()) app.mainFrame()->userConnect();
  if (args.isSet(QStringLiteral("soak-log"))) {
    QList<int> views;
    for (const QString& kind : args.value(QStringLiteral("soak-views")).split(QLatin1Char(','), Qt::SkipEmptyParts))
      views.append(kind.toInt());
    SoakRun::start(app.mainFrame(), args.value(QStringLiteral("soak-log")),
                   args.value(QStringLiteral("soak-logs")).split(QLatin1Char(','), Qt::SkipEmptyParts), views,
                   args.isSet(QStringLiteral("soak-serve")) ? args.value(QStringLiteral("soak-serve")).toInt() : -1);
  }
  // A kill, Ctrl+C or a closed terminal ends the program as closing it does, demo simulator included.
  const TerminationSignals quitOnSignals([] { QCoreApplication::quit(); });
  const int result = screenshot ? takeScreenshot(app, args) : app.exec();
  // The link closes before the simulator goes.
  if (IFrameLinks* links = app.mainFrame()->frameLinks()) links->closeLinks();
  demo.stop();
  if (app.restartRequested()) {
    const QStringList again = CBrevantDisplayApp::restartArguments(
        app.arguments().mid(1), args.isSet(QStringLiteral("demo")), AppSettings(app.settingsScope()).language());
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), again)) {
      qCritical("cannot restart %s", qPrintable(QCoreApplication::applicationFilePath()));
      return 1;
    }
  }
  return result;
}
