#pragma once
// The receiver link on a local serial port, on QSerialPort. The port lives on the interface thread:
// every readyRead moves what is waiting into the ring buffer of CMyPort (never more than it can
// take) and hands it to the owner at once (data arrival), until nothing is waiting, so no byte is
// lost or reordered. Writes are queued in QSerialPort's write buffer and leave in order.
//
// Received input is never thrown away before a write: only an explicit purge() discards it.
// Modem-control lines a device does not have (a pseudo-terminal, some USB adapters) are not errors.
// When the device goes away (read or resource error) the port closes at once and reports the link
// lost exactly once.
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <functional>

#include "links/CMyPort.h"
#include "links/IReceiverLink.h"

class IClock;
class IPrompt;

class CSerialPort : public QObject, public CMyPort, public IReceiverLink {
  Q_OBJECT

 public:
  explicit CSerialPort(IClock* clock = nullptr, IPrompt* prompt = nullptr, QObject* parent = nullptr);
  ~CSerialPort() override;

  // "COM%d": the system name of a numbered port.
  static QString comPortName(int comNumber);
  // "警告:  %s 发生以下错误: \n%s\n端口: %s\n": the error box for a failing call.
  static QString errorBoxText(const QString& call, const QString& systemText, const QString& port);

  // Opens the port by system name ("COM3", "/dev/ttyUSB0", "ttyS0") and applies the settings.
  // A port that cannot be opened fails without a message; a setting the device refuses shows one
  // error box naming the call, and the port stays open (the result is success).
  // parity: 'N', 'E', 'O', 'M' or 'S'; stopBits: 1 or 2.
  bool open(const QString& portName, qint32 baud = 115200, char parity = 'N', int dataBits = 8, int stopBits = 1);
  // Starts delivering received bytes to the arrival handler; false when the port is not open.
  bool start();
  bool isOpen() const;
  bool isStarted() const { return m_started; }
  void close();
  QString portName() const { return m_name; }
  void setComNumber(int com) { m_com = com; }
  int comNumber() const { return m_com; }

  // IReceiverLink: copies the bytes into the write queue; a length of 0 queues nothing.
  bool write(const std::uint8_t* data, std::size_t length) override;
  bool isConnected() const override { return isOpen(); }

  // Changes only the rate (any rate the device accepts).
  bool setBaud(qint32 rate);
  qint32 baud() const;
  // Wakes the receiver: break 250 ms, off, 1500 ms, break 250 ms, off, 300 ms (on the clock).
  void sendBreakSequence();
  // Discards the driver's input and output and the error state.
  void purge();
  // Reads and delivers what is waiting in the driver now (before a purge would throw it away).
  void deliverWaiting();

  // The device went away (cable pulled, peer closed): called once, after the port was closed.
  void setLostHandler(std::function<void()> handler) { m_lost = std::move(handler); }
  // Every error box shown (also given to the prompt, if any): for tests and logs.
  int errorBoxCount() const { return m_errorBoxes; }

 private:
  void onReadyRead();
  void onError(QSerialPort::SerialPortError error);
  void showError(const QString& call);

  IClock* m_clock;
  IPrompt* m_prompt;
  QSerialPort m_port;
  QString m_name;
  int m_com = 0;
  bool m_started = false;
  bool m_reading = false;
  int m_errorBoxes = 0;
  std::function<void()> m_lost;
};
