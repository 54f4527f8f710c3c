/*
 * Runs the receiver file view: it parses the directory from "FM" answers and downloads one file at
 * a time, either streamed from "FW" answer frames or in block mode from message-500 blocks decoded
 * by m_blocks and acknowledged with "FF". A download first asks "SI" and starts only when the
 * answering serial matches the one the directory was read with. startNext() then sends the
 * request, and acceptFrame(), the pre-send check of that command, opens "<path>.part". begin()
 * writes the banner on the first data; complete() renames the file and fail() keeps it, and both
 * then call startNext() for the next Waiting row.
 */
#include "memory/FileDownloader.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "gnss/LittleEndian.h"
#include "links/IReceiverWriter.h"
#include "links/ITimer.h"
#include "memory/IDownloadProgress.h"
#include "memory/IFileListListener.h"
#include "memory/IStatusSink.h"
#include "memory/RawFileBanner.h"
#include "memory/ReceiverIdentification.h"
#include "memory/SafeFileName.h"
#include "memory/StationNameStep.h"
#include "platform/IClock.h"
#include "platform/IPrompt.h"

namespace {

// Payload length of a full streamed frame: a shorter payload is the file's last frame.
constexpr int kFramePayload = 55;
// Most blocks one "MK" command asks to erase; onErased() asks for the rest in chunks of at most
// this size.
constexpr int kEraseChunk = 200;
constexpr char kPartSuffix[] = ".part";

// Fills a command with two unsigned 32-bit values and an int, e.g. ("FF,l%u,l%u,b%d", 7, 3, 1)
// gives "FF,l7,l3,b1".
QString command(const char* format, std::uint32_t a, std::uint32_t b, int c) {
  return QString::asprintf(format, a, b, c);
}

}  // namespace

// The decoder's sink is onBlock(), so blocks are handled inside onBytes() while m_blocks.feed()
// runs.
FileDownloader::FileDownloader(IReceiverWriter* writer, IStatusSink* status, IClock* clock, IPrompt* prompt,
                               const ReceiverIdentification* identification)
    : m_writer(writer), m_status(status), m_clock(clock), m_prompt(prompt), m_identification(identification), m_blocks([this](const FileBlock& b) { onBlock(b); }) {}

// Keeps a .part file that already holds data; an empty one is removed.
FileDownloader::~FileDownloader() { closeFile(true); }

void FileDownloader::setLinkControl(std::function<bool()> isUp, std::function<void()> reopen) {
  m_linkUp = std::move(isUp);
  m_reopen = std::move(reopen);
}

// Without a timer, block downloads lack the stall check of onWatchdogTick(): a silent receiver is
// neither asked again nor given up on.
void FileDownloader::setWatchdogTimer(ITimer* timer) {
  m_watchdog = timer;
  if (m_watchdog) m_watchdog->setCallback([this] { onWatchdogTick(); });
}

// --- helpers ---

bool FileDownloader::send(const QByteArray& text, int delayMs) { return m_writer && m_writer->sendCommand(text, delayMs); }

void FileDownloader::status(const QString& text) {
  if (m_status) m_status->setStatusText(text);
}

// Kept for lastMessage() even when no progress window is set.
void FileDownloader::message(const QString& text) {
  m_lastMessage = text;
  if (m_progress) m_progress->message(text);
}

void FileDownloader::hint(int hint, CZhdFile* file) {
  (void)file;  // views look the row up by the downloader's current state
  if (m_listListener) m_listListener->onFileListChanged(hint);
}

// Empty without station data, since the name is built from it; an empty work folder falls back to
// the current directory.
QString FileDownloader::targetPath(const CZhdFile& file) const {
  if (!file.hasStationData) return {};
  const QString folder = m_status ? m_status->workFolder() : QString();
  return SafeFileName::inside(folder.isEmpty() ? QDir::currentPath() : folder, file.downloadFileName(m_downloadFormat));
}

bool FileDownloader::localCopyExists(const CZhdFile& file, std::int64_t* size) const {
  if (!file.hasStationData) return false;
  const QString folder = m_status ? m_status->workFolder() : QString();
  // The display name (a copy stored by hand or by older downloads) and the download path.
  const QString named = SafeFileName::inside(folder.isEmpty() ? QDir::currentPath() : folder,
                                             SafeFileName::make(file.displayName(m_downloadFormat)));
  // The first existing path wins and its size is reported; an empty path (no fitting name) is
  // skipped.
  for (const QString& path : {named, targetPath(file)}) {
    const QFileInfo info(path);
    if (!path.isEmpty() && info.isFile()) {
      if (size) *size = info.size();
      return true;
    }
  }
  return false;
}

