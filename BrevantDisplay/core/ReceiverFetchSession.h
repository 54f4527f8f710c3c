#pragma once
// A receiver link and the program's file manager without a window: what melvane-fetch (and the
// download tests) run. It owns a frame core and a document, opens a TCP or serial link to the
// receiver, routes every received byte through the document's download manager, reopens the link
// when it reports its loss during a block download (and resumes), and drives the watchdog with a
// real timer. The operations wait, with the event loop running, until the receiver has answered.
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "memory/FileDownloader.h"

class CBrevantDisplayDoc;
class CSerialPort;
class CSerialSocket;
class IPrompt;
class ITimer;
class MainFrameCore;

class ReceiverFetchSession : public QObject {
  Q_OBJECT
 public:
  // A TCP server or a serial device (the tools read it from "tcp:HOST:PORT" or "DEVICE[@BAUD]").
  struct Target {
    bool tcp = false;
    QString host;
    quint16 port = 0;
    QString device;
    qint32 baud = 115200;
  };

  explicit ReceiverFetchSession(IPrompt* prompt = nullptr, QObject* parent = nullptr);
  ~ReceiverFetchSession() override;

  // Downloads and diagnosis files go here.
  void setWorkFolder(const QString& folder);
  bool open(const Target& target, int timeoutMs, QString* error);
  bool isUp() const;
  void close();

  FileDownloader& files();
  MainFrameCore& frame() { return *m_frame; }
  CBrevantDisplayDoc& document() { return *m_document; }
  // The watchdog period (timer 11; 5000 ms unless a caller wants to find stalls sooner).
  void setWatchdogPeriodMs(int ms) { files().setWatchdogPeriodMs(ms); }

  // Reads the directory; false when no answer came in time.
  bool refresh(int timeoutMs);
  // Runs the event loop until done() or the time is up; returns done().
  bool waitUntil(const std::function<bool()>& done, int timeoutMs);
  // Downloads the files and waits until none is queued or running (or the time is up).
  bool download(const std::vector<std::uint32_t>& ids, FileDownloader::Mode mode, int timeoutMs);
  // Times the link was reopened after a loss.
  int reopens() const { return m_reopens; }

 private:
  void onReceived(const std::uint8_t* data, std::size_t length);
  void reopen();
  bool openLink();

  std::unique_ptr<MainFrameCore> m_frame;
  std::unique_ptr<CBrevantDisplayDoc> m_document;
  std::unique_ptr<CSerialSocket> m_tcp;
  std::unique_ptr<CSerialPort> m_serial;
  std::unique_ptr<ITimer> m_watchdog;
  std::unique_ptr<IReceiverAnswerListener> m_counter;
  Target m_target;
  bool m_connected = false;
  bool m_connectAnswered = false;  // the first connect attempt has its result
  bool m_reopening = false;
  int m_reopens = 0;
  int m_directoryAnswers = 0;
};
