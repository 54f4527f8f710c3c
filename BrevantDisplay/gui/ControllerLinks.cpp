#include "gui/ControllerLinks.h"

#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "links/BaudRateSearch.h"
#include "serialportenumser/SerialPortList.h"

ControllerLinks::ControllerLinks(LinkController* links, AppSettings* settings)
    : m_links(links), m_settings(settings) {}

ControllerLinks::~ControllerLinks() = default;

bool ControllerLinks::userConnect(bool fromMenu) { return m_links->userConnect(fromMenu); }

bool ControllerLinks::userDisconnect() {
  const bool done = m_links->userDisconnect();
  if (done) stopBaudSearch();
  return done;
}

void ControllerLinks::closeLinks() { m_links->closeLinks(); }

bool ControllerLinks::isConnected() const {
  // A link that is being opened again counts: Disconnect ends the wait, Connect waits for it.
  return m_links->isConnected() || m_links->isReconnecting();
}

ILinkSetupHost::Choice ControllerLinks::current() const {
  Choice c;
  const MainFrameCore* frame = m_links->frame();
  c.connectionType = m_links->connectionType();
  const AppSettings::PortChoice& port = m_links->port();
  // The stored text names the list entry ("COM12 - ..."); it is used while it still names the port.
  const QString stored = m_settings->portText();
  if (AppSettings::parsePort(stored) == port) c.portText = stored;
  else if (port.kind == AppSettings::PortChoice::Usb) c.portText = QStringLiteral("USB");
  else if (port.kind == AppSettings::PortChoice::Device) c.portText = port.deviceName;
  else c.portText = QStringLiteral("COM%1").arg(port.comNumber);
  c.baudIndex = m_links->baudIndex();
  c.tcpHost = frame ? frame->tcpHost() : m_settings->tcpHost();
  c.tcpPort = frame ? frame->tcpPort() : m_settings->tcpPort();
  c.replayPath = frame ? frame->replayPath() : QString();
  c.replaySpeed = m_links->replaySpeed();
  return c;
}

QStringList ControllerLinks::portTexts() {
  return SerialPortList::texts(SerialPortList::entries(), m_links->usbPresent());
}

void ControllerLinks::apply(const Choice& choice) {
  LinkController::LinkSetupChoice c;
  c.connectionType = choice.connectionType;
  c.portText = choice.portText;
  c.baudIndex = choice.baudIndex;
  c.tcpHost = choice.tcpHost;
  c.tcpPort = choice.tcpPort;
  c.replayPath = choice.replayPath;
  c.replaySpeed = choice.replaySpeed;
  m_links->applyLinkSetup(c, *m_settings);
}

bool ControllerLinks::connectFromSetup() { return m_links->userConnect(false); }

void ControllerLinks::startBaudSearch(std::function<void(int)> indexChanged, std::function<void(bool)> finished) {
  m_search = std::make_unique<BaudRateSearch>(m_links);
  m_search->setIndexChangedHandler(std::move(indexChanged));
  m_search->setFinishedHandler(std::move(finished));
  m_search->start();
}

void ControllerLinks::stopBaudSearch() {
  if (!m_search) return;
  m_search->stop();
  m_search->setIndexChangedHandler(nullptr);
  m_search->setFinishedHandler(nullptr);
}

std::vector<UsbDeviceList::Row> ControllerLinks::usbDevices() {
  return UsbDeviceList::rows(m_links->usbDevices(), m_links->usbChoice());
}

void ControllerLinks::chooseUsbDevice(IUsbBackend::DeviceId id) { m_links->chooseUsbDevice(id, *m_settings); }
