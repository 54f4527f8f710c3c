#pragma once
// The receiver memory directory (the "FM" answer): one entry per 128 KiB block, up to 4096 blocks.
// '#' starts a 24-byte file head, '>' a 12-byte continuation, 0xFF is a free block and any other
// byte a block in other use. Parsing never reads past the answer: a cut entry ends the directory.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

#include "memory/CZhdFile.h"

class ReceiverDirectory {
 public:
  static constexpr int kBlocks = 4096;
  static constexpr std::uint64_t kBlockBytes = 131072;
  static constexpr int kFullPages = 511;
  static constexpr int kPageBytes = 256;
  static constexpr int kFirstErasable = 1;
  static constexpr int kLastErasable = 4095;

  // Block states of the memory map.
  enum BlockState : std::uint8_t { Free = 0, FileHead = 1, FileBody = 2, Deleted = 3, OtherUse = 4 };

  // Replaces the contents with the parsed answer; model goes into every file.
  void parse(const QByteArray& answer, const QString& model = {});
  void clear();

  std::vector<CZhdFile>& files() { return m_files; }
  const std::vector<CZhdFile>& files() const { return m_files; }
  CZhdFile* find(std::uint32_t id);
  const CZhdFile* find(std::uint32_t id) const;
  const std::vector<std::uint8_t>& blockStates() const { return m_states; }
  // (free + deleted blocks) x 128 KiB
  std::uint64_t freeBytes() const { return m_freeBytes; }
  // Problems found while parsing (a size beyond the memory, a cut entry), as texts for the user.
  const QStringList& warnings() const { return m_warnings; }

  // Station name of a head entry: allowed characters up to the first other byte.
  static QString stationName(const std::uint8_t* name8);

 private:
  std::vector<CZhdFile> m_files;
  std::vector<std::uint8_t> m_states;
  std::uint64_t m_freeBytes = 0;
  QStringList m_warnings;
};
