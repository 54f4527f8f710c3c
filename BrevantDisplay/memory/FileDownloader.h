#pragma once
// The receiver's files: the directory, downloads in streamed ("FW") and block mode (message 500
// with acknowledgement, rejection and resume), stop, delete, station-data edit, format and empty.
//
// A download is written to "<name>.part" in the work folder and renamed to its name only when the
// file is complete; a stopped or failed download leaves the ".part" file (or nothing, when no byte
// arrived). Block mode holds the newest block and writes it when the next one arrives, so a repeated
// or rejected block never reaches the file twice. When the link reports its loss, block mode reopens
// it and resumes from the held block at once; the watchdog (timer 11) covers silent stalls and gives
// up, with a clear failure, when nothing arrives for several rounds.
#include <QCoreApplication>
#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "memory/FileBlockDecoder.h"
#include "memory/IReceiverAnswerListener.h"
#include "memory/ReceiverDirectory.h"

class IClock;
class IDownloadProgress;
class IFileListListener;
class IPrompt;
class IReceiverWriter;
class IStatusSink;
class ITimer;
struct ReceiverIdentification;

class FileDownloader : public IReceiverAnswerListener {
  Q_DECLARE_TR_FUNCTIONS(FileDownloader)

 public:
  enum class Mode { Streamed, Block };
  static constexpr int kWatchdogPeriodMs = 5000;
  static constexpr int kStallTicks = 2;         // ticks without a block before the held block is asked again
  static constexpr int kGiveUpRounds = 6;       // stalled rounds (of 3 ticks) before a download fails
  static constexpr std::int64_t kOverrun = 10240;  // bytes beyond the directory size that end a download
  static constexpr int kHintRow = 4;
  static constexpr int kHintList = 1124;

  // None of the pointers is owned; any may be nullptr.
  FileDownloader(IReceiverWriter* writer, IStatusSink* status, IClock* clock, IPrompt* prompt,
                 const ReceiverIdentification* identification);
  ~FileDownloader() override;

  // --- Wiring ---
  // Told when the list or a row changed (hint 4 or 1124).
  void setFileListListener(IFileListListener* listener) { m_listListener = listener; }
  void setProgress(IDownloadProgress* progress) { m_progress = progress; }
  // Timer 11: started while a block download runs; its ticks call onWatchdogTick().
  void setWatchdogTimer(ITimer* timer);
  // The link: whether it is up, and a request to reopen it (asynchronous; the owner calls
  // onLinkRestored() once it is up). Without them the writer tells whether a link is up and nothing reopens.
  void setLinkControl(std::function<bool()> isUp, std::function<void()> reopen);
  void setDownloadFormat(int format) { m_downloadFormat = format; }
  // Pause before each block acknowledgement and rejection. 0 (the default): a block is acknowledged
  // as soon as it is checked, so the download runs at the link's rate; 50, the write path's usual
  // pause, for receivers that need it (it caps a download at 2048 bytes per 50 ms).
  void setAcknowledgeDelayMs(int ms) { m_ackDelayMs = ms; }
  void setGiveUpRounds(int rounds) { m_giveUpRounds = rounds; }
  void setWatchdogPeriodMs(int ms) { m_watchdogPeriodMs = ms; }

  // --- Operations of the file view ---
  void refreshDirectory();
  // Queues the files (refusing those without station data, asking before overwriting) and starts;
  // returns how many were queued.
  int download(const std::vector<std::uint32_t>& ids, Mode mode);
  // Stops the selected files (and the transfer when one of them is running).
  void stop(const std::vector<std::uint32_t>& ids);
  void stopAll();
  void deleteFiles(const std::vector<std::uint32_t>& ids);
  struct StationEdit {
    QString name;
    char segment = 'A';
    bool kinematic = false;
    double antennaHeightM = 0.0;
  };
  void editStation(const std::vector<std::uint32_t>& ids, const StationEdit& edit);
  // Asks first; returns whether erasing started.
  bool formatMemory();
  void cancelErase() { m_eraseCancelled = true; }
  // The progress window's "取消": cancels erasing, or stops downloading.
  void cancelFromProgress();
  void emptyMemory();

  // --- Receive path ---
  void onBytes(const std::uint8_t* data, std::size_t length);
  void onAnswer(const QByteArray& code, const QByteArray& payload) override;
  // An answer frame with a bad checksum: in a streamed download a frame of the file is lost.
  void onBadFrame();
  // Pre-send check of a command frame (see CDownloadManager::acceptFrame).
  bool acceptFrame(const std::uint8_t* frame, std::size_t length);
  void onWatchdogTick();
  void onLinkLost();
  void onLinkRestored();