// Also true between download() and the start of the first transfer, and while any row is Waiting,
// StartDownload or Downloading.
bool FileDownloader::busy() const {
  if (m_active || m_waitingIdentification) return true;
  for (const CZhdFile& f : m_directory.files())
    if (f.status == CZhdFile::Waiting || f.status == CZhdFile::StartDownload || f.status == CZhdFile::Downloading)
      return true;
  return false;
}

// --- operations ---

void FileDownloader::refreshDirectory() {
  send("ST,B0");
  send("SI");
  send("FM");
}

int FileDownloader::download(const std::vector<std::uint32_t>& ids, Mode mode) {
  int queued = 0;
  for (std::uint32_t id : ids) {
    CZhdFile* f = m_directory.find(id);
    // Skips unknown ids, rows marked CannotDownload and rows already queued or running, so a
    // repeated request never queues a file twice.
    if (!f || f->status == CZhdFile::CannotDownload) continue;
    if (f->status >= CZhdFile::Waiting && f->status <= CZhdFile::Downloading) continue;
    if (!f->hasStationData) {
      message(tr("File [%1] has no marker name and antenna height").arg(f->startText()));
      continue;
    }
    const QString path = targetPath(*f);
    if (path.isEmpty()) {
      message(tr("File %1 has no name that fits in the work folder.").arg(f->id));
      continue;
    }
    // An earlier permission to overwrite is dropped first, so replacing needs a Yes in this
    // request.
    m_overwrite.erase(std::remove(m_overwrite.begin(), m_overwrite.end(), id), m_overwrite.end());
    if (QFileInfo::exists(path)) {
      IPrompt* prompt = m_prompt;
      const QString question = tr("File [%1] exists. Overwrite it?").arg(QDir::toNativeSeparators(path));
      // Without a prompt, or on No, the file is not queued.
      if (!prompt || prompt->ask(question, IPrompt::YesNo) != IPrompt::AnswerYes) continue;
      // complete() replaces an existing file only for ids in this list; otherwise the download
      // stays as .part.
      m_overwrite.push_back(id);
    }
    f->status = CZhdFile::Waiting;
    f->statusOverride.clear();
    hint(kHintRow, f);
    ++queued;
  }
  if (queued == 0) return 0;
  // Only a new queue takes the mode and asks "SI"; files added while a queue runs or waits join it
  // in its current mode, and the "SI" answer in onAnswer() starts it.
  if (!m_active && !m_waitingIdentification) {
    m_mode = mode;
    m_waitingIdentification = true;
    send("SI");
  }
  return queued;
}

void FileDownloader::stop(const std::vector<std::uint32_t>& ids) {
  bool stopsCurrent = false;
  for (std::uint32_t id : ids) {
    CZhdFile* f = m_directory.find(id);
    // Only rows in Waiting..Downloading (3 to 5) are stopped.
    if (!f || f->status < CZhdFile::Waiting || f->status > CZhdFile::Downloading) continue;
    if (m_active && id == m_currentId) stopsCurrent = true;
    std::int64_t size = 0;
    // A stopped row shows Downloaded with the local copy's size when one exists, else Canceled
    // with 0.
    f->status = localCopyExists(*f, &size) ? CZhdFile::Downloaded : CZhdFile::Canceled;
    f->downloaded = size;
    hint(kHintRow, f);
  }
  send("FT");
  // busy() is checked before finishTransfer() clears m_active: the transfer ends when the running
  // file was stopped or no row is left queued, keeping its partial file, and startNext() picks any
  // row still Waiting.
  if (stopsCurrent || !busy()) {
    finishTransfer();
    closeFile(true);
    startNext();
  }
}

void FileDownloader::stopAll() {
  std::vector<std::uint32_t> ids;
  for (const CZhdFile& f : m_directory.files()) ids.push_back(f.id);
  stop(ids);
}

void FileDownloader::deleteFiles(const std::vector<std::uint32_t>& ids) {
  for (std::uint32_t id : ids) {
    CZhdFile* f = m_directory.find(id);
    if (!f) continue;
    // One "FS" per file, 100 ms apart, then a single "FM" reloads the directory.
    send(QString::asprintf("FS,l%u", id).toLatin1());
    // Id 1 shows "Delete 00000001.cnb": eight zero-padded decimal digits.
    f->statusOverride = tr("Delete %1.cnb").arg(id, 8, 10, QLatin1Char('0'));
    hint(kHintRow, f);
    if (m_clock) m_clock->sleepMs(100);
  }
  send("FM");
}

