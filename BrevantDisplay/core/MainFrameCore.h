#pragma once
// The non-widget half of the main window: the links, the connection state the managers read,
// the single routing entry for received bytes, the command write path with its terminal echo,
// the GGA upload buffer, and the device and work-path texts of the window title.
// It implements the small interfaces the subsystems ask for: the receiver writer, the file
// manager's status sink, and (as a view of its document) the pane refresh on hint 1128.
// The GUI's CMainFrame derives from it and overrides the hooks that touch widgets.
#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ReceiverLockouts.h"
#include "core/IDocumentHost.h"
#include "corrections/GgaUploadBuffer.h"
#include "links/BaudDetectAnswer.h"
#include "links/IReceiverWriter.h"
#include "memory/IStatusSink.h"
#include "platform/IPrompt.h"

class CBrevantDisplayDoc;
class CMyObject;
class IClock;
class IReceiverLink;
class IReceivedStreamListener;

class MainFrameCore : public IReceiverWriter, public IStatusSink, public IDocumentHost {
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
  void setAddressByte(std::uint8_t address) override { m_addressByte = address; }

  // Baud detection: 0 not yet, 1 found, -1 given up. The document hands it the "KC" answers.
  int baudDetectResult() const { return m_baudDetect.result(); }
  void setBaudDetectResult(int result) { m_baudDetect.setResult(result); }
  BaudDetectAnswer& baudDetect() { return m_baudDetect; }

  // --- Write path (IReceiverWriter) ---
  bool sendCommand(const QByteArray& text, int delayMs = 50) override;
  bool writeRaw(const std::uint8_t* data, int length) override;
  bool writeRawEchoing(const QByteArray& bytes, const QByteArray& echoText) override;
  bool forward(const std::uint8_t* data, std::size_t length) override;
  bool linkUp() const override;
  // The command link: serial, else USB, else a connected TCP link (nullptr when none).
  IReceiverLink* commandLink() const;

  // --- Receive path: the single entry for every received block, into this frame's document ---
  void routeReceivedBytes(const std::uint8_t* data, std::size_t length);
  // Told every received block first, as received, whether a document takes it or not (the stream
  // server). Not owned; removed before it goes.
  void addStreamListener(IReceivedStreamListener* listener);
  void removeStreamListener(IReceivedStreamListener* listener);
  // The document this frame shows (set by documentChanged, cleared when it goes).
  CBrevantDisplayDoc* document() const { return m_document; }
  void forgetDocument(const CBrevantDisplayDoc* document) override;

  // --- GGA upload buffer for the correction source, fed with the receiver's sentences ---
  GgaUploadBuffer& ggaUploadBuffer() { return m_gga; }

  // --- Title and status ---
  void setDeviceText(const QString& text);
  void setWorkPathText(const QString& text);
  const QString& deviceText() const { return m_deviceText; }
  const QString& workPathText() const { return m_workPathText; }
  // The lock-outs sent to the receiver this session (sky pane menu and lockout dialog).
  ReceiverLockouts& lockouts() { return m_lockouts; }
  QString windowTitle() const;
  const QString& statusText() const { return m_statusText; }
  void setStatusText(const QString& text) override;
  // The receiver's name with the link's description becomes the device text.
  void receiverIdentified(const QString& deviceName) override;
  // Folder where diagnosis files ("log.txt") and downloads go.
  QString workFolder() const override { return m_workFolder; }
  void setWorkFolder(const QString& folder) { m_workFolder = folder; }

  // --- Hooks the GUI overrides ---
  // The document changed: it becomes the current document; the left list is refilled.
  void documentChanged(CBrevantDisplayDoc* document) override;
  // Pane refresh after a state update or a selection: the object becomes the current object.
  virtual void refreshPanes(CBrevantDisplayDoc* document, CMyObject* object, int id);
  // Told after the document's views: hint 1128 refreshes the panes with the receiver state.
  void onUpdate(int hint, CMyObject* object) override;
  virtual void titleChanged(const QString& /*title*/) {}
  virtual void statusTextChanged(const QString& /*text*/) {}

  IClock* clock() const override { return m_clock; }
  IReceiverWriter* receiverWriter() override { return this; }
  IStatusSink* statusSink() override { return this; }
  IReceiverAnswerListener* linkCheckListener() override { return &m_baudDetect; }
  ISentenceListener* sentenceListener() override { return &m_gga; }
  MainFrameCore* frameCore() override { return this; }
  IPrompt* prompt() const { return m_prompt; }
  void setPrompt(IPrompt* prompt) { m_prompt = prompt; }
  // A prompt that asks whatever prompt the frame has when the question comes (none: the answer is
  // Cancel or No), for parts made before the GUI sets its message boxes.
  IPrompt* currentPrompt() override { return &m_currentPrompt; }

 private:
  class CurrentPrompt : public IPrompt {
   public:
    explicit CurrentPrompt(const MainFrameCore* frame) : m_frame(frame) {}
    Answer ask(const QString& text, Buttons buttons) override;

   private:
    const MainFrameCore* m_frame;
  };

  void echo(const std::uint8_t* data, std::size_t length);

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
  BaudDetectAnswer m_baudDetect;
  GgaUploadBuffer m_gga;
  CurrentPrompt m_currentPrompt{this};
  CBrevantDisplayDoc* m_document = nullptr;
  std::vector<IReceivedStreamListener*> m_streamListeners;
  QString m_deviceText;
  QString m_workPathText;
  ReceiverLockouts m_lockouts;
  QString m_statusText;
  QString m_workFolder;
};
