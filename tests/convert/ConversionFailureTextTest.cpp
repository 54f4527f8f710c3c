// What the conversion tells the operator when the decoding library fails on an ephemeris or range
// message, and when a navigation file cannot be written: the fixed texts, each once, through the
// progress path and in the result.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "../rinex/RinexTestEnvironment.h"
#include "gnss/COrbit.h"
#include "gnss/Crc32.h"
#include "gnss/LittleEndian.h"
#include "rinex/CObsFile.h"
#include "rinex/CRinexConverter.h"
#include "rinex/IConvertProgress.h"
#include "rinex/XRinex.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
// The real recording serves twice: as the source of range frames for built files, and whole as the
// input of the navigation-file cases.
const std::string kRecording = MELVANE_SHARED_DATA "/oemv_200911218.gps";

// The real library, except that the chosen method throws (from its `throwFrom`-th call on), as a
// library failing inside would.
class FailingDecode final : public IReceiverDecode {
 public:
  // None matches no decode method, since `fail` is never called with it, so a decoder built with
  // None forwards every call unchanged.
  enum Method { None, Range, Gps, Glonass, Galileo, Beidou };
  // `throwFrom` counts only calls of the chosen method; with the default 1 the very first such
  // call throws.
  FailingDecode(IReceiverDecode* real, Method failing, int throwFrom = 1)
      : m_real(real), m_failing(failing), m_throwFrom(throwFrom) {}

  // Answers for the three interfaces it stands in for with itself and refuses any other, so the
  // converter reaches the overrides below and not the real library directly.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_IReceiverDecode) {
      *ppv = this;
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  // Fixed counts and no delete: each instance lives on a test's stack, so whatever reference
  // counting the converter does must never free it.
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  // The dispatch methods pass straight through to the real library; only the decode methods below
  // can fail.
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(KetrovaUInt* n) override { return m_real->GetTypeInfoCount(n); }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(KetrovaUInt i, LCID l, ITypeInfo** t) override {
    return m_real->GetTypeInfo(i, l, t);
  }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID r, LPOLESTR* n, KetrovaUInt c, LCID l, DISPID* d) override {
    return m_real->GetIDsOfNames(r, n, c, l, d);
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID d, REFIID r, LCID l, std::uint16_t f, DISPPARAMS* p, VARIANT* v,
                                   EXCEPINFO* e, KetrovaUInt* a) override {
    return m_real->Invoke(d, r, l, f, p, v, e, a);
  }

  // `fail` runs before forwarding, so a throwing call never reaches the real library and the
  // frame's contents do not matter to it.
  HRESULT STDMETHODCALLTYPE DecodeNovatelRange(const std::uint8_t* in, std::uint16_t n, tag_VormEpoch* e,
                                               std::int16_t* r) override {
    fail(Range);
    return m_real->DecodeNovatelRange(in, n, e, r);
  }
  HRESULT STDMETHODCALLTYPE GetBinary(std::uint8_t* out, std::int16_t* n) override { return m_real->GetBinary(out, n); }
  HRESULT STDMETHODCALLTYPE ClearVormEpoch(tag_ServerEpoch* e) override { return m_real->ClearVormEpoch(e); }
  HRESULT STDMETHODCALLTYPE DecodeNovatelGlonassEphemeris(const std::uint8_t* in, std::uint16_t n,
                                                          tag_VormGloEphemeris* e, std::uint16_t* r) override {
    fail(Glonass);
    return m_real->DecodeNovatelGlonassEphemeris(in, n, e, r);
  }
  HRESULT STDMETHODCALLTYPE DecodeNovatelGpsEphemeris(const std::uint8_t* in, std::uint16_t n, tag_ServerEphemeris* e,
                                                      std::uint16_t* r) override {
    fail(Gps);
    return m_real->DecodeNovatelGpsEphemeris(in, n, e, r);
  }
  HRESULT STDMETHODCALLTYPE CheckSumForHemisphere(const std::uint8_t* b, std::uint16_t n, std::int32_t* r) override {
    return m_real->CheckSumForHemisphere(b, n, r);
  }
  HRESULT STDMETHODCALLTYPE DecodeHemisphereData(const std::uint8_t* in, std::uint16_t n, std::uint8_t* out,
                                                 std::uint16_t* size, std::int32_t* r) override {
    return m_real->DecodeHemisphereData(in, n, out, size, r);
  }
  HRESULT STDMETHODCALLTYPE DecodeNmeaGPGGA(const std::uint8_t* in, std::uint16_t n, tag_ServerNmeaGPGGA* g,
                                            std::uint32_t* r) override {
    return m_real->DecodeNmeaGPGGA(in, n, g, r);
  }
  HRESULT STDMETHODCALLTYPE SetParameter(std::uint16_t t, std::uint32_t v, std::int32_t* r) override {
    return m_real->SetParameter(t, v, r);
  }
  HRESULT STDMETHODCALLTYPE GetParameter(std::uint16_t t, std::uint32_t* v) override { return m_real->GetParameter(t, v); }
  HRESULT STDMETHODCALLTYPE DecodeCompassEphemeris(const std::uint8_t* in, std::uint16_t n, tag_ServerEphemeris* e,
                                                   std::uint16_t* r) override {
    fail(Beidou);
    return m_real->DecodeCompassEphemeris(in, n, e, r);
  }
  HRESULT STDMETHODCALLTYPE iScanObsFile(tagOBSFILE* f, std::int32_t* r) override { return m_real->iScanObsFile(f, r); }
  HRESULT STDMETHODCALLTYPE DecodeNovatelGalileoEphemeris(const std::uint8_t* in, std::uint16_t n,
                                                          tag_GalileoEphemeris* e, std::uint16_t* r) override {
    fail(Galileo);
    return m_real->DecodeNovatelGalileoEphemeris(in, n, e, r);
  }

 private:
  // The counter advances only for the chosen method (short-circuit on the first test). With
  // `throwFrom` 9, calls 1 to 8 pass and the ninth and every later one throw.
  void fail(Method m) {
    if (m == m_failing && ++m_calls >= m_throwFrom) throw std::runtime_error("library failure");
  }
  IReceiverDecode* m_real;
  Method m_failing;
  int m_throwFrom;
  int m_calls = 0;
};

