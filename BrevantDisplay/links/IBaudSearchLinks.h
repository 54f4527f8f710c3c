#pragma once
// What the baud-rate search needs of the link owner: the rate setting, the local ports, the write
// path, its timers and the link-check answer. The core's link controller implements it.
class BaudDetectAnswer;
class CSerialPort;
class CUsbPort;
class IReceiverWriter;
class ITimerFactory;

class IBaudSearchLinks {
 public:
  virtual ~IBaudSearchLinks() = default;
  virtual int baudIndex() const = 0;
  virtual void setBaudIndex(int index) = 0;
  // The connection is the serial/USB kind (the search runs only there).
  virtual bool serialOrUsbConnection() const = 0;
  virtual CSerialPort* serialPort() const = 0;
  virtual CUsbPort* usbPort() const = 0;
  virtual void closeSerialPort() = 0;
  virtual ITimerFactory* timerFactory() const = 0;
  virtual IReceiverWriter* writer() const = 0;
  virtual BaudDetectAnswer* baudDetect() const = 0;
};
