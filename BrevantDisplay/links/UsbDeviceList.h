#pragma once
// The USB devices the link setup dialog lists: one row per attached device, "vvvv:pppp" and its
// product text, marked when interface 0 has the bulk-in and bulk-out pipes the receiver link needs,
// and the user's stored choice selected. The choice is kept as the preferred vendor and product id
// ("UsbVendorId", "UsbProductId" under "Software\Brevant Solution").
#include <QString>
#include <vector>

#include "links/IUsbBackend.h"

class UsbDeviceList {
 public:
  struct Row {
    IUsbBackend::DeviceId id;
    QString text;         // "0483:5740  GNSS Receiver (bulk in/out)"
    bool receiverLink = false;
    bool chosen = false;
  };

  // "vvvv:pppp" in lower-case hexadecimal.
  static QString idText(IUsbBackend::DeviceId id);
  // Rows sorted by vendor and product id; a device attached twice is listed once.
  static std::vector<Row> rows(const std::vector<IUsbBackend::DeviceInfo>& devices, IUsbBackend::DeviceId chosen);
  // The row to select: the chosen device's, else the first with the bulk pipes, else none (-1).
  static int selectedRow(const std::vector<Row>& rows);
};
