/*
 * Tests MainFrameCore's write path with RecordingLink links and a StepClock. sendCommand encodes
 * the text and asks the download manager's extra frame check. It then waits the delay on the
 * clock, writes to the first available link in the order serial, USB, connected TCP whatever the
 * connection type, and echoes the frame into the terminal. writeRaw instead takes the link of the
 * connection type and never waits. Both echo only after a successful write.
 */
#include <gtest/gtest.h>

#include "FrameHelpers.h"
#include "TestDoubles.h"
#include "core/ApplicationState.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "memory/CDownloadManager.h"
#include "terminal/CTermManager.h"

using testframes::frame;
using testframes::hex;

namespace {

// Members are built in declaration order, so the clock exists before the core that uses it, and
// the core before the document. SetUp's onNewDocument attaches the document to the core, which
// sendCommand needs.
class WritePath : public ::testing::Test {
 protected:
  void SetUp() override { doc.onNewDocument(); }

  // The chunks are copied into a vector so tests can count and index them whatever container the
  // manager keeps.
  std::vector<CTermManager::Chunk> chunks() const {
    const auto& c = doc.termManager()->chunks();
    return {c.begin(), c.end()};
  }
  // The terminal holds exactly the echo of these bytes.
  void expectEcho(const QByteArray& bytes) const {
    const auto c = chunks();
    ASSERT_EQ(c.size(), 3u);
    for (const auto& chunk : c) EXPECT_TRUE(chunk.sent);
    EXPECT_EQ(c[0].bytes, QByteArray("\r\n<command>\r\n"));
    // The exact sizes of 13 and 12 bytes pin the markers, so no extra blank or line end can slip
    // in, and every chunk must be marked sent.
    EXPECT_EQ(c[0].bytes.size(), 13);
    EXPECT_EQ(c[1].bytes, bytes);
    EXPECT_EQ(c[2].bytes, QByteArray("</command>\r\n"));
    EXPECT_EQ(c[2].bytes.size(), 12);
  }

