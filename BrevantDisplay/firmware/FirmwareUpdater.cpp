#include "FirmwareUpdater.h"

#include "gnss/Crc32.h"
#include "links/IReceiverWriter.h"
#include "links/ITimer.h"
#include "links/QtTimerFactory.h"
#include "memory/CDownloadManager.h"
#include "platform/IClock.h"

const char FirmwareUpdater::kResetText[] = "\r\n\r\nreset\r\n";

FirmwareUpdater::FirmwareUpdater(IReceiverWriter* writer, IClock* clock, CDownloadManager* files, ITimerFactory* timers)
    : m_writer(writer), m_clock(clock ? clock : &SystemClock::instance()), m_files(files) {
  ITimerFactory* factory = timers ? timers : &QtTimerFactory::instance();
  m_pollTimer = factory->createTimer();
  m_countdownTimer = factory->createTimer();
  m_answerTimer = factory->createTimer();
  m_pollTimer->setCallback([this] { onPoll(); });
  m_countdownTimer->setCallback([this] { onCountdown(); });
  m_answerTimer->setCallback([this] { onAnswerTimeout(); });
  if (m_files) m_files->setAnswerListener(CDownloadManager::AnswerGroup::Firmware, this);
}

FirmwareUpdater::~FirmwareUpdater() {
  m_pollTimer->stop();
  m_countdownTimer->stop();
  m_answerTimer->stop();
  if (m_files && m_files->answerListener(CDownloadManager::AnswerGroup::Firmware) == this)
    m_files->setAnswerListener(CDownloadManager::AnswerGroup::Firmware, nullptr);
  if (m_state != State::NoImage && m_state != State::Ready) restoreAddress();
}

QByteArray FirmwareUpdater::chunkCommand(int offset, const std::uint8_t* data) {
  const int q = offset / 256, r = offset % 256;
  QByteArray text = "SX, B0, B0, B" + QByteArray::number(q) + ", B" + QByteArray::number(q) + ", B" + QByteArray::number(r);
  text.reserve(text.size() + FirmwareImageFile::kChunk * 5);
  for (int i = 0; i < FirmwareImageFile::kChunk; ++i) text += ",B" + QByteArray::number(data[i]);
  return text;
}

std::uint32_t FirmwareUpdater::continueCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
  const std::uint32_t v = gnss::crc32(data, length, crc);
  return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

QString FirmwareUpdater::chooseImage(const QString& path) {
  if (!canCancel()) return m_status;  // an upload is running: its image stays
  m_pollTimer->stop();
  FirmwareImageFile::Target target;
  if (m_files && m_files->identification().valid) {
    const ReceiverIdentification& id = m_files->identification();
    target.model = id.model;
    target.hardwareCode = id.hardwareCode;
    target.serial = id.serial;
  }
  const FirmwareImageFile::Status status = m_image.load(path, target);
  m_state = status == FirmwareImageFile::Status::Ok ? State::Ready : State::NoImage;
  setStatus(FirmwareImageFile::statusText(status));
  return m_status;
}

bool FirmwareUpdater::canCancel() const {
  return m_state != State::Uploading && m_state != State::FinalSent && m_state != State::Countdown;
}

bool FirmwareUpdater::start() {
  if (!canStart() || m_image.isEmpty()) return false;
  m_part = 0;
  m_chunk = 0;
  m_crc = 0;
  m_finalSent = false;
  m_sentBytes = 0;
  m_unanswered = 0;
  m_chunksSent = 0;
  m_resends = 0;
  m_bsSent = false;
  m_total = m_image.uploadBytes();
  restoreAddress();
  if (!m_writer || !m_writer->writeRaw(reinterpret_cast<const std::uint8_t*>(kResetText),
                                     static_cast<int>(sizeof kResetText - 1))) {
    fail(QStringLiteral("No connection to the receiver: nothing was sent"));
    return false;
  }
  m_clock->sleepMs(100);
  if (m_bootBelow28 && m_setBaud) m_setBaud(9600);
  m_state = State::Resetting;
  m_pollTimer->start(kPollPeriodMs);
  setProgress(0);
  setStatus(QStringLiteral("Reseting receiver..."));
  return true;
}

bool FirmwareUpdater::cancel() {
  if (!canCancel()) return false;
  m_pollTimer->stop();
  m_answerTimer->stop();
  if (m_state == State::Resetting) {
    restoreAddress();
    m_state = State::Failed;
  }
  return true;
}

void FirmwareUpdater::onPoll() {
  if (m_state != State::Resetting) {
    m_pollTimer->stop();
    return;
  }
  m_writer->sendCommand("SS, B1,B6,", kCommandDelayMs);
}

