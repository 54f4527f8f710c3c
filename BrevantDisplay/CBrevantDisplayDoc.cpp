#include "CBrevantDisplayDoc.h"

#include <algorithm>

#include "ApplicationState.h"
#include "CProjectConfig.h"
#include "IDocumentView.h"
#include "MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "decoding/CTrackManager.h"
#include "memory/CDownloadManager.h"
#include "panes/AttitudeSmoother.h"
#include "panes/CurveStore.h"
#include "rinex/CRinexManager.h"
#include "terminal/CTermManager.h"

CBrevantDisplayDoc::CBrevantDisplayDoc(MainFrameCore* frame) : m_frame(frame) {}

CBrevantDisplayDoc::~CBrevantDisplayDoc() {
  ApplicationState& app = ApplicationState::instance();
  if (app.currentDocument() == this) app.setCurrentDocument(nullptr);
  // Fixed order: project configuration, file manager, terminal, RINEX, messages, receiver state.
  app.deleteObject(m_projectConfig);
  app.deleteObject(m_downloadManager);
  app.deleteObject(m_termManager);
  app.deleteObject(m_rinexManager);
  app.deleteObject(m_logManager);
  app.deleteObject(m_trackManager);
}

bool CBrevantDisplayDoc::onNewDocument() {
  deleteContents();
  if (!m_projectConfig) m_projectConfig = new CProjectConfig;
  if (!m_downloadManager) m_downloadManager = new CDownloadManager(m_frame);
  if (!m_rinexManager) m_rinexManager = new CRinexManager(m_frame);
  if (!m_termManager) m_termManager = new CTermManager(m_frame);
  if (!m_logManager) m_logManager = new CLogManager(m_frame);
  if (!m_trackManager) m_trackManager = new CTrackManager(m_frame);
  // The receiver state hands snapshots and navigation records to the curve store and runs the
  // attitude smoothing of this document.
  if (!m_attitude) m_attitude = std::make_unique<AttitudeSmoother>();
  m_trackManager->setAttitudeSmoother(m_attitude.get());
  m_trackManager->setCurveHistory(&CurveStore::instance());
  if (m_frame) m_frame->documentChanged(this);
  return true;
}

bool CBrevantDisplayDoc::onOpenDocument() {
  if (m_frame) m_frame->documentChanged(this);
  return true;
}

void CBrevantDisplayDoc::deleteContents() {
  m_modified = false;
  ApplicationState& app = ApplicationState::instance();
  app.setCurrentDocument(nullptr);
  app.setCurrentObject(nullptr);
  app.deleteObject(m_projectConfig);
  m_projectConfig = nullptr;
  if (m_frame) m_frame->documentChanged(this);
}

void CBrevantDisplayDoc::addView(IDocumentView* view) {
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CBrevantDisplayDoc::removeView(IDocumentView* view) {
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CBrevantDisplayDoc::updateAllViews(int hint, CMyObject* object) {
  // A view may unregister itself while being notified: iterate over a copy.
  const std::vector<IDocumentView*> views = m_views;
  for (IDocumentView* v : views) v->onUpdate(hint, object);
}

bool CBrevantDisplayDoc::isStateMessage(unsigned id) {
  switch (id) {
    case 42: case 87: case 99: case 101: case 207: case 218: case 238: case 911: case 971:
      return true;
    default:
      return false;
  }
}

void CBrevantDisplayDoc::decodeMessage(CLogObject* message) {
  if (!m_trackManager || !message) return;
  const unsigned id = m_trackManager->Decode(message);
  if (isStateMessage(id)) {
    updateAllViews(Hint::StateUpdated, nullptr);
    if (m_frame) m_frame->refreshPanes(this, m_trackManager, static_cast<int>(id));
  }
}
