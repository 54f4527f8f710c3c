// The message manager inside the receive path: find-or-create, notification order, the GGA upload
// buffer, the version text, the source list and the radio parser.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "FramingFrameBuilder.h"
#include "IDocumentView.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "decoding/CNmeaFormat.h"
#include "decoding/CNovatelBinary.h"
#include "decoding/CNovatelText.h"
#include "decoding/CTrackManager.h"

using namespace framing_test;

namespace {

using Events = std::vector<std::string>;

std::string tag(const char* who, const CMyObject* o) {
  const auto* m = dynamic_cast<const CLogObject*>(o);
  return std::string(who) + (m ? ":" + std::to_string(m->format()) + "/" + std::to_string(m->id()) : "");
}

struct RecordingHook : IMessageHook {
  explicit RecordingHook(Events& e) : events(e) {}
  void onMessage(CLogObject* m) override { events.push_back(tag("hook", m)); }
  Events& events;
};

struct RecordingView : IDocumentView {
  explicit RecordingView(Events& e) : events(e) {}
  void onUpdate(int hint, CMyObject* o) override {
    if (hint == Hint::MessageReceived) events.push_back(tag("1127", o));
    if (hint == Hint::StateUpdated) events.push_back("1128");
  }
  Events& events;
};

struct RecordingRadio : IRadioFrameParser {
  explicit RecordingRadio(Events& e) : events(e) {}
  void onBytes(const std::uint8_t* data, std::size_t length) override {
    blocks.emplace_back(data, data + length);
    events.push_back("radio");
  }
  Events& events;
  std::vector<Bytes> blocks;
};

struct Pipeline : ::testing::Test {
  Pipeline() : doc(&frame) { doc.onNewDocument(); }
  void route(const Bytes& b) { frame.routeReceivedBytes(b.data(), b.size()); }
  void route(const std::string& s) { route(bytesOf(s)); }
  CLogManager& manager() { return *doc.logManager(); }
  MainFrameCore frame;
  CBrevantDisplayDoc doc;
};

Bytes body(std::size_t n, std::uint8_t seed = 3) {
  Bytes b(n);
  for (std::size_t i = 0; i < n; ++i) b[i] = static_cast<std::uint8_t>(seed * 31 + i);
  return b;
}

}  // namespace

TEST_F(Pipeline, BinaryFrameSplitOverTwoBlocksIsCompleted) {
  const Bytes frame42 = binaryFrame(42, body(72));
  for (std::size_t split = 1; split < frame42.size(); ++split) {
    SCOPED_TRACE(split);
    MainFrameCore f;
    CBrevantDisplayDoc d(&f);
    d.onNewDocument();
    f.routeReceivedBytes(frame42.data(), split);
    EXPECT_TRUE(d.logManager()->objects().empty());
    f.routeReceivedBytes(frame42.data() + split, frame42.size() - split);
    ASSERT_EQ(d.logManager()->objects().size(), 1u);
    EXPECT_EQ(d.logManager()->objects()[0]->id(), 42);
  }
}

