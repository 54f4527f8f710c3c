/*
 * Builds and owns the document's managers, registers itself as their listener, and passes their
 * events on as hints, first to the registered views and then to the frame. onNewDocument creates
 * each missing manager once and hooks it to the frame's writer, status sink, clock, prompt and
 * listeners; later calls reuse the managers that are left. A completed message goes through the
 * receiver state and the track recorder, then, for state kinds, a state hint, then the message
 * hint. The destructor detaches from the frame and from ApplicationState before deleting the
 * managers.
 */
#include "core/CBrevantDisplayDoc.h"

#include <algorithm>

#include "CProjectConfig.h"
#include "IDocumentView.h"
#include "core/ApplicationState.h"
#include "core/IDocumentHost.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "decoding/CTrackManager.h"
#include "memory/CDownloadManager.h"
#include "panes/AttitudeSmoother.h"
#include "panes/CurveStore.h"
#include "rinex/CRinexManager.h"
#include "sharing/TrackRecorder.h"
#include "terminal/CTermManager.h"

CBrevantDisplayDoc::CBrevantDisplayDoc(IDocumentHost* host) : m_frame(host) {}

MainFrameCore* CBrevantDisplayDoc::frame() const { return m_frame ? m_frame->frameCore() : nullptr; }

CBrevantDisplayDoc::~CBrevantDisplayDoc() {
  // The frame is told first, so it stops routing into managers that are about to be deleted.
  if (m_frame) m_frame->forgetDocument(this);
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
  // deleteContents deletes only the project configuration, so the other managers survive a
  // repeated new-document step and are reused below.
  deleteContents();
  if (!m_projectConfig) m_projectConfig = new CProjectConfig;
  if (!m_downloadManager) {
    // Without a frame, the file manager gets no writer, status sink, clock or prompt.
    m_downloadManager = m_frame ? new CDownloadManager(m_frame->receiverWriter(), m_frame->statusSink(),
                                                       m_frame->clock(), m_frame->currentPrompt())
                                : new CDownloadManager(nullptr, nullptr, nullptr, nullptr);
    m_downloadManager->files().setFileListListener(this);
    if (m_frame) m_downloadManager->setAnswerListener(CDownloadManager::AnswerGroup::LinkCheck, m_frame->linkCheckListener());
  }
  if (!m_rinexManager) m_rinexManager = new CRinexManager(frame());
  if (!m_termManager) {
    m_termManager = new CTermManager;
    m_termManager->setChunkListener(this);
  }
  if (!m_logManager) {
    m_logManager = new CLogManager;
    m_logManager->setMessageListener(this);
    // The correction source uploads the receiver's latest GGA sentence.
    if (m_frame) m_logManager->setSentenceListener(m_frame->sentenceListener());
  }
  if (!m_trackManager) m_trackManager = new CTrackManager;
  // The receiver state hands snapshots and navigation records to the curve store and runs the
  // attitude smoothing of this document.
  if (!m_attitude) m_attitude = std::make_unique<AttitudeSmoother>();
  if (!m_track) m_track = std::make_unique<TrackRecorder>();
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
  // Duplicates are ignored, so a view is notified once per hint however often it registers.
  if (std::find(m_views.begin(), m_views.end(), view) == m_views.end()) m_views.push_back(view);
}

void CBrevantDisplayDoc::removeView(IDocumentView* view) {
  // Removes every copy of the view; a view that is not registered leaves the list unchanged.
  m_views.erase(std::remove(m_views.begin(), m_views.end(), view), m_views.end());
}

void CBrevantDisplayDoc::updateAllViews(int hint, CMyObject* object) {
  // A view may unregister itself while being notified: iterate over a copy.
  const std::vector<IDocumentView*> views = m_views;
  for (IDocumentView* v : views) v->onUpdate(hint, object);
  if (m_frame) m_frame->onUpdate(hint, object);
}

bool CBrevantDisplayDoc::isStateMessage(unsigned id) {
  switch (id) {
    // Only these nine decoded identifiers count as state-changing; any other id gives no state
    // hint.
    case 42: case 87: case 99: case 101: case 207: case 218: case 238: case 911: case 971:
      return true;
    default:
      return false;
  }
}

void CBrevantDisplayDoc::decodeMessage(CLogObject* message) {
  if (!m_trackManager || !message) return;
  // Decode returns the identifier of the message it decoded. The track recorder sees the message
  // after the receiver state has taken it.
  const unsigned id = m_trackManager->Decode(message);
  if (m_track) m_track->onDecoded(*message, *m_trackManager);
  if (isStateMessage(id)) {
    m_lastStateId = id;
    // Sent before onMessage's message hint, so views get the updated state first.
    updateAllViews(Hint::StateUpdated, nullptr);
  }
}

void CBrevantDisplayDoc::onMessage(CLogObject* message) {
  decodeMessage(message);
  updateAllViews(Hint::MessageReceived, message);
  // A null message still reaches the views with hint 1127, but it skips decoding and this text
  // step.
  if (m_trackManager && message) m_trackManager->takeReceiverTexts(*message);
}

void CBrevantDisplayDoc::onTerminalChunk(CTermManager* terminal) { updateAllViews(Hint::TerminalChunk, terminal); }

// The file manager's hint is passed on unchanged, with no object.
void CBrevantDisplayDoc::onFileListChanged(int hint) { updateAllViews(hint); }
