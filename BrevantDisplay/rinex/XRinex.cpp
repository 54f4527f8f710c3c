/*
 * Stores the RINEX conversion settings, reduces antenna heights using an antenna catalogue, and
 * binds the decoding library. Each getter opens the settings store afresh, reads one key and
 * applies its own default; each setter writes one key. connectLibrary() finds the library file and
 * keeps it loaded. connectThrough() then creates two objects through class factories, queries
 * their interfaces and runs a version-and-size handshake. Any failure releases all four interface
 * pointers and leaves the message in m_lastError.
 */
#include "rinex/XRinex.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cmath>

#include "InstallLayout.h"
#include "Ketrova3/GuidText.h"
#include "Ketrova3/client/LibraryLoader.h"
#include "platform/IPrompt.h"

const QString XRinex::kTextUnregistered = QStringLiteral("Ketrova3.dll is unregistered\uFF1F");
const QString XRinex::kTextNoInterface = QStringLiteral("Ketrova3.dll hasn't the interface\uFF1F");
const QString XRinex::kTextIncompatible =
    QStringLiteral("Maybe one or more parameter is not compatible with Ketrova3.dll!\n");

namespace {

// The sizes this program was built with, passed to the library's handshake (codes 1-5).
constexpr struct {
  // The library must answer 1 to every one of these codes, or the binding is refused as
  // incompatible.
  std::uint16_t code;
  std::uint32_t value;
} kHandshake[] = {{1, KETROVA_FILE_NAME_LENGTH},
                  {2, KETROVA_TEXT_LENGTH},
                  {3, KETROVA_MAX_SAT},
                  {4, KETROVA_MAX_LONG},
                  {5, 256}};
// The comparison is strict, so an answer of exactly 4096 is rejected.
constexpr std::uint32_t kMinimumInterfaceVersion = 4096;  // the library must answer more than this

// Integer value, or the default when it is missing or not a number.
qint64 readInt(const char* key, qint64 fallback)
{
  // A new store is opened for every read, so nothing is cached and each read sees the latest
  // written value.
  const auto settings = XRinex::openSettings();
  const QVariant v = settings->value(QLatin1String(key));
  if (!v.isValid())
    return fallback;
  bool ok = false;
  const qint64 n = v.toLongLong(&ok);
  // A stored value such as "abc" fails the conversion and yields the fallback, just as a missing
  // key does.
  return ok ? n : fallback;
}

QString readText(const char* key)
{
  const auto settings = XRinex::openSettings();
  return settings->value(QLatin1String(key)).toString();
}

void write(const char* key, const QVariant& value)
{
  const auto settings = XRinex::openSettings();
  settings->setValue(QLatin1String(key), value);
}

// Folders are kept with a trailing separator, so a file name can be appended directly.
QString withSeparator(QString path)
{
  // "C:/data" becomes "C:/data/", while an empty path stays empty so an unset folder is still
  // recognisable.
  if (!path.isEmpty() && !path.endsWith(u'/') && !path.endsWith(u'\\'))
    path += u'/';
  return path;
}

}  // namespace

XRinex::XRinex(const QString& programDir) : m_programDir(programDir)
{
  if (m_programDir.isEmpty() && QCoreApplication::instance())
    m_programDir = QCoreApplication::applicationDirPath();
}

XRinex::~XRinex()
{
  releaseLibrary();
}

// --- Settings ------------------------------------------------------------------------------------

std::unique_ptr<QSettings> XRinex::openSettings()
{
#ifdef _WIN32
  return std::make_unique<QSettings>(QStringLiteral("HKEY_CURRENT_USER\\Software\\Brevant Rinex"),
                                     QSettings::NativeFormat);
#else
  // Without a registry the store is one file per user: <config>/Brevant Rinex.conf.
  return std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                     QStringLiteral("Brevant Rinex"));
#endif
}

