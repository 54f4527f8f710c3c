/*
 * Holds the main window's link and routing logic without widgets. Commands go to the first link
 * found among serial, USB and a connected TCP link. They are encoded with the address byte,
 * checked by the download manager, written, and echoed to the terminal between command tags.
 * Received blocks go to every stream listener first, then to the document's download, log and
 * terminal managers. The title joins the device text and the work-path text, and each change of
 * either calls titleChanged.
 */
#include "core/MainFrameCore.h"

#include <algorithm>

#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "decoding/CLogManager.h"
#include "decoding/CTrackManager.h"
#include "links/CommandEncoder.h"
#include "links/IReceiverLink.h"
#include "memory/CDownloadManager.h"
#include "platform/IClock.h"
#include "sharing/IReceivedStreamListener.h"
#include "terminal/CTermManager.h"

// A null clock falls back to the SystemClock singleton. The device text starts as the
// unknown-receiver text.
MainFrameCore::MainFrameCore(IClock* clock, IPrompt* prompt)
    : m_clock(clock ? clock : &SystemClock::instance()),
      m_prompt(prompt),
      m_deviceText(QString::fromUtf8("未知设备")) {}

MainFrameCore::~MainFrameCore() = default;

QString MainFrameCore::linkSuffix() const {
  switch (m_connectionType) {
    case Tcp: return QStringLiteral(" TCP%1:%2").arg(m_tcpHost).arg(m_tcpPort);
    case Replay: return QStringLiteral(" FILE%1").arg(m_replayPath);
    default:
      if (m_usb) return QStringLiteral(" USB");
      if (!m_portName.isEmpty()) return QLatin1Char(' ') + m_portName;
      return QStringLiteral(" COM%1").arg(m_comNumber);
  }
}

IReceiverLink* MainFrameCore::commandLink() const {
  // Links in the order serial, USB, TCP, whatever the connection type.
  if (m_serial) return m_serial;
  if (m_usb) return m_usb;
  // Serial and USB links are returned without a connection check. TCP counts only while connected.
  return m_tcp && m_tcp->isConnected() ? m_tcp : nullptr;
}

// Fails without a document, its download manager, a command link, or a successful encode. The USB
// flag changes the encoding when the chosen link is the USB one.
bool MainFrameCore::sendCommand(const QByteArray& text, int delayMs) {
  CBrevantDisplayDoc* doc = m_document;
  if (!doc || !doc->downloadManager()) return false;
  CDownloadManager* files = doc->downloadManager();
  IReceiverLink* link = commandLink();
  if (!link) return false;

  QByteArray frame;
  if (CommandEncoder::encode(text, m_addressByte, link == m_usb, &frame) != CommandEncoder::Result::Ok)
    return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.constData());
  const auto size = static_cast<std::size_t>(frame.size());
  // acceptFrame is asked before the delay and write, and asked again afterwards. Only that second
  // answer decides whether the frame is echoed, so a written frame can still go unechoed.
  if (!files->acceptFrame(bytes, size)) return false;
  // Blocks the calling thread before writing; the default is 50 ms.
  m_clock->sleepMs(delayMs);
  if (!link->write(bytes, size)) return false;
  if (files->acceptFrame(bytes, size)) echo(bytes, size);
  return true;
}

bool MainFrameCore::forward(const std::uint8_t* data, std::size_t length) {
  IReceiverLink* link = commandLink();
  return link && link->write(data, length);
}

bool MainFrameCore::linkUp() const {
  return (m_serial && m_serial->isConnected()) || (m_tcp && m_tcp->isConnected()) ||
         (m_usb && m_usb->isConnected());
}

bool MainFrameCore::writeRaw(const std::uint8_t* data, int length) {
  // A negative length is refused. A zero length still writes and echoes an empty block.
  if (!data || length < 0) return false;
  const QByteArray bytes(reinterpret_cast<const char*>(data), length);
  return writeRawEchoing(bytes, bytes);
}

bool MainFrameCore::writeRawEchoing(const QByteArray& bytes, const QByteArray& echoText) {
  IReceiverLink* link = nullptr;
  // Unlike commandLink, the connection type picks the link here. Serial is preferred to USB
  // without a connection check, and the Replay type never writes.
  if (m_connectionType == SerialOrUsb) link = m_serial ? m_serial : m_usb;
  else if (m_connectionType == Tcp && m_tcp && m_tcp->isConnected()) link = m_tcp;
  if (!link) return false;
  if (!link->write(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())))
    return false;
  echo(reinterpret_cast<const std::uint8_t*>(echoText.constData()), static_cast<std::size_t>(echoText.size()));
  return true;
}

