#include "UsbDeviceList.h"

#include <algorithm>

QString UsbDeviceList::idText(IUsbBackend::DeviceId id) {
  return QStringLiteral("%1:%2").arg(id.vendor, 4, 16, QLatin1Char('0')).arg(id.product, 4, 16, QLatin1Char('0'));
}

std::vector<UsbDeviceList::Row> UsbDeviceList::rows(const std::vector<IUsbBackend::DeviceInfo>& devices,
                                                   IUsbBackend::DeviceId chosen) {
  std::vector<IUsbBackend::DeviceInfo> sorted = devices;
  auto key = [](const IUsbBackend::DeviceInfo& d) { return (static_cast<unsigned>(d.id.vendor) << 16) | d.id.product; };
  std::stable_sort(sorted.begin(), sorted.end(), [&](const auto& a, const auto& b) { return key(a) < key(b); });
  std::vector<Row> out;
  for (const IUsbBackend::DeviceInfo& d : sorted) {
    if (d.id.isNull()) continue;
    // Two devices of one model: one row (the link opens the first it finds); the pipes of either count.
    if (!out.empty() && out.back().id.vendor == d.id.vendor && out.back().id.product == d.id.product) {
      if (d.bulkPair && !out.back().receiverLink) {
        out.back().receiverLink = true;
        out.back().text += QStringLiteral(" (bulk in/out)");
      }
      continue;
    }
    Row r;
    r.id = d.id;
    const std::string& name = !d.product.empty() ? d.product : d.manufacturer;
    r.text = idText(d.id);
    if (!name.empty()) r.text += QStringLiteral("  ") + QString::fromStdString(name).simplified();
    r.receiverLink = d.bulkPair;
    if (d.bulkPair) r.text += QStringLiteral(" (bulk in/out)");
    r.chosen = !chosen.isNull() && chosen.vendor == d.id.vendor && chosen.product == d.id.product;
    out.push_back(r);
  }
  return out;
}

int UsbDeviceList::selectedRow(const std::vector<Row>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].chosen) return static_cast<int>(i);
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].receiverLink) return static_cast<int>(i);
  return -1;
}
