#include "CTermManager.h"

#include "terminal/ITerminalChunkListener.h"

namespace {
constexpr std::size_t kMaxChunks = 4096;
}

CTermManager::CTermManager() = default;
CTermManager::~CTermManager() = default;

void CTermManager::onReceived(const std::uint8_t* data, std::size_t length) { add(false, data, length); }

void CTermManager::addSentChunk(const std::uint8_t* data, std::size_t length) { add(true, data, length); }

void CTermManager::add(bool sent, const std::uint8_t* data, std::size_t length) {
  // A chunk longer than the chunk buffer never reaches the view.
  if (!data || length == 0 || length > kMaxChunk) return;
  if (m_chunks.size() >= kMaxChunks) m_chunks.pop_front();
  m_chunks.push_back({sent, QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length))});
  if (m_listener) m_listener->onTerminalChunk(this);
}
