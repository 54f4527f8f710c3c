#include "CTermManager.h"

#include "CBrevantDisplayDoc.h"
#include "IDocumentView.h"

namespace {
constexpr std::size_t kMaxChunks = 4096;
}

CTermManager::CTermManager(MainFrameCore* frame) : m_frame(frame) {}
CTermManager::~CTermManager() = default;

void CTermManager::onReceived(CBrevantDisplayDoc* document, const std::uint8_t* data, std::size_t length) {
  add(document, false, data, length);
}

void CTermManager::addSentChunk(CBrevantDisplayDoc* document, const std::uint8_t* data, std::size_t length) {
  add(document, true, data, length);
}

void CTermManager::add(CBrevantDisplayDoc* document, bool sent, const std::uint8_t* data, std::size_t length) {
  // A chunk longer than the chunk buffer never reaches the view.
  if (!data || length == 0 || length > kMaxChunk) return;
  if (m_chunks.size() >= kMaxChunks) m_chunks.pop_front();
  m_chunks.push_back({sent, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length))});
  if (document) document->updateAllViews(Hint::TerminalChunk, this);
}