void FileDownloader::editStation(const std::vector<std::uint32_t>& ids, const StationEdit& edit) {
  QString name = edit.name.left(8);
  const double h = edit.antennaHeightM;
  // Rounds away from binary error: 1.234 m may give 1233.9999 mm, plus 0.1 is 1234.0999, truncated
  // to 1234; negative heights subtract 0.1 for the same reason.
  const int heightMm = static_cast<int>(h * 1000.0 + (h > 0 ? 0.1 : -0.1));
  bool first = true;
  for (std::uint32_t id : ids) {
    const CZhdFile* f = m_directory.find(id);
    if (!f) continue;
    // Only the first file takes the edit's name, segment and kind; each later one gets the name
    // after the previous one from StationNameStep::next() and keeps its own segment and kind, and
    // commands are 200 ms apart.
    if (!first) {
      name = StationNameStep::next(name);
      if (m_clock) m_clock->sleepMs(200);
    }
    const char segment = first ? edit.segment : f->segment;
    const bool kinematic = first ? edit.kinematic : f->kinematic;
    first = false;
    // The name is always 8 bytes, zero-padded: "BASE" goes as B, A, S, E, 0, 0, 0, 0.
    QByteArray n = name.toLatin1().left(8);
    n.append(QByteArray(8 - n.size(), '\0'));
    const auto b = [&](int i) { return static_cast<int>(static_cast<std::uint8_t>(n[i])); };
    // Bit 7 of the segment byte carries the kinematic flag; the height goes as 16 bits, so -1 mm
    // is sent as 65535.
    const int seg = static_cast<std::uint8_t>(segment) | (kinematic ? 0x80 : 0);
    // Field order: file id, height, name bytes 0-3, segment byte, name bytes 4-7.
    const QString text = QString::asprintf("FX, l%u, w%u, b%d, b%d, b%d, b%d, b%d, b%d, b%d, b%d, b%d", id,
                                           static_cast<unsigned>(static_cast<std::uint16_t>(heightMm)), b(0), b(1),
                                           b(2), b(3), seg, b(4), b(5), b(6), b(7));
    send(text.toLatin1());
  }
  if (m_clock) m_clock->sleepMs(200);
  // The refresh re-reads the edited station data from the receiver.
  refreshDirectory();
}

bool FileDownloader::formatMemory() {
  IPrompt* prompt = m_prompt;
  if (!prompt || prompt->ask(tr("Erasing the memory loses all data. Continue?"), IPrompt::YesNo) != IPrompt::AnswerYes)
    return false;
  // m_eraseNext tracks the lowest block not yet reported, so onErased() can detect a receiver that
  // goes backwards.
  m_eraseFirst = ReceiverDirectory::kFirstErasable;
  m_eraseLast = ReceiverDirectory::kLastErasable;
  m_eraseNext = m_eraseFirst;
  m_eraseCancelled = false;
  m_erasing = true;
  // The progress range is the number of blocks, last - first + 1.
  if (m_progress) m_progress->open(tr("Erasing memory blocks..."), m_eraseLast - m_eraseFirst + 1);
  // The first command asks for 200 blocks; later ones are sized by onErased(). If it cannot be
  // written, erasing is undone at once, because only an answer would continue it.
  if (!send(QString::asprintf("MK,W%d,B200", m_eraseFirst).toLatin1())) {
    m_erasing = false;
    if (m_progress) m_progress->close();
    return false;
  }
  return true;
}

// The progress window is shared: during erasing it cancels erasing, otherwise it stops every file.
void FileDownloader::cancelFromProgress() {
  if (m_erasing) cancelErase();
  else stopAll();
}

// The memory map stays disabled until the "FM" answer reaches onDirectory(), which clears
// m_emptying and enables it again.
void FileDownloader::emptyMemory() {
  if (m_progress) m_progress->setMemoryMapEnabled(false);
  m_emptying = true;
  send("MH");
  if (m_clock) m_clock->sleepMs(200);
  send("FM");
}

// --- answers ---