int XRinex::rinexVersion() const { return static_cast<int>(readInt("RinexVersion", 0)); }
void XRinex::setRinexVersion(int v) { write("RinexVersion", v); }
int XRinex::markerNameMethod() const { return static_cast<int>(readInt("MarkerNameMethod", 0)); }
void XRinex::setMarkerNameMethod(int v) { write("MarkerNameMethod", v); }
std::uint32_t XRinex::rinexCheckOutObs() const
{
  // The default -1 becomes 0xFFFFFFFF, with every bit set.
  return static_cast<std::uint32_t>(readInt("RinexCheckOutObs", -1));
}
// The value is written as a signed 32-bit number, so 0xFFFFFFFF is stored as -1 and reads back as
// the same word.
void XRinex::setRinexCheckOutObs(std::uint32_t v) { write("RinexCheckOutObs", static_cast<qint32>(v)); }
std::uint32_t XRinex::rinexSmoothRangeObs() const
{
  return static_cast<std::uint32_t>(readInt("RinexSmoothRangeObs", -1));
}
void XRinex::setRinexSmoothRangeObs(std::uint32_t v) { write("RinexSmoothRangeObs", static_cast<qint32>(v)); }
int XRinex::rinexSmoothEpochNum() const { return static_cast<int>(readInt("RinexSmoothEpochNum", 100)); }
void XRinex::setRinexSmoothEpochNum(int v) { write("RinexSmoothEpochNum", v); }
int XRinex::rinexSampleRate() const { return static_cast<int>(readInt("RinexSampleRate", 2)); }
void XRinex::setRinexSampleRate(int v) { write("RinexSampleRate", v); }
QString XRinex::storedPathOfIni() const { return readText("PathOfIni"); }
QString XRinex::pathOfIni() const
{
  // A stored path always wins; only an empty one falls back to the catalogue's default location.
  const QString stored = storedPathOfIni();
  if (!stored.isEmpty())
    return stored;
  // Beside the program in the build tree; installed, the user's copy of the shipped catalogue.
  return InstallLayout(m_programDir).writableDataFile(QStringLiteral("Antennas.ini"));
}
void XRinex::setPathOfIni(const QString& v) { write("PathOfIni", v); }
QString XRinex::pathOfInput() const { return withSeparator(readText("PathOfInput")); }
void XRinex::setPathOfInput(const QString& v) { write("PathOfInput", v); }
QString XRinex::pathOfOutput() const { return withSeparator(readText("PathOfOutput")); }
void XRinex::setPathOfOutput(const QString& v) { write("PathOfOutput", v); }
int XRinex::stateOfIniFile() const { return static_cast<int>(readInt("StateOfIniFile", 0)); }
void XRinex::setStateOfIniFile(int v) { write("StateOfIniFile", v); }
bool XRinex::rinexAllSignals() const { return readInt("RinexAllSignals", 0) != 0; }
void XRinex::setRinexAllSignals(bool v) { write("RinexAllSignals", v ? 1 : 0); }
bool XRinex::rinexLongNames() const { return readInt("RinexLongNames", 0) != 0; }
void XRinex::setRinexLongNames(bool v) { write("RinexLongNames", v ? 1 : 0); }
QString XRinex::rinexMarkerNumber() const
{
  const QString v = readText("RinexMarkerNumber");
  // An unset marker number reads as "00"; the country code below likewise reads as "XXX".
  return v.isEmpty() ? QStringLiteral("00") : v;
}
void XRinex::setRinexMarkerNumber(const QString& v) { write("RinexMarkerNumber", v); }
QString XRinex::rinexCountryCode() const
{
  const QString v = readText("RinexCountryCode");
  return v.isEmpty() ? QStringLiteral("XXX") : v;
}
void XRinex::setRinexCountryCode(const QString& v) { write("RinexCountryCode", v); }
bool XRinex::rinexGzip() const { return readInt("RinexGzip", 0) != 0; }
void XRinex::setRinexGzip(bool v) { write("RinexGzip", v ? 1 : 0); }
QString XRinex::antennaName() const { return readText("AntennaName"); }
void XRinex::setAntennaName(const QString& v) { write("AntennaName", v); }
int XRinex::modeOfAntMeasurement() const { return static_cast<int>(readInt("ModeOfAntMeasurement", 0)); }
void XRinex::setModeOfAntMeasurement(int v) { write("ModeOfAntMeasurement", v); }

QString XRinex::versionText(int index)
{
  static const char* const kTexts[kVersionCount] = {"2.10", "2.11", "3.01", "3.02", "3.03", "3.04", "3.05"};
  // An out-of-range index falls back to index 3 ("3.02"), whereas sampleRateSeconds() falls back
  // to 0.
  return QLatin1String(kTexts[(index >= 0 && index < kVersionCount) ? index : 3]);
}

