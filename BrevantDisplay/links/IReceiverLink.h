#pragma once
// What the write path needs from a link to the receiver (serial, USB or TCP).
#include <cstddef>
#include <cstdint>

class IReceiverLink {
 public:
  virtual ~IReceiverLink() = default;
  // Queues or sends the bytes; returns whether the link took them.
  virtual bool write(const std::uint8_t* data, std::size_t length) = 0;
  // Serial and USB links exist only while open; a TCP link may exist before it is connected.
  virtual bool isConnected() const = 0;
};
