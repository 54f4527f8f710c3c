#pragma once
// The window's side of the link controller: the main window's connect and disconnect
// (IFrameLinks) and the link setup dialog's values, port list and baud search (ILinkSetupHost),
// each passed on to LinkController with the program's settings.
#include <memory>

#include "AppSettings.h"
#include "gui/IFrameLinks.h"
#include "gui/ILinkSetupHost.h"

class BaudRateSearch;
class LinkController;

class ControllerLinks : public IFrameLinks, public ILinkSetupHost {
 public:
  // Neither is owned; both outlive this object.
  ControllerLinks(LinkController* links, AppSettings* settings);
  ~ControllerLinks() override;

  // IFrameLinks
  bool userConnect(bool fromMenu) override;
  bool userDisconnect() override;
  void closeLinks() override;
  bool isConnected() const override;

  // ILinkSetupHost
  Choice current() const override;
  QStringList portTexts() override;
  void apply(const Choice& choice) override;
  bool connectFromSetup() override;
  void startBaudSearch(std::function<void(int index)> indexChanged,
                       std::function<void(bool found)> finished) override;
  void stopBaudSearch() override;
  std::vector<UsbDeviceList::Row> usbDevices() override;
  void chooseUsbDevice(IUsbBackend::DeviceId id) override;
  BaudRateSearch* baudSearch() const { return m_search.get(); }

 private:
  LinkController* m_links;
  AppSettings* m_settings;
  std::unique_ptr<BaudRateSearch> m_search;
};
