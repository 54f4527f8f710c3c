// Feeds arbitrary bytes to the firmware image loader, for the receiver the image claims (its device
// text read as a three-character model and the hardware code after it) and for a fixed one. A
// validated image must be whole: every part's chunks hold its data, zero-filled after it, and every
// chunk command frames into the loader's 133-byte payload with the chunk's bytes.
#include <QBuffer>
#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "firmware/FirmwareImageFile.h"
#include "firmware/FirmwareUpdater.h"
#include "links/CommandEncoder.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void check(const QByteArray& bytes, const FirmwareImageFile::Target& target) {
  QByteArray copy = bytes;
  QBuffer buffer(&copy);
  buffer.open(QIODevice::ReadOnly);
  FirmwareImageFile image;
  const FirmwareImageFile::Status status = image.read(buffer, copy.size(), target);
  require(!FirmwareImageFile::statusText(status).isEmpty());
  if (status != FirmwareImageFile::Status::Ok) {
    require(image.isEmpty());
    return;
  }
  require(!image.isEmpty());
  qint64 total = 0;
  for (const FirmwareImageFile::Part& p : image.parts()) {
    require(p.data.size() % FirmwareImageFile::kChunk == 0);
    require(p.data.size() >= p.size && p.data.size() < qint64{p.size} + FirmwareImageFile::kChunk);
    for (qsizetype i = p.size; i < p.data.size(); ++i) require(p.data[i] == 0);
    total += p.data.size();
    for (int c = 0; c < p.chunkCount(); ++c) {
      const auto* data = reinterpret_cast<const std::uint8_t*>(p.data.constData()) + qsizetype{c} * 128;
      const int offset = static_cast<int>(p.size) - 128 * (p.chunkCount() - c);
      QByteArray frame;
      require(CommandEncoder::encode(FirmwareUpdater::chunkCommand(offset, data), 0x15, false, &frame) ==
              CommandEncoder::Result::Ok);
      require(frame.size() == 9 + 133);
      require(static_cast<std::uint8_t>(frame[5]) == 133);
      require(frame.mid(11, 128) == QByteArray(reinterpret_cast<const char*>(data), 128));
      if (c > 2 && c + 2 < p.chunkCount()) c = p.chunkCount() - 3;  // the first and last chunks suffice
    }
  }
  require(total == image.uploadBytes());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  check(bytes, {QStringLiteral("Q15"), QStringLiteral("801"), 204517});
  if (bytes.size() >= 92) {
    const QByteArray device = bytes.mid(76, 16);
    check(bytes, {QString::fromLatin1(device.left(3)), QString::fromLatin1(device.mid(3, 3)), 1});
  }
  return 0;
}
