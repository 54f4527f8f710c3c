// The firmware updater against melvane-sim's boot loader over TCP: complete uploads (also when the
// loader re-asks chunks), refusals before anything is sent, a byte changed on the wire, and a link
// broken in the middle of an upload followed by a new upload from the loader.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "FirmwareTestImages.h"
#include "SimSession.h"
#include "firmware/FirmwareUpdater.h"
#include "links/CSerialSocket.h"
#include "terminal/CTermManager.h"

namespace {

using State = FirmwareUpdater::State;

QByteArray statsLine(const QByteArray& output, const QByteArray& key) {
  for (const QByteArray& line : output.split('\n'))
    if (line.startsWith("stats " + key + " ")) return line.mid(7 + key.size()).trimmed();
  return {};
}

// Changes one data byte of the n-th main-part chunk frame on its way to the receiver and mends the
// frame's check byte, so only the image's CRC can tell.
class TamperingLink : public IReceiverLink {
 public:
  TamperingLink(IReceiverLink* inner, int frameToChange) : m_inner(inner), m_target(frameToChange) {}
  bool write(const std::uint8_t* data, std::size_t length) override {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    if (length == 9 + 133 && bytes.startsWith("$$SX") && static_cast<std::uint8_t>(bytes[4]) == 0x15 &&
        ++m_seen == m_target) {
      bytes[6 + 5 + 7] = static_cast<char>(bytes[6 + 5 + 7] ^ 0x40);
      std::uint8_t x = 0;
      for (qsizetype i = 2; i < 6 + 133; ++i) x ^= static_cast<std::uint8_t>(bytes[i]);
      bytes[6 + 133] = static_cast<char>(x);
      ++changed;
    }
    return m_inner->write(reinterpret_cast<const std::uint8_t*>(bytes.constData()), length);
  }
  bool isConnected() const override { return m_inner->isConnected(); }
  int changed = 0;

 private:
  IReceiverLink* m_inner;
  int m_target;
  int m_seen = 0;
};

class FirmwareUpdate : public ::testing::Test {
 protected:
  // Starts the simulator (its loader checks uploads against the image) and identifies it.
  void startSim(QStringList extra = {}, std::vector<FirmwareImage::Part> parts = sampleFirmwareParts()) {
    imagePath = dir.filePath("firmware.img");
    ASSERT_TRUE(writeFile(imagePath, firmwareImageBytes(parts)));
    extra << "--firmware" << imagePath << "--stats";
    ASSERT_TRUE(s.start(extra)) << s.sim.errorText().toStdString();
    ASSERT_TRUE(s.identify());
    updater = std::make_unique<FirmwareUpdater>(&s.frame, s.frame.clock(), s.files(), &timers);
  }
  FakeTimer* poll() { return fake(updater->pollTimer()); }
  FakeTimer* answer() { return fake(updater->answerTimer()); }
  FakeTimer* countdown() { return fake(updater->countdownTimer()); }

  // Polls "SS" until the loader answers and the upload runs to the receiver's "SC" (or stops).
  bool runUpload(int timeoutMs = 20000) {
    if (!updater->start()) return false;
    const bool begun = pumpUntil(
        [&] {
          poll()->tick();
          QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
          return updater->state() != State::Resetting;
        },
        timeoutMs);
    if (!begun) return false;
    if (!pumpUntil([&] { return updater->state() != State::Uploading; }, timeoutMs)) return false;
    pumpUntil([&] { return updater->state() != State::FinalSent; }, 3000);  // "SC", or nothing
    return true;
  }
  void finishCountdown() {
    for (int i = 0; i < FirmwareUpdater::kCountdownStart; ++i) countdown()->tick();
  }
  int sentChunks() const {
    int n = 0;
    for (const auto& c : s.doc.termManager()->chunks()) n += c.sent;
    return n;
  }

