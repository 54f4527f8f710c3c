#include "CDownloadManager.h"

#include <QDir>
#include <algorithm>
#include <QFile>

#include "memory/IReceiverAnswerListener.h"
#include "memory/IStatusSink.h"

namespace {
constexpr std::uint8_t kAddressNotForUs = 0x08;
constexpr std::size_t kMaxLoggedBytes = 1023;
}  // namespace

CDownloadManager::CDownloadManager(IReceiverWriter* writer, IStatusSink* status, IClock* clock, IPrompt* prompt)
    : m_status(status),
      m_decoder([this](const AnswerFrame& f) { onFrame(f); }),
      m_files(writer, status, clock, prompt, &m_identification) {
  setAnswerListener(AnswerGroup::Files, &m_files);
}

CDownloadManager::~CDownloadManager() = default;

void CDownloadManager::onData(const std::uint8_t* data, std::size_t length) {
  if (!data || length == 0) return;
  m_decoder.feed(data, length);
  m_files.onBytes(data, length);  // file blocks (message 500) of a block-mode download
}

bool CDownloadManager::acceptFrame(const std::uint8_t* frame, std::size_t length) {
  // A part holding frames back decides first, so a held-back download creates no file; then the
  // directory and download commands ("FM", "FW", "FB") are checked against the directory.
  if (m_extraCheck && !m_extraCheck(frame, length)) return false;
  return m_files.acceptFrame(frame, length);
}

void CDownloadManager::setAnswerListener(AnswerGroup group, IReceiverAnswerListener* listener) {
  if (group == AnswerGroup::Count) return;
  m_listeners[static_cast<std::size_t>(group)] = listener;
}

IReceiverAnswerListener* CDownloadManager::answerListener(AnswerGroup group) const {
  if (group == AnswerGroup::Count) return nullptr;
  return m_listeners[static_cast<std::size_t>(group)];
}

void CDownloadManager::resetDecoder() {
  m_decoder.reset();
  m_joinCode.clear();
  m_joined.clear();
}

void CDownloadManager::onFrame(const AnswerFrame& frame) {
  if (!frame.checksumOk) {
    logBadFrame(frame);
    m_files.onBadFrame();
    return;
  }
  if (frame.address() & kAddressNotForUs) return;

  const QByteArray code = frame.code();
  const QByteArray payload(reinterpret_cast<const char*>(frame.payload()),
                           static_cast<qsizetype>(frame.payloadSize()));
  // File data frames are handled one by one; they end any answer being joined.
  if (code == "FW") {
    m_joinCode.clear();
    m_joined.clear();
    dispatch(code, payload);
    return;
  }
  if (code != m_joinCode) {
    m_joinCode = code;
    m_joined.clear();
  }
  m_joined.append(payload);
  if (m_joined.size() > kMaxAnswer) {
    // Endless full frames of one code (a noisy or broken line): drop the answer rather than grow.
    m_joinCode.clear();
    m_joined.clear();
    return;
  }
  if (frame.payloadSize() >= kFullFramePayload) return;  // more frames follow

  // Complete: clear the join first, so an answer with the same code that follows starts afresh
  // (and a listener that feeds more bytes sees a clean state).
  QByteArray answer;
  answer.swap(m_joined);
  m_joinCode.clear();
  dispatch(code, answer);
}

void CDownloadManager::logBadFrame(const AnswerFrame& frame) const {
  const QString folder = m_status ? m_status->workFolder() : QString();
  const QString path = folder.isEmpty() ? QStringLiteral("log.txt") : QDir(folder).filePath(QStringLiteral("log.txt"));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return;
  static const char kHex[] = "0123456789abcdef";
  const std::size_t n = std::min(frame.size, kMaxLoggedBytes);
  QByteArray line;
  line.reserve(static_cast<qsizetype>(n * 3 + 2));
  for (std::size_t i = 0; i < n; ++i) {
    line.append(kHex[frame.bytes[i] >> 4]);
    line.append(kHex[frame.bytes[i] & 0x0F]);
    line.append(' ');
  }
  line.append("\r\n");
  file.write(line);
}

void CDownloadManager::dispatch(const QByteArray& code, const QByteArray& payload) {
  if (code == "SI") {
    onIdentification(payload);
  } else if (code == "KC") {
    notify(AnswerGroup::LinkCheck, code, payload);
  } else if (code == "FM" || code == "FW" || code == "FT" || code == "MK") {
    notify(AnswerGroup::Files, code, payload);
  } else if (code == "SD") {
    notify(AnswerGroup::Settings, code, payload);
  } else if (code == "SW") {
    notify(AnswerGroup::Radio, code, payload);
  } else if (code == "SR") {
    if (payload == "4") notify(AnswerGroup::Radio, code, payload);  // set-command acknowledgement
  } else if (code == "SS" || code == "BS" || code == "SX" || code == "SC") {
    notify(AnswerGroup::Firmware, code, payload);
  }
  // "ST" and any other code: ignored.
}

void CDownloadManager::notify(AnswerGroup group, const QByteArray& code, const QByteArray& payload) {
  if (IReceiverAnswerListener* l = answerListener(group)) l->onAnswer(code, payload);
}

void CDownloadManager::onIdentification(const QByteArray& payload) {
  m_identification = ReceiverIdentification::parse(payload);
  if (m_status) m_status->receiverIdentified(m_identification.deviceName());
  const QByteArray code("SI");
  notify(AnswerGroup::Files, code, payload);     // a pending download continues
  notify(AnswerGroup::Settings, code, payload);  // the receiver information dialog refreshes
}
