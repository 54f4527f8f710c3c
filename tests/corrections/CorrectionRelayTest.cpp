// The relay against the fake caster on loopback: the NTRIP exchange, the relay of every byte,
// the GGA upload, drops with the back-off, the 20-second rule, and answers that are no acceptance.
#include <QRandomGenerator>

#include "AppSettings.h"
#include "FakeCaster.h"
#include "RelayFixture.h"
#include "corrections/NtripRequest.h"

namespace {

// Seeded random bytes cover all 256 values, so a run repeats exactly and the relay must pass
// binary data, line ends included, untouched.
QByteArray noise(int size, quint32 seed) {
  QByteArray b(size, '\0');
  QRandomGenerator g(seed);
  for (char& c : b) c = static_cast<char>(g.bounded(256));
  return b;
}

// The two received sentences differ, so each upload shows which one was the latest.
const QByteArray kGgaA = "$GPGGA,092750.000,5321.6802,N,00630.3372,W,1,8,1.03,61.7,M,55.2,M,,*76";
const QByteArray kGgaB = "$GPGGA,092751.000,5321.6803,N,00630.3373,W,1,8,1.03,61.8,M,55.2,M,,*75";
// Fixed text that is set in the settings instead of using received sentences.
const QByteArray kFixed = "$GPGGA,000000.00,3958.8000,N,11618.6000,E,1,10,1.0,60.0,M,0.0,M,,*4A";

using Relay = RelayFixture;

// A full NTRIP session. The first connection fetches the source table, the chooser picks MNTA, and
// a second connection asks for its stream. Every streamed byte must reach the receiver after the
// two mode commands, and the save file without them.
TEST_F(Relay, TableThenMountPointThenEveryByteToTheReceiverAndTheSaveFile) {
  FakeCaster caster;
  caster.greeting = noise(700, 1);  // stream bytes in the same packet as "ICY 200 OK"
  relay.connectSource(ntrip(caster.port()));
  ASSERT_TRUE(streaming());

  // The table came sorted by mount point; the first connection asked for it, the second for MNTA.
  ASSERT_EQ(chooser.seen.size(), 2);
  EXPECT_EQ(chooser.seen[0][1], "MNTA");
  EXPECT_EQ(chooser.seen[1][1], "MNTB");
  ASSERT_GE(caster.requests.size(), 2u);
  EXPECT_EQ(caster.requests[0], NtripRequest::sourceTableRequest());
  // The request ends with the header's blank line and then one more line end: the first GGA line,
  // empty here.
  EXPECT_EQ(caster.requests[1], "GET /MNTA HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(caster.port()) +
                                    "\r\nConnection: keep-alive\r\nUser-Agent: NTRIP Brevant Receiver Utility\r\n"
                                    "Authorization: Basic dXNyOnBhIHNzOndk\r\n\r\n\r\n");

  QByteArray stream = caster.greeting;
  for (int i = 0; i < 20; ++i) {
    // Block sizes run from 3000 to 21943 bytes, so several are larger than one 8190-byte read.
    const QByteArray block = noise(3000 + i * 997, 10 + i);  // blocks above the 8190-byte read too
    caster.send(block);
    stream += block;
  }
  // The receiver gets the NTRIP mode command at the start, then the auto mode command, then the
  // stream; the save file gets only the stream.
  const QByteArray expected = CorrectionRelay::ntripModeCommand() + CorrectionRelay::autoModeCommand() + stream;
  ASSERT_TRUE(receiverHolds(expected.size()));
  EXPECT_EQ(receiverBytes(), expected);
  EXPECT_EQ(saved(), stream);
  EXPECT_TRUE(prompt.texts.empty());

  // The rate pane counts the bytes of the second; the settings keep host and port only.
  timer9()->tick();
  EXPECT_EQ(rates.back(), QStringLiteral("Diff %1 B/S").arg(stream.size()));
  // Settings go to an ini file in the test directory, which is later searched for the credentials.
  AppSettings settings(AppSettings::Scope{QStringLiteral("x"), QString(), dir.filePath(QStringLiteral("s.ini"))});
  relay.confirmConnection(settings);
  EXPECT_EQ(settings.rtcmHost(), "127.0.0.1");
  EXPECT_EQ(settings.rtcmPort(), caster.port());

  // Disconnect: the receiver's port goes back to the program's protocol; timers stop.
  relay.disconnectSource();
  // On disconnect the NTRIP mode command is written again, and the rate pane falls back to zero.
  EXPECT_TRUE(receiverBytes().endsWith(CorrectionRelay::ntripModeCommand()));
  EXPECT_FALSE(timer9()->isActive());
  EXPECT_FALSE(relay.hasSavedRequest());
  EXPECT_EQ(rates.back(), "Diff 0 B/S");

  // The password, plain or encoded, is nowhere but on the wire to the caster.
  QFile ini(dir.filePath(QStringLiteral("s.ini")));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  const QByteArray iniText = ini.readAll();
  for (const QByteArray& secret : {QByteArray("pa ss:wd"), QByteArray("dXNyOnBhIHNzOndk"), QByteArray("pa%20ss")}) {
    EXPECT_FALSE(iniText.contains(secret));
    EXPECT_FALSE(saved().contains(secret));
    EXPECT_FALSE(receiverBytes().contains(secret));
  }
}

// A plain TCP source gets no request and no NTRIP mode command. Sixty ticks of timer 9 without
// data do not reconnect it, unlike the twenty that do for a caster stream.
TEST_F(Relay, PlainTcpSourceRelaysFromTheFirstByteAndNeverUsesTheTwentySecondRule) {
  FakeCaster source;
  source.mode = FakeCaster::Mode::PlainSource;
  CorrectionSourceSettings s = ntrip(source.port());
  s.ntrip = false;
  relay.connectSource(s);
  ASSERT_TRUE(pumpUntil([&] { return relay.isConnected() && source.streaming(); }));
  const QByteArray stream = noise(20000, 3);
  source.send(stream);
  const QByteArray expected = CorrectionRelay::autoModeCommand() + stream;
  ASSERT_TRUE(receiverHolds(expected.size()));
  EXPECT_EQ(receiverBytes(), expected);
  EXPECT_EQ(saved(), stream);
  EXPECT_TRUE(source.received().isEmpty());  // nothing is sent to a plain source
  for (int i = 0; i < 60; ++i) timer9()->tick();
  EXPECT_EQ(relay.connectionCount(), 1);
  EXPECT_EQ(source.connections, 1);
}

// The test makes two runs. With received sentences, the request's first GGA line is empty and each
// five-second tick uploads the latest sentence. With the fixed text, every upload is that text
// whatever was received.
TEST_F(Relay, GgaUploadEveryFiveSecondsTheLatestSentenceOrTheFixedText) {
  struct Case {
    bool fixed;
    QByteArray firstLine, afterA, afterB;
  } cases[] = {
      {false, QByteArray(), kGgaA, kGgaB},
      {true, kFixed, kFixed, kFixed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fixed ? "fixed" : "received");
    FakeCaster caster;
    CorrectionSourceSettings s = ntrip(caster.port());
    s.sendGga = true;
    s.fixedGga = c.fixed;
    s.fixedGgaText = c.fixed ? QString::fromLatin1(kFixed) : QString();
    relay.connectSource(s);
    ASSERT_TRUE(streaming());
    // requests[1] keeps growing with everything sent on the stream connection, so each upload is
    // read as the bytes after the previous length.
    const QByteArray request = caster.requests[1];
    EXPECT_TRUE(request.endsWith("\r\n\r\n" + c.firstLine + "\r\n"));
    EXPECT_TRUE(timer10()->isActive());
    EXPECT_EQ(timer10()->periodMs(), 5000);

    core.ggaUploadBuffer().onSentence(kGgaA.constData(), static_cast<std::size_t>(kGgaA.size()));
    timer10()->tick();
    ASSERT_TRUE(pumpUntil([&] { return caster.requests[1].size() >= request.size() + c.afterA.size(); }));
    EXPECT_EQ(caster.requests[1].mid(request.size()), c.afterA);
    const qsizetype before = caster.requests[1].size();
    core.ggaUploadBuffer().onSentence(kGgaB.constData(), static_cast<std::size_t>(kGgaB.size()));
    timer10()->tick();
    ASSERT_TRUE(pumpUntil([&] { return caster.requests[1].size() >= before + c.afterB.size(); }));
    EXPECT_EQ(caster.requests[1].mid(before), c.afterB);
    relay.disconnectSource();
    EXPECT_FALSE(timer10()->isActive());
  }
}

// Drop n is followed by n % 3 failed attempts before the caster comes back. The waits therefore
// run 1; 1, 2; 1, 2, 4; and so on, 19 in all.
TEST_F(Relay, TenCasterRestartsReconnectWithBackOffAndLoseNoByteSentWhileConnected) {
  FakeCaster caster;
  relay.connectSource(ntrip(caster.port()));
  ASSERT_TRUE(streaming());
  const QByteArray savedRequest = NtripRequest::mountPointRequest(
      "MNTA", "127.0.0.1", caster.port(), NtripRequest::credentials("usr", "pa ss:wd"));
  QByteArray stream;
  std::vector<int> waits;
  for (int drop = 0; drop < 10; ++drop) {
    SCOPED_TRACE(drop);
    const QByteArray block = noise(5000 + drop, 100 + drop);
    caster.send(block);
    stream += block;
    // Waiting until the save file holds the whole block before the kill means any lost byte would
    // be the relay's.
    ASSERT_TRUE(pumpUntil([&] { return saved().size() == stream.size(); }));
    caster.kill();
    ASSERT_TRUE(pumpUntil([&] { return relay.waitingToReconnect(); }));
    const int connections = caster.connections;
    // While the caster is down each failed attempt doubles the wait; no attempt comes early.
    for (int attempt = 0; attempt < drop % 3; ++attempt) {
      waits.push_back(backoff()->periodMs());
      waitOut();
      ASSERT_TRUE(pumpUntil([&] { return relay.waitingToReconnect(); }));
    }
    // A short pump without waitOut must bring no connection, showing no attempt comes before the
    // wait ends.
    pumpFor(50);
    EXPECT_EQ(caster.connections, connections);  // nothing without the wait
    ASSERT_TRUE(caster.start());
    waits.push_back(backoff()->periodMs());
    waitOut();
    ASSERT_TRUE(streaming());
    // The new connection asked for the stream at once with the saved request, without the table.
    EXPECT_EQ(caster.requests.back(), savedRequest);
    EXPECT_EQ(caster.connections, connections + 1);
  }
  const QByteArray last = noise(9000, 999);
  caster.send(last);
  stream += last;
  ASSERT_TRUE(pumpUntil([&] { return saved().size() == stream.size(); }));
  EXPECT_EQ(saved(), stream);
  EXPECT_EQ(receiverBytes(), CorrectionRelay::ntripModeCommand() + CorrectionRelay::autoModeCommand() + stream);
  // After data has flowed the wait starts again at 1 s: 1; 1, 2; 1, 2, 4; 1; ...
  const std::vector<int> expected = {1000, 1000, 2000, 1000, 2000, 4000, 1000, 1000, 2000, 1000, 2000, 4000,
                                     1000, 1000, 2000, 1000, 2000, 4000, 1000};
  EXPECT_EQ(waits, expected);
  EXPECT_TRUE(prompt.texts.empty());
}

// Here every connection is closed at once, before any data, so the wait doubles each time from 1 s
// and stays at 64 s.
TEST_F(Relay, ACasterThatClosesAtOnceIsAskedWithWaitsDoublingToSixtyFourSeconds) {
  FakeCaster caster;
  caster.mode = FakeCaster::Mode::AcceptAndClose;
  relay.connectSource(ntrip(caster.port()));
  std::vector<int> waits;
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(pumpUntil([&] { return relay.waitingToReconnect(); }));
    EXPECT_EQ(caster.connections, i + 1);
    // The pane shows the wait; timer 9 counts it down from the clock.
    timer9()->tick();
    EXPECT_EQ(rates.back(), QStringLiteral("Reconnect in %1 s").arg(backoff()->periodMs() / 1000));
    // Moving the clock one second lowers the shown count by one; putting it back keeps the later
    // wait measured from the same start.
    clock.now += 1000;
    timer9()->tick();
    EXPECT_EQ(rates.back(), QStringLiteral("Reconnect in %1 s").arg(backoff()->periodMs() / 1000 - 1));
    clock.now -= 1000;
    waits.push_back(backoff()->periodMs());
    pumpFor(20);
    EXPECT_EQ(caster.connections, i + 1);
    waitOut();
  }
  EXPECT_EQ(waits, (std::vector<int>{1000, 2000, 4000, 8000, 16000, 32000, 64000, 64000, 64000, 64000}));

