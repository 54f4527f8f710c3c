#pragma once
// The firmware upload, without widgets: the reset text, "SS" polls (timer 3, 50 ms) until the
// receiver's loader answers, "BS" unless the model is "1907", then one "SX" chunk command per 128
// bytes (address 0x15 for the main program part, 0x14 for the second part kind), each waiting for
// its acknowledgement (zero: the same command again), a running CRC-32 over the chunks, the final
// "SX" frame (address 0x11) with that CRC, and on "SC" a ten-second countdown (timer 4) while the
// receiver processes the image.
//
// The polls stop at the first "SS" answer and one "BS" goes out (polled again when it stays
// unanswered): a second "BS" would make the loader drop the chunks sent after the first.
// Beyond that, an upload never hangs without telling why: a chunk without an answer for
// kAnswerTimeoutMs is sent again (the loader acknowledges a repeated chunk without storing it
// twice); when the link is gone, or the receiver never confirms the image after the final frame,
// the upload stops with a status text, the address byte is restored and a new upload can start
// (the receiver stays in its loader and takes it).
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "firmware/FirmwareImageFile.h"
#include "memory/IReceiverAnswerListener.h"

class CDownloadManager;
class ITimer;
class ITimerFactory;
class IClock;
class IReceiverWriter;

class FirmwareUpdater : public IReceiverAnswerListener {
 public:
  static constexpr std::uint8_t kMainPartAddress = 0x15;
  static constexpr std::uint8_t kSecondPartAddress = 0x14;
  static constexpr std::uint8_t kFinalAddress = 0x11;
  static constexpr std::uint8_t kNormalAddress = 0x18;
  static constexpr int kPollPeriodMs = 50;         // timer 3
  static constexpr int kCountdownPeriodMs = 1000;  // timer 4
  static constexpr int kCountdownStart = 10;
  static constexpr int kAnswerTimeoutMs = 5000;    // chunk answer watchdog
  static constexpr int kAnswerRetries = 3;         // unanswered resends before giving up
  static constexpr int kCommandDelayMs = 50;
  static const char kResetText[];                  // "\r\n\r\nreset\r\n"

  enum class State { NoImage, Ready, Resetting, Uploading, FinalSent, Countdown, Finished, Failed };

  // Registers as the firmware answer listener of the file manager; timers: nullptr for QTimer;
  // clock: the pause after the reset text (nullptr: the real clock).
  FirmwareUpdater(IReceiverWriter* writer, IClock* clock, CDownloadManager* files, ITimerFactory* timers = nullptr);
  ~FirmwareUpdater() override;
  FirmwareUpdater(const FirmwareUpdater&) = delete;
  FirmwareUpdater& operator=(const FirmwareUpdater&) = delete;

  // Chooses and checks an image for the connected receiver (its last identification); returns
  // the status text. Any earlier image is discarded.
  QString chooseImage(const QString& path);
  bool canStart() const { return m_state == State::Ready || m_state == State::Failed; }
  // Whether cancel may close the updater now (not while chunks go out).
  bool canCancel() const;
  // Starts the upload of the checked image (the reset text, then "SS" polls).
  bool start();
  // Cancel before the upload started (or after it failed); false while uploading.
  bool cancel();

  State state() const { return m_state; }
  const QString& statusText() const { return m_status; }
  int progress() const { return m_progress; }
  const FirmwareImageFile& image() const { return m_image; }
  std::uint32_t crc() const { return m_crc; }
  int chunksSent() const { return m_chunksSent; }
  int resends() const { return m_resends; }
  // With "Boot < 2.8" on a serial link the port goes to 9600 baud for the reset and to 115200 for
  // the upload; the handler sets the rate.
  void setBootBelow28(bool on) { m_bootBelow28 = on; }
  void setBaudHandler(std::function<void(int)> h) { m_setBaud = std::move(h); }

  // What the dialog shows.
  void setStatusHandler(std::function<void(const QString&)> h) { m_onStatus = std::move(h); }
  void setProgressHandler(std::function<void(int)> h) { m_onProgress = std::move(h); }
  void setTitleHandler(std::function<void(const QString&)> h) { m_onTitle = std::move(h); }
  // The countdown ran out (true) or the upload failed (false).
  void setFinishedHandler(std::function<void(bool)> h) { m_onFinished = std::move(h); }

  void onAnswer(const QByteArray& code, const QByteArray& payload) override;

  // The chunk command text: "SX, B0, B0, Bq, Bq, Br" then 128 ",Bv" (q, r: offset / 256 truncated
  // and the remainder with the offset's sign; the encoder keeps each value's low byte).
  static QByteArray chunkCommand(int offset, const std::uint8_t* data);
  // CRC-32 continued over a chunk, the result byte-swapped (the next chunk's start value).
  static std::uint32_t continueCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t length);

  ITimer* pollTimer() const { return m_pollTimer.get(); }
  ITimer* countdownTimer() const { return m_countdownTimer.get(); }
  ITimer* answerTimer() const { return m_answerTimer.get(); }

 private:
  void beginUpload();
  void sendNext();
  bool sendLast();
  void onPoll();
  void onCountdown();
  void onAnswerTimeout();
  void fail(const QString& text);
  void setStatus(const QString& text);
  void setProgress(int percent);
  void restoreAddress();

  IReceiverWriter* m_writer;
  IClock* m_clock;
  CDownloadManager* m_files;
  std::unique_ptr<ITimer> m_pollTimer, m_countdownTimer, m_answerTimer;
  FirmwareImageFile m_image;
  State m_state = State::NoImage;
  QString m_status;
  // Upload position: part and chunk of the next chunk to send.
  std::size_t m_part = 0;
  int m_chunk = 0;
  qint64 m_total = 0;
  qint64 m_sentBytes = 0;
  std::uint32_t m_crc = 0;
  QByteArray m_lastCommand;
  std::uint8_t m_lastAddress = 0;
  bool m_finalSent = false;
  bool m_bsSent = false;
  int m_progress = 0;
  int m_countdown = 0;
  int m_unanswered = 0;
  int m_chunksSent = 0;
  int m_resends = 0;
  bool m_bootBelow28 = false;
  std::function<void(int)> m_setBaud;
  std::function<void(const QString&)> m_onStatus, m_onTitle;
  std::function<void(int)> m_onProgress;
  std::function<void(bool)> m_onFinished;
};
