#pragma once
// The application's per-user settings ("Software\Brevant Solution"): every value with its type,
// default and parsing rule. Each access opens the store afresh, so two instances never disagree.
// On Windows the store is the registry key itself; elsewhere QSettings' native file for the
// organisation. A scope override (another organisation/application, or an ini file) keeps a demo
// or a test apart from the user's real settings.
#include <QString>
#include <memory>

class QSettings;

class AppSettings {
 public:
  struct Scope {
    QString organisation = QStringLiteral("Brevant Solution");
    // Empty: on Windows the key "Software\<organisation>" itself; elsewhere the file "Melvane".
    QString application;
    QString filePath;  // when set: an ini file at this path instead of the native store
  };

  // Where the receiver is: the USB device, a COM port by number, or (on systems whose ports are not
  // named COMn) a device path such as /dev/ttyUSB0.
  struct PortChoice {
    enum Kind { Usb, Com, Device };
    Kind kind = Com;
    int comNumber = 1;   // 1..99 for Com; 0 for Usb and Device
    QString deviceName;  // Device only
    bool operator==(const PortChoice&) const = default;
  };

  AppSettings();
  explicit AppSettings(Scope scope);
  ~AppSettings();
  const Scope& scope() const { return m_scope; }

  // Value names in the store.
  static constexpr const char* kPathOfZet = "PathOfZET";
  static constexpr const char* kPortOfMonitor = "PortOfMonitor";
  static constexpr const char* kBaudRateOfMonitor = "BaudRateOfMonitor";
  static constexpr const char* kAutoRefresh = "AutoRefreashOfMonitor";
  static constexpr const char* kDownloadFileFormat = "DownloadFileFormat";
  static constexpr const char* kConnectionType = "ConnectionType";
  static constexpr const char* kTcpHost = "TCPHost";
  static constexpr const char* kTcpPort = "TCPPort";
  static constexpr const char* kRtcmHost = "RTCMHost";
  static constexpr const char* kRtcmPort = "RTCMPort";
  static constexpr const char* kLanguage = "Language";

  // "PathOfZET": empty or "\" gives the documents folder followed by "/ZET" ("." without one).
  QString workFolder() const;
  QString storedWorkFolder() const;  // the raw text, empty when unset
  void setWorkFolder(const QString& folder);

  // "PortOfMonitor": "USB" -> USB; a text containing "COM" -> the number after its first three
  // characters (outside 1..99: 1); an absolute device path -> that device; anything else -> COM1.
  static PortChoice parsePort(const QString& text);
  PortChoice port() const;
  QString portText() const;
  void setPortText(const QString& text);  // the whole port list entry, or a device path, as is

  // "BaudRateOfMonitor": the decimal rate looked up in the baud table; no match (also empty) -> 9.
  static int parseBaudIndex(const QString& text);
  int baudIndex() const;
  void setBaudIndex(int index);  // stored as the rate, formatted "%u"

  // "AutoRefreashOfMonitor" (bit 0: refresh identity and file list after connecting); -1 when the
  // store cannot be opened. Not written by the program.
  int autoRefresh() const;
  bool autoRefreshAfterConnect() const { return (autoRefresh() & 1) != 0; }

  // "DownloadFileFormat": -1 when the store cannot be opened.
  int downloadFileFormat() const;
  void setDownloadFileFormat(int format);

  // "BlockAckDelayMs": pause before each block acknowledgement of a block-mode download. 0 (the
  // default) acknowledges a block as soon as it is checked; 50 is the write path's usual pause, for
  // receivers that need it. Values outside 0..10000 read as 0.
  static constexpr const char* kBlockAckDelayMs = "BlockAckDelayMs";
  static constexpr int kMaxBlockAckDelayMs = 10000;
  int blockAckDelayMs() const;
  void setBlockAckDelayMs(int ms);

  // "ConnectionType": 0 serial or USB, 1 TCP client, 3 data-file replay.
  int connectionType() const;
  void setConnectionType(int type);

  QString tcpHost() const;
  void setTcpHost(const QString& host);
  quint16 tcpPort() const;  // a stored number outside 0..65535 reads as 0
  void setTcpPort(quint16 port);

  QString rtcmHost() const;
  void setRtcmHost(const QString& host);
  quint16 rtcmPort() const;
  void setRtcmPort(quint16 port);
  // The NTRIP login kept for the next session: "RTCMMountPoint", "RTCMUser", "RTCMNtrip" (0 or 1).
  // The password is never stored.
  static constexpr const char* kRtcmMountPoint = "RTCMMountPoint";
  static constexpr const char* kRtcmUser = "RTCMUser";
  static constexpr const char* kRtcmNtrip = "RTCMNtrip";
  QString rtcmMountPoint() const { return readString(kRtcmMountPoint); }
  void setRtcmMountPoint(const QString& mountPoint) { writeString(kRtcmMountPoint, mountPoint); }
  QString rtcmUser() const { return readString(kRtcmUser); }
  void setRtcmUser(const QString& user) { writeString(kRtcmUser, user); }
  bool rtcmNtrip() const { return readNumber(kRtcmNtrip) == 1; }
  void setRtcmNtrip(bool ntrip) { writeNumber(kRtcmNtrip, ntrip ? 1 : 0); }

  // "LinkReconnect": a receiver link that drops is opened again with back-off; on unless "0".
  static constexpr const char* kLinkReconnect = "LinkReconnect";
  bool linkReconnect() const { return readString(kLinkReconnect) != QLatin1String("0"); }
  void setLinkReconnect(bool on) { writeString(kLinkReconnect, on ? QStringLiteral("1") : QStringLiteral("0")); }

  // "Language": 0 English (default), 1 Chinese.
  int language() const;
  void setLanguage(int language);

  // "ApplicationLook": the visual style's command number (219 when unset or unreadable).
  static constexpr const char* kApplicationLook = "ApplicationLook";
  static constexpr int kDefaultLook = 219;
  int applicationLook() const;
  void setApplicationLook(int look);

  // The USB receiver's vendor and product ids (preferred device, then a fallback); all zeros
  // (the default) means no USB device is looked for.
  // The world map's online tile layer, an http(s) URL with {z}/{x}/{y} (for example an
  // OpenStreetMap tile server); empty (the default): the map draws its own outlines only, offline.
  static constexpr const char* kMapTileUrl = "MapTileUrl";
  static constexpr const char* kUsbVendorId = "UsbVendorId";
  static constexpr const char* kUsbProductId = "UsbProductId";
  static constexpr const char* kUsbFallbackVendorId = "UsbFallbackVendorId";
  static constexpr const char* kUsbFallbackProductId = "UsbFallbackProductId";
  struct UsbIds {
    quint16 vendor = 0, product = 0, fallbackVendor = 0, fallbackProduct = 0;
  };
  UsbIds usbIds() const;
  void setUsbIds(const UsbIds& ids);

  // Generic access with the store's rules: a missing string reads empty, a missing or unreadable
  // number reads 0; when the store cannot be opened, the fallback is returned.
  QString readString(const char* name, const QString& fallback = QString()) const;
  int readNumber(const char* name, int fallback = 0) const;
  void writeString(const char* name, const QString& value);
  void writeNumber(const char* name, int value);

 private:
  std::unique_ptr<QSettings> open() const;
  Scope m_scope;
};