void FileDownloader::onAnswer(const QByteArray& code, const QByteArray& payload) {
  if (code == "FM") {
    onDirectory(payload);
  } else if (code == "FW") {
    onFrameData(payload);
  } else if (code == "FT") {
    // The progress window also serves erasing, so an "FT" answer closes it only outside erasing.
    if (m_progress && !m_erasing) m_progress->close();
  } else if (code == "MK") {
    onErased(payload);
  } else if (code == "SI") {
    // Only the "SI" that download() asked for starts a queue; other identification answers are
    // ignored here.
    if (!m_waitingIdentification) return;
    m_waitingIdentification = false;
    // The queue starts only when the answering receiver's serial equals the one the directory was
    // read with, so ids are not requested from another receiver.
    if (m_identification && m_identification->serial == m_directorySerial) {
      startNext();
    } else {
      // Another receiver answers: its directory replaces the queue.
      refreshDirectory();
    }
  }
}

void FileDownloader::onDirectory(const QByteArray& payload) {
  // keep is non-zero only while a transfer runs; it decides which queued statuses the new
  // directory inherits.
  const std::uint32_t keep = m_active ? m_currentId : 0;
  std::vector<std::pair<std::uint32_t, int>> queued;  // statuses of a running queue survive a refresh
  for (const CZhdFile& f : m_directory.files())
    if (f.status >= CZhdFile::Waiting && f.status <= CZhdFile::Downloading) queued.emplace_back(f.id, f.status);
  m_directory.parse(payload, m_identification ? m_identification->model : QString());
  m_haveDirectory = true;
  m_directorySerial = m_identification ? m_identification->serial : 0;
  for (CZhdFile& f : m_directory.files()) {
    std::int64_t size = 0;
    // A file with a local copy shows Downloaded and the copy's size, unless the directory marked
    // it CannotDownload.
    if (f.status != CZhdFile::CannotDownload && localCopyExists(f, &size)) {
      f.status = CZhdFile::Downloaded;
      f.downloaded = size;
    }
    // Restored after the local-copy check, so a queued file stays queued even if a copy exists.
    // While a transfer runs every queued status survives; otherwise only Waiting ones do.
    for (const auto& q : queued)
      if (q.first == f.id && (keep != 0 || q.second == CZhdFile::Waiting)) f.status = q.second;
  }
  for (const QString& w : m_directory.warnings()) message(w);
  if (m_emptying) {
    m_emptying = false;
    if (m_progress) m_progress->setMemoryMapEnabled(true);
  }
  status(tr("Ready"));
  hint(kHintList);
}

void FileDownloader::onErased(const QByteArray& payload) {
  // Answers outside erasing, or shorter than the 2-byte block number, are ignored.
  if (!m_erasing || payload.size() < 2) return;
  const int k = gnss::le::u16(reinterpret_cast<const std::uint8_t*>(payload.constData()));
  status(tr("Erased memory block %1").arg(k));
  // A cancel takes effect at the next answer: no further "MK" is sent.
  if (m_eraseCancelled) {
    m_erasing = false;
    if (m_progress) m_progress->close();
    return;
  }
  const int next = k + 1;
  // After "MK,W401,B100" m_eraseNext is 401: a report of block 500 gives 501 and goes on, a report
  // of 400 gives 401, not above it, and stops erasing.
  if (next <= m_eraseNext) {
    // The receiver went backwards: erasing would never end.
    m_erasing = false;
    if (m_progress) m_progress->close();
    message(tr("The receiver reported block %1 while erasing from block %2; erasing stopped.").arg(k).arg(m_eraseNext));
    return;
  }
  m_eraseNext = next;
  // Past the last block erasing is done and "FM" reloads the directory.
  if (next > m_eraseLast) {
    m_erasing = false;
    send("FM");
    if (m_progress) m_progress->close();
    return;
  }
  if (m_progress) m_progress->setValue(next - m_eraseFirst);
  // Each chunk is at most 200 blocks and ends at m_eraseLast: with next 401 and last 500 it asks
  // "MK,W401,B100".
  send(QString::asprintf("MK,W%d,B%d", next, std::min(m_eraseLast - next + 1, kEraseChunk)).toLatin1());
}

// --- pre-send check ---

