// Feeds arbitrary bytes through the receiver file manager's answer decoder in varying block splits,
// and encodes the same bytes as a command text; an encoded frame that fits one answer frame must
// decode back to itself.
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "links/CommandEncoder.h"
#include "memory/AnswerFrameDecoder.h"
#include "memory/CDownloadManager.h"
#include "memory/IReceiverAnswerListener.h"
#include "memory/ReceiverIdentification.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

class CheckingListener : public IReceiverAnswerListener {
 public:
  void onAnswer(const QByteArray& code, const QByteArray& payload) override {
    require(code.size() == 2);
    if (code == "FW") require(payload.size() <= static_cast<qsizetype>(CDownloadManager::kFullFramePayload));
    require(payload.size() <= CDownloadManager::kMaxAnswer);
  }
};

struct World {
  World() {
    core.setWorkFolder(logs.path());  // bad frames are logged here, not in the working directory
    doc.onNewDocument();
    for (int g = 0; g < static_cast<int>(CDownloadManager::AnswerGroup::Count); ++g)
      doc.downloadManager()->setAnswerListener(static_cast<CDownloadManager::AnswerGroup>(g), &listener);
  }
  QTemporaryDir logs;
  MainFrameCore core;
  CBrevantDisplayDoc doc{&core};
  CheckingListener listener;
};

void checkEncoding(const QByteArray& text, bool usb) {
  QByteArray frame;
  if (CommandEncoder::encode(text, 0x18, usb, &frame) != CommandEncoder::Result::Ok) return;
  require(frame.size() >= 9 && frame.size() <= CommandEncoder::kMaxPayload + 9);
  const auto* b = reinterpret_cast<const std::uint8_t*>(frame.constData());
  const std::size_t n = b[5];
  require(static_cast<qsizetype>(n + 9) == frame.size());
  require(b[0] == '$' && b[1] == '$' && b[n + 7] == '\r' && b[n + 8] == '\n');
  if (n > AnswerFrameDecoder::kMaxPayload) return;
  int frames = 0;
  AnswerFrameDecoder decoder([&](const AnswerFrame& f) {
    ++frames;
    require(f.checksumOk);
    require(QByteArray(reinterpret_cast<const char*>(f.bytes), static_cast<qsizetype>(f.size)) == frame);
  });
  decoder.feed(b, static_cast<std::size_t>(frame.size()));
  require(frames == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static World* world = new World;  // kept for the whole run, like the program's document
  CDownloadManager* files = world->doc.downloadManager();
  files->resetDecoder();

  // Block sizes come from a small generator seeded by the input, so a run is reproducible.
  std::uint32_t state = 2166136261u;
  for (std::size_t i = 0; i < size && i < 16; ++i) state = (state ^ data[i]) * 16777619u;
  std::size_t at = 0;
  while (at < size) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    const std::size_t n = std::min<std::size_t>(size - at, 1 + state % 80);
    files->onData(data + at, n);
    at += n;
  }

  const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  checkEncoding(text, false);
  checkEncoding(text, true);
  const ReceiverIdentification id = ReceiverIdentification::parse(text);
  require(!id.model.isEmpty());
  require(id.status.isEmpty() || id.status.size() >= ReceiverIdentification::kStatusAnswerSize);
  return 0;
}
