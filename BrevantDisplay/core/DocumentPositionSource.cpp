/*
 * Registers as a view of the document for its whole life. It sets a fresh flag when a message hint
 * carries a BESTPOS message. takeFreshFix hands out the receiver state's position once per flag
 * and then clears the flag.
 */
#include "core/DocumentPositionSource.h"

#include "core/CBrevantDisplayDoc.h"
#include "decoding/CLogObject.h"
#include "decoding/CTrackManager.h"

DocumentPositionSource::DocumentPositionSource(CBrevantDisplayDoc* document) : m_document(document) {
  if (m_document) m_document->addView(this);
}

DocumentPositionSource::~DocumentPositionSource() {
  if (m_document) m_document->removeView(this);
}

void DocumentPositionSource::onUpdate(int hint, CMyObject* object) {
  // Hint 1127 follows the decoding of the message into the receiver state.
  if (hint != Hint::MessageReceived || !object) return;
  // The document sends this hint only from onMessage, with the message as its object, so the cast
  // matches.
  if (static_cast<CLogObject*>(object)->id() == CTrackManager::IdBestPos) m_fresh = true;
}

std::optional<GeoPosition> DocumentPositionSource::takeFreshFix() {
  if (!m_fresh || !m_document || !m_document->trackManager()) return std::nullopt;
  m_fresh = false;
  const PositionSolution& p = m_document->trackManager()->position();
  return GeoPosition{p.latitude, p.longitude, p.height};
}