  // Which files the file list shows: 0 files in use (default), 1 all, 2 deleted only.
  int viewFilter() const { return m_viewFilter; }
  void setViewFilter(int filter) { m_viewFilter = filter >= 0 && filter <= 2 ? filter : 0; }
  bool shows(const CZhdFile& f) const { return m_viewFilter == 1 || (m_viewFilter == 2) == f.deleted; }

  // --- State ---
  bool downloading() const { return m_downloading; }  // file data flows: logs and terminal pause
  bool busy() const;                                  // a file waits, starts or downloads
  bool erasing() const { return m_erasing; }
  bool hasDirectory() const { return m_haveDirectory; }
  Mode mode() const { return m_mode; }
  ReceiverDirectory& directory() { return m_directory; }
  const ReceiverDirectory& directory() const { return m_directory; }
  std::uint32_t currentId() const { return m_active ? m_currentId : 0; }
  // The local path a file is downloaded to (empty when no safe path exists).
  QString targetPath(const CZhdFile& file) const;
  bool localCopyExists(const CZhdFile& file, std::int64_t* size = nullptr) const;
  QString lastMessage() const { return m_lastMessage; }

  struct Counters {
    int rejects = 0;      // "b2" sent for a bad block
    int resumes = 0;      // held block asked again after a stall or a reopened link
    int linkLosses = 0;   // losses reported by the link during a block download
    int repeats = 0;      // blocks acknowledged again without writing
  };
  const Counters& counters() const { return m_counters; }

 private:
  struct Held {
    bool valid = false;
    std::uint32_t number = 0;
    QByteArray data;
  };

  bool send(const QByteArray& text, int delayMs = 50);
  void status(const QString& text);
  void message(const QString& text);
  void hint(int hint, CZhdFile* file = nullptr);
  CZhdFile* current() { return m_directory.find(m_currentId); }
  void onDirectory(const QByteArray& payload);
  void startNext();
  void onFrameData(const QByteArray& payload);
  void onBlock(const FileBlock& block);
  void acknowledge(std::uint32_t number);
  void resume();
  bool begin();  // start event: banner, "downloading"; false when there is no file
  bool writeData(const char* data, qsizetype size);
  void progress(std::int64_t bytes);
  void complete();
  void fail(const QString& why, bool cancelOthers = false);
  void finishTransfer();
  void closeFile(bool keepPartial);
  void onErased(const QByteArray& payload);

  IReceiverWriter* m_writer;
  IStatusSink* m_status;
  IClock* m_clock;
  IPrompt* m_prompt;
  const ReceiverIdentification* m_identification;
  IFileListListener* m_listListener = nullptr;
  IDownloadProgress* m_progress = nullptr;
  ITimer* m_watchdog = nullptr;
  std::function<bool()> m_linkUp;
  std::function<void()> m_reopen;
  int m_downloadFormat = 0;
  int m_ackDelayMs = 0;
  int m_giveUpRounds = kGiveUpRounds;
  int m_watchdogPeriodMs = kWatchdogPeriodMs;

  ReceiverDirectory m_directory;
  bool m_haveDirectory = false;
  std::uint32_t m_directorySerial = 0;
  FileBlockDecoder m_blocks;

  // The transfer: requested file, mode, local files.
  Mode m_mode = Mode::Streamed;
  bool m_waitingIdentification = false;
  bool m_active = false;       // a transfer was requested and has not ended
  bool m_downloading = false;  // its data flows
  bool m_refusedByUser = false;
  std::uint32_t m_currentId = 0;
  std::uint32_t m_preparedId = 0;
  std::vector<std::uint32_t> m_overwrite;  // files whose existing copy may be replaced
  std::unique_ptr<QFile> m_file;
  QString m_finalPath;
  QString m_taskText;
  Held m_held;
  int m_ticks = 0;
  int m_stallRounds = 0;
  bool m_corruptStream = false;

  // Progress and speed.
  int m_percent = -1;
  std::int64_t m_bytesAtPercent = 0;
  std::int64_t m_msAtPercent = 0;

  // Erasing.
  bool m_erasing = false;
  bool m_eraseCancelled = false;
  int m_eraseFirst = 0, m_eraseLast = 0, m_eraseNext = 0;
  bool m_emptying = false;

  int m_viewFilter = 0;
  Counters m_counters;
  QString m_lastMessage;
};