  StepClock clock;
  MainFrameCore core{&clock};
  CBrevantDisplayDoc doc{&core};
  RecordingLink serial, usb, tcp;
};

TEST_F(WritePath, SendCommandUsesSerialThenUsbThenConnectedTcp) {
  core.setSerialLink(&serial);
  core.setUsbLink(&usb);
  core.setTcpLink(&tcp);
  // The connection type does not matter to commands.
  core.setConnectionType(MainFrameCore::Tcp);
  ASSERT_TRUE(core.sendCommand("SI"));
  ASSERT_EQ(serial.writes.size(), 1u);
  EXPECT_EQ(serial.writes[0], hex("24 24 53 49 18 00 02 0D 0A"));
  EXPECT_TRUE(usb.writes.empty());
  EXPECT_TRUE(tcp.writes.empty());

  // With serial gone, the next link is USB, which changes the frame's address byte and checksum.
  core.setSerialLink(nullptr);
  ASSERT_TRUE(core.sendCommand("SI"));
  ASSERT_EQ(usb.writes.size(), 1u);
  EXPECT_EQ(usb.writes[0], hex("24 24 53 49 28 00 32 0D 0A"));  // USB address 0x28
  EXPECT_TRUE(tcp.writes.empty());

  core.setUsbLink(nullptr);
  ASSERT_TRUE(core.sendCommand("SI"));
  ASSERT_EQ(tcp.writes.size(), 1u);
  EXPECT_EQ(tcp.writes[0], frame("SI", 0x18, {}));

  // A TCP link that is not connected is skipped, and with nothing left the send fails without
  // writing.
  tcp.connected = false;
  EXPECT_FALSE(core.sendCommand("SI"));
  EXPECT_EQ(tcp.writes.size(), 1u);
}

TEST_F(WritePath, SendCommandWaitsTheDelayOnTheClockThenWritesAndEchoes) {
  core.setSerialLink(&serial);
  ASSERT_TRUE(core.sendCommand("FF,l1000,l2,b1"));
  // Without a delay argument the wait is 50 ms; a second argument replaces it.
  EXPECT_EQ(clock.sleeps, std::vector<int>{50});
  ASSERT_TRUE(core.sendCommand("ST,B0", 200));
  EXPECT_EQ(clock.sleeps, (std::vector<int>{50, 200}));
  ASSERT_EQ(serial.writes.size(), 2u);
  // Clearing the earlier echoes leaves expectEcho exactly one command's three chunks.
  doc.termManager()->clearChunks();
  ASSERT_TRUE(core.sendCommand("KC,b170"));
  expectEcho(serial.writes.back());
  EXPECT_EQ(serial.writes.back(), frame("KC", 0x18, hex("AA")));
}

TEST_F(WritePath, TheFrameAddressByteIsUsedOnSerialAndTcp) {
  // The set address byte applies to TCP too, as in the encoder's LoaderAddress case.
  core.setAddressByte(0x15);
  core.setTcpLink(&tcp);
  ASSERT_TRUE(core.sendCommand("SS"));
  EXPECT_EQ(tcp.writes.at(0), frame("SS", 0x15, {}));
}

TEST_F(WritePath, RefusedFrameIsNeitherWrittenNorEchoed) {
  core.setSerialLink(&serial);
  std::vector<QByteArray> offered;
  doc.downloadManager()->setExtraFrameCheck([&](const std::uint8_t* f, std::size_t n) {
    offered.emplace_back(reinterpret_cast<const char*>(f), static_cast<qsizetype>(n));
    return false;
  });
  // The check sees the encoded frame first. Refusing it stops everything, even the wait, so the
  // check runs before the delay.
  EXPECT_FALSE(core.sendCommand("FW,l5"));
  EXPECT_TRUE(serial.writes.empty());
  EXPECT_TRUE(chunks().empty());
  EXPECT_TRUE(clock.sleeps.empty());
  ASSERT_EQ(offered.size(), 1u);
  EXPECT_EQ(offered[0], frame("FW", 0x18, hex("05 00 00 00")));
}

TEST_F(WritePath, CheckIsAskedAgainAfterTheWriteAndOnlyDecidesTheEcho) {
  core.setSerialLink(&serial);
  int asked = 0;
  // The check gives true on the first call and false on the second. The frame is still written and
  // sendCommand succeeds, but no echo follows.
  doc.downloadManager()->setExtraFrameCheck([&](const std::uint8_t*, std::size_t) { return ++asked == 1; });
  EXPECT_TRUE(core.sendCommand("SI"));
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(serial.writes.size(), 1u);
  EXPECT_TRUE(chunks().empty());
}

TEST_F(WritePath, FailedWriteIsFailureWithoutEcho) {
  core.setSerialLink(&serial);
  serial.accepts = false;
  EXPECT_FALSE(core.sendCommand("SI"));
  EXPECT_TRUE(chunks().empty());
  const std::uint8_t bytes[] = {'l', 'o', 'g'};
  EXPECT_FALSE(core.writeRaw(bytes, 3));
  EXPECT_TRUE(chunks().empty());
}

TEST_F(WritePath, SendCommandFailsWithoutLinkDocumentOrCommand) {
  EXPECT_FALSE(core.sendCommand("SI"));  // no link
  core.setSerialLink(&serial);
  EXPECT_FALSE(core.sendCommand("1"));                                    // no command letters
  // This gives 302 payload bytes, over the 255 limit.
  EXPECT_FALSE(core.sendCommand("XX,s" + QByteArray(300, 'x')));          // payload over 255 bytes
  EXPECT_TRUE(serial.writes.empty());
  EXPECT_TRUE(clock.sleeps.empty());
  // Even with a link, a core that shows no document sends nothing.
  core.documentChanged(nullptr);  // the frame shows no document
  EXPECT_FALSE(core.sendCommand("SI"));
  EXPECT_TRUE(serial.writes.empty());
}

struct RawCase {
  const char* name;
  int connectionType;
  bool serial, usb, tcp, tcpConnected;
  int expectedLink;  // 0 serial, 1 usb, 2 tcp, -1 none
};

class RawWrite : public WritePath, public ::testing::WithParamInterface<RawCase> {};

TEST_P(RawWrite, GoesToTheLinkOfTheConnectionType) {
  const RawCase& c = GetParam();
  if (c.serial) core.setSerialLink(&serial);
  if (c.usb) core.setUsbLink(&usb);
  if (c.tcp) core.setTcpLink(&tcp);
  tcp.connected = c.tcpConnected;
  core.setConnectionType(c.connectionType);
  const QByteArray text = "log bestposb ontime 1\r\n";
  const bool ok = core.writeRaw(reinterpret_cast<const std::uint8_t*>(text.constData()), static_cast<int>(text.size()));
  EXPECT_EQ(ok, c.expectedLink >= 0);
  RecordingLink* links[] = {&serial, &usb, &tcp};
  for (int i = 0; i < 3; ++i) {
    if (i == c.expectedLink) {
      ASSERT_EQ(links[i]->writes.size(), 1u);
      EXPECT_EQ(links[i]->writes[0], text);
    } else {
      EXPECT_TRUE(links[i]->writes.empty()) << i;
    }
  }
  if (ok) {
    expectEcho(text);
  } else {
    EXPECT_TRUE(chunks().empty());
  }
  EXPECT_TRUE(clock.sleeps.empty());  // raw writes do not wait
}

// Type 0 takes serial, else USB, and ignores TCP. Type 1 takes only a connected TCP link, even
// when serial is set. Type 3 writes nowhere.
const RawCase kRawCases[] = {
    {"SerialOnType0", 0, true, false, true, true, 0},
    {"UsbOnType0", 0, false, true, true, true, 1},
    {"TcpIgnoredOnType0", 0, false, false, true, true, -1},
    {"TcpOnType1", 1, true, true, true, true, 2},
    {"UnconnectedTcpFails", 1, true, false, true, false, -1},
    {"ReplayHasNothingToWriteTo", 3, true, true, true, true, -1},
};

INSTANTIATE_TEST_SUITE_P(Links, RawWrite, ::testing::ValuesIn(kRawCases),
                         [](const ::testing::TestParamInfo<RawCase>& i) { return std::string(i.param.name); });

// Null data and a negative length are refused before any link is touched.
TEST_F(WritePath, RawWriteRefusesNullPointerAndNegativeLength) {
  core.setSerialLink(&serial);
  const std::uint8_t bytes[] = {1, 2};
  EXPECT_FALSE(core.writeRaw(nullptr, 2));
  EXPECT_FALSE(core.writeRaw(bytes, -1));
  EXPECT_TRUE(serial.writes.empty());
  EXPECT_TRUE(chunks().empty());
}

}  // namespace
