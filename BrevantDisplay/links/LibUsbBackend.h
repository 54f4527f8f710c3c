#pragma once
// The USB layer on libusb-1.0 (all of the program's libusb calls are in LibUsbBackend.cpp).
#include <atomic>

#include "links/IUsbBackend.h"

struct libusb_context;
struct libusb_device_handle;

class LibUsbBackend : public IUsbBackend {
 public:
  LibUsbBackend();
  ~LibUsbBackend() override;
  LibUsbBackend(const LibUsbBackend&) = delete;
  LibUsbBackend& operator=(const LibUsbBackend&) = delete;

  bool isPresent(DeviceId id) override;
  std::vector<DeviceInfo> listDevices() override;
  bool open(DeviceId id) override;
  void close() override;
  bool isOpen() const override { return m_handle != nullptr; }
  int bulkRead(std::uint8_t* buffer, int capacity, int timeoutMs) override;
  int bulkWrite(const std::uint8_t* data, int length, int timeoutMs) override;

 private:
  libusb_context* m_context = nullptr;
  libusb_device_handle* m_handle = nullptr;
  unsigned char m_in = 0;
  unsigned char m_out = 0;
};
