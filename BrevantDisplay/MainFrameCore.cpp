#include "MainFrameCore.h"

#include <cstring>

#include "ApplicationState.h"
#include "CBrevantDisplayDoc.h"
#include "IClock.h"
#include "IReceiverLink.h"
#include "decoding/CLogManager.h"
#include "links/CommandEncoder.h"
#include "memory/CDownloadManager.h"
#include "terminal/CTermManager.h"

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

bool MainFrameCore::sendCommand(const QByteArray& text, int delayMs) {
  CBrevantDisplayDoc* doc = ApplicationState::instance().currentDocument();
  if (!doc || !doc->downloadManager()) return false;
  CDownloadManager* files = doc->downloadManager();

  // Links in the order serial, USB, TCP, whatever the connection type.
  IReceiverLink* link = nullptr;
  if (m_serial) link = m_serial;
  else if (m_usb) link = m_usb;
  else if (m_tcp && m_tcp->isConnected()) link = m_tcp;
  if (!link) return false;

  QByteArray frame;
  if (CommandEncoder::encode(text, m_addressByte, link == m_usb, &frame) != CommandEncoder::Result::Ok)
    return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(frame.constData());
  const auto size = static_cast<std::size_t>(frame.size());
  if (!files->acceptFrame(bytes, size)) return false;
  m_clock->sleepMs(delayMs);
  if (!link->write(bytes, size)) return false;
  if (files->acceptFrame(bytes, size)) echo(doc, bytes, size);
  return true;
}

bool MainFrameCore::writeRaw(const std::uint8_t* data, int length) {
  if (!data || length < 0) return false;
  const QByteArray bytes(reinterpret_cast<const char*>(data), length);
  return writeRawEchoing(bytes, bytes);
}

bool MainFrameCore::writeRawEchoing(const QByteArray& bytes, const QByteArray& echoText) {
  IReceiverLink* link = nullptr;
  if (m_connectionType == SerialOrUsb) link = m_serial ? m_serial : m_usb;
  else if (m_connectionType == Tcp && m_tcp && m_tcp->isConnected()) link = m_tcp;
  if (!link) return false;
  if (!link->write(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())))
    return false;
  echo(ApplicationState::instance().currentDocument(), reinterpret_cast<const std::uint8_t*>(echoText.constData()),
       static_cast<std::size_t>(echoText.size()));
  return true;
}

void MainFrameCore::echo(CBrevantDisplayDoc* document, const std::uint8_t* data, std::size_t length) {
  if (!document || !document->termManager()) return;
  CTermManager* term = document->termManager();
  static const char kOpen[] = "\r\n<command>\r\n";
  static const char kClose[] = "</command>\r\n";
  term->addSentChunk(document, reinterpret_cast<const std::uint8_t*>(kOpen), sizeof kOpen - 1);
  term->addSentChunk(document, data, length);
  term->addSentChunk(document, reinterpret_cast<const std::uint8_t*>(kClose), sizeof kClose - 1);
}

void MainFrameCore::routeReceivedBytes(const std::uint8_t* data, std::size_t length) {
  CBrevantDisplayDoc* doc = ApplicationState::instance().currentDocument();
  if (!doc || !data || length == 0) return;
  if (doc->downloadManager()) doc->downloadManager()->onData(doc, data, length);
  if (doc->downloadManager() && doc->downloadManager()->isTransferring()) return;
  if (doc->logManager()) doc->logManager()->onData(doc, data, length);
  if (doc->termManager()) doc->termManager()->onReceived(doc, data, length);
}

void MainFrameCore::offerGgaSentence(const char* sentence, std::size_t length) {
  if (length < 6 || std::memcmp(sentence + 3, "GGA", 3) != 0 || length + 1 >= m_gga.size()) return;
  m_gga.fill('\0');
  if (!m_fixedGga.isEmpty()) {
    std::memcpy(m_gga.data(), m_fixedGga.constData(),
                std::min<std::size_t>(static_cast<std::size_t>(m_fixedGga.size()), m_gga.size() - 1));
  } else {
    std::memcpy(m_gga.data(), sentence, length);
  }
}

void MainFrameCore::fillGgaUploadBuffer(const QByteArray& text) {
  m_gga.fill('\0');
  std::memcpy(m_gga.data(), text.constData(),
              std::min<std::size_t>(static_cast<std::size_t>(text.size()), m_gga.size() - 1));
}

void MainFrameCore::setDeviceText(const QString& text) {
  m_deviceText = text;
  titleChanged(windowTitle());
}

void MainFrameCore::setWorkPathText(const QString& text) {
  m_workPathText = text;
  titleChanged(windowTitle());
}

QString MainFrameCore::windowTitle() const {
  return QStringLiteral("Melvane [") + m_deviceText + QStringLiteral("] - ") + m_workPathText;
}

void MainFrameCore::setStatusText(const QString& text) {
  m_statusText = text;
  statusTextChanged(text);
}

void MainFrameCore::documentChanged(CBrevantDisplayDoc* document) {
  ApplicationState::instance().setCurrentDocument(document);
}

void MainFrameCore::refreshPanes(CBrevantDisplayDoc* document, CMyObject* object, int /*id*/) {
  ApplicationState& app = ApplicationState::instance();
  app.setCurrentDocument(document);
  if (object) app.setCurrentObject(object);
}