bool FileDownloader::acceptFrame(const std::uint8_t* frame, std::size_t length) {
  // Short frames and frames other than "FM", "FW" and "FB" pass unchanged; the command code sits
  // at bytes 2-3.
  if (!frame || length < 6) return true;
  const bool fm = frame[2] == 'F' && frame[3] == 'M';
  const bool fw = frame[2] == 'F' && frame[3] == 'W';
  const bool fb = frame[2] == 'F' && frame[3] == 'B';
  if (fm) {
    status(tr("Getting the file list"));
    return true;
  }
  if (!fw && !fb) return true;
  // A download request must carry a 4-byte file id at bytes 6-9 with byte 5 at least 4; one
  // without it, or for an id not in the directory, is refused and not written.
  if (length < 10 || frame[5] < 4) return false;
  const std::uint32_t id = gnss::le::u32(frame + 6);
  CZhdFile* f = m_directory.find(id);
  if (!f) return false;
  // A repeated request for the running file keeps the open .part file instead of truncating it;
  // startNext() clears m_preparedId so each new transfer opens its own.
  if (m_preparedId == id && m_active && id == m_currentId) return true;  // asked again after the write
  const QString path = targetPath(*f);
  if (path.isEmpty()) return false;
  // A .part file of an earlier request is closed and deleted before the new one is truncated.
  closeFile(false);
  m_file = std::make_unique<QFile>(path + QLatin1String(kPartSuffix));
  // When the .part file cannot be opened the user decides: No refuses the command and startNext()
  // marks the row Canceled; Yes lets the request go without a file, and begin() then fails the
  // download.
  if (!m_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
    m_file.reset();
    IPrompt* prompt = m_prompt;
    const QString question = tr("Cannot open file [%1]").arg(QDir::toNativeSeparators(path));
    if (!prompt || prompt->ask(question, IPrompt::YesNo) != IPrompt::AnswerYes) {
      m_refusedByUser = true;
      return false;
    }
  }
  m_preparedId = id;
  m_finalPath = path;
  m_taskText = tr("Downloading file [%1]").arg(QDir::toNativeSeparators(path));
  f->status = CZhdFile::StartDownload;
  hint(kHintRow, f);
  return true;
}

// --- transfer ---

void FileDownloader::startNext() {
  // Loops so that a request that cannot be written moves on to the next Waiting row; it returns
  // once a request is written or no row waits.
  for (;;) {
    CZhdFile* next = nullptr;
    for (CZhdFile& f : m_directory.files())
      if (f.status == CZhdFile::Waiting) {
        next = &f;
        break;
      }
    if (!next) {
      m_active = false;
      if (m_watchdog) m_watchdog->stop();
      status(tr("Ready"));
      return;
    }
    // Every per-transfer value is reset here: held block, decoder, stall counters, stream damage
    // flag and percent.
    next->status = CZhdFile::StartDownload;
    m_currentId = next->id;
    m_preparedId = 0;
    m_held = Held{};
    m_blocks.reset();
    m_ticks = 0;
    m_stallRounds = 0;
    m_corruptStream = false;
    m_percent = -1;
    m_active = true;
    m_refusedByUser = false;
    hint(kHintRow, next);
    // Block mode asks for the file from block 1 and starts the watchdog; a streamed download runs
    // without it.
    const QByteArray text = m_mode == Mode::Block ? QString::asprintf("FB,l%u,b%d", m_currentId, 1).toLatin1()
                                                  : QString::asprintf("FW,l%u", m_currentId).toLatin1();
    if (m_mode == Mode::Block && m_watchdog) m_watchdog->start(m_watchdogPeriodMs);
    if (send(text)) return;
    // Not written: refused here (the user said No) or no link.
    m_active = false;
    if (m_watchdog) m_watchdog->stop();
    closeFile(false);
    if (CZhdFile* f = m_directory.find(m_currentId)) {
      // A user refusal cancels only this row and the loop tries the next; without a link every
      // Waiting row is canceled too, which ends the loop.
      f->status = m_refusedByUser ? CZhdFile::Canceled : CZhdFile::AbnormalTerminated;
      hint(kHintRow, f);
    }
    if (!m_refusedByUser) {
      message(tr("No link to the receiver: the download of file %1 did not start.").arg(m_currentId));
      for (CZhdFile& f : m_directory.files())
        if (f.status == CZhdFile::Waiting) f.status = CZhdFile::Canceled;
    }
  }
}

