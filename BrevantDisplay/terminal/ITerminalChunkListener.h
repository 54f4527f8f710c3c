#pragma once
// Told when the terminal manager queued a chunk (received bytes or command echo).
class CTermManager;

class ITerminalChunkListener {
 public:
  virtual ~ITerminalChunkListener() = default;
  virtual void onTerminalChunk(CTermManager* terminal) = 0;
};