// Keeps every progress message in arrival order, so a test can require a text to appear exactly
// once and nothing else.
struct RecordedProgress : IConvertProgress {
  std::vector<std::string> messages;
  void onMessage(const std::string& text) override { messages.push_back(text); }
};

// Builds a frame with the sync bytes, a 28-byte header, the message id, the body length, time
// status 180 and week 1562, a body of zeros, and the CRC-32 of header and body appended low byte
// first. For example, `frame(41, 240)` is 28 + 240 + 4 = 272 bytes.
Bytes frame(std::uint16_t id, std::size_t bodyLength) {
  Bytes f(28 + bodyLength, 0);
  f[0] = 0xAA;
  f[1] = 0x44;
  f[2] = 0x12;
  f[3] = 28;
  gnss::le::put16(&f[4], id);
  gnss::le::put16(&f[8], static_cast<std::uint16_t>(bodyLength));
  f[13] = 180;
  gnss::le::put16(&f[14], 1562);
  const std::uint32_t crc = gnss::crc32(f.data(), f.size());
  for (int i = 0; i < 4; ++i) f.push_back((crc >> (8 * i)) & 0xFF);
  return f;
}

// The recording's first `count` range frames (id 140, time status 180).
std::vector<Bytes> rangeFrames(std::size_t count) {
  std::ifstream in(kRecording, std::ios::binary);
  const Bytes d((std::istreambuf_iterator<char>(in)), {});
  std::vector<Bytes> out;
  // Every byte offset is tried as a frame start; a candidate needs at least a whole header. Its
  // length is header, body length from bytes 8 and 9, and the 4-byte CRC.
  for (std::size_t i = 0; i + 28 <= d.size() && out.size() < count; ++i) {
    if (d[i] != 0xAA || d[i + 1] != 0x44 || d[i + 2] != 0x12) continue;
    const std::size_t len = 28 + gnss::le::u16(&d[i + 8]) + 4;
    // Passes over candidates that would run past the end of the file, other message ids, and range
    // frames of another time status.
    if (i + len > d.size() || gnss::le::u16(&d[i + 4]) != 140 || d[i + 13] != 180) continue;
    // The CRC check keeps sync bytes that happen to occur inside a body from being taken as a
    // frame.
    if (gnss::crc32(&d[i], len - 4) != gnss::le::u32(&d[i + len - 4])) continue;
    out.emplace_back(d.begin() + static_cast<long>(i), d.begin() + static_cast<long>(i + len));
    // Together with the loop's `++i` this resumes right after the accepted frame, so nothing
    // inside it is searched again.
    i += len - 1;
  }
  return out;
}