bool FileDownloader::begin() {
  // m_file is null when the user chose to go on after the .part file could not be opened.
  if (!m_file) {
    send("FT");
    fail(QStringLiteral("The file for %1 could not be created.").arg(QDir::toNativeSeparators(m_finalPath)));
    return false;
  }
  CZhdFile* f = current();
  RawFileBanner::DownloadFields fields;
  if (m_identification) {
    fields.serial = m_identification->serial;
    fields.model = m_identification->model.toLatin1();
    fields.hardwareCode = m_identification->hardwareCode;
  }
  // The banner, written before any file data, records the receiver's identity, the file's start
  // time (its id) and its station data.
  fields.startSeconds = m_currentId;
  if (f) {
    fields.stationName = f->stationName.toLatin1();
    fields.antennaHeightMm = f->antennaHeightMm;
  }
  const QByteArray banner = RawFileBanner::padded(RawFileBanner::downloadText(fields));
  if (m_file->write(banner) != banner.size()) {
    send("FT");
    fail(QStringLiteral("Cannot write %1.").arg(m_file->fileName()));
    return false;
  }
  // Streamed frames and blocks call begin() only while m_downloading is false, so the banner is
  // written once.
  m_downloading = true;
  if (f) {
    f->status = CZhdFile::Downloading;
    f->downloaded = 0;
    status(tr("Downloading file: %1").arg(f->displayName(m_downloadFormat)));
    if (m_progress) m_progress->open(f->displayName(m_downloadFormat), 100);
    hint(kHintRow, f);
  }
  m_percent = -1;
  m_bytesAtPercent = 0;
  // The speed baseline starts here, so the first rate covers the time since the banner.
  m_msAtPercent = m_clock ? m_clock->nowMs() : 0;
  return true;
}

bool FileDownloader::writeData(const char* data, qsizetype size) {
  // An empty write succeeds even without a file, as for a 0-byte last block.
  if (size == 0) return true;
  if (m_file && m_file->write(data, size) == size) return true;
  send("FT");
  fail(QStringLiteral("Cannot write %1 (disk full?).").arg(m_file ? m_file->fileName() : m_finalPath));
  return false;
}

void FileDownloader::progress(std::int64_t bytes) {
  CZhdFile* f = current();
  if (!f) return;
  f->downloaded += bytes;
  // A download stops beyond kOverrun bytes over the directory size: a 102400-byte file fails once
  // 112641 bytes arrived.
  if (f->downloaded > static_cast<std::int64_t>(f->size) + kOverrun) {
    // More than the directory announced: the stream is not this file (or the directory is wrong).
    send("FT");
    fail(QStringLiteral("File %1 sent more bytes than the receiver directory gives; the download was stopped.")
             .arg(f->displayName(m_downloadFormat)));
    return;
  }
  // A size of 0 counts as 100 %; status, progress and the row update only when the whole percent
  // changes.
  const int percent = f->size ? static_cast<int>(f->downloaded * 100 / static_cast<std::int64_t>(f->size)) : 100;
  if (percent == m_percent) return;
  const std::int64_t now = m_clock ? m_clock->nowMs() : 0;
  const std::int64_t ms = std::max<std::int64_t>(1, now - m_msAtPercent);
  // Rate in KiB/s since the last change: 20480 bytes in 500 ms gives 20480 × 1000 / 1024 / 500 =
  // 40; ms is at least 1, so no division by zero.
  const int speed = static_cast<int>((f->downloaded - m_bytesAtPercent) * 1000 / 1024 / ms);
  m_percent = percent;
  m_bytesAtPercent = f->downloaded;
  m_msAtPercent = now;
  const QString tail = QString::asprintf(" %d%% [%d K/S]", percent, speed);
  status(m_taskText + tail);
  if (m_progress) {
    m_progress->setText(f->displayName(m_downloadFormat) + tail);
    // Bytes within the overrun allowance can push percent above 100; the bar is capped at 100.
    m_progress->setValue(std::min(percent, 100));
  }
  hint(kHintRow, f);
}

void FileDownloader::onFrameData(const QByteArray& payload) {
  if (!m_active || m_mode != Mode::Streamed) return;
  // The first frame must name the requested file at payload bytes 2-5; anything else stops the
  // stream and fails the row.
  if (!m_downloading) {
    const bool same = payload.size() >= 6 &&
                      gnss::le::u32(reinterpret_cast<const std::uint8_t*>(payload.constData()) + 2) == m_currentId;
    if (!same) {
      send("FT");
      fail(QStringLiteral("The receiver sent another file (or none) for %1.").arg(m_currentId));
      return;
    }
    if (!begin()) return;
  }
  if (!writeData(payload.constData(), payload.size())) return;
  progress(payload.size());
  // progress() may have failed the download, so nothing more is done once m_active is false.
  if (!m_active) return;
  // A frame under 55 bytes is the last; if any frame of this file had a bad checksum the download
  // fails instead of being renamed.
  if (payload.size() < kFramePayload) {
    if (m_corruptStream) {
      fail(QStringLiteral("A frame of %1 arrived damaged; the file is incomplete. Download it again (block mode "
                          "resends damaged blocks).")
               .arg(QDir::toNativeSeparators(m_finalPath)));
      return;
    }
    complete();
  }
}

