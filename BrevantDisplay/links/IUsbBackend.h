#pragma once
// What the USB link needs from the platform's USB layer: find a device by vendor and product id,
// open its bulk pipes, blocking bulk reads with a time limit, bulk writes. The real one is libusb
// (LibUsbBackend); tests use a fake.
#include <cstdint>
#include <string>
#include <vector>

class IUsbBackend {
 public:
  struct DeviceId {
    std::uint16_t vendor = 0;
    std::uint16_t product = 0;
    bool isNull() const { return vendor == 0 && product == 0; }
  };

  // One attached device as the link setup lists it.
  struct DeviceInfo {
    DeviceId id;
    std::string product;       // the device's product string; empty when it cannot be read
    std::string manufacturer;  // the same for the manufacturer
    bool bulkPair = false;     // interface 0 has a bulk-in and a bulk-out pipe (what the link needs)
  };

  static constexpr int kTimeout = 0;  // bulkRead: nothing arrived within the time limit
  static constexpr int kError = -1;   // the device failed or went away

  virtual ~IUsbBackend() = default;
  // Whether a device with these ids is attached (it need not be openable).
  virtual bool isPresent(DeviceId id) = 0;
  // Every attached device (a layer that cannot list them gives none).
  virtual std::vector<DeviceInfo> listDevices() { return {}; }
  // Opens the device, claims interface 0 and finds its bulk-in (address bit 7 set) and bulk-out pipes.
  virtual bool open(DeviceId id) = 0;
  virtual void close() = 0;
  virtual bool isOpen() const = 0;
  // Reads up to capacity bytes from the bulk-in pipe: the count read, kTimeout or kError.
  // Called from the reader thread only; a stalled pipe is cleared and reads on.
  virtual int bulkRead(std::uint8_t* buffer, int capacity, int timeoutMs) = 0;
  // Writes to the bulk-out pipe: the count written or kError. Called from the interface thread.
  virtual int bulkWrite(const std::uint8_t* data, int length, int timeoutMs) = 0;
};
