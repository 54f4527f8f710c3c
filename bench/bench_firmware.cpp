// A full-size firmware image (2 MiB: two parts, 16 384 chunks): loading and validating it, and the
// whole upload through the program's updater against the simulator's boot loader in the same
// process (no link, no pauses), so the figure is the program's own cost per chunk. The upload over
// a real link adds the 50 ms pause before every command frame and the frame's transfer time, which
// the counters report per chunk and for the whole image.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>
#include <deque>

#include "AnswerFramer.h"
#include "CommandInputParser.h"
#include "FirmwareImage.h"
#include "FirmwareLoader.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "firmware/FirmwareImageFile.h"
#include "firmware/FirmwareUpdater.h"
#include "links/IReceiverLink.h"
#include "links/ITimer.h"
#include "platform/IClock.h"

namespace {

constexpr std::size_t kImageBytes = std::size_t{2} << 20;

struct NoClock : IClock {
  void sleepMs(int ms) override { pausedMs += ms; }
  std::int64_t nowMs() const override { return 0; }
  std::int64_t pausedMs = 0;
};

struct IdleTimer : ITimer {
  void start(int periodMs) override { m_period = periodMs; m_active = true; }
  void stop() override { m_active = false; }
  bool isActive() const override { return m_active; }
  int periodMs() const override { return m_period; }
  void tick() { if (m_active) fire(); }
  int m_period = 0;
  bool m_active = false;
};

struct IdleTimers : ITimerFactory {
  std::unique_ptr<ITimer> createTimer() override {
    auto t = std::make_unique<IdleTimer>();
    created.push_back(t.get());
    return t;
  }
  std::vector<IdleTimer*> created;
};

// The receiver's loader behind a link: frames go in, its answers queue up for the receive path.
struct LoaderLink : IReceiverLink {
  LoaderLink() : loader(204517, "801") {}
  bool write(const std::uint8_t* data, std::size_t length) override {
    std::vector<ReceivedCommand> commands;
    parser.feed(data, length, commands);
    for (const ReceivedCommand& c : commands) {
      std::vector<std::uint8_t> answer;
      if (c.kind == ReceivedCommand::Kind::Frame) loader.handle(c, answer);
      else if (c.text.find("reset") != std::string::npos) loader.reset();
      if (!answer.empty()) pending.emplace_back(std::move(answer));
    }
    bytesWritten += length;
    return true;
  }
  bool isConnected() const override { return true; }
  CommandInputParser parser;
  FirmwareLoader loader;
  std::deque<std::vector<std::uint8_t>> pending;
  std::size_t bytesWritten = 0;
};

QString writeFullImage(const QTemporaryDir& dir) {
  std::vector<FirmwareImage::Part> parts(2);
  parts[0].type = 0;
  parts[0].data.resize(kImageBytes * 3 / 4);
  parts[1].type = 1;
  parts[1].data.resize(kImageBytes / 4);
  std::uint32_t x = 12345;
  for (auto& p : parts)
    for (auto& b : p.data) b = static_cast<std::uint8_t>((x = x * 1103515245u + 12345u) >> 24);
  const char record[] = "1907-000000-ABCD/xx/yy-000-END";
  std::copy(record, record + sizeof record - 1, parts[0].data.begin() + 1000);
  const std::vector<std::uint8_t> bytes = FirmwareImage::build("Q15801", parts);
  const QString path = dir.filePath("full.img");
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
  return path;
}

void LoadFullImage(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = writeFullImage(dir);
  for (auto _ : state) {
    FirmwareImageFile image;
    if (image.load(path, {"Q15", "801", 204517}) != FirmwareImageFile::Status::Ok) state.SkipWithError("not valid");
    benchmark::DoNotOptimize(image.chunkCount());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kImageBytes));
}
BENCHMARK(LoadFullImage)->Unit(benchmark::kMillisecond);