// Before data flows, or in block mode, which rejects bad blocks itself, a bad frame changes
// nothing here.
void FileDownloader::onBadFrame() {
  // A streamed file has no way to ask for a frame again: the file is incomplete.
  if (m_active && m_mode == Mode::Streamed && m_downloading) m_corruptStream = true;
}

void FileDownloader::onBytes(const std::uint8_t* data, std::size_t length) {
  // Raw bytes matter only during a block transfer.
  if (m_active && m_mode == Mode::Block) m_blocks.feed(data, length);
}

void FileDownloader::acknowledge(std::uint32_t number) {
  // Acknowledgement: b1 with the number of the block just accepted, after the configured pause.
  send(command("FF,l%u,l%u,b%d", m_currentId, number, 1).toLatin1(), m_ackDelayMs);
}

void FileDownloader::onBlock(const FileBlock& block) {
  if (!m_active || m_mode != Mode::Block) return;
  // Blocks must arrive in order from 1: with block 7 held, only block 8 is accepted.
  const std::uint32_t expected = m_held.valid ? m_held.number + 1 : 1;
  if (!block.crcOk) {
    // Whatever the damaged block said, the block wanted is the one after the held block.
    ++m_counters.rejects;
    // A bad block still counts as activity for the watchdog, and the decoder restarts its frame
    // search.
    m_ticks = 0;
    m_blocks.reset();
    send(command("FF,l%u,l%u,b%d", m_currentId, expected, 2).toLatin1(), m_ackDelayMs);
    return;
  }
  // Blocks of another file are dropped without any answer.
  if (block.fileId != m_currentId) return;  // a block of another transfer
  m_ticks = 0;
  m_stallRounds = 0;
  if (block.number == 0) {
    // The receiver gave up: what is held is kept in the partial file.
    if (m_held.valid && (m_downloading || begin())) writeData(m_held.data.constData(), m_held.data.size());
    m_held = Held{};
    fail(QStringLiteral("The receiver aborted the transfer of file %1.").arg(m_currentId), true);
    return;
  }
  if (block.number != expected) {
    // Repeated or out of order: ask for the block after the held one, write nothing.
    ++m_counters.repeats;
    if (m_held.valid) acknowledge(m_held.number);
    else send(command("FF,l%u,l%u,b%d", m_currentId, 0, 2).toLatin1(), m_ackDelayMs);
    return;
  }
  if (!m_downloading && !begin()) return;
  // The previous block reaches the file only here, after its successor passed the CRC and order
  // checks; a failed write or an overrun in progress() ends the transfer.
  if (m_held.valid) {
    if (!writeData(m_held.data.constData(), m_held.data.size())) return;
    progress(m_held.data.size());
    if (!m_active) return;
  }
  // A full 2048-byte block is held and acknowledged; its data is copied because block.data is
  // valid only during this call.
  if (block.size == FileBlockDecoder::kFullBlock) {
    m_held.valid = true;
    m_held.number = block.number;
    m_held.data = QByteArray(reinterpret_cast<const char*>(block.data), static_cast<qsizetype>(block.size));
    acknowledge(block.number);
    return;
  }
  // A short block is the last one.
  m_held = Held{};
  if (!writeData(reinterpret_cast<const char*>(block.data), static_cast<qsizetype>(block.size))) return;
  progress(static_cast<std::int64_t>(block.size));
  if (m_active) complete();
}

void FileDownloader::resume() {
  if (!m_active || m_mode != Mode::Block) return;
  ++m_counters.resumes;
  m_blocks.reset();
  // Sends the held block's number (0 when none) with b2; the decoder reset drops any half-received
  // frame.
  send(command("FF,l%u,l%u,b%d", m_currentId, m_held.valid ? m_held.number : 0, 2).toLatin1(), m_ackDelayMs);
}

