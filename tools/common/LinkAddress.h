#pragma once
// Where a command-line tool finds the receiver, as every tool writes it:
//   tcp:HOST:PORT    a TCP server (HOST may be an IPv6 address in brackets: tcp:[::1]:5017)
//   DEVICE[@RATE]    a serial device with an optional rate (/dev/ttyUSB0@115200, COM3)
//   serial:DEVICE    the older spelling of a serial device, still taken (also with @RATE)
#include <QString>
#include <QtGlobal>

struct LinkAddress {
  static constexpr qint32 kDefaultRate = 115200;

  bool tcp = false;
  QString host;
  quint16 port = 0;
  QString device;
  qint32 rate = kDefaultRate;
  bool rateGiven = false;  // DEVICE@RATE rather than DEVICE alone

  // False with `error` naming the fault and the form wanted; `defaultRate` is taken for a device
  // without @RATE.
  static bool parse(const QString& text, LinkAddress* address, QString* error, qint32 defaultRate = kDefaultRate);
  // "HOST:PORT" or the device name, for messages.
  QString where() const;
};
