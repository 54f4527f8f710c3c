#pragma once
// The connection logic of the main window, without widgets: it owns the link objects (serial port,
// TCP socket, USB port, data-file replay), wires them into MainFrameCore, feeds every received
// block into MainFrameCore::routeReceivedBytes, and runs the frame's timers: 1 identity poll,
// 2 replay (inside DataFileReplay), and the hooks 9, 10 and 11 that the correction relay and the
// download work fill. The GUI's CMainFrame drives it and shows what it reports.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "AppSettings.h"
#include "links/CorrectionRateWatch.h"
#include "links/IBaudSearchLinks.h"
#include "links/IUsbBackend.h"
#include "links/LinkReconnector.h"

class CMyPort;
class CorrectionRelay;
class CSerialPort;
class CSerialSocket;
class CUsbPort;
class DataFileReplay;
class IClock;
class ITimer;
class ITimerFactory;
class MainFrameCore;

class LinkController : public QObject, public IBaudSearchLinks {
  Q_OBJECT

 public:
  static constexpr int kIdentityPollPeriodMs = 2000;
  static constexpr int kIdentityPolls = 3;
  static constexpr int kCorrectionRatePeriodMs = 1000;  // timer 9
  static constexpr int kGgaUploadPeriodMs = 5000;       // timer 10
  static constexpr int kDownloadWatchdogPeriodMs = 5000;  // timer 11

  using UsbBackendFactory = std::function<std::unique_ptr<IUsbBackend>()>;

  // timers/clock: nullptr for the real ones (QTimer, blocking sleeps).
  explicit LinkController(MainFrameCore* frame, ITimerFactory* timers = nullptr, IClock* clock = nullptr,
                          QObject* parent = nullptr);
  ~LinkController() override;

  MainFrameCore* frame() const { return m_frame; }

  // --- Configuration (frame construction and the link setup) ---
  // Port, baud index, connection type, TCP host and port, USB ids, auto-refresh flag, work folder;
  // the replay path is left empty and the speed 4.
  void loadSettings(const AppSettings& settings);
  void setPort(const AppSettings::PortChoice& port);
  const AppSettings::PortChoice& port() const { return m_port; }
  void setBaudIndex(int index) override { m_baudIndex = index; }
  int baudIndex() const override { return m_baudIndex; }
  // 0 serial or USB, 1 TCP client, 3 replay; anything else is taken as 0.
  void setConnectionType(int type);
  int connectionType() const;
  void setTcpAddress(const QString& host, quint16 port);
  void setReplay(const QString& path, int speed);
  int replaySpeed() const { return m_replaySpeed; }
  void setAutoRefresh(int value) { m_autoRefresh = value; }
  void setUsbDevices(IUsbBackend::DeviceId preferred, IUsbBackend::DeviceId fallback);
  void setUsbBackendFactory(UsbBackendFactory factory) { m_usbFactory = std::move(factory); }
  // Whether a TCP, serial or USB link that drops on its own is opened again with back-off (on by
  // default; the setting "LinkReconnect").
  void setReconnectEnabled(bool on);
  bool reconnectEnabled() const { return m_reconnectEnabled; }

  // The link setup's apply step: stores the choice in the frame and the settings.
  struct LinkSetupChoice {
    int connectionType = 0;
    QString portText;  // "USB", a port list entry ("COM12 - ..."), or a device path
    int baudIndex = 9;
    QString tcpHost;
    quint16 tcpPort = 0;
    QString replayPath;
    int replaySpeed = 4;
  };
  void applyLinkSetup(const LinkSetupChoice& choice, AppSettings& settings);

  // --- Connection ---
  // Opens the link of the connection type; whether a link object now exists (for TCP: whether the
  // attempt was started; for replay: whether the file is open).
  bool connectLink();
  // What a download asks for after a lost link: opens the link again, unless it is healing already.
  void reopenLink();
  // User connect: file list cleared (hint 1124), connect, with fromMenu and auto-refresh bit 0 the
  // commands "ST,B0", "SI", "FM" (hint 0), then the identity poll (timer 1).
  bool userConnect(bool fromMenu);
  // User disconnect: while raw-data logging is active the operator is asked first, and Cancel
  // leaves everything untouched (false). Otherwise timer 1 stops, the correction source stops,
  // the links close, the device text becomes "Unkown receiver" (unless a file transfer runs) and
  // hint 0 goes out.
  bool userDisconnect();
  // Deletes every link object without asking.
  void closeLinks();
  bool isConnected() const;
  // The link dropped and is being opened again (waiting "Reconnect in N s", or an attempt under
  // way); the user's Disconnect ends it.
  bool isReconnecting() const { return m_healer.isHealing(); }
  LinkReconnector& reconnector() { return m_healer; }

  CSerialPort* serialPort() const override { return m_serial; }
  CSerialSocket* tcpSocket() const { return m_tcp; }
  CUsbPort* usbPort() const override { return m_usb; }
  DataFileReplay* replay() const { return m_replay.get(); }
  // Deletes the serial port only (the baud search gives up).
  void closeSerialPort() override;
  // Whether a USB receiver is attached (true while the USB port is open).
  bool usbPresent();
  // The attached USB devices (through a backend of the factory), and the user's choice of the
  // receiver among them: the preferred device of the USB link, stored in the settings.
  std::vector<IUsbBackend::DeviceInfo> usbDevices();
  IUsbBackend::DeviceId usbChoice() const { return m_usbPreferred; }
  void chooseUsbDevice(IUsbBackend::DeviceId id, AppSettings& settings);

