#include "CTermManager.h"

#include <cstring>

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
  const auto size = static_cast<qsizetype>(length);
  if (m_chunks.size() >= kMaxChunks) {
    // The oldest chunk's buffer takes the new bytes: while no view takes the chunks (a tool, a
    // hidden terminal) a received block costs a copy, not an allocation and fresh pages. A buffer a
    // view still shares is not written: QByteArray detaches it.
    Chunk reused = std::move(m_chunks.front());
    m_chunks.pop_front();
    reused.sent = sent;
    reused.bytes.resize(size);
    std::memcpy(reused.bytes.data(), data, length);
    m_chunks.push_back(std::move(reused));
  } else {
    m_chunks.push_back({sent, QByteArray(reinterpret_cast<const char*>(data), size)});
  }
  if (m_listener) m_listener->onTerminalChunk(this);
}
