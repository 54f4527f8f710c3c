// Feeds arbitrary bytes to a block-mode download as the receiver's answer: message-500 blocks
// (truncated, repeated, damaged, of other files), answer frames and noise, in varying splits, with
// watchdog ticks and link losses between them. Nothing may crash or hang, every decoded block must
// fit a full block, and the only files written are the download's own, inside the work folder.
#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "gnss/LittleEndian.h"
#include "links/IReceiverLink.h"
#include "memory/CDownloadManager.h"
#include "memory/FileBlockDecoder.h"
#include "platform/IClock.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

constexpr std::uint32_t kId = 1481097600u;

class QuietClock : public IClock {
 public:
  void sleepMs(int ms) override { now += ms; }
  std::int64_t nowMs() const override { return now; }
  std::int64_t now = 0;
};

class AcceptingLink : public IReceiverLink {
 public:
  bool write(const std::uint8_t*, std::size_t) override { return true; }
  bool isConnected() const override { return true; }
};

QByteArray directoryAnswer() {
  // "FM" answer: one head entry of 40 pages for kId with station "FUZZ".
  QByteArray e(24, '\0');
  auto* p = reinterpret_cast<std::uint8_t*>(e.data());
  p[0] = '#';
  p[1] = 0xFF;
  gnss::le::put32(p + 2, kId);
  gnss::le::put32(p + 6, kId + 60);
  gnss::le::put16(p + 10, 40);
  std::memcpy(p + 12, "FUZZ", 4);
  p[22] = 'A';
  QByteArray frame("$$FM");
  frame.append(char(0x10)).append(char(24)).append(e);
  std::uint8_t x = 0;
  for (qsizetype i = 2; i < frame.size(); ++i) x ^= static_cast<std::uint8_t>(frame[i]);
  frame.append(char(x)).append("\r\n");
  return frame;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FileBlockDecoder decoder([](const FileBlock& b) {
    require(b.size <= FileBlockDecoder::kFullBlock);
    require(b.data != nullptr);
  });
  decoder.feed(data, size);

  QTemporaryDir work;
  QuietClock clock;
  MainFrameCore core(&clock);
  core.setWorkFolder(work.path());
  AcceptingLink link;
  core.setSerialLink(&link);
  CBrevantDisplayDoc doc(&core);
  doc.onNewDocument();
  FileDownloader& files = doc.downloadManager()->files();
  files.setGiveUpRounds(2);
  const QByteArray fm = directoryAnswer();
  core.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(fm.constData()), static_cast<std::size_t>(fm.size()));
  require(files.directory().files().size() == 1);
  files.download({kId}, FileDownloader::Mode::Block);
  files.onAnswer("SI", QByteArray());

  std::size_t at = 0;
  unsigned step = 0;
  while (at < size) {
    const std::size_t n = std::min<std::size_t>(size - at, 1 + (data[at] % 97));
    core.routeReceivedBytes(data + at, n);
    at += n;
    switch (++step % 11) {
      case 3: files.onWatchdogTick(); break;
      case 7: files.onLinkLost(); files.onLinkRestored(); break;
      default: break;
    }
  }
  for (int i = 0; i < 12; ++i) files.onWatchdogTick();
  require(!files.busy());
  const QStringList left = QDir(work.path()).entryList(QDir::Files | QDir::NoDotAndDotDot);
  for (const QString& name : left)
    require(name.startsWith("FUZZ346A_20261212080000.cnb") || name == "log.txt");
  return 0;
}
