#include "links/BaudRateSearch.h"

#include "links/BaudDetectAnswer.h"
#include "links/BaudTable.h"
#include "links/CSerialPort.h"
#include "links/IBaudSearchLinks.h"
#include "links/IReceiverWriter.h"
#include "links/ITimer.h"

namespace {
const QByteArray kLinkCheck("KC,b170");
}

BaudRateSearch::BaudRateSearch(IBaudSearchLinks* links)
    : m_links(links), m_timer(links->timerFactory()->createTimer()) {
  m_timer->setCallback([this] { tick(); });
}

BaudRateSearch::~BaudRateSearch() = default;

void BaudRateSearch::start() {
  m_tries = 0;
  m_lastSent = -1;
  m_confirming = m_confirmNext = -1;
  m_confirmations = 0;
  m_index = ((m_links->baudIndex() % baudtable::kCount) + baudtable::kCount) % baudtable::kCount;
  // A result left from an earlier search must not end this one at once.
  if (BaudDetectAnswer* answer = m_links->baudDetect()) answer->setResult(0);
  m_timer->start(kPeriodMs);
}

void BaudRateSearch::stop() { m_timer->stop(); }

bool BaudRateSearch::running() const { return m_timer->isActive(); }

void BaudRateSearch::tick() {
  IReceiverWriter* writer = m_links->writer();
  BaudDetectAnswer* answer = m_links->baudDetect();
  if (!writer || !answer || !m_links->serialOrUsbConnection()) {
    finish(false);
    return;
  }
  // An answer already received but not yet handed over would be thrown away by the purge below.
  if (CSerialPort* port = m_links->serialPort()) port->deliverWaiting();
  CSerialPort* serial = m_links->usbPort() ? nullptr : m_links->serialPort();
  if (answer->result() == 1) {
    if (serial && m_confirming < 0 && m_lastSent >= 0 && m_confirmations < kMaxConfirmations) {
      // First answer: ask the rate last sent at again, then the one before it.
      m_resumeIndex = m_index;
      m_confirmNext = m_tries >= 2 ? (m_lastSent + baudtable::kCount - 1) % baudtable::kCount : -1;
      confirm(m_lastSent);
      return;
    }
    // The answer came at the rate asked last (or confirmed); the index has moved on since, so go
    // back to it (the stored setting and the combo must name the rate the receiver really uses).
    const int answered = m_confirming >= 0 ? m_confirming : m_lastSent;
    if (answered >= 0) {
      m_index = answered;
      m_links->setBaudIndex(m_index);
      if (m_onIndex) m_onIndex(m_index);
    }
    finish(true);
    return;
  }
  if (serial && m_confirming >= 0) {
    // A confirmation gets a second period before it counts as silent: its own answer may be late too.
    if (++m_confirmSilentTicks < 2) return;
    // The rate being confirmed stayed silent: the answer was a late one for another rate.
    if (m_confirmNext >= 0) {
      const int next = m_confirmNext;
      m_confirmNext = -1;
      confirm(next);
      return;
    }
    m_confirming = -1;
    m_index = m_resumeIndex;
    if (m_onIndex) m_onIndex(m_index);
  }
  if (m_links->usbPort()) {
    writer->sendCommand(kLinkCheck, 50);
    if (++m_tries >= kUsbTries) {
      answer->setResult(-1);
      m_links->closeSerialPort();
      finish(false);
    }
    return;
  }
  if (serial) {
    sendAt(m_index);
    m_lastSent = m_index;
    m_index = (m_index + 1) % baudtable::kCount;
    if (m_onIndex) m_onIndex(m_index);
    if (++m_tries >= kSerialTries) {
      answer->setResult(-1);
      m_links->closeSerialPort();
      finish(false);
    }
    return;
  }
  finish(false);
}

void BaudRateSearch::sendAt(int index) {
  CSerialPort* port = m_links->serialPort();
  IReceiverWriter* writer = m_links->writer();
  if (!port || !writer) return;
  port->setBaud(static_cast<qint32>(baudtable::rate(index)));
  port->purge();
  writer->sendCommand(kLinkCheck, 50);
}

void BaudRateSearch::confirm(int index) {
  ++m_confirmations;
  m_confirming = index;
  m_confirmSilentTicks = 0;
  if (BaudDetectAnswer* answer = m_links->baudDetect()) answer->setResult(0);
  if (m_onIndex) m_onIndex(index);
  sendAt(index);
}

void BaudRateSearch::finish(bool found) {
  m_timer->stop();
  if (m_onFinished) m_onFinished(found);
}