  // Disconnect ends the wait at once.
  ASSERT_TRUE(pumpUntil([&] { return relay.waitingToReconnect(); }));
  relay.disconnectSource();
  EXPECT_FALSE(relay.waitingToReconnect());
  EXPECT_FALSE(relay.isActive());
  const int connections = caster.connections;
  // No attempt follows a disconnect made during the wait.
  pumpFor(100);
  EXPECT_EQ(caster.connections, connections);
}

// The first connection fetched the table and the second streams, hence 2. The twentieth quiet tick
// of timer 9 makes the third connection, which goes straight to MNTA with the saved request.
TEST_F(Relay, TwentyQuietSecondsOfACasterStreamReconnectWithTheSavedRequest) {
  FakeCaster caster;
  relay.connectSource(ntrip(caster.port()));
  ASSERT_TRUE(streaming());
  caster.send("abc");
  ASSERT_TRUE(pumpUntil([&] { return saved() == "abc"; }));
  for (int i = 0; i < 19; ++i) timer9()->tick();
  EXPECT_EQ(caster.connections, 2);
  timer9()->tick();
  EXPECT_EQ(rates.back(), "Reconnect ...");
  ASSERT_TRUE(streaming());
  EXPECT_EQ(caster.connections, 3);
  EXPECT_TRUE(caster.requests.back().startsWith("GET /MNTA HTTP/1.1\r\n"));
  EXPECT_TRUE(caster.requests.back().endsWith("\r\n\r\n"));
  // Data resets the count.
  for (int i = 0; i < 15; ++i) timer9()->tick();
  caster.send("d");
  ASSERT_TRUE(pumpUntil([&] { return saved() == "abcd"; }));
  // There are fifteen ticks before the byte and fifteen after; neither stretch reaches twenty, so
  // there is no reconnect.
  for (int i = 0; i < 15; ++i) timer9()->tick();
  EXPECT_EQ(caster.connections, 3);
}

