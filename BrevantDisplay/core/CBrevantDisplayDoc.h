#pragma once
// The document: six managers kept for its life, and the views it notifies with update hints.
// It listens to what the managers publish (messages, terminal chunks, file list changes) and is
// the only part that turns them into hints; its frame is told every hint after the views.
#include <cstdint>
#include <memory>
#include <vector>

#include "decoding/IMessageListener.h"
#include "memory/IFileListListener.h"
#include "terminal/ITerminalChunkListener.h"

class AttitudeSmoother;
class TrackRecorder;

class CProjectConfig;
class CDownloadManager;
class CTermManager;
class CRinexManager;
class CLogManager;
class CTrackManager;
class CLogObject;
class CMyObject;
class IDocumentView;
class IDocumentHost;
class MainFrameCore;

class CBrevantDisplayDoc : public IMessageListener, public ITerminalChunkListener, public IFileListListener {
 public:
  // host: the frame (MainFrameCore); nullptr for a document without one.
  explicit CBrevantDisplayDoc(IDocumentHost* host);
  ~CBrevantDisplayDoc() override;
  CBrevantDisplayDoc(const CBrevantDisplayDoc&) = delete;
  CBrevantDisplayDoc& operator=(const CBrevantDisplayDoc&) = delete;

  // New-document step: empties the document, fills every empty manager slot, tells the frame.
  bool onNewDocument();
  // Open step: nothing is read from the file; the frame is told that the document changed.
  bool onOpenDocument();
  // Clears the modified flag and the current document/object, deletes only the project configuration.
  void deleteContents();

  CProjectConfig* projectConfig() const { return m_projectConfig; }
  CDownloadManager* downloadManager() const { return m_downloadManager; }
  CTermManager* termManager() const { return m_termManager; }
  CRinexManager* rinexManager() const { return m_rinexManager; }
  CLogManager* logManager() const { return m_logManager; }
  CTrackManager* trackManager() const { return m_trackManager; }
  // The receiver state's attitude smoothing (settings dialog 337).
  AttitudeSmoother* attitudeSmoother() const { return m_attitude.get(); }
  // The receiver's track (positions with UTC times and velocities) for the export.
  TrackRecorder* trackRecorder() const { return m_track.get(); }
  MainFrameCore* frame() const;

  void addView(IDocumentView* view);
  void removeView(IDocumentView* view);
  int viewCount() const { return static_cast<int>(m_views.size()); }
  void updateAllViews(int hint, CMyObject* object = nullptr);

  // A completed message: the receiver state decodes it; state-changing kinds notify hint 1128
  // (the frame refreshes its panes on it).
  void decodeMessage(CLogObject* message);
  static bool isStateMessage(unsigned id);
  // The identifier of the message behind the last hint 1128.
  std::uint16_t lastStateMessageId() const { return m_lastStateId; }

  // What the managers publish: a completed message (decoded, hint 1128 for state kinds, hint 1127,
  // then the receiver's version and source-list texts), a terminal chunk (hint 1031), a change of
  // the receiver's file list (its hint).
  void onMessage(CLogObject* message) override;
  void onTerminalChunk(CTermManager* terminal) override;
  void onFileListChanged(int hint) override;

  bool isModified() const { return m_modified; }
  void setModified(bool modified) { m_modified = modified; }

 private:
  IDocumentHost* m_frame;
  CProjectConfig* m_projectConfig = nullptr;
  CDownloadManager* m_downloadManager = nullptr;
  CTermManager* m_termManager = nullptr;
  CRinexManager* m_rinexManager = nullptr;
  CLogManager* m_logManager = nullptr;
  CTrackManager* m_trackManager = nullptr;
  std::vector<IDocumentView*> m_views;
  std::unique_ptr<AttitudeSmoother> m_attitude;
  std::unique_ptr<TrackRecorder> m_track;
  bool m_modified = false;
  std::uint16_t m_lastStateId = 0;
};