void MainFrameCore::echo(const std::uint8_t* data, std::size_t length) {
  if (!m_document || !m_document->termManager()) return;
  CTermManager* term = m_document->termManager();
  static const char kOpen[] = "\r\n<command>\r\n";
  static const char kClose[] = "</command>\r\n";
  term->addSentChunk(reinterpret_cast<const std::uint8_t*>(kOpen), sizeof kOpen - 1);
  term->addSentChunk(data, length);
  term->addSentChunk(reinterpret_cast<const std::uint8_t*>(kClose), sizeof kClose - 1);
}

// Listeners see every non-empty block even with no document. While the download manager reports a
// transfer, the log and terminal managers get nothing.
void MainFrameCore::routeReceivedBytes(const std::uint8_t* data, std::size_t length) {
  if (!data || length == 0) return;
  for (IReceivedStreamListener* listener : m_streamListeners) listener->onReceivedBytes(data, length);
  CBrevantDisplayDoc* doc = m_document;
  if (!doc) return;
  if (doc->downloadManager()) doc->downloadManager()->onData(data, length);
  if (doc->downloadManager() && doc->downloadManager()->isTransferring()) return;
  if (doc->logManager()) doc->logManager()->onData(data, length);
  if (doc->termManager()) doc->termManager()->onReceived(data, length);
}

void MainFrameCore::addStreamListener(IReceivedStreamListener* listener) {
  // Null and already-registered listeners are ignored, so each listener is told once per block.
  if (listener && std::find(m_streamListeners.begin(), m_streamListeners.end(), listener) == m_streamListeners.end())
    m_streamListeners.push_back(listener);
}

void MainFrameCore::removeStreamListener(IReceivedStreamListener* listener) {
  m_streamListeners.erase(std::remove(m_streamListeners.begin(), m_streamListeners.end(), listener),
                          m_streamListeners.end());
}

void MainFrameCore::forgetDocument(const CBrevantDisplayDoc* document) {
  if (m_document == document) m_document = nullptr;
}

void MainFrameCore::setDeviceText(const QString& text) {
  m_deviceText = text;
  titleChanged(windowTitle());
}

void MainFrameCore::setWorkPathText(const QString& text) {
  m_workPathText = text;
  titleChanged(windowTitle());
}

// For example, device text "R COM3" and work path "work" give "Melvane [R COM3] - work".
QString MainFrameCore::windowTitle() const {
  return QStringLiteral("Melvane [") + m_deviceText + QStringLiteral("] - ") + m_workPathText;
}

void MainFrameCore::receiverIdentified(const QString& deviceName) { setDeviceText(deviceName + linkSuffix()); }

void MainFrameCore::setStatusText(const QString& text) {
  m_statusText = text;
  statusTextChanged(text);
}

void MainFrameCore::documentChanged(CBrevantDisplayDoc* document) {
  m_document = document;
  ApplicationState::instance().setCurrentDocument(document);
}

void MainFrameCore::refreshPanes(CBrevantDisplayDoc* document, CMyObject* object, int /*id*/) {
  ApplicationState& app = ApplicationState::instance();
  app.setCurrentDocument(document);
  if (object) app.setCurrentObject(object);
}

void MainFrameCore::onUpdate(int hint, CMyObject* /*object*/) {
  // Only a StateUpdated hint with a track manager refreshes. The track manager becomes the object,
  // and the last state message id is passed but ignored by the base refreshPanes.
  if (hint != Hint::StateUpdated || !m_document || !m_document->trackManager()) return;
  refreshPanes(m_document, m_document->trackManager(), static_cast<int>(m_document->lastStateMessageId()));
}

IPrompt::Answer MainFrameCore::CurrentPrompt::ask(const QString& text, Buttons buttons) {
  if (IPrompt* prompt = m_frame->prompt()) return prompt->ask(text, buttons);
  // Without a prompt: Ok answers AnswerOk, OkCancel and YesNoCancel answer AnswerCancel, and every
  // other button set answers AnswerNo.
  return buttons == Ok ? AnswerOk : buttons == OkCancel || buttons == YesNoCancel ? AnswerCancel : AnswerNo;
}