TEST_F(Pipeline, FindOrCreateKeepsOneObjectPerKindWithTheLastCopy) {
  const std::string gga1 = nmea("GPGGA,1,2,3");
  const std::string gga2 = nmea("GPGGA,4,5,6,7");
  const Bytes pos1 = binaryFrame(42, body(72, 1));
  const Bytes pos2 = binaryFrame(42, body(72, 2));
  const std::string heading = asciiLog("HEADINGA,COM1;SOL_COMPUTED,1.5");
  route(gga1);
  route(pos1);
  route(heading + gga2);
  route(pos2);
  route(gga2 + nmea("GPQQQ,1") + asciiLog("BESTPOSA,COM1;1"));
  route(binaryFrame(287, body(10)));

  const auto& objects = manager().objects();
  ASSERT_EQ(objects.size(), 4u);
  struct Expect {
    int format;
    std::uint16_t id;
    std::uint32_t count;
    Bytes last;
    const char* name;
  } expected[] = {
      {CLogObject::Nmea, 218, 3, bytesOf(gga2), "GPGGA"},
      {CLogObject::NovatelBinary, 42, 2, pos2, "BESTPOSB"},
      {CLogObject::NovatelText, 971, 1, bytesOf(heading), "HEADINGA"},
      {CLogObject::NovatelBinary, 287, 1, binaryFrame(287, body(10)), "UNKOWN"},
  };
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const CLogObject& o = *objects[i];
    EXPECT_EQ(o.format(), expected[i].format);
    EXPECT_EQ(o.id(), expected[i].id);
    EXPECT_EQ(o.count(), expected[i].count);
    EXPECT_EQ(o.getKind(), 12);
    EXPECT_EQ(Bytes(o.bytes(), o.bytes() + o.length()), expected[i].last);
    EXPECT_STREQ(CLogObject::messageName(o.id()), expected[i].name);
    EXPECT_EQ(manager().find(o.format(), o.id()), &o);
  }
  EXPECT_NE(dynamic_cast<const CNmeaFormat*>(objects[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<const CNovatelBinary*>(objects[1].get()), nullptr);
  EXPECT_NE(dynamic_cast<const CNovatelText*>(objects[2].get()), nullptr);
  EXPECT_EQ(objects[1]->headerLength(), 28);
  EXPECT_EQ(objects[1]->bodyLength(), 72);
}

TEST_F(Pipeline, CompletedMessageGoesToLoggerThenStateThenViewsThenRadio) {
  Events events;
  RecordingHook hook(events);
  RecordingView view(events);
  RecordingRadio radio(events);
  manager().setMessageHook(&hook);
  manager().setRadioParser(&radio);
  doc.addView(&view);
  // BESTPOS changes the receiver state (hint 1128 from the state update); 287 does not.
  Bytes block = binaryFrame(42, body(72));
  append(block, bytesOf(nmea("GPZDA,1")));
  append(block, binaryFrame(287, body(4)));
  append(block, bytesOf(asciiLog("HEADINGA,COM1;1")));
  route(block);
  const Events expected = {"hook:1/42",  "1128",       "1127:1/42", "hook:0/276", "1127:0/276",
                           "hook:1/287", "1127:1/287", "hook:2/971", "1128",       "1127:2/971", "radio"};
  EXPECT_EQ(events, expected);
  doc.removeView(&view);
}

TEST_F(Pipeline, MessagesCompletedOnTheSameByteGoNmeaFirst) {
  // One line that is both an NMEA sentence (checksum = the first two CRC digits) and a HEADINGA log:
  // both complete on the same LF and the sentence is handed on first.
  std::string line;
  for (int n = 0; n < 1000000 && line.empty(); ++n) {
    const std::string text = "HEADINGA,COM1;" + std::to_string(n);
    const std::string log = asciiLog(text);  // "#" text "*" crc CR LF
    const std::string sentence = "$GPZDA," + log;
    const std::string inner = sentence.substr(1, sentence.find('*') - 1);
    char cs[3];
    std::snprintf(cs, sizeof cs, "%02X", nmeaChecksum(inner));
    if (sentence.compare(sentence.find('*') + 1, 2, cs) == 0) line = sentence;
  }
  ASSERT_FALSE(line.empty());
  Events events;
  RecordingHook hook(events);
  manager().setMessageHook(&hook);
  route(line);
  EXPECT_EQ(events, (Events{"hook:0/276", "hook:2/971"}));
}

TEST_F(Pipeline, MatchesThreeScannersRunByteByByte) {
  // Reference: fresh scanners fed byte by byte in the order NMEA, binary, ASCII.
  std::mt19937 rng(5);
  Bytes stream;
  for (int k = 0; k < 400; ++k) {
    switch (rng() % 6) {
      case 0: append(stream, binaryFrame(static_cast<std::uint16_t>(1 + rng() % 50), body(rng() % 200, static_cast<std::uint8_t>(k)))); break;
      case 1: append(stream, bytesOf(nmea("GPGGA,1," + std::to_string(k)))); break;
      case 2: append(stream, bytesOf(asciiLog("HEADINGA,COM1;" + std::to_string(k)))); break;
      case 3: append(stream, bytesOf(nmea("GPNAV,#HEADINGA"))); break;
      case 4: { Bytes f = binaryFrame(43, body(60)); f.resize(rng() % f.size()); append(stream, f); break; }
      default: for (int n = rng() % 30; n > 0; --n) stream.push_back(static_cast<std::uint8_t>(rng())); break;
    }
  }
  Events expected;
  {
    CNmeaFormat n;
    CNovatelBinary b;
    CNovatelText t;
    CLogObject* scanners[] = {&n, &b, &t};
    for (std::uint8_t byte : stream)
      for (CLogObject* s : scanners)
        if (s->scanByte(byte)) expected.push_back(tag("hook", s));
  }
  ASSERT_GT(expected.size(), 200u);
  Events events;
  RecordingHook hook(events);
  manager().setMessageHook(&hook);
  for (std::size_t at = 0; at < stream.size();) {
    const std::size_t n = std::min<std::size_t>(1 + rng() % 700, stream.size() - at);
    frame.routeReceivedBytes(stream.data() + at, n);
    at += n;
  }
  EXPECT_EQ(events, expected);
}

TEST_F(Pipeline, GgaUploadBufferTakesSentencesShorterThan255Characters) {
  // Sentences padded to an exact length, CR LF included.
  auto ggaOfLength = [](std::size_t length, char fill) {
    std::string s = nmea("GPGGA,");
    std::string padded = nmea("GPGGA," + std::string(length - s.size(), fill));
    EXPECT_EQ(padded.size(), length);
    return padded;
  };
  const std::string first = ggaOfLength(254, '1');
  const std::string tooLong = ggaOfLength(255, '2');
  route(first);
  EXPECT_EQ(std::string(frame.ggaUploadBuffer().text()), first);
  route(tooLong);
  EXPECT_EQ(std::string(frame.ggaUploadBuffer().text()), first);
  EXPECT_EQ(manager().objects()[0]->count(), 2u);  // still counted as a message
  const std::string rtk = nmea("GNGGARTK,3");
  route(rtk);
  EXPECT_EQ(std::string(frame.ggaUploadBuffer().text()), rtk);
  route(nmea("GPZDA,1"));
  EXPECT_EQ(std::string(frame.ggaUploadBuffer().text()), rtk);
}

TEST_F(Pipeline, VersionLogSetsTheVersionText) {
  Bytes version(116, 0);  // one component: count, type, model, serial, hardware, software, boot, date, time
  version[0] = 1;
  const std::string software = "OEM7.08.05";
  const std::string boot = "2.1";
  std::copy(software.begin(), software.end(), version.begin() + 56);
  std::copy(boot.begin(), boot.end(), version.begin() + 72);
  route(binaryFrame(37, version));
  EXPECT_EQ(doc.trackManager()->versionText(), QStringLiteral("B:  2.1 S:OEM7."));

  // Too short to carry the component: the text stays.
  route(binaryFrame(37, Bytes(100, 'x')));
  EXPECT_EQ(doc.trackManager()->versionText(), QStringLiteral("B:  2.1 S:OEM7."));
  EXPECT_EQ(manager().objects()[0]->count(), 2u);

  // A boot text that runs to the end of the body is cut there, not read past it.
  Bytes unterminated(108, 'b');  // 140 bytes in all
  std::copy(software.begin(), software.end(), unterminated.begin() + 56);
  route(binaryFrame(37, unterminated));
  EXPECT_EQ(doc.trackManager()->versionText(), QString("B:" + QString(36, QLatin1Char('b')) + " S:OEM7."));
}

TEST_F(Pipeline, SourceListReplacesTheListAndTellsTheListener) {
  struct Listener : ISourceListListener {
    void onSourceListChanged() override { ++calls; }
    int calls = 0;
  } listener;
  doc.trackManager()->setSourceListListener(&listener);
  doc.trackManager()->sourceList() = QStringList{QStringLiteral("OLD")};
  const std::string table =
      "SOURCETABLE 200 OK\r\nSTR;MOUNT1;Here;RTCM 3.2;1004(1);2;GPS;NET;CHN;31.0;121.0;1;0;sNTRIP;none;B;N;0;\r\n"
      "CAS;caster;2101;\r\nSTR;VRS_RTCM32;There;RTCM 3.2;;2;GPS;NET;CHN;0;0;1;1;x;none;B;N;0;\r\nSTR;CUT";
  Bytes b = bytesOf(table);
  b.push_back(0);
  route(binaryFrame(318, b));
  EXPECT_EQ(doc.trackManager()->sourceList(), (QStringList{QStringLiteral("MOUNT1"), QStringLiteral("VRS_RTCM32")}));
  EXPECT_EQ(listener.calls, 1);

  route(binaryFrame(318, bytesOf("ENDSOURCETABLE")));
  EXPECT_TRUE(doc.trackManager()->sourceList().isEmpty());
  EXPECT_EQ(listener.calls, 2);
  doc.trackManager()->setSourceListListener(nullptr);
}

TEST_F(Pipeline, RadioParserGetsEveryBlockUnchanged) {
  Events events;
  RecordingRadio radio(events);
  manager().setRadioParser(&radio);
  const Bytes blocks[] = {bytesOf("$$RI"), binaryFrame(42, body(72)), Bytes{0x00, 0xFF, 0x0D, 0x0A}};
  for (const Bytes& b : blocks) route(b);
  ASSERT_EQ(radio.blocks.size(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(radio.blocks[i], blocks[i]);
  manager().setRadioParser(nullptr);
  route(blocks[0]);
  EXPECT_EQ(radio.blocks.size(), 3u);
}

TEST_F(Pipeline, FramesFillingTheWholeBufferAreKeptAndLongerOnesDropped) {
  const Bytes fits = binaryFrame(43, Bytes(65532 - 28, 0x5A));
  Bytes stream = binaryFrame(140, Bytes(65533 - 28, 0));
  append(stream, fits);
  for (std::size_t at = 0; at < stream.size(); at += 8191)
    frame.routeReceivedBytes(stream.data() + at, std::min<std::size_t>(8191, stream.size() - at));
  ASSERT_EQ(manager().objects().size(), 1u);
  const CLogObject& o = *manager().objects()[0];
  EXPECT_EQ(o.id(), 43);
  EXPECT_EQ(o.length(), 65536u);
  EXPECT_EQ(Bytes(o.bytes(), o.bytes() + o.length()), fits);
  route(fits);  // copied into the kept object the same way
  EXPECT_EQ(o.count(), 2u);
  EXPECT_EQ(o.length(), 65536u);
}