// Each case must end the connection with the shown message, keep no socket, schedule no reconnect,
// and pass nothing but the initial mode command to the receiver.
TEST_F(Relay, AnswersThatAreNoAcceptanceEndTheConnectionWithAClearMessage) {
  struct Case {
    const char* name;
    QByteArray answer;  // empty: the caster's own 401 for wrong credentials
    QString message;
  } cases[] = {
      {"wrong password", QByteArray(), "Ntrip user name or password error"},
      {"401 with headers", "HTTP/1.1 401 Unauthorized\r\nWWW-Authenticate: Basic\r\n\r\n",
       "Ntrip user name or password error"},
      {"not found", "HTTP/1.0 404 Not Found\r\n\r\n", "The caster refused the mount point: HTTP/1.0 404 Not Found"},
      {"unknown mount point", "SOURCETABLE 200 OK\r\nSTR;X;\r\nENDSOURCETABLE\r\n",
       "The caster refused the mount point: SOURCETABLE 200 OK"},
      {"endless line", QByteArray(9000, 'x'), "The caster refused the mount point: " + QString(80, 'x')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCaster caster;
    caster.answerOverride = c.answer;
    // An empty answer lets the caster give its own 401, which a wrong password triggers.
    if (c.answer.isEmpty()) chooser.login.password = "wrong";
    prompt.texts.clear();
    receiver.writes.clear();
    relay.connectSource(ntrip(caster.port()));
    ASSERT_TRUE(pumpUntil([&] { return !prompt.texts.empty(); }));
    EXPECT_EQ(prompt.texts.back(), c.message);
    EXPECT_FALSE(relay.isActive());
    EXPECT_FALSE(relay.hasSocket());
    EXPECT_FALSE(relay.waitingToReconnect());
    // Nothing of the answer reached the receiver or the save file.
    EXPECT_EQ(receiverBytes(), CorrectionRelay::ntripModeCommand());
    EXPECT_EQ(saved(), QByteArray());
    const int connections = caster.connections;
    pumpFor(50);
    EXPECT_EQ(caster.connections, connections);
    // The password is restored for the next case.
    chooser.login.password = "pa ss:wd";
  }
}

// The chooser cancels each table. Every STR line counts as a record, even with empty fields or 100
// kB of text, and a table without one gives an empty list.
TEST_F(Relay, BadSourceTablesNeverHangAndEndWithAMessageOrAnEmptyList) {
  const QByteArray longLine = "STR;LONG;" + QByteArray(100 * 1024, 'y') + ";RTCM 3\r\n";
  struct Case {
    const char* name;
    QByteArray table;
    int records;
  } cases[] = {
      {"no STR lines", "SOURCETABLE 200 OK\r\nCAS;x;y\r\nNET;a\r\nENDSOURCETABLE\r\n", 0},
      {"empty fields", "STR;;;;;;;;\r\nSTR;\r\nENDSOURCETABLE\r\n", 2},
      {"100 kB line", "SOURCETABLE 200 OK\r\n" + longLine + longLine + "ENDSOURCETABLE\r\n", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCaster caster;
    caster.table = c.table;
    chooser.ok = false;  // the operator cancels
    chooser.calls = 0;
    relay.connectSource(ntrip(caster.port()));
    ASSERT_TRUE(pumpUntil([&] { return chooser.calls == 1; }));
    EXPECT_EQ(chooser.seen.size(), c.records);
    EXPECT_FALSE(relay.isActive());
  }
  chooser.ok = true;

  // A table that never ends: the caster keeps sending lines; the relay gives up with a message.
  FakeCaster endless;
  endless.mode = FakeCaster::Mode::PlainSource;
  relay.connectSource(ntrip(endless.port()));
  ASSERT_TRUE(pumpUntil([&] { return endless.streaming(); }));
  // Sending 4096 STR lines at a time keeps the table growing until the relay stops with its
  // message; pumpUntil gets 20 s for this.
  const QByteArray lines = QByteArray("STR;M;x;RTCM\r\n").repeated(4096);
  ASSERT_TRUE(pumpUntil([&] {
    if (endless.streaming()) endless.send(lines);
    return !prompt.texts.empty();
  }, 20000));
  EXPECT_EQ(prompt.texts.back(), "The caster's source table is too large.");
  EXPECT_FALSE(relay.isActive());
  // The count is still 1 from the last case, so the endless table never reaches the chooser.
  EXPECT_EQ(chooser.calls, 1);
}

// A table closed before its end line leads to a reconnect wait and a second table request, and the
// half record is dropped.
TEST_F(Relay, ATableCutOffByACloseIsAskedForAgainAfterTheWait) {
  FakeCaster caster;
  caster.table = "SOURCETABLE 200 OK\r\nSTR;HALF;";  // closed before "ENDSOURCETABLE"
  relay.connectSource(ntrip(caster.port()));
  ASSERT_TRUE(pumpUntil([&] { return relay.waitingToReconnect(); }));
  caster.table = FakeCaster().table;
  waitOut();
  ASSERT_TRUE(streaming());
  EXPECT_EQ(chooser.calls, 1);
  EXPECT_EQ(chooser.seen.size(), 2);  // the half record of the first reply is not kept
  EXPECT_EQ(caster.requests[1], NtripRequest::sourceTableRequest());
}

// This is the port of a caster already destroyed, so the connect is refused. A failed first
// connect ends the relay without a reconnect wait.
TEST_F(Relay, TheOperatorsOwnConnectFailingEndsTheConnection) {
  quint16 port;
  {
    FakeCaster closed;
    port = closed.port();
  }
  relay.connectSource(ntrip(port));
  ASSERT_TRUE(pumpUntil([&] { return !relay.isActive(); }));
  EXPECT_FALSE(relay.waitingToReconnect());
  EXPECT_FALSE(relay.isConnected());
}

TEST_F(Relay, ConnectChecksAndAnUnwritableSaveFile) {
  CorrectionSourceSettings s;
  s.fixedGga = true;
  s.fixedGgaText = "$GNGGA,1";
  // A fixed text must be a GPGGA sentence; once saving is turned on, the default settings fail
  // with the file-route message.
  EXPECT_EQ(CorrectionRelay::check(s), "GPGGA error!");
  s.fixedGgaText = "$GPGGA,1";
  EXPECT_EQ(CorrectionRelay::check(s), "");
  s.save = true;
  EXPECT_EQ(CorrectionRelay::check(s), "Not found file route !");

  FakeCaster source;
  source.mode = FakeCaster::Mode::PlainSource;
  s = ntrip(source.port());
  s.ntrip = false;
  // The path lies under folders that do not exist. The relay prompts once about the save file but
  // keeps relaying.
  s.savePath = dir.filePath("no/such/folder/x.bin");
  relay.connectSource(s);
  ASSERT_EQ(prompt.texts.size(), 1u);
  EXPECT_EQ(prompt.texts[0], "Save file Erro !");
  ASSERT_TRUE(pumpUntil([&] { return source.streaming(); }));
  source.send("xyz");
  ASSERT_TRUE(receiverHolds(CorrectionRelay::autoModeCommand().size() + 3));  // relaying goes on
}

}  // namespace
