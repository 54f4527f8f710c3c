#include "CommandScreenshots.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QSet>
#include <QTimer>
#include <functional>

#include "CMainFrame.h"
#include "panes/CMapView.h"

namespace {

void settle(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

QSet<QWidget*> shownWindows() {
  QSet<QWidget*> shown;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) shown.insert(w);
  return shown;
}

// Starts `open` (a modal dialog runs its own loop inside it), waits for a window that was not shown
// before, saves it and closes it. Returns whether a picture was written.
bool shootNewWindow(const std::function<void()>& open, const QString& file, int settleMs) {
  const QSet<QWidget*> before = shownWindows();
  bool written = false, done = false;
  QElapsedTimer waited;
  waited.start();
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    QWidget* found = nullptr;
    for (QWidget* w : shownWindows())
      if (!before.contains(w) && (!found || w == QApplication::activeModalWidget())) found = w;
    if (!found) {
      if (waited.elapsed() > 5000) {
        poll.stop();
        done = true;
      }
      return;
    }
    poll.stop();
    settle(settleMs);
    written = found->grab().save(file);
    if (auto* dialog = qobject_cast<QDialog*>(found)) dialog->reject();
    else found->close();
    done = true;
  });
  poll.start(100);
  QTimer::singleShot(0, open);
  while (!done) settle(50);
  return written;
}

}  // namespace

int CommandScreenshots::save(CMainFrame* frame, const QString& folder, const QString& suffix, int settleMs) {
  QDir().mkpath(folder);
  const QDir out(folder);
  const auto file = [&](const char* name) {
    return out.filePath(QString::fromLatin1(name) + QLatin1Char('-') + suffix + QStringLiteral(".png"));
  };
  int written = 0;
  // The six view kinds, each maximised in the document area.
  const struct {
    int kind;
    const char* name;
  } views[] = {{12, "view-messages"}, {13, "view-rinex-convert"}, {18, "view-terminal"},
               {19, "view-file-download"}, {20, "view-tracking"}, {21, "view-world-map"}};
  for (const auto& v : views) {
    QWidget* view = frame->openViewKind(v.kind);
    if (!view) continue;
    if (auto* child = qobject_cast<QMdiSubWindow*>(view->parentWidget())) child->showMaximized();
    settle(settleMs);
    // The map's page loads in the web engine's own process: wait for it (or for its failure).
    if (auto* map = qobject_cast<CMapView*>(view)) {
      for (int waited = 0; !map->pageReady() && map->failure().isEmpty() && waited < 15000; waited += 100) settle(100);
      settle(settleMs);
    }
    // The view itself: the web engine's drawing does not show in a grab of the whole window.
    if (view->grab().save(file(v.name))) ++written;
  }
  // The commands that open a window: dialogs, the about box and the language prompt.
  const struct {
    int command;
    const char* name;
  } commands[] = {
      {CMainFrame::CmdCorrectionSource, "dialog-correction-source"}, {CMainFrame::CmdTerminal, "dialog-command-terminal"},
      {CMainFrame::CmdLockout, "dialog-satellite-lockout"},          {CMainFrame::CmdWorkMode, "dialog-work-mode"},
      {CMainFrame::CmdReceiverSettings, "dialog-general-settings"},  {CMainFrame::CmdSetupBoard, "dialog-setup-board"},
      {CMainFrame::CmdModemSettings, "dialog-modem-settings"},       {CMainFrame::CmdQ17Radio, "dialog-q17-radio"},
      {CMainFrame::CmdQ17Receiver, "dialog-q17-receiver"},           {CMainFrame::CmdRdx, "dialog-rdx-radio"},
      {CMainFrame::CmdAttitudeSettings, "dialog-attitude-settings"}, {CMainFrame::CmdCurveSettings, "dialog-curve-settings"},
      {CMainFrame::CmdRinexToBinex, "dialog-rinex-to-binex"},        {CMainFrame::CmdAbout, "dialog-about"},
      {CMainFrame::CmdLanguage, "dialog-language-switch"},
  };
  for (const auto& c : commands) {
    QAction* action = frame->action(c.command);
    if (!action) continue;
    frame->updateCommandStates();
    if (!action->isEnabled()) {
      qWarning("screenshots: command %d is not enabled here", c.command);
      continue;
    }
    if (shootNewWindow([action] { action->trigger(); }, file(c.name), settleMs)) ++written;
    else qWarning("screenshots: command %d opened no window", c.command);
  }
  // The link setup dialog is offered while no receiver is connected: it is opened directly.
  if (shootNewWindow([frame] { frame->openLinkSetup(false); }, file("dialog-link-setup"), settleMs)) ++written;
  frame->closeLinkSetup();
  return written;
}