int XRinex::sampleRateSeconds(int index)
{
  static const int kSeconds[] = {0, 1, 5, 10, 15, 30, 60};
  // The bound 7 is the table's length; index 6 gives 60 seconds.
  return (index >= 0 && index < 7) ? kSeconds[index] : 0;
}

// --- Antennas ------------------------------------------------------------------------------------

void XRinex::loadAntennaSettings()
{
  // The input path, catalogue state, name and mode are read fresh where they are used; the
  // catalogue is reloaded when its path changed.
  const QString path = pathOfIni();
  // An empty catalogue is reloaded on every call, not just when the path changes.
  if (path != m_catalogueLoadedFrom || m_catalogue.antennas().isEmpty()) {
    m_catalogue.load(path);
    m_catalogueLoadedFrom = path;
  }
}

bool XRinex::saveCatalogue() const
{
  // Saves to the current pathOfIni(), which can differ from the path the catalogue was loaded
  // from.
  return m_catalogue.save(pathOfIni());
}

double XRinex::reduceHeight(double h, int mode, const CAntenna& a, bool useCatalogue)
{
  if (!useCatalogue)
    return h;
  switch (mode) {
    case Bottom:
      // Bottom adds both antenna offsets: h = 1.5, h0 = 0.05, h1 = 0.1 gives 1.65.
      return h + a.h0() + a.h1();
    case Slant: {
      // A slant height shorter than the antenna radius has no vertical part.
      const double vertical = std::sqrt(std::max(h * h - a.r0() * a.r0(), 0.0));
      // A negative slant height keeps its sign in the vertical part before h0 is added.
      return (h < 0 ? -vertical : vertical) + a.h0();
    }
    default:
      return h;
  }
}

double XRinex::reduceAntennaHeight(double h)
{
  const int mode = modeOfAntMeasurement();
  // The height is reduced only when the catalogue state is 1 and the mode is not PhaseCentre. In
  // every other case it is returned unchanged.
  if (stateOfIniFile() != 1 || mode == PhaseCentre)
    return h;
  loadAntennaSettings();
  const CAntenna* a = m_catalogue.find(antennaName());
  // An antenna name the catalogue lacks is reduced with CAntenna::unknown() instead.
  return reduceHeight(h, mode, a ? *a : CAntenna::unknown());
}

// --- Library binding -----------------------------------------------------------------------------

