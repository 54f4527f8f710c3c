// The RDX3/5 protocol layer and the Q17 radio board against the simulator's radio module and board
// (its own code, in process): command bytes by table, both versions recognised from the replies,
// writes read back, and damaged replies dropped without harm.
#include <gtest/gtest.h>

#include <QRandomGenerator>
#include <limits>

#include "../core/TestDoubles.h"
#include "CommandInputParser.h"
#include "RDX3/Q17RadioBoard.h"
#include "RDX3/RDX3Codec.h"
#include "RDX3/RDX3Mgr.h"
#include "RadioBoard.h"
#include "RadioModule.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "memory/CDownloadManager.h"

namespace {

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// The receiver's input side cuts what the program wrote into commands; each goes to `handle`.
template <typename Handle>
void eachCommand(CommandInputParser& parser, const QByteArray& bytes, Handle handle) {
  std::vector<ReceivedCommand> commands;
  parser.feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()),
              commands);
  for (const ReceivedCommand& c : commands) handle(c);
}

// The module behind the receiver port: what the program writes is parsed and answered, and the
// answer reaches the protocol layer in small pieces.
struct ModuleLink {
  explicit ModuleLink(int version) : module(version) {
    mgr.setEnabled(true);
    mgr.setWriter([this](const QByteArray& bytes) {
      sent.push_back(bytes);
      eachCommand(parser, bytes, [this](const ReceivedCommand& c) {
        std::vector<std::uint8_t> answer;
        if (module.handle(c, answer)) deliver(answer);
      });
      return true;
    });
  }
  void deliver(const std::vector<std::uint8_t>& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += piece) {
      const std::size_t n = std::min(piece, bytes.size() - at);
      mgr.onBytes(bytes.data() + at, n);
    }
  }
  RadioModule module;
  CommandInputParser parser;
  RDX3Mgr mgr;
  std::vector<QByteArray> sent;
  std::size_t piece = 7;
};

RDX3Settings settingsOf(int protocol, double watts, int channel, int serialBaud, int airBaud, int relay) {
  RDX3Settings s;
  s.protocol = protocol;
  s.powerW = watts;
  s.channel = channel;
  s.serialBaud = serialBaud;
  s.airBaud = airBaud;
  s.relay = static_cast<std::uint8_t>(relay);
  return s;
}

std::vector<std::int64_t> defaults(int count) {
  std::vector<std::int64_t> v;
  for (int i = 0; i < count; ++i) v.push_back(4540500 + (i % 10) * 10000);
  return v;
}

TEST(Rdx3Frames, CommandBytesByTable) {
  EXPECT_EQ(RDX3Codec::readRequest(), hex("242452491B00000D0A"));

  // MAC, 30 W, channel 3, 115200 serial, 19200 air, relay off.
  const RDX3Settings s = settingsOf(1, 30, 3, 115200, 19200, 0);
  QByteArray frame;
  ASSERT_EQ(RDX3Codec::settingsWrite(s, &frame), 0);
  const QByteArray body = hex("2424524A1B0E073031FF00000033FF3532000000");
  std::uint8_t x = 0;
  for (char c : body) x ^= static_cast<std::uint8_t>(c);
  EXPECT_EQ(frame, body + char(x) + "\r\n");
  EXPECT_EQ(frame.size(), 23);

  // Default then Set with V1: 454.0500 ... 463.0500 MHz as "%d" texts in 7-byte fields.
  ASSERT_TRUE(RDX3Codec::frequencyWrite(1, defaults(10), &frame));
  ASSERT_EQ(frame.size(), 80);
  EXPECT_EQ(static_cast<std::uint8_t>(frame[6]), 0x80);
  for (int ch = 0; ch < 10; ++ch) EXPECT_EQ(frame.mid(7 + ch * 7, 7), QByteArray::number(4540500 + ch * 10000));
  // V2 with receive frequencies of zero: "0" and six NULs, not checked.
  std::vector<std::int64_t> v2 = defaults(10);
  v2.resize(20, 0);
  ASSERT_TRUE(RDX3Codec::frequencyWrite(2, v2, &frame));
  ASSERT_EQ(frame.size(), 150);
  EXPECT_EQ(frame.mid(7 + 10 * 7, 7), QByteArray("0\0\0\0\0\0\0", 7));
}

