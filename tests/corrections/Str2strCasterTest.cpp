// The relay against a real caster: RTKLIB's str2str serving a recorded RTCM 3 stream on loopback.
// The test feeds the caster's input port with the recording once the relay streams; the bytes
// reaching the receiver and the save file must equal the recording exactly.
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

#include "RelayFixture.h"
#include "Str2strCaster.h"

namespace {

using str2str::Str2str;
using str2str::recording;

class RealCaster : public RelayFixture {
 protected:
  void SetUp() override {
    RelayFixture::SetUp();
    if (QStandardPaths::findExecutable(QStringLiteral("str2str")).isEmpty()) GTEST_SKIP() << "str2str missing";
    stream = recording();
    ASSERT_GT(stream.size(), 50000);
    chooser.login = {QStringLiteral("GLO1"), QStringLiteral("usr"), QStringLiteral("pwd")};
  }
  QByteArray stream;
};

TEST_F(RealCaster, SourceTableGoodCredentialsAndEveryByteRelayed) {
  Str2str caster(true);
  ASSERT_TRUE(caster.started());
  relay.connectSource(ntrip(caster.port()));
  ASSERT_TRUE(streaming());
  ASSERT_EQ(chooser.seen.size(), 1);
  EXPECT_EQ(chooser.seen[0][1], "GLO1");
  EXPECT_EQ(chooser.seen[0][3], "RTCM 3.2");
  EXPECT_EQ(chooser.seen[0][17], "9600");
  ASSERT_TRUE(caster.feed(stream));
  const QByteArray expected = CorrectionRelay::ntripModeCommand() + CorrectionRelay::autoModeCommand() + stream;
  ASSERT_TRUE(receiverHolds(expected.size(), 15000)) << receiverBytes().size() << " of " << expected.size();
  EXPECT_EQ(receiverBytes(), expected);
  EXPECT_EQ(saved(), stream);
  EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(RealCaster, TenRestartsOfTheCasterAreFollowedWithTheSavedRequest) {
  auto caster = std::make_unique<Str2str>(true);
  ASSERT_TRUE(caster->started());
  const quint16 input = caster->inputPort(), output = caster->port();
  relay.connectSource(ntrip(output));
  ASSERT_TRUE(streaming());
  QByteArray relayed;  // what the receiver got after its two mode commands
  const qsizetype head = CorrectionRelay::ntripModeCommand().size() + CorrectionRelay::autoModeCommand().size();
  for (int restart = 0; restart < 10; ++restart) {
    SCOPED_TRACE(restart);
    const QByteArray piece = stream.mid(restart * 5000, 5000);
    ASSERT_TRUE(caster->feed(piece));
    ASSERT_TRUE(receiverHolds(head + relayed.size() + piece.size(), 10000));
    relayed += piece;
    caster.reset();  // killed
    ASSERT_TRUE(pumpUntil([&] { return relay.waitingToReconnect(); }));
    EXPECT_EQ(backoff()->periodMs(), 1000);  // data had flowed: the first wait again
    caster = std::make_unique<Str2str>(true, input, output);
    ASSERT_TRUE(caster->started());
    waitOut();
    ASSERT_TRUE(streaming());
  }
  EXPECT_EQ(receiverBytes().mid(head), relayed);
  EXPECT_EQ(saved(), relayed);
  EXPECT_EQ(chooser.calls, 1);  // the table was asked for once
  EXPECT_TRUE(prompt.texts.empty());
}

TEST_F(RealCaster, BadCredentialsAreRefusedWithTheMessage) {
  Str2str caster(true);
  ASSERT_TRUE(caster.started());
  chooser.login.password = QStringLiteral("nope");
  relay.connectSource(ntrip(caster.port()));
  ASSERT_TRUE(pumpUntil([&] { return !prompt.texts.empty(); }));
  EXPECT_EQ(prompt.texts.back(), "Ntrip user name or password error");
  EXPECT_FALSE(relay.isActive());
  EXPECT_EQ(receiverBytes(), CorrectionRelay::ntripModeCommand());
}

TEST_F(RealCaster, PlainTcpSourceRelaysEveryByteWithoutTheNtripSteps) {
  Str2str source(false);
  ASSERT_TRUE(source.started());
  CorrectionSourceSettings s = ntrip(source.port());
  s.ntrip = false;
  relay.connectSource(s);
  ASSERT_TRUE(pumpUntil([&] { return relay.isConnected(); }));
  // Connected: str2str accepts every waiting client before it writes, so the first bytes fed reach
  // the relay too.
  ASSERT_TRUE(source.feed(stream));
  const QByteArray expected = CorrectionRelay::autoModeCommand() + stream;
  ASSERT_TRUE(receiverHolds(expected.size(), 15000)) << receiverBytes().size() << " of " << expected.size();
  EXPECT_EQ(receiverBytes(), expected);
  EXPECT_EQ(saved(), stream);
  EXPECT_EQ(chooser.calls, 0);
}

}  // namespace