void FileDownloader::onWatchdogTick() {
  if (!m_active || m_mode != Mode::Block) return;
  // With the default 5000 ms period the third tick without a block (about 15 s) makes a stall
  // round; the seventh round, about 105 s of silence, fails the download.
  if (++m_ticks <= kStallTicks) return;
  m_ticks = 0;
  if (++m_stallRounds > m_giveUpRounds) {
    send("FT");
    fail(QStringLiteral("The receiver does not answer: the download of %1 failed (partial data kept as %2).")
             .arg(QDir::toNativeSeparators(m_finalPath), QDir::toNativeSeparators(m_finalPath + kPartSuffix)),
         true);
    return;
  }
  // While the link is down a round only reopens it and leaves resuming to onLinkRestored();
  // otherwise the held block is asked for again.
  const bool up = m_linkUp ? m_linkUp() : (m_writer && m_writer->linkUp());
  if (!up) {
    if (m_reopen) m_reopen();  // resumes in onLinkRestored()
    return;
  }
  resume();
}

void FileDownloader::onLinkLost() {
  if (m_waitingIdentification && !m_active) {
    // The identification that starts the queue may be lost with the link: ask again once it is back.
    if (m_reopen) m_reopen();
    return;
  }
  if (!m_active) return;
  // The decoder is reset so bytes from before the loss never join a frame after it.
  m_blocks.reset();
  if (m_mode == Mode::Streamed) {
    fail(QStringLiteral("The link was lost during the streamed download of %1 (block mode resumes after a lost link).")
             .arg(QDir::toNativeSeparators(m_finalPath)));
    return;
  }
  // Block mode keeps the transfer and its held block; onLinkRestored() resumes once the owner
  // reports the link up.
  ++m_counters.linkLosses;
  status(tr("Link lost: reconnecting..."));
  if (m_reopen) m_reopen();
}

void FileDownloader::onLinkRestored() {
  // After a reopen for the identification, "SI" is asked again so onAnswer() can start the queue.
  if (m_waitingIdentification && !m_active) {
    send("SI");
    return;
  }
  if (!m_active || m_mode != Mode::Block) return;
  m_ticks = 0;
  resume();
}

// --- end of a transfer ---

void FileDownloader::finishTransfer() {
  // Clears the transfer state only; callers close the file and set the row status.
  m_downloading = false;
  m_active = false;
  m_held = Held{};
  if (m_watchdog) m_watchdog->stop();
  if (m_progress) m_progress->close();
}

void FileDownloader::closeFile(bool keepPartial) {
  if (!m_file) return;
  m_file->close();
  // keepPartial false always deletes; keeping still deletes a file with nothing written, not even
  // the banner.
  if (!keepPartial || m_file->size() == 0) m_file->remove();
  m_file.reset();
}

void FileDownloader::complete() {
  CZhdFile* f = current();
  // A failed flush fails the download, but the .part file is still closed and kept.
  bool ok = m_file && m_file->flush();
  const QString part = m_file ? m_file->fileName() : QString();
  if (m_file) m_file->close();
  m_file.reset();
  // An existing final file is replaced only if the user allowed it in download(); otherwise, or if
  // removing fails, the download stays under its .part name and the row ends AbnormalTerminated.
  if (ok && QFileInfo::exists(m_finalPath)) {
    const bool mayReplace = std::find(m_overwrite.begin(), m_overwrite.end(), m_currentId) != m_overwrite.end();
    ok = mayReplace && QFile::remove(m_finalPath);
    if (!ok) message(tr("%1 exists: the download stays as %2.").arg(QDir::toNativeSeparators(m_finalPath), QDir::toNativeSeparators(part)));
  }
  if (ok && !QFile::rename(part, m_finalPath)) {
    ok = false;
    message(tr("Cannot rename %1 to %2.").arg(QDir::toNativeSeparators(part), QDir::toNativeSeparators(m_finalPath)));
  }
  finishTransfer();
  if (f) {
    // Completed only when flush, any replace and the rename all succeeded.
    f->status = ok ? CZhdFile::Completed : CZhdFile::AbnormalTerminated;
    hint(kHintRow, f);
  }
  startNext();
}

void FileDownloader::fail(const QString& why, bool cancelOthers) {
  // The partial file is kept, unless empty, before the transfer state is cleared.
  closeFile(true);
  finishTransfer();
  message(why);
  if (CZhdFile* f = current()) {
    f->status = CZhdFile::AbnormalTerminated;
    hint(kHintRow, f);
  }
  // cancelOthers (receiver abort, watchdog give-up) cancels every other queued row, so startNext()
  // finds nothing, sets "Ready", and the failure reason then replaces it.
  if (cancelOthers)
    for (CZhdFile& f : m_directory.files())
      if (f.id != m_currentId && f.status >= CZhdFile::Waiting && f.status <= CZhdFile::Downloading)
        f.status = CZhdFile::Canceled;
  startNext();
  if (!m_active) status(why);
}
