#pragma once
// What the link setup dialog needs from the link logic: the frame's current choice, the port list,
// storing a choice (frame and settings), the user connect, closing the links and the baud search.
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "links/UsbDeviceList.h"

class ILinkSetupHost {
 public:
  struct Choice {
    int connectionType = 0;  // 0 serial or USB, 1 TCP client, 3 data-file replay
    QString portText;        // "USB", a port list entry ("COM12 - ..."), or a device path
    int baudIndex = 9;
    QString tcpHost;
    quint16 tcpPort = 0;
    QString replayPath;
    int replaySpeed = 4;  // 1..20
  };

  virtual ~ILinkSetupHost() = default;
  virtual Choice current() const = 0;
  // "USB" first when a USB receiver is present, then the local ports; rebuilt on every call.
  virtual QStringList portTexts() = 0;
  // Stores the choice in the frame and, for serial and TCP, in the settings.
  virtual void apply(const Choice& choice) = 0;
  virtual bool isConnected() const = 0;
  // The user connect of the dialog's OK: clears device and file list, connects, starts the identity poll.
  virtual bool connectFromSetup() = 0;
  virtual void closeLinks() = 0;
  // Baud search on the local port (type 0): the index follows each try; finished tells whether the
  // receiver answered.
  virtual void startBaudSearch(std::function<void(int index)> indexChanged,
                               std::function<void(bool found)> finished) = 0;
  virtual void stopBaudSearch() = 0;
  // The attached USB devices as the dialog lists them, and storing the user's choice of the receiver.
  virtual std::vector<UsbDeviceList::Row> usbDevices() { return {}; }
  virtual void chooseUsbDevice(IUsbBackend::DeviceId) {}
};
