#include "AppSettings.h"

#include <QSettings>
#include <QStandardPaths>

#include "links/BaudTable.h"

namespace {

// The C library's atoi on a text: leading blanks, an optional sign, then digits (saturating).
long long leadingNumber(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) negative = text[i++] == u'-';
  long long value = 0;
  for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i) {
    value = value * 10 + (text[i].unicode() - u'0');
    if (value > 1'000'000'000'000LL) break;
  }
  return negative ? -value : value;
}

}  // namespace

AppSettings::AppSettings() = default;
AppSettings::AppSettings(Scope scope) : m_scope(std::move(scope)) {}
AppSettings::~AppSettings() = default;

std::unique_ptr<QSettings> AppSettings::open() const {
  if (!m_scope.filePath.isEmpty())
    return std::make_unique<QSettings>(m_scope.filePath, QSettings::IniFormat);
#ifdef Q_OS_WIN
  QString key = QStringLiteral("HKEY_CURRENT_USER\\Software\\") + m_scope.organisation;
  if (!m_scope.application.isEmpty()) key += QLatin1Char('\\') + m_scope.application;
  return std::make_unique<QSettings>(key, QSettings::NativeFormat);
#else
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, m_scope.organisation,
                                     m_scope.application.isEmpty() ? QStringLiteral("Melvane") : m_scope.application);
#endif
}

QString AppSettings::readString(const char* name, const QString& fallback) const {
  auto s = open();
  if (s->status() == QSettings::AccessError) return fallback;
  const QVariant v = s->value(QLatin1String(name));
  return v.isValid() ? v.toString() : QString();
}

int AppSettings::readNumber(const char* name, int fallback) const {
  auto s = open();
  if (s->status() == QSettings::AccessError) return fallback;
  bool ok = false;
  const int n = s->value(QLatin1String(name)).toInt(&ok);
  return ok ? n : 0;
}

void AppSettings::writeString(const char* name, const QString& value) {
  auto s = open();
  s->setValue(QLatin1String(name), value);
}

void AppSettings::writeNumber(const char* name, int value) {
  auto s = open();
  s->setValue(QLatin1String(name), value);
}

QString AppSettings::storedWorkFolder() const { return readString(kPathOfZet); }

QString AppSettings::workFolder() const {
  const QString stored = storedWorkFolder();
  if (!stored.isEmpty() && stored != QStringLiteral("\\")) return stored;
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty()) return QStringLiteral(".");
  return documents + QStringLiteral("/ZET");
}

void AppSettings::setWorkFolder(const QString& folder) { writeString(kPathOfZet, folder); }

AppSettings::PortChoice AppSettings::parsePort(const QString& text) {
  PortChoice choice;
  if (text == QStringLiteral("USB")) {
    choice.kind = PortChoice::Usb;
    choice.comNumber = 0;
    return choice;
  }
  if (text.contains(QStringLiteral("COM"))) {
    const long long n = leadingNumber(QStringView(text).mid(3));
    choice.comNumber = (n >= 1 && n <= 99) ? static_cast<int>(n) : 1;
    return choice;
  }
  // Systems whose ports are not named COMn: the device path, kept as it was chosen or typed.
  if (text.startsWith(QLatin1Char('/'))) {
    choice.kind = PortChoice::Device;
    choice.comNumber = 0;
    choice.deviceName = text;
  }
  return choice;
}

AppSettings::PortChoice AppSettings::port() const { return parsePort(portText()); }
QString AppSettings::portText() const { return readString(kPortOfMonitor); }
void AppSettings::setPortText(const QString& text) { writeString(kPortOfMonitor, text); }

int AppSettings::parseBaudIndex(const QString& text) {
  bool ok = false;
  const long long rate = text.trimmed().toLongLong(&ok);
  const int index = ok ? baudtable::indexOf(rate) : -1;
  return index >= 0 ? index : baudtable::kDefaultIndex;
}

int AppSettings::baudIndex() const { return parseBaudIndex(readString(kBaudRateOfMonitor)); }

void AppSettings::setBaudIndex(int index) {
  writeString(kBaudRateOfMonitor, QString::number(baudtable::rate(index)));
}

int AppSettings::autoRefresh() const { return readNumber(kAutoRefresh, -1); }
int AppSettings::downloadFileFormat() const { return readNumber(kDownloadFileFormat, -1); }
void AppSettings::setDownloadFileFormat(int format) { writeNumber(kDownloadFileFormat, format); }

int AppSettings::blockAckDelayMs() const {
  const int ms = readNumber(kBlockAckDelayMs, 0);
  return ms >= 0 && ms <= kMaxBlockAckDelayMs ? ms : 0;
}
void AppSettings::setBlockAckDelayMs(int ms) { writeNumber(kBlockAckDelayMs, ms); }
int AppSettings::connectionType() const { return readNumber(kConnectionType); }
void AppSettings::setConnectionType(int type) { writeNumber(kConnectionType, type); }
QString AppSettings::tcpHost() const { return readString(kTcpHost); }
void AppSettings::setTcpHost(const QString& host) { writeString(kTcpHost, host); }

quint16 AppSettings::tcpPort() const {
  const int n = readNumber(kTcpPort);
  return (n >= 0 && n <= 65535) ? static_cast<quint16>(n) : 0;
}

void AppSettings::setTcpPort(quint16 port) { writeNumber(kTcpPort, port); }
QString AppSettings::rtcmHost() const { return readString(kRtcmHost); }
void AppSettings::setRtcmHost(const QString& host) { writeString(kRtcmHost, host); }

quint16 AppSettings::rtcmPort() const {
  const int n = readNumber(kRtcmPort);
  return (n >= 0 && n <= 65535) ? static_cast<quint16>(n) : 0;
}

void AppSettings::setRtcmPort(quint16 port) { writeNumber(kRtcmPort, port); }
int AppSettings::language() const { return readNumber(kLanguage) == 1 ? 1 : 0; }
void AppSettings::setLanguage(int language) { writeNumber(kLanguage, language == 1 ? 1 : 0); }

int AppSettings::applicationLook() const {
  const int look = readNumber(kApplicationLook, kDefaultLook);
  return look > 0 ? look : kDefaultLook;
}
void AppSettings::setApplicationLook(int look) { writeNumber(kApplicationLook, look); }

AppSettings::UsbIds AppSettings::usbIds() const {
  auto id = [this](const char* name) {
    const int n = readNumber(name);
    return static_cast<quint16>(n >= 0 && n <= 0xFFFF ? n : 0);
  };
  return {id(kUsbVendorId), id(kUsbProductId), id(kUsbFallbackVendorId), id(kUsbFallbackProductId)};
}

void AppSettings::setUsbIds(const UsbIds& ids) {
  writeNumber(kUsbVendorId, ids.vendor);
  writeNumber(kUsbProductId, ids.product);
  writeNumber(kUsbFallbackVendorId, ids.fallbackVendor);
  writeNumber(kUsbFallbackProductId, ids.fallbackProduct);
}