TEST(Rdx3Frames, SettingsAndFrequencyRefusals) {
  struct Case {
    const char* name;
    RDX3Settings settings;
    int code;
  };
  auto with = [](auto change) {
    RDX3Settings s;
    change(s);
    return s;
  };
  const Case cases[] = {
      {"mode", with([](RDX3Settings& s) { s.mode = 2; }), -1},
      {"protocol", with([](RDX3Settings& s) { s.protocol = 5; }), -2},
      {"power", with([](RDX3Settings& s) { s.powerW = 7; }), -3},
      {"channel", with([](RDX3Settings& s) { s.channel = 10; }), -4},
      {"serial baud", with([](RDX3Settings& s) { s.serialBaud = 2400; }), -7},
      {"air baud", with([](RDX3Settings& s) { s.airBaud = 57600; }), -8},
      {"protocol 0", with([](RDX3Settings& s) { s.protocol = 0; }), 0},
  };
  for (const Case& c : cases) EXPECT_EQ(RDX3Codec::settingsWrite(c.settings, nullptr), c.code) << c.name;

  struct Freq {
    std::int64_t value;
    bool allowed;
  } freqs[] = {{4100000, true}, {4700000, true}, {4700125, false}, {4099875, false}, {2200000, true},
               {2400000, true}, {2400125, false}, {4600125, true}, {4600100, false}, {0, false}};
  for (const Freq& f : freqs) EXPECT_EQ(RDX3Codec::frequencyAllowed(f.value), f.allowed) << f.value;
  std::vector<std::int64_t> bad = defaults(10);
  bad[9] = 4540499;
  EXPECT_FALSE(RDX3Codec::frequencyWrite(1, bad, nullptr));
  EXPECT_FALSE(RDX3Codec::frequencyWrite(2, defaults(10), nullptr));  // V2 needs 20
}

TEST(Rdx3Module, BothVersionsAreRecognisedAndRead) {
  struct Case {
    int version;
    const char* part;
    const char* serial;
    const char* hardware;
    const char* firmware;
  } cases[] = {{1, "3051000101", "R3A0204517", "1.30", "1.07"}, {2, "3051000202", "R5A0204517", "2.10", "2.04"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    ModuleLink link(c.version);
    ASSERT_EQ(link.mgr.startRead(), 0);
    const RDX3Mgr::ReadResult r = link.mgr.finishRead();
    ASSERT_EQ(r.code, 1);
    EXPECT_EQ(r.version, c.version);
    // The module's power-on state: Transparent, 5 W, channel 0, 115200, 9600, relay off.
    EXPECT_EQ(r.settings, settingsOf(3, 5, 0, 115200, 9600, 0));
    EXPECT_EQ(r.identification.partNumber, c.part);
    EXPECT_EQ(r.identification.serialNumber, c.serial);
    EXPECT_EQ(r.identification.hardwareVersion, c.hardware);
    EXPECT_EQ(r.identification.firmwareVersion, c.firmware);
    EXPECT_EQ(r.identification.partNumber == RDX3Codec::kDualFrequencyPartNumber, c.version == 2);
    ASSERT_EQ(r.frequencies.size(), c.version == 2 ? 20u : 10u);
    for (int ch = 0; ch < 10; ++ch) EXPECT_EQ(r.frequencies[ch], 4540500 + ch * 10000);
  }
}

TEST(Rdx3Module, WrittenSettingsAndFrequenciesReadBack) {
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    ModuleLink link(version);
    const RDX3Settings s = settingsOf(1, 30, 3, 38400, 19200, 1);
    std::vector<std::int64_t> f;
    for (int i = 0; i < version * 10; ++i) f.push_back(4600125 + i * 125);
    if (version == 2) f[15] = 0;
    ASSERT_EQ(link.mgr.startWrite(s, f, version), 0);
    EXPECT_EQ(link.mgr.finishWrite(), 1);
    ASSERT_EQ(link.sent.size(), 2u);
    ASSERT_EQ(link.mgr.startRead(), 0);
    const RDX3Mgr::ReadResult r = link.mgr.finishRead();
    ASSERT_EQ(r.code, 1);
    EXPECT_EQ(r.settings, s);
    EXPECT_EQ(r.frequencies, f);
  }
}