class ConversionFailureText : public ::testing::Test {
 protected:
  void SetUp() override {
    rinextest::configDir();
    ASSERT_TRUE(m_rinex.connectLibrary()) << m_rinex.lastError().toStdString();
    ASSERT_TRUE(m_dir.isValid());
  }
  // Every call rewrites the same `fail.cnb`, so each case converts only its own frames. The 160
  // zero bytes stand where a banner would be.
  std::string write(const std::vector<Bytes>& frames) {
    const std::string path = m_dir.filePath("fail.cnb").toStdString();
    std::ofstream f(path, std::ios::binary);
    const std::string banner(160, '\0');
    f.write(banner.data(), static_cast<std::streamsize>(banner.size()));
    for (const Bytes& b : frames) f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    return path;
  }
  // Each conversion gets the progress recorder and writes into `out` under the temporary folder,
  // with version index 1 and no smoothing.
  CRinexConverter::Result convert(IReceiverDecode* decode, const std::string& input, RecordedProgress& progress) {
    CRinexConverter c(decode, m_rinex.rinexFormat());
    c.setProgress(&progress);
    CRinexConverter::Options o;
    o.versionIndex = 1;
    o.smooth = false;
    o.mask = 0x30000FFFu;
    o.outputDir = m_dir.filePath("out").toStdString();
    o.smoothLogPath = m_dir.filePath("Smooth.log").toStdString();
    return c.convert(input, o);
  }
  // `out("")` names the output folder itself, which the navigation cases clear and recreate.
  std::string out(const char* name) const { return m_dir.filePath(QStringLiteral("out/") + name).toStdString(); }

  XRinex m_rinex{QStringLiteral(MELVANE_BIN_DIR)};
  QTemporaryDir m_dir;
};

}  // namespace

// An ephemeris decoder failing while the file is scanned stops the file with the decoder's text
// (not as a file that cannot be read), and nothing is written.
TEST_F(ConversionFailureText, AnEphemerisDecoderFailureNamesItsSystem) {
  struct Case {
    std::uint16_t id;
    FailingDecode::Method method;
    const char* text;
  };
  const Case cases[] = {
      {41, FailingDecode::Gps, "Ketrova3.dll Error (for GPS Ephemeris)!"},
      {723, FailingDecode::Glonass, "Ketrova3.dll Error (for GLONASS Ephemeris)!"},
      {792, FailingDecode::Glonass, "Ketrova3.dll Error (for GLONASS Ephemeris)!"},
      {1122, FailingDecode::Galileo, "Ketrova3.dll Error (for Galileo Ephemeris)!"},
      {412, FailingDecode::Beidou, "Ketrova3.dll Error (for BDS Ephemeris)!"},
  };
  // The ephemeris frame goes in at index 2, between the second and third epochs, so the failure
  // falls in the middle of the file.
  std::vector<Bytes> frames = rangeFrames(4);
  ASSERT_EQ(frames.size(), 4u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    std::vector<Bytes> withEphemeris = frames;
    withEphemeris.insert(withEphemeris.begin() + 2, frame(c.id, 240));
    // With the default `throwFrom` of 1, the first decode of this ephemeris throws, and that
    // happens while the file is scanned.
    FailingDecode decode(m_rinex.receiverDecode(), c.method);
    RecordedProgress progress;
    const CRinexConverter::Result r = convert(&decode, write(withEphemeris), progress);
    EXPECT_FALSE(r.converted);
    EXPECT_EQ(r.error, c.text);
    EXPECT_EQ(progress.messages, std::vector<std::string>{c.text}) << "once, through the progress path";
    EXPECT_TRUE(r.outputs.empty());
    // No observation file may appear in the output folder after a failed scan.
    EXPECT_FALSE(std::filesystem::exists(out("fail.09O")));
  }
  // The same file with a working library converts.
  std::vector<Bytes> withEphemeris = frames;
  // The same frame layout, with a GPS ephemeris frame, for the run with a decoder that never
  // throws.
  withEphemeris.insert(withEphemeris.begin() + 2, frame(41, 240));
  FailingDecode working(m_rinex.receiverDecode(), FailingDecode::None);
  RecordedProgress progress;
  const CRinexConverter::Result r = convert(&working, write(withEphemeris), progress);
  EXPECT_TRUE(r.converted) << r.error;
  // All four range frames become epochs; the zero-filled ephemeris body does not stop the
  // conversion.
  EXPECT_EQ(r.epochs, 4);
  EXPECT_TRUE(progress.messages.empty());
}

