#include "CTermManager.h"

#include <cstring>

#include "terminal/ITerminalChunkListener.h"

namespace {
constexpr std::size_t kMaxChunks = 4096;
constexpr std::size_t kMaxQueuedBytes = std::size_t{1} << 20;
}

CTermManager::CTermManager() = default;
CTermManager::~CTermManager() = default;

void CTermManager::onReceived(const std::uint8_t* data, std::size_t length) { add(false, data, length); }

void CTermManager::addSentChunk(const std::uint8_t* data, std::size_t length) { add(true, data, length); }

void CTermManager::add(bool sent, const std::uint8_t* data, std::size_t length) {
  // A chunk longer than the chunk buffer never reaches the view.
  if (!data || length == 0 || length > kMaxChunk) return;
  // While nobody takes the chunks (a tool, no terminal open) the queue keeps at most kMaxChunks
  // chunks and kMaxQueuedBytes bytes, dropping the oldest; the last chunk dropped lends its buffer
  // to the new bytes, so a steady stream costs a copy, not an allocation and fresh pages. A buffer
  // a view still shares is not written: QByteArray detaches it.
  QByteArray bytes;
  while (!m_chunks.empty() && (m_chunks.size() >= kMaxChunks || m_queuedBytes + length > kMaxQueuedBytes)) {
    m_queuedBytes -= static_cast<std::size_t>(m_chunks.front().bytes.size());
    bytes = std::move(m_chunks.front().bytes);
    m_chunks.pop_front();
  }
  bytes.resize(static_cast<qsizetype>(length));
  std::memcpy(bytes.data(), data, length);
  m_chunks.push_back({sent, std::move(bytes)});
  m_queuedBytes += length;
  if (m_listener) m_listener->onTerminalChunk(this);
}
