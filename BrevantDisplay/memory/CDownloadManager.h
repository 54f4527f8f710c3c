#pragma once
// The receiver file manager: picks "$$" answer frames out of the received stream, joins multi-frame
// answers and dispatches them by code, keeps the receiver identification, and checks every command
// frame before it is written.
//
// Answers go to listeners by group:
//   Files    "FM", "FW", "FT", "MK", and "SI" (a pending download continues after it)
//   Settings "SD", and "SI" (the receiver information dialog refreshes)
//   Radio    "SW", and "SR" with the payload "4"
//   Firmware "SS", "BS", "SX", "SC"
//   LinkCheck "KC" (the baud-rate search's answer)
// "SI" (identification, device text) is handled here; "ST" and unknown codes are ignored.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "CMyObject.h"
#include "memory/AnswerFrameDecoder.h"
#include "memory/FileDownloader.h"
#include "memory/ReceiverIdentification.h"

class IClock;
class IPrompt;
class IReceiverAnswerListener;
class IReceiverWriter;
class IStatusSink;

class CDownloadManager : public CMyObject {
 public:
  enum class AnswerGroup { Files, Settings, Radio, Firmware, LinkCheck, Count };

  // A full frame carries 55 payload bytes; a shorter one ends an answer.
  static constexpr std::size_t kFullFramePayload = 55;
  // Bound on a joined answer: the largest directory (4096 blocks of 24-byte heads) fits.
  static constexpr qsizetype kMaxAnswer = 4096 * 24 + 1024;

  // writer: the file commands go out through it; status: device text, status line, work folder;
  // prompt: the download questions. None is owned; any may be nullptr.
  CDownloadManager(IReceiverWriter* writer, IStatusSink* status, IClock* clock, IPrompt* prompt);
  ~CDownloadManager() override;

  // Every received block comes here first.
  void onData(const std::uint8_t* data, std::size_t length);
  // Pre-send check: false refuses the frame (it is not written). Asked once before the write and
  // once after it (a second refusal only suppresses the terminal echo).
  bool acceptFrame(const std::uint8_t* frame, std::size_t length);
  // An additional pre-send check for a part that must hold frames back for a while (and for tests).
  using FrameCheck = std::function<bool(const std::uint8_t* frame, std::size_t length)>;
  void setExtraFrameCheck(FrameCheck check) { m_extraCheck = std::move(check); }
  // A receiver file transfer is running: the message manager and terminal are paused.
  bool isTransferring() const { return m_files.downloading(); }
  // The receiver's files: directory, downloads, delete, edit, erase. It listens to the Files group
  // unless another listener takes its place.
  FileDownloader& files() { return m_files; }

  // Listeners are not owned; pass nullptr to unregister.
  void setAnswerListener(AnswerGroup group, IReceiverAnswerListener* listener);
  IReceiverAnswerListener* answerListener(AnswerGroup group) const;

  // The last identification answer ("SI"); valid is false until one arrived.
  const ReceiverIdentification& identification() const { return m_identification; }

  // Drops a partly received frame and a partly joined answer.
  void resetDecoder();

 private:
  void onFrame(const AnswerFrame& frame);
  void logBadFrame(const AnswerFrame& frame) const;
  void dispatch(const QByteArray& code, const QByteArray& payload);
  void notify(AnswerGroup group, const QByteArray& code, const QByteArray& payload);
  void onIdentification(const QByteArray& payload);

  IStatusSink* m_status;
  AnswerFrameDecoder m_decoder;
  // Answer being joined: its code (empty when none) and the payload so far.
  QByteArray m_joinCode;
  QByteArray m_joined;
  ReceiverIdentification m_identification;
  FileDownloader m_files;
  FrameCheck m_extraCheck;
  std::array<IReceiverAnswerListener*, static_cast<std::size_t>(AnswerGroup::Count)> m_listeners{};
};
