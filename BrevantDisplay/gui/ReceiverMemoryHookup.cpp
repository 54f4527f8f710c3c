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
    }
    return new CDataView(doc);
  });
  frame->registerViewKind(CFileView::kViewKind, [](CBrevantDisplayDoc* doc) {
    auto* view = new CFileView(doc);
    QObject::connect(view, &CFileView::settingsRequested, view, [view] {
      XRinex settings(QCoreApplication::applicationDirPath());
      CRinexSettingDlg dialog(settings, 0, view);
      dialog.exec();
    });
    QObject::connect(view, &CFileView::antennasRequested, view, [view] {
      XRinex settings(QCoreApplication::applicationDirPath());
      CAntennaDlg dialog(settings, view);
      dialog.exec();
    });
    return view;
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
