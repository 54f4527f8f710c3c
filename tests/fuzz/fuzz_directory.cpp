// Parses arbitrary bytes as the receiver directory ("FM" answer) and checks what the file list and
// memory map rely on: at most 4096 blocks, block states 0-4, sizes within the memory, free memory
// within the memory, printable names, and stored names that stay inside the work folder.
#include <QByteArray>
#include <QFileInfo>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "memory/ReceiverDirectory.h"
#include "memory/SafeFileName.h"

namespace {
void require(bool condition) {
  if (!condition) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ReceiverDirectory dir;
  dir.parse(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)), "N72");
  constexpr std::uint64_t kMemory = ReceiverDirectory::kBlocks * ReceiverDirectory::kBlockBytes;
  require(dir.blockStates().size() <= static_cast<std::size_t>(ReceiverDirectory::kBlocks));
  for (std::uint8_t s : dir.blockStates()) require(s <= ReceiverDirectory::OtherUse);
  require(dir.freeBytes() <= kMemory);
  require(dir.files().size() <= dir.blockStates().size());
  for (const CZhdFile& f : dir.files()) {
    require(f.size <= kMemory);
    require(f.stationName.size() <= 8);
    require(f.segment >= '!' && f.segment < 0x7F);
    require(f.endTime >= f.id || !f.endText().isEmpty());
    (void)f.sizeText(f.size);
    (void)f.startText();
    if (!f.hasStationData) continue;
    const QString name = f.downloadFileName();
    const QString path = SafeFileName::inside("/tmp/work", name);
    require(!path.isEmpty());
    require(QFileInfo(path).path() == "/tmp/work");
  }
  return 0;
}
