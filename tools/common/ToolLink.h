#pragma once
// The receiver link of a command-line tool, opened from a LinkAddress: a TCP client connection or a
// serial device. Every received block goes to the data handler (on the event loop); attachTo()
// gives the frame core the link as its write path. The tool runs the event loop while it waits.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "LinkAddress.h"

class CSerialPort;
class CSerialSocket;
class MainFrameCore;

class ToolLink {
 public:
  using DataHandler = std::function<void(const std::uint8_t* data, std::size_t length)>;
  // How a serial device starts: at its rate, or as the program connects (opened at 115200, the
  // break sequence sent, then switched to the rate).
  enum class SerialStart { AtRate, BreakThenRate };

  explicit ToolLink(DataHandler onData);
  ~ToolLink();
  ToolLink(const ToolLink&) = delete;
  ToolLink& operator=(const ToolLink&) = delete;

  // Opens the device, or connects and waits (event loop running) for the result up to timeoutMs;
  // false with `error` set ("cannot open DEVICE", "cannot connect to HOST:PORT: why").
  bool open(const LinkAddress& address, int timeoutMs, QString* error, SerialStart start = SerialStart::AtRate);
  // The frame's write path: the link object and its connection type (and address, for its texts).
  void attachTo(MainFrameCore& frame) const;
  // Connected (TCP) or open (serial).
  bool isUp() const;
  // Why a TCP connection ended: empty when the peer closed it in order.
  QString lostReason() const;
  // Called once when the peer closes the connection or the device is lost.
  void setClosedHandler(std::function<void()> handler) { m_onClosed = std::move(handler); }
  void close();

 private:
  bool connectTcp(const LinkAddress& address, int timeoutMs, QString* error);
  bool openSerial(const LinkAddress& address, QString* error, SerialStart start);
  void closed();

  DataHandler m_onData;
  std::function<void()> m_onClosed;
  LinkAddress m_address;
  std::unique_ptr<CSerialSocket> m_tcp;
  std::unique_ptr<CSerialPort> m_serial;
};