void UploadFullImage(benchmark::State& state) {
  QTemporaryDir dir;
  const QString path = writeFullImage(dir);
  std::int64_t chunks = 0, pausedMs = 0, bytes = 0;
  for (auto _ : state) {
    NoClock clock;
    MainFrameCore frame(&clock);
    CBrevantDisplayDoc doc(&frame);
    doc.onNewDocument();
    LoaderLink link;
    frame.setTcpLink(&link);
    frame.setConnectionType(MainFrameCore::Tcp);
    // The receiver identifies itself (model Q15, hardware code 801).
    QByteArray si(128, '\0');
    const QByteArray words = "Q15 204517 2025 801";
    std::copy(words.begin(), words.end(), si.begin());
    std::vector<std::uint8_t> siFrame;
    AnswerFramer::answer(siFrame, "SI", 0x10, std::vector<std::uint8_t>(si.begin(), si.end()));
    frame.routeReceivedBytes(siFrame.data(), siFrame.size());
    IdleTimers timers;
    FirmwareUpdater updater(&frame, frame.clock(), doc.downloadManager(), &timers);
    if (updater.chooseImage(path) != "Ready to update") state.SkipWithError("not valid");
    updater.start();
    timers.created[0]->tick();  // one "SS" poll
    while (!link.pending.empty()) {
      const std::vector<std::uint8_t> answer = std::move(link.pending.front());
      link.pending.pop_front();
      frame.routeReceivedBytes(answer.data(), answer.size());
    }
    if (updater.state() != FirmwareUpdater::State::Countdown) state.SkipWithError("upload did not complete");
    chunks = updater.chunksSent();
    pausedMs = clock.pausedMs;
    bytes = static_cast<std::int64_t>(link.bytesWritten);
  }
  state.counters["chunks"] = static_cast<double>(chunks);
  // Over a link: the 50 ms pause before every command, and the frames at 115 200 baud (10 bits a byte).
  state.counters["pauses_s"] = static_cast<double>(pausedMs) / 1000.0;
  state.counters["serial_transfer_s"] = static_cast<double>(bytes) * 10.0 / 115200.0;
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kImageBytes));
}
BENCHMARK(UploadFullImage)->Unit(benchmark::kMillisecond)->Iterations(2);

// Refusing files of a gigabyte: zeros (no banner), and a valid head whose one part claims almost all
// of the file. Both are refused from their heads, so the time does not grow with the file (the
// window tests only bound it generously: the sanitizer build on a loaded machine is slow).
void RefuseGigabyteImages(benchmark::State& state) {
  QTemporaryDir dir;
  constexpr qint64 kSize = qint64{1} << 30;
  const QString zeros = dir.filePath("zeros.img");
  const QString huge = dir.filePath("huge.img");
  {
    QFile f(zeros);
    if (!f.open(QIODevice::WriteOnly) || !f.resize(kSize)) return state.SkipWithError("no sparse file");
  }
  std::vector<FirmwareImage::Part> one(1);
  one[0].data.assign(64, 7);
  const std::vector<std::uint8_t> built = FirmwareImage::build("Q15801", one);
  QByteArray head(reinterpret_cast<const char*>(built.data()), static_cast<qsizetype>(built.size()));
  const QByteArray overall = head.right(16);
  head.chop(16 + 64);
  const auto claimed = static_cast<quint32>(kSize - head.size() - 16);
  for (int k = 0; k < 4; ++k) head[96 + 12 + k] = static_cast<char>(claimed >> (8 * k));
  {
    QFile f(huge);
    if (!f.open(QIODevice::WriteOnly) || f.write(head) != head.size() || !f.resize(kSize) || !f.seek(kSize - 16) ||
        f.write(overall) != 16)
      return state.SkipWithError("no sparse file");
  }
  const FirmwareImageFile::Target receiver{QStringLiteral("Q15"), QStringLiteral("801"), 204517};
  for (auto _ : state) {
    FirmwareImageFile image;
    if (image.load(zeros, receiver) != FirmwareImageFile::Status::NotImage ||
        image.load(huge, receiver) != FirmwareImageFile::Status::TooLarge)
      state.SkipWithError("not refused");
  }
}
BENCHMARK(RefuseGigabyteImages)->Unit(benchmark::kMillisecond);

}  // namespace