// A range decoder failing while the records are read (after a clean scan) ends the reading with its
// text; the epochs before it are kept.
TEST_F(ConversionFailureText, ARangeDecoderFailureWhileReadingIsReported) {
  const std::vector<Bytes> frames = rangeFrames(6);
  ASSERT_EQ(frames.size(), 6u);
  // The scan decodes each of the 6 frames once; reading fails on its third.
  FailingDecode decode(m_rinex.receiverDecode(), FailingDecode::Range, 6 + 3);
  RecordedProgress progress;
  const CRinexConverter::Result r = convert(&decode, write(frames), progress);
  // The result still counts as converted, because the epochs read before the failure are kept.
  EXPECT_TRUE(r.converted) << r.error;
  EXPECT_EQ(r.epochs, 2);
  EXPECT_EQ(progress.messages, std::vector<std::string>{CObsFile::kTextRangeError});
}

// A navigation file that cannot be created or written is named; the observations are converted.
TEST_F(ConversionFailureText, NavigationFilesThatCannotBeWrittenAreReported) {
  struct Case {
    const char* what;
    std::function<bool(const std::string&)> block;  // makes the GPS navigation file unwritable
    const char* text;
  };
  const Case cases[] = {
      {"a folder in the way", [](const std::string& p) { return std::filesystem::create_directories(p); },
       COrbit::kTextInvalidFile},
#ifdef __linux__
      // Opens, but every write fails: the store would end silently.
      {"a full disk",
       [](const std::string& p) {
         // The error_code overload reports a failure instead of throwing. The lambda returns false
         // when the link cannot be made or `/dev/full` is absent, so the loop reports a setup
         // failure rather than testing nothing.
         std::error_code ec;
         std::filesystem::create_symlink("/dev/full", p, ec);
         return !ec && std::filesystem::exists("/dev/full");
       },
       CRinexConverter::kTextNavigationIncomplete},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clearing and recreating the folder removes the previous case's blocking folder or link
    // before the next one is set up.
    std::filesystem::remove_all(out(""));
    std::filesystem::create_directories(out(""));
    // The obstacle is put at the GPS navigation file's path before the conversion tries to create
    // that file.
    if (!c.block(out("oemv_200911218.09N"))) {
      ADD_FAILURE() << "cannot set up " << c.what;
      continue;
    }
    FailingDecode decode(m_rinex.receiverDecode(), FailingDecode::None);
    RecordedProgress progress;
    // The whole real recording is converted here, not a built file; its 46 epochs must all still
    // be written.
    const CRinexConverter::Result r = convert(&decode, kRecording, progress);
    EXPECT_TRUE(r.converted) << r.error;
    EXPECT_EQ(r.epochs, 46);
    // Exactly one message must arrive, the case's own text, and nothing else.
    EXPECT_EQ(progress.messages, std::vector<std::string>{c.text});
  }
}
