/*
 * Drives the command terminal's sending. sendPressed sends the command once or opens the file, and
 * tick, called by the timer, resends the command or sends the next file block, depending on the
 * page. Each send goes through the supplied function, raises a counter shared by both modes,
 * updates the status line and calls the changed handler. Without a timer factory there is no
 * timer, so neither periodic nor file sends repeat.
 */
#include "TerminalSender.h"

#include <algorithm>

#include "CommandTextConverter.h"
#include "links/ITimer.h"

TerminalSender::TerminalSender(ITimerFactory* timers, std::function<bool(const QByteArray&)> send)
    : m_send(std::move(send)) {
  if (timers) {
    m_timer = timers->createTimer();
    // The callback points at this object, which is why the destructor stops the timer.
    m_timer->setCallback([this] { tick(); });
  }
}

TerminalSender::~TerminalSender() {
  if (m_timer) m_timer->stop();
}

bool TerminalSender::timerActive() const { return m_timer && m_timer->isActive(); }

void TerminalSender::changed() {
  if (m_onChanged) m_onChanged();
}

bool TerminalSender::setInterval(int ms) {
  if (ms < 20 || ms > 2000000) return false;
  m_interval = ms;
  return true;
}

void TerminalSender::sendPressed() {
  if (m_page == CommandPage)
    sendOnce();
  else
    startFileSend();
}

void TerminalSender::sendOnce() {
  if (m_text.isEmpty()) return;
  const QByteArray bytes = CommandTextConverter::commandBytes(m_text, m_hex, m_appendLineEnd);
  if (bytes.isEmpty() || !m_send || !m_send(bytes)) return;
  m_status = QStringLiteral("Send %1 bytes.").arg(bytes.size());
  changed();
}

void TerminalSender::setPeriodic(bool checked) {
  // setInterval accepts values down to 20 ms; only here is the interval raised to kMinInterval.
  if (m_interval < kMinInterval) m_interval = kMinInterval;
  m_periodic = checked;
  if (!m_timer) return;
  if (checked)
    m_timer->start(m_interval);
  else
    m_timer->stop();
  changed();
}

void TerminalSender::tick() {
  if (m_page == FilePage)
    sendNextBlock();
  else
    periodicSend();
}

void TerminalSender::periodicSend() {
  if (!m_text.isEmpty()) {
    const QByteArray bytes = CommandTextConverter::commandBytes(m_text, m_hex, m_appendLineEnd);
    if (!bytes.isEmpty() && m_send && m_send(bytes)) {
      ++m_counter;
      m_status = tr("Sent %1, length: %2").arg(m_counter).arg(bytes.size());
    }
  }
  if (m_timer) {
    if (m_interval > kMinInterval)
      m_timer->start(m_interval);
    else
      m_timer->stop();
  }
  changed();
}

void TerminalSender::startFileSend() {
  if (m_file.isOpen()) return;  // a file is already being sent
  m_file.setFileName(m_path);
  // A file that cannot be opened leaves all state unchanged and reports nothing.
  if (!m_file.open(QIODevice::ReadOnly)) return;
  m_periodic = true;
  if (m_timer) m_timer->start(m_interval);
  changed();
}

void TerminalSender::stopFile() {
  if (m_file.isOpen()) m_file.close();
  changed();
}

void TerminalSender::sendNextBlock() {
  qint64 got = 0;
  if (m_file.isOpen() && m_bytesPerSend > 0) {
    const int want = std::min(m_bytesPerSend, kMaxBlock);
    const qint64 at = m_file.pos();
    const QByteArray block = m_file.read(want);
    got = std::max<qint64>(block.size(), 0);
    if (got > 0 && m_send && m_send(block)) {
      ++m_counter;
      m_status = tr("Sent %1, length: %2").arg(m_counter).arg(got);
      // A short block marks the end. With 1024 bytes per send, a 2500-byte file goes out as 1024,
      // 1024 and 452 bytes, and the third block closes it. A file of exactly 2048 bytes closes
      // only on the next tick, which reads nothing.
      if (got < want) m_file.close();  // end of file
    } else if (got > 0) {
      // The link did not take the block: it is sent again at the next tick, so none is lost.
      m_file.seek(at);
    } else {
      m_file.close();  // end of file or a failed read
    }
  }
  if (m_timer) {
    // A refused block still leaves got above zero, so the timer runs on and the block is retried.
    // Once the file has ended, the next tick reads nothing and stops the timer.
    if (m_interval >= kMinInterval && got > 0)
      m_timer->start(m_interval);
    else
      m_timer->stop();
  }
  changed();
}
