#pragma once
// Writes every byte the receiver's links receive to a file, in arrival order (what a client sent:
// commands, frames, relayed corrections), so a test can compare it with what it meant to send.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

class ReceivedCapture {
 public:
  bool open(const std::string& path);
  bool isOpen() const { return m_file.is_open(); }
  void write(const std::uint8_t* data, std::size_t length);
  std::uint64_t bytes() const { return m_bytes; }

 private:
  std::ofstream m_file;
  std::uint64_t m_bytes = 0;
};
