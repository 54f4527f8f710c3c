#include "gui/ReceiverMemoryHookup.h"

#include "CMainFrame.h"
#include "IDocumentView.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "links/ITimer.h"
#include "memory/CDataView.h"
#include "memory/CDownloadManager.h"
#include "rinex/CAntennaDlg.h"
#include "rinex/CFileView.h"
#include "rinex/CRinexSettingDlg.h"
#include "rinex/XRinex.h"

#include <QCoreApplication>

namespace ReceiverMemoryHookup {

namespace {
FileDownloader* currentFiles() {
  CBrevantDisplayDoc* doc = ApplicationState::instance().currentDocument();
  return doc && doc->downloadManager() ? &doc->downloadManager()->files() : nullptr;
}

// "转换设置": the stored settings and the file view's GPS week, which it keeps on OK.
void openRinexSettings(CFileView* view) {
  XRinex settings(QCoreApplication::applicationDirPath());
  CRinexSettingDlg dialog(settings, view->gpsWeek(), view);
  if (dialog.exec() == QDialog::Accepted) view->setGpsWeek(dialog.gpsWeek());
}

void openAntennas(QWidget* parent) {
  XRinex settings(QCoreApplication::applicationDirPath());
  CAntennaDlg dialog(settings, parent);
  dialog.exec();
}
}  // namespace

void install(CMainFrame* frame) {
  LinkController* links = frame->linkController();
  if (links && links->downloadWatchdogTimer())
    links->downloadWatchdogTimer()->setCallback([] {
      if (FileDownloader* f = currentFiles()) f->onWatchdogTick();
    });
  frame->registerViewKind(CDataView::kViewKind, [frame, links](CBrevantDisplayDoc* doc) {
    if (doc && doc->downloadManager() && links) {
      FileDownloader& files = doc->downloadManager()->files();
      files.setWatchdogTimer(links->downloadWatchdogTimer());
      files.setLinkControl([links] { return links->isConnected(); }, [links] { links->reopenLink(); });
      files.setDownloadFormat(frame->settings().downloadFileFormat());
      files.setAcknowledgeDelayMs(frame->settings().blockAckDelayMs());
    }
    return new CDataView(doc);
  });
  frame->registerViewKind(CFileView::kViewKind, [](CBrevantDisplayDoc* doc) {
    auto* view = new CFileView(doc);
    QObject::connect(view, &CFileView::settingsRequested, view, [view] { openRinexSettings(view); });
    QObject::connect(view, &CFileView::antennasRequested, view, [view] { openAntennas(view); });
    return view;
  });
  // The Rinex menu: the file view's commands, on the file view (opened when it is not).
  const auto fileView = [frame] { return qobject_cast<CFileView*>(frame->openViewKind(CFileView::kViewKind)); };
  frame->setCommandHandler(CMainFrame::CmdRinexConvert, [frame, fileView] {
    CFileView* view = fileView();
    if (!view) return;
    if (view->table()->selectedItems().isEmpty())
      frame->setStatusText(QCoreApplication::translate("ReceiverMemoryHookup", "Select the files to convert in the Rinex Convert list."));
    else
      view->convertSelected();
  });
  frame->setCommandHandler(CMainFrame::CmdRinexSettings, [fileView] {
    if (CFileView* view = fileView()) openRinexSettings(view);
  });
  frame->setCommandHandler(CMainFrame::CmdAntennas, [frame] { openAntennas(frame); });
  // The RINEX output folder follows the work folder.
  QObject::connect(frame, &CMainFrame::workFolderChanged, frame, [](const QString& folder) {
    XRinex(QCoreApplication::applicationDirPath()).setPathOfOutput(folder);
  });
  const struct { int command; int filter; } modes[] = {{CMainFrame::CmdFileRecordMode, 0}, {CMainFrame::CmdFileRecoverMode, 2}};
  for (const auto& m : modes) {
    const int filter = m.filter;
    frame->setCommandHandler(m.command, [filter] {
      CBrevantDisplayDoc* doc = ApplicationState::instance().currentDocument();
      if (FileDownloader* f = currentFiles()) f->setViewFilter(filter);
      if (doc) doc->updateAllViews(Hint::ReceiverFiles);
    });
  }
}

void linkLost() {
  if (FileDownloader* f = currentFiles()) f->onLinkLost();
}

void linkRestored() {
  if (FileDownloader* f = currentFiles()) f->onLinkRestored();
}

}  // namespace ReceiverMemoryHookup