TEST(Rdx3Module, WriteFailuresByCode) {
  ModuleLink link(1);
  RDX3Settings s;
  // Frequencies not encodable: the settings frame has gone, the frequency frame has not.
  std::vector<std::int64_t> bad = defaults(10);
  bad[2] = 4540501;
  EXPECT_EQ(link.mgr.startWrite(s, bad, 1), -3);
  EXPECT_EQ(link.sent.size(), 1u);
  s.channel = 12;
  EXPECT_EQ(link.mgr.startWrite(s, defaults(10), 1), -1);
  EXPECT_EQ(link.sent.size(), 1u);
  // A V1 module does not acknowledge a V2 frequency frame; the settings acknowledgement does not count.
  s.channel = 0;
  std::vector<std::int64_t> v2 = defaults(10);
  v2.resize(20, 0);
  EXPECT_EQ(link.mgr.startWrite(s, v2, 2), 0);
  EXPECT_EQ(link.mgr.finishWrite(), -5);
  // A link that takes nothing.
  RDX3Mgr lonely;
  lonely.setWriter([](const QByteArray&) { return false; });
  EXPECT_EQ(lonely.startRead(), -2);
  EXPECT_EQ(lonely.startWrite(s, defaults(10), 1), -2);
  // No reply at all: the read fails.
  EXPECT_EQ(lonely.finishRead().code, -3);
}

TEST(Rdx3Module, DamagedRepliesAreDroppedAndGoodOnesStillFound) {
  ModuleLink link(2);
  // Capture the module's good answer to a read.
  std::vector<std::uint8_t> good;
  CommandInputParser parser;
  eachCommand(parser, RDX3Codec::readRequest(), [&](const ReceivedCommand& c) { link.module.handle(c, good); });
  ASSERT_EQ(good.size(), 74u + 149u);
  auto feed = [&](const std::vector<std::uint8_t>& bytes) {
    link.mgr.clearSlots();
    link.deliver(bytes);
    return link.mgr.finishRead().code;
  };
  std::vector<std::uint8_t> badCheck = good;
  badCheck[40] ^= 0x01;  // RI1's payload: its check fails
  EXPECT_EQ(feed(badCheck), -3);
  std::vector<std::uint8_t> cut(good.begin(), good.begin() + 60);  // RI1 cut, then RI2
  cut.insert(cut.end(), good.begin() + 74, good.end());
  EXPECT_EQ(feed(cut), -3);
  EXPECT_NE(link.mgr.reply(Quorix::RDX3Msg::RI2_V2), nullptr);  // the whole frame after it is kept
  // Noise, stray "$" and "$$" of other frames before a good answer do not hide it.
  std::vector<std::uint8_t> noisy = {'$', 'x', '$', '$', 'R', 'I', 0xB1, 0x99, '$', '$', 'R', 'J', 0xB1};
  QRandomGenerator g(5);
  for (int i = 0; i < 500; ++i) noisy.push_back(static_cast<std::uint8_t>(g.bounded(256)));
  noisy.insert(noisy.end(), good.begin(), good.end());
  EXPECT_EQ(feed(noisy), 1);
  // A flood larger than the buffer, then the answer: no crash, the answer is found.
  std::vector<std::uint8_t> flood(10000, '$');
  flood.insert(flood.end(), good.begin(), good.end());
  link.piece = 3000;
  EXPECT_EQ(feed(flood), 1);
  // Disabled: nothing is taken.
  link.mgr.setEnabled(false);
  EXPECT_EQ(feed(good), -3);
}

// The Q17 board through the receiver file manager's answer dispatch.
class Q17 : public ::testing::Test {
 protected:
  void SetUp() override {
    doc.onNewDocument();
    doc.downloadManager()->setAnswerListener(CDownloadManager::AnswerGroup::Radio, &board);
    board.setParametersHandler([this](const Q17RadioBoard::Parameters& p) { shown.push_back(p); });
    board.setAcknowledgedHandler([this] { ++acks; });
  }
  void TearDown() override { doc.downloadManager()->setAnswerListener(CDownloadManager::AnswerGroup::Radio, nullptr); }
  // The receiver's board answers what the program wrote.
  void write(const QByteArray& bytes) {
    eachCommand(parser, bytes, [this](const ReceivedCommand& c) {
      std::vector<std::uint8_t> answer;
      if (sim.handle(c, 0x10, answer)) doc.downloadManager()->onData(answer.data(), answer.size());
    });
  }