  // --- Timers ---
  ITimer* identityTimer() const { return m_identityTimer.get(); }
  int identityPollCount() const { return m_pollCount; }
  // Whether the receiver has not identified itself yet ("未知设备" or "Unkown receiver").
  bool identityUnknown() const;
  // Timers 9, 10, 11: callbacks and starts belong to the correction relay and the downloads.
  ITimer* correctionRateTimer() const { return m_timer9.get(); }
  // What timer 9 runs: the rate pane and the 20-second no-data reconnect.
  CorrectionRateWatch& correctionWatch() { return m_correctionWatch; }
  ITimer* ggaUploadTimer() const { return m_timer10.get(); }
  // The correction relay: runs on timers 9 and 10 and stops with the user disconnect.
  CorrectionRelay* correctionRelay() const { return m_relay.get(); }
  ITimer* downloadWatchdogTimer() const { return m_timer11.get(); }
  ITimerFactory* timerFactory() const override { return m_timers; }
  bool serialOrUsbConnection() const override;
  IReceiverWriter* writer() const override;
  BaudDetectAnswer* baudDetect() const override;
  IClock* clock() const { return m_clock; }

  // --- Hooks the frame fills ---
  // The TCP connect result (0: connected); on failure the frame shows "Failed to connect tcp
  // server!" (unless a file transfer runs) and the controller runs the user disconnect after it.
  void setTcpConnectResultHandler(std::function<void(int code)> h) { m_onTcpResult = std::move(h); }
  void setTcpClosedHandler(std::function<void()> h) { m_onTcpClosed = std::move(h); }
  // A serial or USB device went away: the link was closed.
  void setLinkLostHandler(std::function<void()> h) { m_onLost = std::move(h); }
  // A link that dropped is up again (a reconnect succeeded): downloads resume.
  void setLinkRestoredHandler(std::function<void()> h) { m_onRestored = std::move(h); }
  // The USB reader could not start (the text is the warning to show).
  void setWarningHandler(std::function<void(const QString&)> h) { m_onWarning = std::move(h); }
  void setClearFileListHandler(std::function<void()> h) { m_clearFileList = std::move(h); }
  void setLoggingActiveQuery(std::function<bool()> h) { m_loggingActive = std::move(h); }
  void setStopCorrectionHandler(std::function<void()> h) { m_stopCorrection = std::move(h); }
  // Every received block, before routing (capture, statistics, tests).
  void setReceiveTap(std::function<void(const std::uint8_t*, std::size_t)> h) { m_tap = std::move(h); }

  // The data-arrival handling: drains the port's ring and routes the block.
  void onDataArrival(CMyPort* port);
  // Routes one block received from any link.
  void route(const std::uint8_t* data, std::size_t length);
  // How long routing takes on the interface thread: blocks, bytes, total and longest time.
  struct RouteTiming {
    std::uint64_t blocks = 0;
    std::uint64_t bytes = 0;
    std::int64_t totalNs = 0;
    std::int64_t maxNs = 0;
  };
  const RouteTiming& routeTiming() const { return m_routeTiming; }
  void resetRouteTiming() { m_routeTiming = {}; }

 private:
  bool connectSerialOrUsb();
  bool openUsb();
  bool connectTcp();
  bool connectReplay();
  void onIdentityTick();
  void onTcpConnectResult(int code);
  void onDeviceLost();
  void onTcpClosed();
  // The receiver link dropped on its own: the relay pauses, the link is opened again if wanted.
  void linkDropped();
  void reconnectAttempt();
  // The receiver link is up (first connect or a reconnect): the relay goes on.
  void linkUp(bool healed);
  void clearFileList();
  void notifyHint(int hint);
  template <typename T> void dispose(T*& link);

  MainFrameCore* m_frame;
  ITimerFactory* m_timers;
  IClock* m_clock;
  AppSettings::PortChoice m_port;
  QString m_tcpHostCache;
  quint16 m_tcpPortCache = 0;
  QString m_replayPath;
  int m_baudIndex = 9;
  int m_replaySpeed = 4;
  int m_autoRefresh = 0;
  IUsbBackend::DeviceId m_usbPreferred, m_usbFallback;
  UsbBackendFactory m_usbFactory;

  CSerialPort* m_serial = nullptr;
  CSerialSocket* m_tcp = nullptr;
  CUsbPort* m_usb = nullptr;
  std::unique_ptr<DataFileReplay> m_replay;
  // While a link is delivering (data, a connect result, a lost device) link objects are deleted
  // later, as the link may be the one on the call stack.
  int m_deliveryDepth = 0;

  std::unique_ptr<ITimer> m_identityTimer, m_timer9, m_timer10, m_timer11;
  int m_pollCount = 0;
  RouteTiming m_routeTiming;
  CorrectionRateWatch m_correctionWatch;
  std::unique_ptr<CorrectionRelay> m_relay;
  LinkReconnector m_healer;
  bool m_reconnectEnabled = true;
  // The operator connected and has not disconnected since: a link that drops is wanted back.
  bool m_wanted = false;

  std::function<void(int)> m_onTcpResult;
  std::function<void()> m_onTcpClosed, m_onLost, m_onRestored, m_clearFileList, m_stopCorrection;
  std::function<void(const QString&)> m_onWarning;
  std::function<bool()> m_loggingActive;
  std::function<void(const std::uint8_t*, std::size_t)> m_tap;
};