QString XRinex::registrationStorePath()
{
#ifdef _WIN32
  const QString appData = qEnvironmentVariable("APPDATA");
  // An empty APPDATA gives an empty path. The file open below then fails, and
  // registeredLibraryPath() returns empty.
  return appData.isEmpty() ? QString() : appData + QStringLiteral("/Ketrova3/registry.ini");
#else
  const QString xdg = qEnvironmentVariable("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, and the HOME-based path is used instead.
  if (!xdg.isEmpty() && QDir::isAbsolutePath(xdg))
    return xdg + QStringLiteral("/Ketrova3/registry.ini");
  const QString home = qEnvironmentVariable("HOME");
  return home.isEmpty() ? QString() : home + QStringLiteral("/.config/Ketrova3/registry.ini");
#endif
}

QString XRinex::registeredLibraryPath()
{
  // The store has one "[key]" section per key and "name=value" lines; "@" is the default value.
  const QByteArray section = "[CLSID\\" + QByteArray::fromStdString(guidToText(CLSID_ReceiverDecode))
                             + "\\InprocServer32]";
  QFile file(registrationStorePath());
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
    return {};
  bool inSection = false;
  while (!file.atEnd()) {
    const QByteArray line = file.readLine().trimmed();
    // Section names are compared exactly after trimming; any other section header ends the match,
    // and a repeated header resumes it.
    if (line.startsWith('[')) {
      inSection = (line == section);
      continue;
    }
    // The first "@=" line of the matching section gives the path, returned as written without
    // further checks.
    if (inSection && line.startsWith("@="))
      return QString::fromUtf8(line.mid(2));
  }
  return {};
}

QString XRinex::locateLibrary() const
{
  const QString fileName = QString::fromStdString(LibraryLoader::fileName("Ketrova3"));
  if (!m_programDir.isEmpty()) {
    // Beside the program (build tree), or in the installed library folder.
    const QString beside = withSeparator(InstallLayout(m_programDir).libraryDir()) + fileName;
    if (QFileInfo(beside).isFile())
      return beside;
  }
  const QString registered = registeredLibraryPath();
  if (!registered.isEmpty() && QFileInfo(registered).isFile())
    return registered;
  return {};
}

bool XRinex::fail(const QString& text, IPrompt* prompt)
{
  // Only the interface objects are released; the loaded library stays. Returning false lets
  // callers write return fail(...).
  releaseLibrary();
  m_lastError = text;
  if (prompt)
    prompt->ask(text, IPrompt::Ok);
  return false;
}

bool XRinex::connectLibrary(IPrompt* prompt)
{
  // Interfaces from an earlier binding are released before any rebinding. The loader itself is
  // reused when the path is unchanged.
  releaseLibrary();
  const QString path = locateLibrary();
  if (path.isEmpty())
    return fail(kTextUnregistered, prompt);
  // The library stays loaded for the rest of the run once it was opened: objects it made may
  // still be referenced by records the caller keeps, and reloading costs more than it saves.
  if (!m_loader || m_libraryPath != path) {
    auto loader = std::make_unique<LibraryLoader>();
    // When a different library fails to open, the earlier loader and m_libraryPath are kept.
    if (!loader->open(path.toStdString()))
      return fail(kTextUnregistered, prompt);
    m_loader = std::move(loader);
    m_libraryPath = path;
  }
  const auto getClassObject = m_loader->function<KetrovaDllGetClassObjectFn>("DllGetClassObject");
  if (!getClassObject)
    return fail(kTextUnregistered, prompt);
  return connectThrough(getClassObject, prompt);
}

bool XRinex::connectThrough(KetrovaDllGetClassObjectFn getClassObject, IPrompt* prompt)
{
  releaseLibrary();
  m_lastError.clear();
  // The factory is released whether or not creation worked. The result is true only for a
  // successful, non-null object.
  auto create = [&](REFCLSID clsid, IUnknown** out) {
    IClassFactory* factory = nullptr;
    if (FAILED(getClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory))) || !factory)
      return false;
    const HRESULT hr = factory->CreateInstance(nullptr, IID_IUnknown, reinterpret_cast<void**>(out));
    factory->Release();
    return SUCCEEDED(hr) && *out;
  };
  // The decode object is created first; if the format object then fails, fail() releases the
  // decode object again.
  if (!getClassObject || !create(CLSID_ReceiverDecode, &m_decodeUnknown)
      || !create(CLSID_RinexFormat, &m_formatUnknown))
    return fail(kTextUnregistered, prompt);
  if (FAILED(m_decodeUnknown->QueryInterface(IID_IReceiverDecode, reinterpret_cast<void**>(&m_decode)))
      || !m_decode
      || FAILED(m_formatUnknown->QueryInterface(IID_IRinexFormat, reinterpret_cast<void**>(&m_format)))
      || !m_format)
    return fail(kTextNoInterface, prompt);

  std::uint32_t version = 0;
  bool compatible = SUCCEEDED(m_decode->GetParameter(0, &version)) && version > kMinimumInterfaceVersion;
  // All five codes are sent even after an earlier mismatch. Compatibility needs a version above
  // 4096 and an answer of 1 to every code.
  for (const auto& h : kHandshake) {
    std::int32_t answer = 0;
    if (FAILED(m_decode->SetParameter(h.code, h.value, &answer)) || answer != 1)
      compatible = false;
  }
  if (!compatible)
    return fail(kTextIncompatible, prompt);
  return true;
}

void XRinex::releaseLibrary()
{
  // All four pointers: both interfaces and both objects' own references.
  if (m_decode)
    m_decode->Release();
  if (m_format)
    m_format->Release();
  if (m_decodeUnknown)
    m_decodeUnknown->Release();
  if (m_formatUnknown)
    m_formatUnknown->Release();
  m_decode = nullptr;
  m_format = nullptr;
  m_decodeUnknown = nullptr;
  m_formatUnknown = nullptr;
}
