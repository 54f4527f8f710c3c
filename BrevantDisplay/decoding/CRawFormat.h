#pragma once
// Binary log scanner for raw data files: the same framing and CRC as the stream scanner, with an
// 8,192-byte buffer (frames whose header and body exceed 8,188 bytes are dropped). It also keeps the
// open file and its path for the file scanner that uses it.
#include <QFile>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gnss/BinaryFrameScanner.h"

class CRawFormat {
 public:
  static constexpr std::size_t kBufferSize = 8192;
  static constexpr std::uint32_t kMaxPayload = kBufferSize - 4;

  CRawFormat();
  ~CRawFormat();
  CRawFormat(const CRawFormat&) = delete;
  CRawFormat& operator=(const CRawFormat&) = delete;

  // Next byte: the identifier of a binary frame completed by this byte, else 0. After a completion
  // bytes() holds the frame and length() its total length.
  std::uint16_t nextByte(std::uint8_t byte);
  // Forgets a partial frame (e.g. when a new file is opened).
  void resetScanner();

  std::uint16_t id() const { return m_id; }
  const std::uint8_t* bytes() const { return m_buffer.data(); }
  std::uint32_t length() const { return m_length; }
  std::uint8_t headerLength() const { return m_headerLength; }
  std::uint16_t bodyLength() const { return m_bodyLength; }
  int scannerState() const { return static_cast<int>(m_framer.state()); }

  // --- The open raw data file ---
  bool open(const QString& path);
  void close();
  bool isOpen() const { return m_file.isOpen(); }
  const QString& path() const { return m_path; }
  QFile& file() { return m_file; }
  // Reads on from the open file until the next checked frame with a non-zero identifier; returns its
  // identifier, or 0 at the end of the file (or with no file open).
  std::uint16_t readNextFrame();

 private:
  std::uint16_t completeFrame();

  gnss::BinaryFrameScanner m_framer{static_cast<std::uint32_t>(kBufferSize)};
  std::array<std::uint8_t, kBufferSize> m_buffer{};
  std::uint16_t m_id = 0;
  std::uint32_t m_length = 0;
  std::uint8_t m_headerLength = 0;
  std::uint16_t m_bodyLength = 0;

  QFile m_file;
  QString m_path;
  std::vector<std::uint8_t> m_readBuffer;
  std::size_t m_readPosition = 0;
  std::size_t m_readEnd = 0;
};