  StepClock clock;
  MainFrameCore core{&clock};
  CBrevantDisplayDoc doc{&core};
  Q17RadioBoard board;
  RadioBoard sim;
  CommandInputParser parser;
  std::vector<Q17RadioBoard::Parameters> shown;
  int acks = 0;
};

TEST_F(Q17, RequestSetAndReadBack) {
  EXPECT_EQ(Q17RadioBoard::readRequest(), "$$00118readpara*28\r\n");
  EXPECT_EQ(Q17RadioBoard::readRequest().size(), 20);
  write(Q17RadioBoard::readRequest());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_DOUBLE_EQ(shown[0].frequencyMHz, 460.05);
  EXPECT_EQ(shown[0].statusIndex, 1);
  EXPECT_EQ(shown[0].protocolIndex, 2);
  EXPECT_EQ(shown[0].powerIndex, 1);

  Q17RadioBoard::Parameters p;
  p.frequencyMHz = 460.05;  // 4600499.99... in binary: must still send 4600500
  p.statusIndex = 0;
  p.protocolIndex = 0;
  p.powerIndex = 2;
  QString error;
  const QByteArray set = Q17RadioBoard::setCommand(p, &error);
  EXPECT_EQ(set, Q17RadioBoard::withCheck("$$0000A4600500012"));
  EXPECT_EQ(set.size(), 22);
  write(set);
  EXPECT_EQ(acks, 1);
  write(Q17RadioBoard::readRequest());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_DOUBLE_EQ(shown[1].frequencyMHz, 460.05);
  EXPECT_EQ(shown[1].statusIndex, 0);
  EXPECT_EQ(shown[1].protocolIndex, 0);
  EXPECT_EQ(shown[1].powerIndex, 2);
}

TEST_F(Q17, FrequencyRangesAndEmptySelections) {
  struct Case {
    double mhz;
    int range;
    QByteArray digits;  // empty: refused
    QString error;
  } cases[] = {
      {466.0, 1, "", "Enter a Number between 865 and 867"},
      {866.5, 1, "8665000", ""},
      {865.0, 1, "8650000", ""},
      {867.0001, 1, "", "Enter a Number between 865 and 867"},
      {410.0, 0, "4100000", ""},
      {470.0, 0, "4700000", ""},
      {409.9999, 0, "", "Enter a Number between 410 and 470"},
      {1000.0, 0, "", "Enter a Number between 410 and 470"},
      {-460.0, 0, "", "Enter a Number between 410 and 470"},
      {std::numeric_limits<double>::quiet_NaN(), 0, "", "Enter a Number between 410 and 470"},
      {1e300, 1, "", "Enter a Number between 865 and 867"},
  };
  for (const Case& c : cases) {
    Q17RadioBoard::Parameters p;
    p.frequencyMHz = c.mhz;
    p.rangeIndex = c.range;
    QString error;
    const QByteArray set = Q17RadioBoard::setCommand(p, &error);
    if (c.digits.isEmpty()) {
      EXPECT_TRUE(set.isEmpty()) << c.mhz;
      EXPECT_EQ(error, c.error) << c.mhz;
    } else {
      EXPECT_EQ(set, Q17RadioBoard::withCheck("$$0000A" + c.digits + "010")) << c.mhz;
    }
  }
  // Nothing selected: protocol '3' (Transparent), power '0'.
  Q17RadioBoard::Parameters none;
  none.protocolIndex = -1;
  none.powerIndex = -1;
  EXPECT_EQ(Q17RadioBoard::setCommand(none, nullptr), Q17RadioBoard::withCheck("$$0000A4600500030"));
  // Damaged answers are ignored.
  board.onAnswer("SW", "46x0500131");
  board.onAnswer("SW", "4600");
  board.onAnswer("SR", "5");
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(acks, 0);
}

}  // namespace
