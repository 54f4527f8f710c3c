#include "links/LibUsbBackend.h"

#include <libusb.h>

LibUsbBackend::LibUsbBackend() {
  if (libusb_init(&m_context) != 0) m_context = nullptr;
}

LibUsbBackend::~LibUsbBackend() {
  close();
  if (m_context) libusb_exit(m_context);
}

bool LibUsbBackend::isPresent(DeviceId id) {
  if (!m_context || id.isNull()) return false;
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(m_context, &list);
  bool found = false;
  for (ssize_t i = 0; i < count && !found; ++i) {
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(list[i], &d) == 0) found = d.idVendor == id.vendor && d.idProduct == id.product;
  }
  if (list) libusb_free_device_list(list, 1);
  return found;
}

std::vector<IUsbBackend::DeviceInfo> LibUsbBackend::listDevices() {
  std::vector<DeviceInfo> out;
  if (!m_context) return out;
  libusb_device** list = nullptr;
  const ssize_t count = libusb_get_device_list(m_context, &list);
  for (ssize_t i = 0; i < count; ++i) {
    libusb_device_descriptor d{};
    if (libusb_get_device_descriptor(list[i], &d) != 0) continue;
    DeviceInfo info;
    info.id = {d.idVendor, d.idProduct};
    // Interface 0 of the first configuration: does it offer the bulk pair the link claims?
    libusb_config_descriptor* config = nullptr;
    if (libusb_get_config_descriptor(list[i], 0, &config) == 0 && config->bNumInterfaces > 0 &&
        config->interface[0].num_altsetting > 0) {
      bool in = false, out = false;
      const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
      for (int e = 0; e < alt.bNumEndpoints; ++e) {
        const libusb_endpoint_descriptor& ep = alt.endpoint[e];
        if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
        ((ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) ? in : out) = true;
      }
      info.bulkPair = in && out;
    }
    if (config) libusb_free_config_descriptor(config);
    // The texts need the device opened, which the user may not be allowed to: then they stay empty.
    libusb_device_handle* handle = nullptr;
    if ((d.iProduct || d.iManufacturer) && libusb_open(list[i], &handle) == 0) {
      unsigned char text[256];
      if (d.iProduct && libusb_get_string_descriptor_ascii(handle, d.iProduct, text, sizeof text) > 0)
        info.product = reinterpret_cast<const char*>(text);
      if (d.iManufacturer && libusb_get_string_descriptor_ascii(handle, d.iManufacturer, text, sizeof text) > 0)
        info.manufacturer = reinterpret_cast<const char*>(text);
      libusb_close(handle);
    }
    out.push_back(std::move(info));
  }
  if (list) libusb_free_device_list(list, 1);
  return out;
}

bool LibUsbBackend::open(DeviceId id) {
  if (m_handle) return true;
  if (!m_context || id.isNull()) return false;
  libusb_device_handle* handle = libusb_open_device_with_vid_pid(m_context, id.vendor, id.product);
  if (!handle) return false;
  libusb_set_auto_detach_kernel_driver(handle, 1);
  if (libusb_claim_interface(handle, 0) != 0) {
    libusb_close(handle);
    return false;
  }
  unsigned char in = 0, out = 0;
  libusb_config_descriptor* config = nullptr;
  if (libusb_get_active_config_descriptor(libusb_get_device(handle), &config) == 0 && config->bNumInterfaces > 0 &&
      config->interface[0].num_altsetting > 0) {
    const libusb_interface_descriptor& alt = config->interface[0].altsetting[0];
    for (int e = 0; e < alt.bNumEndpoints; ++e) {
      const libusb_endpoint_descriptor& ep = alt.endpoint[e];
      if ((ep.bmAttributes & LIBUSB_TRANSFER_TYPE_MASK) != LIBUSB_TRANSFER_TYPE_BULK) continue;
      if (ep.bEndpointAddress & LIBUSB_ENDPOINT_IN) in = ep.bEndpointAddress;
      else out = ep.bEndpointAddress;
    }
  }
  if (config) libusb_free_config_descriptor(config);
  if (!in || !out) {
    libusb_release_interface(handle, 0);
    libusb_close(handle);
    return false;
  }
  m_handle = handle;
  m_in = in;
  m_out = out;
  return true;
}

void LibUsbBackend::close() {
  if (!m_handle) return;
  libusb_release_interface(m_handle, 0);
  libusb_close(m_handle);
  m_handle = nullptr;
}

int LibUsbBackend::bulkRead(std::uint8_t* buffer, int capacity, int timeoutMs) {
  if (!m_handle) return kError;
  int transferred = 0;
  const int rc = libusb_bulk_transfer(m_handle, m_in, buffer, capacity, &transferred, static_cast<unsigned>(timeoutMs));
  if (rc == 0 || (rc == LIBUSB_ERROR_TIMEOUT && transferred > 0)) return transferred;
  if (rc == LIBUSB_ERROR_TIMEOUT) return kTimeout;
  if (rc == LIBUSB_ERROR_PIPE) {  // stalled: clear it and carry on, as the pipe policy would
    libusb_clear_halt(m_handle, m_in);
    return kTimeout;
  }
  return kError;
}

int LibUsbBackend::bulkWrite(const std::uint8_t* data, int length, int timeoutMs) {
  if (!m_handle) return kError;
  int transferred = 0;
  const int rc = libusb_bulk_transfer(m_handle, m_out, const_cast<unsigned char*>(data), length, &transferred,
                                      static_cast<unsigned>(timeoutMs));
  return rc == 0 ? transferred : kError;
}