void FirmwareUpdater::onAnswer(const QByteArray& code, const QByteArray& payload) {
  if (code == "SS" || code == "BS") {
    if (m_state != State::Resetting) return;
    const bool model1907 = m_files && m_files->identification().model == QLatin1String("1907");
    if (code == "BS" || model1907) {
      beginUpload();
    } else if (!m_bsSent) {
      // One "BS" for the polls already under way: a second one would make the loader drop the
      // chunks sent after the first.
      m_pollTimer->stop();
      m_bsSent = true;
      m_writer->sendCommand("BS", kCommandDelayMs);
      m_answerTimer->start(kAnswerTimeoutMs);
    }
  } else if (code == "SX") {
    if (m_state != State::Uploading) return;
    m_unanswered = 0;
    if (!payload.isEmpty() && payload[0] != 0) {
      sendNext();
    } else {
      ++m_resends;
      sendLast();
    }
  } else if (code == "SC") {
    if (m_state != State::Uploading && m_state != State::FinalSent) return;
    m_answerTimer->stop();
    restoreAddress();
    m_state = State::Countdown;
    m_countdown = kCountdownStart;
    setStatus(QStringLiteral("Completed. Wait receiver processing data: %1").arg(m_countdown));
    m_countdownTimer->start(kCountdownPeriodMs);
  }
}

void FirmwareUpdater::beginUpload() {
  m_pollTimer->stop();
  m_answerTimer->stop();
  if (m_bootBelow28 && m_setBaud) m_setBaud(115200);
  m_crc = 0;
  m_state = State::Uploading;
  if (m_onTitle) m_onTitle(QStringLiteral("Please keep the power and connection for data processing"));
  sendNext();
}

void FirmwareUpdater::sendNext() {
  const std::vector<FirmwareImageFile::Part>& parts = m_image.parts();
  while (m_part < parts.size() && m_chunk >= parts[m_part].chunkCount()) {
    ++m_part;
    m_chunk = 0;
  }
  if (m_part >= parts.size()) {
    if (m_finalSent) return;
    std::uint8_t last[FirmwareImageFile::kChunk] = {};
    for (int k = 0; k < 4; ++k) last[k] = static_cast<std::uint8_t>(m_crc >> (8 * k));
    m_lastAddress = kFinalAddress;
    m_lastCommand = chunkCommand(0, last);
    m_finalSent = true;
    m_state = State::FinalSent;
    sendLast();
    return;
  }
  const FirmwareImageFile::Part& part = parts[m_part];
  const int remaining = part.chunkCount() - m_chunk;
  const int offset = static_cast<int>(part.size) - FirmwareImageFile::kChunk * remaining;
  const auto* data = reinterpret_cast<const std::uint8_t*>(part.data.constData()) + qsizetype{FirmwareImageFile::kChunk} * m_chunk;
  m_crc = continueCrc(m_crc, data, FirmwareImageFile::kChunk);
  ++m_chunk;
  m_lastAddress = part.type == 0 ? kMainPartAddress : kSecondPartAddress;
  m_lastCommand = chunkCommand(offset, data);
  m_sentBytes += FirmwareImageFile::kChunk;
  setProgress(m_total > 0 ? static_cast<int>(m_sentBytes * 100 / m_total) : 100);
  sendLast();
}

bool FirmwareUpdater::sendLast() {
  m_writer->setAddressByte(m_lastAddress);
  ++m_chunksSent;
  if (!m_writer->sendCommand(m_lastCommand, kCommandDelayMs)) {
    fail(QStringLiteral("Connection lost during the update: the receiver waits in its loader; "
                        "connect again and start the update again"));
    return false;
  }
  m_answerTimer->start(kAnswerTimeoutMs);
  return true;
}

void FirmwareUpdater::onAnswerTimeout() {
  if (m_state == State::FinalSent) {
    fail(QStringLiteral("The receiver did not confirm the image (no \"SC\"): the update was refused; "
                        "start the update again"));
  } else if (m_state == State::Uploading) {
    if (++m_unanswered > kAnswerRetries) {
      fail(QStringLiteral("The receiver stopped answering during the update: it waits in its loader; "
                          "start the update again"));
      return;
    }
    ++m_resends;
    sendLast();
  } else if (m_state == State::Resetting) {
    // "BS" went unanswered: poll again.
    m_answerTimer->stop();
    m_bsSent = false;
    m_pollTimer->start(kPollPeriodMs);
  } else {
    m_answerTimer->stop();
  }
}

void FirmwareUpdater::onCountdown() {
  if (m_state != State::Countdown) {
    m_countdownTimer->stop();
    return;
  }
  --m_countdown;
  setStatus(QStringLiteral("Completed. Wait for receiver processing data: %1").arg(m_countdown));
  if (m_countdown < 1) {
    m_countdownTimer->stop();
    m_state = State::Finished;
    if (m_onFinished) m_onFinished(true);
  }
}

void FirmwareUpdater::fail(const QString& text) {
  m_pollTimer->stop();
  m_answerTimer->stop();
  m_countdownTimer->stop();
  restoreAddress();
  m_state = m_image.isEmpty() ? State::NoImage : State::Failed;
  setStatus(text);
  if (m_onFinished) m_onFinished(false);
}

void FirmwareUpdater::setStatus(const QString& text) {
  m_status = text;
  if (m_onStatus) m_onStatus(text);
}

void FirmwareUpdater::setProgress(int percent) {
  if (percent == m_progress && percent != 0) return;
  const bool changed = percent != m_progress;
  m_progress = percent;
  if (m_onProgress) m_onProgress(percent);
  if (changed) setStatus(QStringLiteral("Processed: %1%").arg(percent));
}

void FirmwareUpdater::restoreAddress() {
  if (m_writer) m_writer->setAddressByte(kNormalAddress);
}
