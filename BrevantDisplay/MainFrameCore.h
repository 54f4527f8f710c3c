#pragma once
// The non-widget half of the main window: the links, the connection state the managers read,
// the single routing entry for received bytes, the command write path with its terminal echo,
// the GGA upload buffer, and the device and work-path texts of the window title.
// The GUI's CMainFrame derives from it and overrides the hooks that touch widgets.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstddef>
#include <cstdint>

class CBrevantDisplayDoc;
class CMyObject;
class IClock;
class IPrompt;
class IReceiverLink;

class MainFrameCore {
 public:
  enum ConnectionType { SerialOrUsb = 0, Tcp = 1, Replay = 3 };

  explicit MainFrameCore(IClock* clock = nullptr, IPrompt* prompt = nullptr);
  virtual ~MainFrameCore();
  MainFrameCore(const MainFrameCore&) = delete;
  MainFrameCore& operator=(const MainFrameCore&) = delete;

  // --- Links (not owned; the GUI or a test owns them) ---
  void setSerialLink(IReceiverLink* link) { m_serial = link; }
  void setUsbLink(IReceiverLink* link) { m_usb = link; }
  void setTcpLink(IReceiverLink* link) { m_tcp = link; }
  IReceiverLink* serialLink() const { return m_serial; }
  IReceiverLink* usbLink() const { return m_usb; }
  IReceiverLink* tcpLink() const { return m_tcp; }
  int connectionType() const { return m_connectionType; }
  void setConnectionType(int type) { m_connectionType = type; }

  // Link description used for the device text suffix: " COM%d", " USB", " TCP%s:%d", " FILE%s".
  void setComNumber(int com) { m_comNumber = com; }
  int comNumber() const { return m_comNumber; }
  // On systems whose ports are not named COMn: the device path (" /dev/ttyUSB0" in the suffix).
  void setPortName(const QString& name) { m_portName = name; }
  const QString& portName() const { return m_portName; }
  void setTcpAddress(const QString& host, quint16 port) { m_tcpHost = host; m_tcpPort = port; }
  void setReplayPath(const QString& path) { m_replayPath = path; }
  const QString& tcpHost() const { return m_tcpHost; }
  quint16 tcpPort() const { return m_tcpPort; }
  const QString& replayPath() const { return m_replayPath; }
  QString linkSuffix() const;

  std::uint8_t addressByte() const { return m_addressByte; }
  void setAddressByte(std::uint8_t address) { m_addressByte = address; }

  // Baud detection: 0 not yet, 1 found, -1 given up.
  int baudDetectResult() const { return m_baudDetect; }
  void setBaudDetectResult(int result) { m_baudDetect = result; }

  // --- Write path ---
  // Encodes a "$$" command text, offers it to the file manager, waits the delay, writes it to
  // the first open link of serial, USB, TCP and echoes it into the terminal.
  bool sendCommand(const QByteArray& text, int delayMs = 50);
  // Writes bytes unchanged to the link of the connection type, with terminal echo.
  bool writeRaw(const std::uint8_t* data, int length);
  // As writeRaw, with another text in the terminal echo (a password shown as asterisks).
  bool writeRawEchoing(const QByteArray& bytes, const QByteArray& echoText);

  // --- Receive path: the single entry for every received block ---
  void routeReceivedBytes(const std::uint8_t* data, std::size_t length);

  // --- GGA upload buffer for the correction source ---
  // Called for every completed NMEA sentence; only "GGA" sentences shorter than 255 characters refill it.
  void offerGgaSentence(const char* sentence, std::size_t length);
  // With a fixed position configured, the buffer takes this text instead of the receiver's sentence.
  void setFixedGgaText(const QByteArray& text) { m_fixedGga = text; }
  const char* ggaUploadBuffer() const { return m_gga.data(); }
  // The correction source's own GGA text fills the buffer until the receiver sends a sentence.
  void fillGgaUploadBuffer(const QByteArray& text);

  // --- Title and status ---
  void setDeviceText(const QString& text);
  void setWorkPathText(const QString& text);
  const QString& deviceText() const { return m_deviceText; }
  const QString& workPathText() const { return m_workPathText; }
  QString windowTitle() const;
  const QString& statusText() const { return m_statusText; }
  void setStatusText(const QString& text);
  // Folder where diagnosis files ("log.txt") and downloads go.
  QString workFolder() const { return m_workFolder; }
  void setWorkFolder(const QString& folder) { m_workFolder = folder; }

  // --- Hooks the GUI overrides ---
  // The document changed: it becomes the current document; the left list is refilled.
  virtual void documentChanged(CBrevantDisplayDoc* document);
  // Pane refresh after a state update or a selection: the object becomes the current object.
  virtual void refreshPanes(CBrevantDisplayDoc* document, CMyObject* object, int id);
  virtual void titleChanged(const QString& /*title*/) {}
  virtual void statusTextChanged(const QString& /*text*/) {}

  IClock* clock() const { return m_clock; }
  IPrompt* prompt() const { return m_prompt; }
  void setPrompt(IPrompt* prompt) { m_prompt = prompt; }

 private:
  void echo(CBrevantDisplayDoc* document, const std::uint8_t* data, std::size_t length);

  IClock* m_clock;
  IPrompt* m_prompt;
  IReceiverLink* m_serial = nullptr;
  IReceiverLink* m_usb = nullptr;
  IReceiverLink* m_tcp = nullptr;
  int m_connectionType = SerialOrUsb;
  int m_comNumber = 1;
  QString m_portName;
  QString m_tcpHost;
  quint16 m_tcpPort = 0;
  QString m_replayPath;
  std::uint8_t m_addressByte = 0x18;
  int m_baudDetect = 0;
  std::array<char, 256> m_gga{};
  QByteArray m_fixedGga;
  QString m_deviceText;
  QString m_workPathText;
  QString m_statusText;
  QString m_workFolder;
};
