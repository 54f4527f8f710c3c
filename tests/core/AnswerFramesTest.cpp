/*
 * Feeds receiver bytes through MainFrameCore::routeReceivedBytes and checks how they are cut into
 * frames, joined into answers and handed to the download manager's listener groups. As the logged
 * bytes show, a frame is "$$", a two-character code, an address byte, a length byte, up to 55
 * payload bytes, a check byte and CR LF, so 64 bytes at most. An answer longer than one frame
 * arrives as full frames and ends with a shorter one. The fixture gives the core a temporary work
 * folder, where bad frames go to log.txt, and registers one recording listener per group before
 * any bytes are routed. SI answers must also set the device text, the window title and the
 * receiver identification.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <utility>

#include "FrameHelpers.h"
#include "TestDoubles.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "memory/CDownloadManager.h"
#include "memory/IReceiverAnswerListener.h"
#include "terminal/CTermManager.h"

using testframes::frame;
using testframes::hex;
using Group = CDownloadManager::AnswerGroup;

namespace {

// One dispatched answer. The defaulted == lets EXPECT_EQ compare code and payload together.
struct Answer {
  QByteArray code;
  QByteArray payload;
  bool operator==(const Answer&) const = default;
};

// Keeps each answer its group receives, in order, so tests can count and compare them.
class RecordingListener : public IReceiverAnswerListener {
 public:
  void onAnswer(const QByteArray& code, const QByteArray& payload) override {
    answers.push_back({code, payload});
  }
  std::vector<Answer> answers;
};

// Records each title the core announces, so the last one can be checked against windowTitle().
class TitleRecordingFrame : public MainFrameCore {
 public:
  void titleChanged(const QString& title) override { titles.push_back(title); }
  std::vector<QString> titles;
};

// The receiver answers with an address byte whose bit 3 is clear.
constexpr std::uint8_t kFromReceiver = 0x01;

// Byte i is (i × 7 + seed) & 0xFF, so seed 3 gives 3, 10, 17. Different seeds keep answers from
// being mistaken for one another.
QByteArray patterned(int size, int seed = 0) {
  QByteArray b;
  for (int i = 0; i < size; ++i) b.append(static_cast<char>((i * 7 + seed) & 0xFF));
  return b;
}

// An answer cut into frames of 55 payload bytes; a multiple of 55 ends with an empty frame.
QByteArray framesOf(const char* code, const QByteArray& answer) {
  return testframes::answerFrames(code, kFromReceiver, answer);
}

class AnswerFrames : public ::testing::Test {
 protected:
  // The work folder is set first so log.txt lands in the temporary directory. Listeners are
  // registered on the new document's download manager, one per group.
  void SetUp() override {
    ASSERT_TRUE(work.isValid());
    core.setWorkFolder(work.path());
    doc.onNewDocument();
    files = doc.downloadManager();
    files->setAnswerListener(Group::Files, &fileAnswers);
    files->setAnswerListener(Group::Settings, &settingsAnswers);
    files->setAnswerListener(Group::Radio, &radioAnswers);
    files->setAnswerListener(Group::Firmware, &firmwareAnswers);
  }

  // Hands the bytes to the core as one received block.
  void route(const QByteArray& bytes) {
    core.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                            static_cast<std::size_t>(bytes.size()));
  }
  // Routes the bytes in blocks of the given sizes (cycled).
  void routeSplit(const QByteArray& bytes, const std::vector<int>& sizes) {
    // Sizes must be positive, since a 0 would never advance at. The last block may be shorter
    // because mid stops at the end: {3, 5} on 10 bytes routes 3, then 5, then 2.
    qsizetype at = 0;
    for (std::size_t k = 0; at < bytes.size(); ++k) {
      const int n = sizes[k % sizes.size()];
      route(bytes.mid(at, n));
      at += n;
    }
  }
  // Sums the answers over all four groups, to check that nothing was dispatched anywhere.
  std::size_t answerCount() const {
    return fileAnswers.answers.size() + settingsAnswers.answers.size() + radioAnswers.answers.size() +
           firmwareAnswers.answers.size();
  }
  // Gives empty when log.txt does not exist, so isEmpty() also means no bad frame was logged.
  QByteArray logText() const {
    QFile f(QDir(work.path()).filePath("log.txt"));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
  }

  // core is declared before doc, so it is built before doc takes its address.
  QTemporaryDir work;
  TitleRecordingFrame core;
  CBrevantDisplayDoc doc{&core};
  CDownloadManager* files = nullptr;
  RecordingListener fileAnswers, settingsAnswers, radioAnswers, firmwareAnswers;
};

// 120 bytes arrive as 55 + 55 + 10. The answer is dispatched only once the short frame ends it.
TEST_F(AnswerFrames, AnswerOf120BytesIsJoinedFromThreeFramesAndDispatchedOnce) {
  const QByteArray answer = patterned(120);
  const QByteArray f1 = frame("FM", kFromReceiver, answer.mid(0, 55));
  const QByteArray f2 = frame("FM", kFromReceiver, answer.mid(55, 55));
  const QByteArray f3 = frame("FM", kFromReceiver, answer.mid(110));
  route(f1);
  route(f2);
  EXPECT_TRUE(fileAnswers.answers.empty());
  route(f3);
  ASSERT_EQ(fileAnswers.answers.size(), 1u);
  EXPECT_EQ(fileAnswers.answers[0], (Answer{"FM", answer}));
}

// 110 = 2 × 55, so both frames are full (2 × 64 bytes). An empty 9-byte frame must follow before
// the answer is complete.
TEST_F(AnswerFrames, AnswerOfExactly110BytesNeedsTheEmptyFinalFrame) {
  const QByteArray answer = patterned(110, 3);
  const QByteArray frames = framesOf("FM", answer);
  ASSERT_EQ(frames.size(), 2 * 64 + 9);
  route(frames.left(2 * 64));
  EXPECT_TRUE(fileAnswers.answers.empty());
  route(frames.mid(2 * 64));
  ASSERT_EQ(fileAnswers.answers.size(), 1u);
  EXPECT_EQ(fileAnswers.answers[0].payload, answer);
}

TEST_F(AnswerFrames, FramesSplitAcrossRoutedBlocksAreFound) {
  // Block sizes of single bytes and sizes around the 64-byte frame put frame starts and ends at
  // every kind of boundary. The leading noise and the bytes between the two answers must be
  // skipped.
  const std::vector<std::vector<int>> splits = {{1}, {2}, {3, 5}, {7, 1, 13}, {63}, {64}, {65, 2}, {500}};
  const QByteArray first = patterned(300, 1);
  const QByteArray second = patterned(20, 9);
  const QByteArray stream = "noise$" + framesOf("FM", first) + "\xAA\x44\x12" + framesOf("MK", second);
  for (const auto& split : splits) {
    fileAnswers.answers.clear();
    routeSplit(stream, split);
    ASSERT_EQ(fileAnswers.answers.size(), 2u) << split[0];
    EXPECT_EQ(fileAnswers.answers[0], (Answer{"FM", first}));
    EXPECT_EQ(fileAnswers.answers[1], (Answer{"MK", second}));
  }
}

TEST_F(AnswerFrames, SameCodeAfterACompleteAnswerStartsANewAnswer) {
  // An MK frame with a short payload is complete at once, so the second frame starts a new answer.
  route(frame("MK", kFromReceiver, hex("01 00")) + frame("MK", kFromReceiver, hex("02 00")));
  ASSERT_EQ(fileAnswers.answers.size(), 2u);
  EXPECT_EQ(fileAnswers.answers[0].payload, hex("01 00"));
  EXPECT_EQ(fileAnswers.answers[1].payload, hex("02 00"));
}

TEST_F(AnswerFrames, AnotherCodeDropsThePartlyJoinedAnswer) {
  // A full 55-byte FM frame leaves the answer open, and the MK frame drops it. The later FM answer
  // therefore holds only its 2 bytes.
  route(frame("FM", kFromReceiver, patterned(55)));
  route(frame("MK", kFromReceiver, hex("05 00")));
  route(frame("FM", kFromReceiver, hex("01 02")));
  ASSERT_EQ(fileAnswers.answers.size(), 2u);
  EXPECT_EQ(fileAnswers.answers[0], (Answer{"MK", hex("05 00")}));
  EXPECT_EQ(fileAnswers.answers[1], (Answer{"FM", hex("01 02")}));
}

TEST_F(AnswerFrames, FileDataFramesAreHandledOneByOne) {
  // FW frames are not joined. Even full 55-byte frames are dispatched one at a time, giving three
  // answers.
  route(frame("FW", kFromReceiver, patterned(55)) + frame("FW", kFromReceiver, patterned(55, 1)) +
        frame("FW", kFromReceiver, patterned(10, 2)));
  ASSERT_EQ(fileAnswers.answers.size(), 3u);
  EXPECT_EQ(fileAnswers.answers[0], (Answer{"FW", patterned(55)}));
  EXPECT_EQ(fileAnswers.answers[1], (Answer{"FW", patterned(55, 1)}));
  EXPECT_EQ(fileAnswers.answers[2], (Answer{"FW", patterned(10, 2)}));
}

TEST_F(AnswerFrames, BadCheckByteIsLoggedAsLowerCaseHexAndDropped) {
  QByteArray bad = frame("FM", kFromReceiver, hex("AB CD EF"));
  // Index 9 is the check byte of a 3-byte payload (2 start bytes, 2 code bytes, address, length,
  // then 3 payload bytes), and the XOR breaks it. In bad2 the check byte is third from the end,
  // before CR LF.
  bad[9] = static_cast<char>(bad[9] ^ 0x5A);
  const QByteArray bad2 = [] {
    QByteArray b = frame("SI", kFromReceiver, "Q5 1 x");
    b[b.size() - 3] = static_cast<char>(b[b.size() - 3] ^ 1);
    return b;
  }();
  route(bad);
  route(bad2);
  EXPECT_EQ(answerCount(), 0u);
  // The corrupted SI frame must leave the device text unchanged.
  EXPECT_EQ(core.deviceText(), QString::fromUtf8("未知设备"));
  // Each bad frame is logged whole, as lower-case hex bytes separated by blanks, followed by a
  // blank and CR LF.
  const QByteArray expected = bad.toHex(' ').toLower() + " \r\n" + bad2.toHex(' ').toLower() + " \r\n";
  EXPECT_EQ(logText(), expected);
  EXPECT_TRUE(logText().startsWith("24 24 46 4d 01 03 ab cd ef "));
}

TEST_F(AnswerFrames, BadFramesGoToLogTxtInTheCurrentFolderWithoutWorkFolder) {
  const QString previous = QDir::currentPath();
  QTemporaryDir here;
  ASSERT_TRUE(QDir::setCurrent(here.path()));
  // An empty work folder sends the log to the current directory. The previous directory is
  // restored before the assertions, so a failure cannot leave it changed.
  core.setWorkFolder(QString());
  QByteArray bad = frame("KC", kFromReceiver, hex("AA"));
  // Index 6 is the only payload byte. Once changed, it no longer matches check byte a2, so the
  // frame is logged and not dispatched.
  bad[6] = 0x55;
  route(bad);
  QFile log(QDir(here.path()).filePath("log.txt"));
  const bool opened = log.open(QIODevice::ReadOnly);
  const QByteArray text = opened ? log.readAll() : QByteArray();
  QDir::setCurrent(previous);
  ASSERT_TRUE(opened);
  EXPECT_EQ(text, "24 24 4b 43 01 01 55 a2 0d 0a \r\n");
  EXPECT_EQ(core.baudDetectResult(), 0);
}

TEST_F(AnswerFrames, FramesWithAddressBit3SetAreDropped) {
  // Among them our own commands (0x18 serial, 0x28 USB) coming back on an echoing line.
  for (std::uint8_t address : {0x08, 0x18, 0x28, 0xFF}) route(frame("MK", address, hex("01 00")));
  EXPECT_TRUE(fileAnswers.answers.empty());
  EXPECT_TRUE(logText().isEmpty());
  // Bit 3 is clear in each of these, 0xF7 included, so all four frames are dispatched.
  for (std::uint8_t address : {0x00, 0x10, 0x20, 0xF7}) route(frame("MK", address, hex("01 00")));
  EXPECT_EQ(fileAnswers.answers.size(), 4u);
}

TEST_F(AnswerFrames, GarbageAndOverlongFramesRestartTheSearch) {
  const QByteArray good = frame("MK", kFromReceiver, hex("07 00"));
  // Length 56 cannot fit into 64 bytes.
  const QByteArray overlong = frame("FM", kFromReceiver, patterned(56));
  // CR missing, then LF missing.
  QByteArray noCr = frame("MK", kFromReceiver, hex("01 00"));
  // The CR position gets 'x'. In noLf, the LF position gets a second CR instead.
  noCr[noCr.size() - 2] = 'x';
  QByteArray noLf = frame("MK", kFromReceiver, hex("02 00"));
  noLf[noLf.size() - 1] = '\r';
  // Framing failures, unlike check-byte failures, leave log.txt empty.
  route("$x$$" + overlong + noCr + noLf + "$$$" + good + "\r\n$");
  ASSERT_EQ(fileAnswers.answers.size(), 1u);
  EXPECT_EQ(fileAnswers.answers[0], (Answer{"MK", hex("07 00")}));
  EXPECT_TRUE(logText().isEmpty());
  // The stray '$' at the end is kept: with the rest of a frame it makes a whole frame.
  route(good.mid(1));
  route(good);
  EXPECT_EQ(fileAnswers.answers.size(), 3u);
}

TEST_F(AnswerFrames, FramesBehindATruncatedFrameAreFoundOnceItFails) {
  // A frame cut short: its length byte (30) swallows the frames behind it until the place of its CR.
  const QByteArray truncated = frame("FM", kFromReceiver, patterned(30)).left(12);
  const QByteArray good = frame("MK", kFromReceiver, hex("07 00"));
  route(truncated + good + good);
  EXPECT_TRUE(fileAnswers.answers.empty());
  // The extra bytes reach the CR position and find no CR there. The search restarts after the
  // truncated frame's start, and all four good frames are found.
  route(good + good);
  ASSERT_EQ(fileAnswers.answers.size(), 4u);
  for (const Answer& a : fileAnswers.answers) EXPECT_EQ(a, (Answer{"MK", hex("07 00")}));
  EXPECT_TRUE(logText().isEmpty());
}

TEST_F(AnswerFrames, CodesGoToTheirListenerGroups) {
  struct Case {
    const char* code;
    QByteArray payload;
    RecordingListener* listener;
  };
  // The two SR cases differ only in payload: "4" goes to the radio group and "3" to none. ST and
  // an unknown code reach no listener.
  const Case cases[] = {
      {"FM", hex("FF FF"), &fileAnswers},       {"FT", {}, &fileAnswers},
      {"MK", hex("10 00"), &fileAnswers},       {"SD", hex("01 02 03 04"), &settingsAnswers},
      {"SW", patterned(10), &radioAnswers},     {"SR", "4", &radioAnswers},
      {"SS", hex("01"), &firmwareAnswers},      {"BS", {}, &firmwareAnswers},
      {"SX", hex("01"), &firmwareAnswers},      {"SC", {}, &firmwareAnswers},
      {"SR", "3", nullptr},                     {"ST", hex("00"), nullptr},
      {"ZZ", hex("00"), nullptr},
  };
  for (const Case& c : cases) {
    std::vector<RecordingListener*> all = {&fileAnswers, &settingsAnswers, &radioAnswers, &firmwareAnswers};
    for (auto* l : all) l->answers.clear();
    route(frame(c.code, kFromReceiver, c.payload));
    for (auto* l : all) {
      if (l == c.listener) {
        ASSERT_EQ(l->answers.size(), 1u) << c.code;
        EXPECT_EQ(l->answers[0], (Answer{c.code, c.payload}));
      } else {
        EXPECT_TRUE(l->answers.empty()) << c.code;
      }
    }
  }
  // None of these is an SI frame, so the device text stays unchanged.
  EXPECT_EQ(core.deviceText(), QString::fromUtf8("未知设备"));
}

TEST_F(AnswerFrames, AnswersWithoutListenersAreDroppedQuietly) {
  // Clears every group's listener up to Group::Count, so dispatch has no listener to call.
  for (int g = 0; g < static_cast<int>(Group::Count); ++g) files->setAnswerListener(static_cast<Group>(g), nullptr);
  route(frame("FM", kFromReceiver, hex("FF")) + frame("SS", kFromReceiver, {}) + frame("SD", kFromReceiver, {}));
  EXPECT_EQ(answerCount(), 0u);
}

TEST_F(AnswerFrames, LinkCheckAnswerSetsTheBaudDetectResult) {
  // A payload of 0x55 or none gives 0. A first byte of 0xAB leaves the earlier -1 in place, and
  // "AA 00" gives 1.
  route(frame("KC", kFromReceiver, hex("55")));
  EXPECT_EQ(core.baudDetectResult(), 0);
  route(frame("KC", kFromReceiver, {}));
  EXPECT_EQ(core.baudDetectResult(), 0);
  core.setBaudDetectResult(-1);
  route(frame("KC", kFromReceiver, hex("AB")));
  EXPECT_EQ(core.baudDetectResult(), -1);
  route(frame("KC", kFromReceiver, hex("AA 00")));
  EXPECT_EQ(core.baudDetectResult(), 1);
}

// --- Identification ---

struct LinkCase {
  const char* name;
  std::function<void(MainFrameCore&, RecordingLink&)> setUp;
  const char* suffix;
};

// Runs the identification test once per link kind on the AnswerFrames fixture.
class Identification : public AnswerFrames, public ::testing::WithParamInterface<LinkCase> {};

TEST_P(Identification, SetsDeviceTextAndTitleForTheLinkKind) {
  RecordingLink link;
  GetParam().setUp(core, link);
  core.setWorkPathText(QStringLiteral("D:/survey"));
  // The answer is 18 bytes with three trailing NULs. The device text joins the model, the fourth
  // word and the serial padded to six digits: "Q5" + "202" + "-000123".
  route(framesOf("SI", QByteArray("Q5 123 V1.0 202\0\0\0", 18)));
  const QString device = QStringLiteral("Q5202-000123") + QString::fromUtf8(GetParam().suffix);
  EXPECT_EQ(core.deviceText(), device);
  EXPECT_EQ(core.windowTitle(), QStringLiteral("Melvane [") + device + QStringLiteral("] - D:/survey"));
  ASSERT_FALSE(core.titles.empty());
  EXPECT_EQ(core.titles.back(), core.windowTitle());
}

// Each case sets a connection type and its link. The suffix is the COM number, USB when that
// number is 0, the TCP address and port, or FILE with the replay path.
const LinkCase kLinks[] = {
    {"Serial",
     [](MainFrameCore& f, RecordingLink& l) {
       f.setConnectionType(MainFrameCore::SerialOrUsb);
       f.setComNumber(3);
       f.setSerialLink(&l);
     },
     " COM3"},
    {"Usb",
     [](MainFrameCore& f, RecordingLink& l) {
       f.setConnectionType(MainFrameCore::SerialOrUsb);
       f.setComNumber(0);
       f.setUsbLink(&l);
     },
     " USB"},
    {"Tcp",
     [](MainFrameCore& f, RecordingLink& l) {
       f.setConnectionType(MainFrameCore::Tcp);
       f.setTcpAddress(QStringLiteral("192.168.1.20"), 5018);
       f.setTcpLink(&l);
     },
     " TCP192.168.1.20:5018"},
    {"File",
     [](MainFrameCore& f, RecordingLink&) {
       f.setConnectionType(MainFrameCore::Replay);
       f.setReplayPath(QStringLiteral("/data/base 045.cnb"));
     },
     " FILE/data/base 045.cnb"},
};

INSTANTIATE_TEST_SUITE_P(Links, Identification, ::testing::ValuesIn(kLinks),
                         [](const ::testing::TestParamInfo<LinkCase>& i) { return std::string(i.param.name); });

TEST_F(AnswerFrames, IdentificationWithEmptyModelIs1907) {
  core.setComNumber(4);
  // An answer starting with a blank has an empty model, which becomes "1907". With no fourth word,
  // the hardware code is empty.
  route(frame("SI", kFromReceiver, QByteArray(" 4567 V2\r\n")));
  EXPECT_EQ(core.deviceText(), QStringLiteral("1907-004567 COM4"));
  const ReceiverIdentification& id = files->identification();
  EXPECT_TRUE(id.valid);
  EXPECT_EQ(id.model, QStringLiteral("1907"));
  EXPECT_EQ(id.serial, 4567u);
  EXPECT_EQ(id.thirdWord, QStringLiteral("V2"));
  EXPECT_TRUE(id.hardwareCode.isEmpty());
  EXPECT_FALSE(id.hasStatus());
}

TEST_F(AnswerFrames, IdentificationIsForwardedAndRepeatedAnswersReplaceIt) {
  core.setComNumber(1);
  // A serial longer than six digits is kept whole. The second SI replaces the identification, and
  // "R9" with no fourth word is followed directly by "-000002".
  route(frame("SI", kFromReceiver, "R8 1234567 x 501"));
  EXPECT_EQ(core.deviceText(), QStringLiteral("R8501-1234567 COM1"));
  route(frame("SI", kFromReceiver, "R9 2 x"));
  EXPECT_EQ(core.deviceText(), QStringLiteral("R9-000002 COM1"));
  EXPECT_EQ(files->identification().model, QStringLiteral("R9"));
  ASSERT_EQ(fileAnswers.answers.size(), 2u);
  EXPECT_EQ(fileAnswers.answers[1], (Answer{"SI", "R9 2 x"}));
  // Each SI answer reaches both the Files and the Settings listeners.
  EXPECT_EQ(settingsAnswers.answers.size(), 2u);
}

TEST_F(AnswerFrames, LongIdentificationKeepsStatusBytesWithClamps) {
  // 130 bytes are enough to carry status bytes. The 127 bytes in the next test are not.
  QByteArray answer(130, '\0');
  answer.replace(0, 13, QByteArray("M6 88 V3 103\0", 13));
  // The word is little-endian, so bytes 78 56 34 12 give statusWord(32) = 0x12345678.
  answer[32] = 0x78; answer[33] = 0x56; answer[34] = 0x34; answer[35] = 0x12;
  answer[40] = 2;
  answer[42] = 3;    // above 2 -> 0
  answer[43] = static_cast<char>(129);  // above 128 -> 0
  answer[49] = static_cast<char>(252);  // 10 Hz, kept
  answer[50] = 15;
  answer[56] = 91;   // above 90 -> 0
  answer[57] = 90;   // kept
  answer[58] = static_cast<char>(200);  // -> 0
  answer[62] = 4;    // above 3 -> 0
  answer[63] = 4;    // kept
  answer[96] = 2;
  answer[129] = 0x77;  // unknown meaning: unchanged
  route(framesOf("SI", answer));
  const ReceiverIdentification& id = files->identification();
  ASSERT_TRUE(id.hasStatus());
  EXPECT_EQ(id.model, QStringLiteral("M6"));
  EXPECT_EQ(id.hardwareCode, QStringLiteral("103"));
  // status keeps all 130 bytes, clamped ones included.
  EXPECT_EQ(id.status.size(), 130);
  EXPECT_EQ(id.statusWord(32), 0x12345678u);
  EXPECT_EQ(id.statusByte(40), 2);
  EXPECT_EQ(id.statusByte(42), 0);
  EXPECT_EQ(id.statusByte(43), 0);
  EXPECT_EQ(id.statusByte(49), 252);
  EXPECT_EQ(id.statusByte(50), 15);
  EXPECT_EQ(id.statusByte(56), 0);
  EXPECT_EQ(id.statusByte(57), 90);
  EXPECT_EQ(id.statusByte(58), 0);
  EXPECT_EQ(id.statusByte(62), 0);
  EXPECT_EQ(id.statusByte(63), 4);
  EXPECT_EQ(id.statusByte(96), 2);
  EXPECT_EQ(id.statusByte(129), 0x77);
  // Reads past the 130 bytes give 0. statusWord(128) gives 0 as well, with only bytes 128 and 129
  // present.
  EXPECT_EQ(id.statusByte(130), 0);  // past the answer
  EXPECT_EQ(id.statusWord(128), 0u);
  EXPECT_EQ(core.deviceText(), QStringLiteral("M6103-000088 COM1"));
  // The listeners get the answer as received.
  ASSERT_EQ(settingsAnswers.answers.size(), 1u);
  EXPECT_EQ(settingsAnswers.answers[0].payload, answer);
}

TEST_F(AnswerFrames, ShortAnswerHasNoStatusBytes) {
  QByteArray answer(127, '\0');
  answer.replace(0, 5, QByteArray("Q1 9\0", 5));
  route(framesOf("SI", answer));
  EXPECT_FALSE(files->identification().hasStatus());
  // Without status, any statusByte read gives 0.
  EXPECT_EQ(files->identification().statusByte(42), 0);
}

TEST_F(AnswerFrames, ListenerThatFeedsMoreBytesFindsAConsistentDecoder) {
  // A listener reacting to an answer may route bytes itself (a replayed reply, a test peer).
  struct Feeding : IReceiverAnswerListener {
    std::function<void(const QByteArray&)> feed;
    // Routes more bytes from inside the FT dispatch, while the rest of the same block (5 bytes of
    // SD) is still being decoded.
    void onAnswer(const QByteArray& code, const QByteArray&) override {
      if (code == "FT") feed(frame("MK", kFromReceiver, hex("09 00")));
    }
  } feeding;
  feeding.feed = [this](const QByteArray& bytes) { route(bytes); };
  files->setAnswerListener(Group::Firmware, &feeding);
  files->setAnswerListener(Group::Files, &feeding);
  RecordingListener settings;
  files->setAnswerListener(Group::Settings, &settings);
  const QByteArray sd = frame("SD", kFromReceiver, hex("01 02 03 04"));
  // The nested MK frame goes to the Files group, whose feeding listener ignores it. The SD frame
  // split around the nested call must still arrive whole.
  route(frame("FT", kFromReceiver, {}) + sd.left(5));
  route(sd.mid(5));
  ASSERT_EQ(settings.answers.size(), 1u);
  EXPECT_EQ(settings.answers[0].payload, hex("01 02 03 04"));
}

TEST_F(AnswerFrames, AnswersStillReachTheTerminalAfterTheFileManager) {
  const QByteArray bytes = frame("MK", kFromReceiver, hex("01 00"));
  route(bytes);
  // Besides the download manager's dispatch, the terminal manager gets the routed block as one
  // chunk, byte for byte.
  ASSERT_EQ(doc.termManager()->chunks().size(), 1u);
  EXPECT_EQ(doc.termManager()->chunks().front().bytes, bytes);
  EXPECT_EQ(fileAnswers.answers.size(), 1u);
}

}  // namespace
