#pragma once
// The receiver link of a command-line tool, opened from a LinkAddress: a TCP client connection or a
// serial device. Every received block goes to the data handler (on the event loop); attachTo()
// gives the frame core the link as its write path. The tool runs the event loop while it waits.
//
// With reconnecting on, a link that drops (a router that lost its connection, a USB-serial adapter
// pulled and plugged back) is opened again after 1, 2, 4 ... 64 s (back to 1 s once data flowed),
// as the program does; the restored handler is told each time it is back.
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

#include "LinkAddress.h"

class CSerialPort;
class LinkReconnector;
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
  // Reconnect after a drop (off by default); the restored handler is called when the link is back,
  // the text handler with "Reconnect in N s" while waiting.
  void setReconnect(bool on);
  void setRestoredHandler(std::function<void()> handler) { m_onRestored = std::move(handler); }
  void setReconnectTextHandler(std::function<void(const QString&)> handler);
  // Dropped and waiting to be opened again (or an attempt under way).
  bool isReconnecting() const;
  void close();

 private:
  bool connectTcp(const LinkAddress& address, int timeoutMs, QString* error);
  bool openSerial(const LinkAddress& address, QString* error, SerialStart start);
  void closed();
  void received(const std::uint8_t* data, std::size_t length);
  void reconnectAttempt();
  void restored();

  DataHandler m_onData;
  std::function<void()> m_onClosed, m_onRestored;
  std::unique_ptr<LinkReconnector> m_healer;
  // The frame given the link as its write path: given the new link after a reconnect.
  mutable MainFrameCore* m_attached = nullptr;
  SerialStart m_serialStart = SerialStart::AtRate;
  LinkAddress m_address;
  std::unique_ptr<CSerialSocket> m_tcp;
  std::unique_ptr<CSerialPort> m_serial;
};
