#pragma once
// The USB link's base: the device it looks for, the platform USB layer, the ring buffer of CMyPort,
// and a reader thread that reads bulk blocks and posts each one to the interface thread. There the
// block goes through the ring buffer to the owner (data arrival), in order and without loss.
#include <QObject>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "links/CMyPort.h"
#include "links/IReceiverLink.h"
#include "links/IUsbBackend.h"

class CUsbPort : public QObject, public CMyPort, public IReceiverLink {
  Q_OBJECT

 public:
  // Transfer modes: 0 inquiry and 1 interrupt devices are only looked for; 2 is the bulk link.
  enum TransferMode { Inquiry = 0, Interrupt = 1, Bulk = 2 };
  static constexpr int kReadBlock = 4096;
  static constexpr int kReadPollMs = 100;  // how often the reader looks at its stop flag

  CUsbPort(TransferMode mode, std::unique_ptr<IUsbBackend> backend, IUsbBackend::DeviceId device,
           QObject* parent = nullptr);
  ~CUsbPort() override;

  TransferMode transferMode() const { return m_mode; }
  IUsbBackend::DeviceId device() const { return m_device; }
  IUsbBackend* backend() const { return m_backend.get(); }

  virtual bool open() = 0;
  // Starts the reader thread; false (and the warning text to the reader-failure handler) when the
  // device is not open.
  bool startReader();
  bool isReaderRunning() const { return m_running.load(); }
  // Stops the reader and closes the device.
  void close();

  bool isConnected() const override { return m_backend && m_backend->isOpen(); }

  // "Error opening Read device: ..." when the reader cannot start.
  static QString readerFailureText();
  void setReaderFailureHandler(std::function<void(const QString& text)> handler) { m_readerFailure = std::move(handler); }
  // The device failed or went away while reading: called once on the interface thread.
  void setLostHandler(std::function<void()> handler) { m_lost = std::move(handler); }

  // Presence probe for the port list: is a device with either id attached?
  static bool probe(IUsbBackend& backend, IUsbBackend::DeviceId preferred, IUsbBackend::DeviceId fallback);

 protected:
  // A block from the reader, on the interface thread: through the ring to the owner.
  void deliver(const QByteArray& block);

 private:
  void readerLoop();

  TransferMode m_mode;
  std::unique_ptr<IUsbBackend> m_backend;
  IUsbBackend::DeviceId m_device;
  std::thread m_reader;
  std::atomic<bool> m_stop{false};
  std::atomic<bool> m_running{false};
  std::function<void(const QString&)> m_readerFailure;
  std::function<void()> m_lost;
};
