#pragma once
// The terminal manager: turns received blocks and sent commands into chunks for the terminal view.
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "CMyObject.h"

class CBrevantDisplayDoc;
class MainFrameCore;

class CTermManager : public CMyObject {
 public:
  struct Chunk {
    bool sent;  // true for command echo, false for received bytes
    QByteArray bytes;
  };

  static constexpr std::size_t kMaxChunk = 65536;

  explicit CTermManager(MainFrameCore* frame);
  ~CTermManager() override;

  void onReceived(CBrevantDisplayDoc* document, const std::uint8_t* data, std::size_t length);
  void addSentChunk(CBrevantDisplayDoc* document, const std::uint8_t* data, std::size_t length);

  // Chunks not yet taken by the terminal view (bounded: the oldest are dropped first).
  const std::deque<Chunk>& chunks() const { return m_chunks; }
  void clearChunks() { m_chunks.clear(); }

 private:
  void add(CBrevantDisplayDoc* document, bool sent, const std::uint8_t* data, std::size_t length);

  MainFrameCore* m_frame;
  std::deque<Chunk> m_chunks;
};
