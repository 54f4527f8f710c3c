#pragma once
// The receiver state's position as the work-mode engine wants it: a fix counts as fresh from the
// moment a position message (BESTPOSB) has been decoded until it is taken.
#include "IDocumentView.h"
#include "terminal/IPositionSource.h"

class CBrevantDisplayDoc;

class DocumentPositionSource : public IPositionSource, public IDocumentView {
 public:
  explicit DocumentPositionSource(CBrevantDisplayDoc* document);
  ~DocumentPositionSource() override;
  DocumentPositionSource(const DocumentPositionSource&) = delete;
  DocumentPositionSource& operator=(const DocumentPositionSource&) = delete;

  std::optional<GeoPosition> takeFreshFix() override;
  void onUpdate(int hint, CMyObject* object) override;

 private:
  CBrevantDisplayDoc* m_document;
  bool m_fresh = false;
};
