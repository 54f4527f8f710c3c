// A real receiver recording through the receive path, through the raw-file scanner, and through the
// melvane-decode tool (file, standard input, loopback TCP).
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <map>
#include <random>

#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "decoding/CLogManager.h"
#include "decoding/CLogObject.h"
#include "decoding/CRawFormat.h"
#include "decoding/TrackStateJson.h"

namespace {

const QString kRecording = QStringLiteral(MELVANE_SHARED_DATA "/oemv_200911218.gps");
const QString kTool = QStringLiteral(MELVANE_BIN_DIR "/melvane-decode");

// Frames by identifier in the recording, in order of first appearance (its last frame is cut short).
const std::vector<std::pair<std::uint16_t, std::uint32_t>> kExpectedCounts = {
    {83, 50}, {42, 49}, {48, 49}, {140, 46}, {287, 90}, {41, 25}, {723, 8}};

// Reads the whole recording into memory. A failed open is only a non-fatal expectation, so the
// function then returns an empty array and the size check in the first test fails instead.
QByteArray recording() {
  QFile f(kRecording);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << kRecording.toStdString();
  return f.readAll();
}

// The results of one pass through the receive path. The tests compare them byte for byte across
// block splits and with the tool's output.
struct Decoded {
  QByteArray table;  // the lines the tool prints
  QByteArray state;  // trackStateToJson afterwards
  // Identifier and count for each message object, in the order the log manager lists them; these
  // are compared directly with kExpectedCounts.
  std::vector<std::pair<std::uint16_t, std::uint32_t>> counts;
};

// The receive path over the bytes, in blocks whose sizes come from `nextBlock`.
template <typename NextBlock>
Decoded decode(const QByteArray& data, NextBlock nextBlock) {
  // A fresh frame and document on every call, so no counts carry over between passes.
  // onNewDocument runs before any bytes are routed.
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  const auto* p = reinterpret_cast<const std::uint8_t*>(data.constData());
  const auto size = static_cast<std::size_t>(data.size());
  for (std::size_t at = 0; at < size;) {
    // The last block is clipped to the bytes left, so nextBlock may return any size. `at` only
    // advances by n, so nextBlock must return a positive size.
    const std::size_t n = std::min(nextBlock(), size - at);
    frame.routeReceivedBytes(p + at, n);
    at += n;
  }
  Decoded d;
  // Each row holds name, identifier, length and count, separated by tabs. The DecodeTool tests
  // require the tool to print exactly these rows.
  for (const auto& m : doc.logManager()->objects()) {
    d.counts.emplace_back(m->id(), m->count());
    d.table += QByteArray(CLogObject::messageName(m->id())) + '\t' + QByteArray::number(m->id()) + '\t' +
               QByteArray::number(m->length()) + '\t' + QByteArray::number(m->count()) + '\n';
  }
  d.state = trackStateToJson(*doc.trackManager());
  return d;
}

// The exit code stays -1 when the process cannot start or does not exit normally, so such runs
// never match an expected code.
struct ToolRun {
  int exitCode = -1;
  QByteArray out, err;
};

// Starts the tool and writes `input` to its standard input when given. It then waits up to
// timeoutMs for the tool to finish and collects both output streams.
ToolRun runTool(const QStringList& args, const QByteArray& input = {}, int timeoutMs = 60000) {
  QProcess p;
  p.start(kTool, args);
  ToolRun r;
  if (!p.waitForStarted(10000)) {
    ADD_FAILURE() << "cannot start " << kTool.toStdString() << " (build the melvane-decode target)";
    return r;
  }
  if (!input.isEmpty()) p.write(input);
  // The write channel is closed even when there is no input, so a tool reading standard input sees
  // end of input instead of waiting.
  p.closeWriteChannel();
  EXPECT_TRUE(p.waitForFinished(timeoutMs));
  // An abnormal exit gives -1 rather than whatever exitCode reports.
  r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.out = p.readAllStandardOutput();
  r.err = p.readAllStandardError();
  return r;
}

}  // namespace

TEST(Recording, ReceivePathCountsEveryFrameKind) {
  const QByteArray data = recording();
  // Guards against a different recording before any counts are compared.
  ASSERT_EQ(data.size(), 262144);
  // 8191-byte blocks serve as the reference split for the other passes and for the tool tests.
  const Decoded portBlocks = decode(data, [] { return std::size_t{8191}; });
  EXPECT_EQ(portBlocks.counts, kExpectedCounts);
  // Identifier 287 has no entry in the name table, so its row carries the fallback name.
  EXPECT_TRUE(portBlocks.table.contains("UNKOWN\t287\t"));
  // Any block split gives the same result, down to single bytes.
  std::mt19937 rng(3);
  // Seed 3 makes the random block sizes, 1 to 9000 bytes, repeatable.
  EXPECT_EQ(decode(data, [&] { return std::size_t{1} + rng() % 9000; }).table, portBlocks.table);
  EXPECT_EQ(decode(data, [] { return std::size_t{1}; }).table, portBlocks.table);
}

