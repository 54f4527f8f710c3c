#pragma once
// The frame as its document sees it: told when the document changes or goes, told every hint
// after the views, and the provider of what the document hands its managers. MainFrameCore
// implements it; the document never includes the frame.
#include "IDocumentView.h"

class CBrevantDisplayDoc;
class IClock;
class IPrompt;
class IReceiverAnswerListener;
class IReceiverWriter;
class ISentenceListener;
class IStatusSink;
class MainFrameCore;

class IDocumentHost : public IDocumentView {
 public:
  // The document changed: it becomes the current document.
  virtual void documentChanged(CBrevantDisplayDoc* document) = 0;
  // The document goes: the frame no longer routes into it.
  virtual void forgetDocument(const CBrevantDisplayDoc* document) = 0;

  virtual IReceiverWriter* receiverWriter() = 0;
  virtual IStatusSink* statusSink() = 0;
  virtual IClock* clock() const = 0;
  virtual IPrompt* currentPrompt() = 0;
  // Where the link-check ("KC") answers and the NMEA sentences go.
  virtual IReceiverAnswerListener* linkCheckListener() = 0;
  virtual ISentenceListener* sentenceListener() = 0;
  // For the windows that show the frame's link and folder.
  virtual MainFrameCore* frameCore() = 0;
};
