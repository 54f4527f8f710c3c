#pragma once
// The terminal manager: turns received blocks and sent commands into chunks for the terminal view.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "CMyObject.h"

class ITerminalChunkListener;

class CTermManager : public CMyObject {
 public:
  struct Chunk {
    bool sent;  // true for command echo, false for received bytes
    QByteArray bytes;
  };

  static constexpr std::size_t kMaxChunk = 65536;

  CTermManager();
  ~CTermManager() override;

  void onReceived(const std::uint8_t* data, std::size_t length);
  void addSentChunk(const std::uint8_t* data, std::size_t length);
  // Told after every queued chunk (the document: hint 1031). Not owned; nullptr unregisters.
  void setChunkListener(ITerminalChunkListener* listener) { m_listener = listener; }

  // Chunks not yet taken by the terminal view (bounded: at most 4096 chunks and 1 MiB, the oldest
  // are dropped first).
  const std::deque<Chunk>& chunks() const { return m_chunks; }
  void clearChunks() {
    m_chunks.clear();
    m_queuedBytes = 0;
  }

 private:
  void add(bool sent, const std::uint8_t* data, std::size_t length);

  ITerminalChunkListener* m_listener = nullptr;
  std::deque<Chunk> m_chunks;
  std::size_t m_queuedBytes = 0;  // bytes in m_chunks
};
