#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <atomic>

#include "Ketrova3/client/LibraryLoader.h"
#include "RinexTestEnvironment.h"
#include "platform/IPrompt.h"
#include "rinex/XRinex.h"

namespace {

const QString kRealLibrary = QStringLiteral(MELVANE_BIN_DIR "/") + QString::fromStdString(LibraryLoader::fileName("Ketrova3"));

struct RecordingPrompt : IPrompt {
  QStringList texts;
  Answer ask(const QString& text, Buttons) override
  {
    texts << text;
    return AnswerOk;
  }
};

// --- A stand-in library: objects whose handshake answers or interfaces can be chosen ------------

std::atomic<int> g_liveObjects{0};
std::uint32_t g_version = 4098;
std::uint16_t g_refusedCode = 0;  // handshake code answered 0 (0 = none)
bool g_withInterfaces = true;

template <class I>
struct FakeObject : I {
  ULONG refs = 1;
  FakeObject() { ++g_liveObjects; }
  virtual ~FakeObject() { --g_liveObjects; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
  {
    if (riid == IID_IUnknown || (g_withInterfaces && (riid == IID_IDispatch || riid == ownIid()))) {
      *ppv = static_cast<I*>(this);
      ++refs;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override
  {
    const ULONG n = --refs;
    if (n == 0)
      delete this;
    return n;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(KetrovaUInt*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(KetrovaUInt, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, KetrovaUInt, LCID, DISPID*) override
  {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, std::uint16_t, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   KetrovaUInt*) override
  {
    return E_NOTIMPL;
  }
  static const IID& ownIid();
};

struct FakeDecode : FakeObject<IReceiverDecode> {
  HRESULT STDMETHODCALLTYPE DecodeNovatelRange(const std::uint8_t*, std::uint16_t, tag_VormEpoch*,
                                               std::int16_t*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE GetBinary(std::uint8_t*, std::int16_t*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE ClearVormEpoch(tag_ServerEpoch*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DecodeNovatelGlonassEphemeris(const std::uint8_t*, std::uint16_t,
                                                          tag_VormGloEphemeris*, std::uint16_t*) override
  {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DecodeNovatelGpsEphemeris(const std::uint8_t*, std::uint16_t, tag_ServerEphemeris*,
                                                      std::uint16_t*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE CheckSumForHemisphere(const std::uint8_t*, std::uint16_t, std::int32_t*) override
  {
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DecodeHemisphereData(const std::uint8_t*, std::uint16_t, std::uint8_t*,
                                                 std::uint16_t*, std::int32_t*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DecodeNmeaGPGGA(const std::uint8_t*, std::uint16_t, tag_ServerNmeaGPGGA*,
                                            std::uint32_t*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetParameter(std::uint16_t wType, std::uint32_t, std::int32_t* plVal) override
  {
    *plVal = (wType == g_refusedCode) ? 0 : 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetParameter(std::uint16_t wType, std::uint32_t* plValue) override
  {
    *plValue = wType == 0 ? g_version : 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE DecodeCompassEphemeris(const std::uint8_t*, std::uint16_t, tag_ServerEphemeris*,
                                                   std::uint16_t*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE iScanObsFile(tagOBSFILE*, std::int32_t*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE DecodeNovatelGalileoEphemeris(const std::uint8_t*, std::uint16_t,
                                                          tag_GalileoEphemeris*, std::uint16_t*) override
  {
    return S_OK;
  }
};

struct FakeFormat : FakeObject<IRinexFormat> {
  HRESULT STDMETHODCALLTYPE WriteBufferInRinexGlonassNavFormat(char*, std::uint16_t, const tag_VormGloEphemeris*,
                                                               std::int16_t*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE WriteBufferInRinexFormatV2(tag_ServerEpoch*, char*, std::int16_t,
                                                       std::int16_t*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE WriteBufferInRinexFormatV3(tag_ServerEpoch*, char*, std::int16_t,
                                                       std::int16_t*) override { return S_OK; }
  HRESULT STDMETHODCALLTYPE SetParameter(std::uint16_t, std::uint32_t, std::int32_t*) override { return S_OK; }
};

template <>
const IID& FakeObject<IReceiverDecode>::ownIid() { return IID_IReceiverDecode; }
template <>
const IID& FakeObject<IRinexFormat>::ownIid() { return IID_IRinexFormat; }

struct FakeFactory final : IClassFactory {
  CLSID clsid{};
  ULONG refs = 1;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override
  {
    if (riid == IID_IUnknown || riid == IID_IClassFactory) {
      *ppv = this;
      ++refs;
      return S_OK;
    }
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override
  {
    const ULONG n = --refs;
    if (n == 0)
      delete this;
    return n;
  }
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown*, REFIID riid, void** ppv) override
  {
    IUnknown* object = clsid == CLSID_ReceiverDecode ? static_cast<IUnknown*>(new FakeDecode)
                                                     : static_cast<IUnknown*>(new FakeFormat);
    const HRESULT hr = object->QueryInterface(riid, ppv);
    object->Release();
    return hr;
  }
  HRESULT STDMETHODCALLTYPE LockServer(KetrovaBool) override { return S_OK; }
};

HRESULT STDAPICALLTYPE fakeGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
  *ppv = nullptr;
  if (!(clsid == CLSID_ReceiverDecode) && !(clsid == CLSID_RinexFormat))
    return CLASS_E_CLASSNOTAVAILABLE;
  auto* f = new FakeFactory;
  f->clsid = clsid;
  const HRESULT hr = f->QueryInterface(riid, ppv);
  f->Release();
  return hr;
}

class LibraryBinding : public ::testing::Test {
 protected:
  void SetUp() override
  {
    rinextest::clearRegistration();
    g_version = 4098;
    g_refusedCode = 0;
    g_withInterfaces = true;
  }
  void TearDown() override { rinextest::clearRegistration(); }
  RecordingPrompt prompt;
};

}  // namespace

TEST_F(LibraryBinding, TheBuiltLibraryBesideTheProgram)
{
  ASSERT_TRUE(QFile::exists(kRealLibrary)) << "build the Ketrova3 target first";
  XRinex rinex(QStringLiteral(MELVANE_BIN_DIR));
  EXPECT_EQ(rinex.locateLibrary(), kRealLibrary);
  ASSERT_TRUE(rinex.connectLibrary(&prompt)) << rinex.lastError().toStdString();
  EXPECT_TRUE(prompt.texts.isEmpty());
  ASSERT_TRUE(rinex.isConnected());
  std::uint32_t version = 0;
  rinex.receiverDecode()->GetParameter(0, &version);
  EXPECT_EQ(version, 4098u);
  std::int32_t result = 7;
  rinex.rinexFormat()->SetParameter(7, 0, &result);
  EXPECT_EQ(result, 0);
  rinex.releaseLibrary();
  EXPECT_FALSE(rinex.isConnected());
  // Connect and release pair up before each file: a second round works the same way.
  EXPECT_TRUE(rinex.connectLibrary(&prompt));
}

TEST_F(LibraryBinding, FoundThroughTheRegistrationStore)
{
  QTemporaryDir emptyProgramDir;
  XRinex rinex(emptyProgramDir.path());
  EXPECT_EQ(rinex.locateLibrary(), QString());
  rinextest::registerLibrary(kRealLibrary);
  EXPECT_EQ(XRinex::registeredLibraryPath(), kRealLibrary);
  EXPECT_EQ(rinex.locateLibrary(), kRealLibrary);
  EXPECT_TRUE(rinex.connectLibrary(&prompt)) << rinex.lastError().toStdString();
}

TEST_F(LibraryBinding, BesideTheProgramComesBeforeTheStore)
{
  QTemporaryDir programDir;
  const QString copy = programDir.filePath(QString::fromStdString(LibraryLoader::fileName("Ketrova3")));
  ASSERT_TRUE(QFile::copy(kRealLibrary, copy));
  rinextest::registerLibrary(QStringLiteral("/nowhere/libKetrova3.so"));
  XRinex rinex(programDir.path());
  EXPECT_EQ(rinex.locateLibrary(), copy);
}

TEST_F(LibraryBinding, MissingLibraryIsUnregistered)
{
  QTemporaryDir emptyProgramDir;
  XRinex rinex(emptyProgramDir.path());
  EXPECT_FALSE(rinex.connectLibrary(&prompt));
  EXPECT_EQ(prompt.texts, QStringList{QString::fromUtf8("Ketrova3.dll is unregistered\xEF\xBC\x9F")});
  EXPECT_FALSE(rinex.isConnected());

  // A store naming a file that is not a library fails the same way.
  QFile junk(emptyProgramDir.filePath("junk.so"));
  ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
  junk.write("not a library");
  junk.close();
  rinextest::registerLibrary(junk.fileName());
  prompt.texts.clear();
  EXPECT_FALSE(rinex.connectLibrary(&prompt));
  EXPECT_EQ(prompt.texts, QStringList{XRinex::kTextUnregistered});
}

TEST_F(LibraryBinding, FailureTextsOfTheHandshake)
{
  const struct {
    const char* what;
    std::uint32_t version;
    std::uint16_t refused;
    bool interfaces;
    const char* text;  // nullptr: connects
  } cases[] = {
      {"compatible", 4098, 0, true, nullptr},
      {"version 4096 is too old", 4096, 0, true, "Maybe one or more parameter is not compatible with Ketrova3.dll!\n"},
      {"satellite count refused", 4098, 3, true, "Maybe one or more parameter is not compatible with Ketrova3.dll!\n"},
      {"text length refused", 4098, 5, true, "Maybe one or more parameter is not compatible with Ketrova3.dll!\n"},
      {"interfaces missing", 4098, 0, false, "Ketrova3.dll hasn't the interface\xEF\xBC\x9F"},
  };
  for (const auto& c : cases) {
    g_version = c.version;
    g_refusedCode = c.refused;
    g_withInterfaces = c.interfaces;
    RecordingPrompt p;
    {
      XRinex rinex(QStringLiteral("/nowhere"));
      EXPECT_EQ(rinex.connectThrough(&fakeGetClassObject, &p), c.text == nullptr) << c.what;
      EXPECT_EQ(rinex.isConnected(), c.text == nullptr) << c.what;
      if (c.text) {
        EXPECT_EQ(p.texts, QStringList{QString::fromUtf8(c.text)}) << c.what;
        EXPECT_EQ(rinex.lastError(), QString::fromUtf8(c.text)) << c.what;
        EXPECT_EQ(g_liveObjects.load(), 0) << c.what << ": a failed connection keeps no object";
      } else {
        EXPECT_TRUE(p.texts.isEmpty());
        EXPECT_EQ(g_liveObjects.load(), 2);
      }
    }
    EXPECT_EQ(g_liveObjects.load(), 0) << c.what << ": every object is released";
  }
}

TEST_F(LibraryBinding, ClassObjectMissingIsUnregistered)
{
  XRinex rinex(QStringLiteral("/nowhere"));
  auto none = [](REFCLSID, REFIID, void** ppv) -> HRESULT {
    *ppv = nullptr;
    return CLASS_E_CLASSNOTAVAILABLE;
  };
  EXPECT_FALSE(rinex.connectThrough(none, &prompt));
  EXPECT_EQ(prompt.texts, QStringList{XRinex::kTextUnregistered});
}