TEST(Recording, RawFileScannerFindsTheSameFrames) {
  CRawFormat raw;
  ASSERT_TRUE(raw.open(kRecording));
  std::map<std::uint16_t, std::uint32_t> counts;
  // readNextFrame returns 0 at end of file, which ends the loop. Identifier 0 is never reported as
  // a frame, so 0 cannot be confused with a real frame.
  while (const std::uint16_t id = raw.readNextFrame()) {
    ++counts[id];
    // Every frame here has a 28-byte header, its body and a 4-byte CRC.
    ASSERT_EQ(raw.length(), 28u + raw.bodyLength() + 4u);
  }
  // A map orders by identifier, so the first-appearance order of kExpectedCounts does not matter
  // here.
  const std::map<std::uint16_t, std::uint32_t> expected(kExpectedCounts.begin(), kExpectedCounts.end());
  EXPECT_EQ(counts, expected);
}

TEST(DecodeTool, PrintsTheMessageTableForAFileAndStandardInput) {
  const QByteArray data = recording();
  const Decoded reference = decode(data, [] { return std::size_t{8191}; });
  const ToolRun file = runTool({kRecording});
  EXPECT_EQ(file.exitCode, 0) << file.err.toStdString();
  EXPECT_EQ(file.out, reference.table);
  const QList<QByteArray> lines = file.out.split('\n');
  ASSERT_GE(lines.size(), 7);
  // The length column is taken from the line itself, so only name, identifier and count are
  // pinned: 83 is the first entry of kExpectedCounts, with 50 frames.
  EXPECT_EQ(lines[0].split('\t'), (QList<QByteArray>{"TRACKSTATB", "83", lines[0].split('\t').value(2), "50"}));
  // The fifth row is identifier 287, the fifth entry of kExpectedCounts.
  EXPECT_EQ(lines[4].split('\t').value(0), "UNKOWN");

  // "-" makes the tool read standard input; runTool writes the whole recording before closing the
  // channel.
  const ToolRun piped = runTool({QStringLiteral("-")}, data);
  EXPECT_EQ(piped.exitCode, 0) << piped.err.toStdString();
  EXPECT_EQ(piped.out, reference.table);

  // --state makes the tool print the track state JSON after the table.
  const ToolRun withState = runTool({kRecording, QStringLiteral("--state")});
  EXPECT_EQ(withState.exitCode, 0);
  ASSERT_TRUE(withState.out.startsWith(reference.table));
  // Both sides are trimmed, so differences in surrounding whitespace do not count.
  EXPECT_EQ(withState.out.mid(reference.table.size()).trimmed(), reference.state.trimmed());
}

TEST(DecodeTool, ReadsALoopbackTcpStream) {
  const QByteArray data = recording();
  const Decoded reference = decode(data, [] { return std::size_t{8191}; });
  // Both ways a TCP stream can end: the peer disconnects, or the peer keeps the connection and the
  // --seconds limit ends the run.
  for (bool keepOpen : {false, true}) {
    SCOPED_TRACE(keepOpen ? "peer keeps the connection: --seconds ends it" : "peer closes");
    QTcpServer server;
    // Listens on a free loopback port chosen by the system; the tool connects to it as a client.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    QStringList args{QStringLiteral("tcp:127.0.0.1:%1").arg(server.serverPort())};
    if (keepOpen) args << QStringLiteral("--seconds") << QStringLiteral("3");
    QProcess p;
    p.start(kTool, args);
    ASSERT_TRUE(p.waitForStarted(10000));
    ASSERT_TRUE(server.waitForNewConnection(10000));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    // 5000-byte writes, each flushed before the next, make the tool assemble frames across several
    // reads.
    for (qsizetype at = 0; at < data.size(); at += 5000) {
      peer->write(data.mid(at, 5000));
      peer->waitForBytesWritten(10000);
    }
    // Without the disconnect, the tool only ends once its 3 seconds run out.
    if (!keepOpen) peer->disconnectFromHost();
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.readAllStandardOutput(), reference.table);
  }
}

TEST(DecodeTool, ReportsUnusableInputs) {
  // Binding a probe server and letting it go out of scope leaves a loopback port with no listener,
  // so the tool's connect attempt fails.
  quint16 closedPort = 0;
  {
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
    closedPort = probe.serverPort();
  }
  // Each case gives the expected exit code and a piece of the message, matched case-insensitively
  // against standard error. Inputs that cannot be opened or connected give 2; bad command lines
  // give 1.
  struct Case {
    QStringList args;
    int exitCode;
    const char* message;
  } cases[] = {
      {{QStringLiteral(MELVANE_SHARED_DATA "/no-such-file.gps")}, 2, "cannot open"},
      {{QStringLiteral("tcp:127.0.0.1:%1").arg(closedPort)}, 2, "cannot connect to 127.0.0.1"},
      {{QStringLiteral("tcp:127.0.0.1:notaport")}, 1, "bad TCP address"},
      {{}, 1, "no input given"},
      {{kRecording, QStringLiteral("--seconds"), QStringLiteral("x")}, 1, "--seconds"},
      {{kRecording, QStringLiteral("--frobnicate")}, 1, "unknown option"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.join(' ').toStdString());
    const ToolRun r = runTool(c.args);
    EXPECT_EQ(r.exitCode, c.exitCode);
    EXPECT_TRUE(QString::fromUtf8(r.err).contains(QLatin1String(c.message), Qt::CaseInsensitive)) << r.err.toStdString();
    // A failing run must print nothing on standard output.
    EXPECT_TRUE(r.out.isEmpty());
  }
}