  QTemporaryDir dir;
  QString imagePath;
  SimSession s;
  FakeTimerFactory timers;
  std::unique_ptr<FirmwareUpdater> updater;
};

TEST_F(FirmwareUpdate, ValidImageUploadsCompletelyThenCountsDown) {
  startSim();
  EXPECT_EQ(updater->chooseImage(imagePath), "Ready to update");
  std::vector<int> progress;
  QStringList titles;
  bool finished = false;
  updater->setProgressHandler([&](int p) { progress.push_back(p); });
  updater->setTitleHandler([&](const QString& t) { titles << t; });
  updater->setFinishedHandler([&](bool ok) { finished = ok; });
  ASSERT_TRUE(runUpload());
  ASSERT_EQ(updater->state(), State::Countdown) << updater->statusText().toStdString();
  EXPECT_EQ(updater->statusText(), "Completed. Wait receiver processing data: 10");
  EXPECT_EQ(updater->chunksSent(), 12);  // 11 chunks and the final frame
  EXPECT_EQ(updater->resends(), 0);
  EXPECT_EQ(progress.back(), 100);
  EXPECT_EQ(titles, QStringList{"Please keep the power and connection for data processing"});
  EXPECT_EQ(s.frame.addressByte(), 0x18);
  EXPECT_FALSE(updater->canCancel());
  finishCountdown();
  EXPECT_TRUE(finished);
  EXPECT_EQ(updater->state(), State::Finished);
  const QByteArray out = s.sim.stop();
  EXPECT_EQ(statsLine(out, "firmware"), "accepted uploads 1 zero-acks 0");
}

TEST_F(FirmwareUpdate, FlakyLoaderReAsksChunksAndTheUploadStillCompletes) {
  startSim({"--flaky"});
  ASSERT_EQ(updater->chooseImage(imagePath), "Ready to update");
  ASSERT_TRUE(runUpload());
  ASSERT_EQ(updater->state(), State::Countdown) << updater->statusText().toStdString();
  EXPECT_GE(updater->resends(), 1);
  const QByteArray stats = statsLine(s.sim.stop(), "firmware");
  EXPECT_TRUE(stats.startsWith("accepted uploads 1 zero-acks ")) << stats.toStdString();
  EXPECT_FALSE(stats.endsWith(" 0"));
}

TEST_F(FirmwareUpdate, ImagesThatFailValidationSendNothing) {
  startSim();
  const QString other = dir.filePath("other.img");
  ASSERT_TRUE(writeFile(other, firmwareImageBytes(sampleFirmwareParts(), "Q17901")));
  QByteArray corrupt = firmwareImageBytes(sampleFirmwareParts());
  corrupt[200] = static_cast<char>(corrupt[200] ^ 0x01);
  const QString bad = dir.filePath("corrupt.img");
  ASSERT_TRUE(writeFile(bad, corrupt));
  const int before = sentChunks();
  EXPECT_EQ(updater->chooseImage(other), "Invalid firmware image file: NOT for this device");
  EXPECT_FALSE(updater->start());
  EXPECT_EQ(updater->chooseImage(bad), "Invalid firmware image file: Check-sum error");
  EXPECT_FALSE(updater->start());
  // A valid image chosen before is discarded by a failing choice.
  EXPECT_EQ(updater->chooseImage(imagePath), "Ready to update");
  EXPECT_EQ(updater->chooseImage(bad), "Invalid firmware image file: Check-sum error");
  EXPECT_FALSE(updater->start());
  EXPECT_EQ(sentChunks(), before);
  EXPECT_EQ(poll()->starts, 0);
  EXPECT_EQ(statsLine(s.sim.stop(), "firmware"), "none uploads 0 zero-acks 0");
}

TEST_F(FirmwareUpdate, AByteChangedOnTheWireIsRefusedByTheLoaderAndANewUploadSucceeds) {
  startSim();
  TamperingLink tampering(s.frame.tcpLink(), 2);
  s.frame.setTcpLink(&tampering);
  ASSERT_EQ(updater->chooseImage(imagePath), "Ready to update");
  bool failed = false;
  updater->setFinishedHandler([&](bool ok) { failed = !ok; });
  ASSERT_TRUE(runUpload());
  ASSERT_EQ(updater->state(), State::FinalSent);  // no "SC" came
  EXPECT_EQ(tampering.changed, 1);
  answer()->tick();
  EXPECT_TRUE(failed);
  EXPECT_EQ(updater->state(), State::Failed);
  EXPECT_TRUE(updater->statusText().contains("did not confirm")) << updater->statusText().toStdString();
  EXPECT_EQ(s.frame.addressByte(), 0x18);
  // Again, with nothing changed this time.
  s.frame.setTcpLink(s.links.tcpSocket());
  ASSERT_TRUE(runUpload());
  EXPECT_EQ(updater->state(), State::Countdown) << updater->statusText().toStdString();
  const QByteArray out = s.sim.stop();
  EXPECT_EQ(statsLine(out, "firmware"), "accepted uploads 2 zero-acks 0");
}

TEST_F(FirmwareUpdate, ABrokenLinkLeavesTheLoaderWaitingAndANewUploadSucceeds) {
  // An image of many chunks, so that the link is surely pulled in the middle of the upload: a fast
  // receiver can take the few chunks of the small sample before the test gets to pull it.
  std::vector<FirmwareImage::Part> parts = sampleFirmwareParts();
  parts[1].data.resize(64 * 1024);
  for (std::size_t i = 0; i < parts[1].data.size(); ++i) parts[1].data[i] = static_cast<std::uint8_t>(i * 13 + (i >> 8));
  startSim({}, parts);
  ASSERT_EQ(updater->chooseImage(imagePath), "Ready to update");
  ASSERT_TRUE(updater->start());
  // One round of events at a time: a fast receiver answers a chunk within microseconds, and a
  // longer round would carry the upload past the point where the cable is to be pulled.
  ASSERT_TRUE(pumpUntil([&] {
    if (updater->state() == State::Resetting) poll()->tick();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    return updater->chunksSent() >= 4;
  }));
  ASSERT_EQ(updater->state(), State::Uploading);
  s.links.closeLinks();  // the cable is pulled
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  answer()->tick();      // no answer came: the chunk goes again, and cannot
  EXPECT_EQ(updater->state(), State::Failed);
  EXPECT_TRUE(updater->statusText().contains("Connection lost")) << updater->statusText().toStdString();
  EXPECT_TRUE(updater->canCancel());
  EXPECT_EQ(s.frame.addressByte(), 0x18);

  // Connected again, the receiver is still in its loader: it does not identify itself.
  ASSERT_TRUE(s.links.connectLink());
  ASSERT_TRUE(pumpUntil([&] { return s.links.isConnected(); }, 10000));
  EXPECT_FALSE(s.identify(1500));
  ASSERT_TRUE(runUpload());
  EXPECT_EQ(updater->state(), State::Countdown) << updater->statusText().toStdString();
  EXPECT_EQ(statsLine(s.sim.stop(), "firmware"), "accepted uploads 1 zero-acks 0");
}

}  // namespace
