// melvane-sim against the program's own decoders: the headless decoder (melvane-decode) reads the
// live TCP stream and must find every default log valid, with the receiver state at the simulated
// truth; answers go through the program's receive path (MainFrameCore, CDownloadManager).
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <map>

#include "FirmwareImage.h"
#include "FirmwareUploadDriver.h"
#include "SimTestSupport.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "memory/CDownloadManager.h"
#include "memory/IReceiverAnswerListener.h"

namespace {

struct DecodeRun {
  std::map<QByteArray, int> counts;  // decoder table: name -> count
  QJsonObject state;
  QByteArray error;
};

DecodeRun runDecoder(quint16 port, int seconds) {
  DecodeRun run;
  QProcess p;
  p.start(QStringLiteral(MELVANE_BIN_DIR "/melvane-decode"),
          {QStringLiteral("tcp:127.0.0.1:%1").arg(port), QStringLiteral("--seconds"), QString::number(seconds),
           QStringLiteral("--state")});
  if (!p.waitForFinished((seconds + 30) * 1000)) {
    p.kill();
    p.waitForFinished(3000);
    run.error = "melvane-decode did not finish";
    return run;
  }
  const QByteArray out = p.readAllStandardOutput();
  run.error = p.readAllStandardError();
  const qsizetype json = out.indexOf('{');
  for (const QByteArray& line : out.left(json < 0 ? out.size() : json).split('\n')) {
    const QList<QByteArray> f = line.split('\t');
    if (f.size() == 4) run.counts[f[0]] = f[3].toInt();
  }
  if (json >= 0) run.state = QJsonDocument::fromJson(out.mid(json)).object();
  return run;
}

std::map<QByteArray, int> sentCounts(const QByteArray& statsOutput) {
  std::map<QByteArray, int> sent;
  for (const QByteArray& line : statsOutput.split('\n')) {
    const QList<QByteArray> w = line.trimmed().split(' ');
    if (w.size() == 4 && w[0] == "stats" && w[1] == "sent") sent[w[2]] = w[3].toInt();
  }
  return sent;
}

class AnswerLog : public IReceiverAnswerListener {
 public:
  void onAnswer(const QByteArray& code, const QByteArray& payload) override {
    answers.emplace_back(code, payload);
  }
  std::vector<std::pair<QByteArray, QByteArray>> answers;
};

}  // namespace

TEST(SimDecode, DecoderFindsEveryDefaultLogValidAndTheStateAtTheTruth) {
  ensureApplication();
  const double lat = -33.8568, lon = 151.2153, height = 39.5;
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "127.0.0.1:0", "--speed", "2", "--seed", "5", "--stats", "--position",
                         QStringLiteral("%1,%2,%3").arg(lat, 0, 'f', 6).arg(lon, 0, 'f', 6).arg(height, 0, 'f', 3)}))
      << qPrintable(sim.errorText());
  const DecodeRun run = runDecoder(sim.tcpPort(), 5);
  const QByteArray stats = sim.stop();
  ASSERT_FALSE(run.state.isEmpty()) << run.error.constData();
  const std::map<QByteArray, int> sent = sentCounts(stats);

  // What the receiver sends by default, under the decoder's names. Both antennas' satellite
  // messages share one identifier.
  const std::map<QByteArray, std::vector<QByteArray>> kinds = {
      {"BESTPOSB", {"BESTPOSB"}}, {"BESTVELB", {"BESTVELB"}}, {"TIMEB", {"TIMEB"}},
      {"SATMSGB", {"SATMSGB", "SATMSG2B"}}, {"HEADINGA", {"HEADINGA"}}, {"GPGGA", {"GPGGA"}},
      {"GPNAV", {"GPNAV"}}, {"GPTRA", {"GPTRA"}}, {"GPYMB", {"GPYBM"}}};
  int sentKinds = 0;
  for (const auto& [name, n] : sent) sentKinds += name == "answer" ? 0 : 1;
  EXPECT_EQ(sentKinds, 10) << stats.constData();
  for (const auto& [decoderName, simNames] : kinds) {
    SCOPED_TRACE(decoderName.constData());
    int n = 0;
    for (const QByteArray& s : simNames) n += sent.count(s) ? sent.at(s) : 0;
    const int got = run.counts.count(decoderName) ? run.counts.at(decoderName) : 0;
    // Five seconds at double speed; what was on its way when the decoder hung up is not counted.
    EXPECT_GE(n, 8);
    EXPECT_LE(got, n);
    EXPECT_GE(got, n - static_cast<int>(simNames.size()) * 2);
  }
  for (const auto& [name, n] : run.counts)
    EXPECT_TRUE(kinds.count(name)) << "unexpected kind " << name.constData() << " x" << n;

  const QJsonObject pos = run.state["position"].toObject();
  EXPECT_EQ(pos["solutionStatus"].toInt(), 0);
  EXPECT_EQ(pos["positionType"].toInt(), 50);
  EXPECT_NEAR(pos["latitude"].toDouble(), lat, 1e-6);
  EXPECT_NEAR(pos["longitude"].toDouble(), lon, 1e-6);
  EXPECT_NEAR(pos["height"].toDouble(), height, 0.1);
  EXPECT_GE(pos["satellitesInSolution"].toInt(), 5);

  for (const char* set : {"primarySatellites", "secondarySatellites"}) {
    SCOPED_TRACE(set);
    const QJsonArray sats = run.state[set].toObject()["satellites"].toArray();
    ASSERT_GE(sats.size(), 10);
    EXPECT_EQ(run.state[set].toObject()["count"].toInt(), sats.size());
    int tracked = 0;
    for (const QJsonValue& v : sats) {
      const QJsonObject s = v.toObject();
      EXPECT_GE(s["elevation"].toInt(), 0) << s["label"].toString().toStdString();
      EXPECT_LE(s["elevation"].toInt(), 90);
      EXPECT_GE(s["azimuth"].toInt(), 0);
      EXPECT_LT(s["azimuth"].toInt(), 360);
      for (const QJsonValue& g : s["signals"].toArray()) {
        const QJsonObject sig = g.toObject();
        if (!sig["tracked"].toBool()) {
          EXPECT_EQ(sig["cn0"].toInt(), 0);
          continue;
        }
        ++tracked;
        EXPECT_GE(sig["cn0"].toInt(), 25);
        EXPECT_LE(sig["cn0"].toInt(), 55);
      }
    }
    EXPECT_GT(tracked, sats.size());  // most satellites on more than one signal
  }
  EXPECT_TRUE(stats.contains("stats rejected-frames 0")) << stats.constData();
}

// Every kind the receiver can send, turned on together: the decoder finds each one valid, as many
// as were sent (bar what was on its way when it hung up).
TEST(SimDecode, DecoderFindsEveryKindTheReceiverCanSendValid) {
  ensureApplication();
  QStringList args{"--tcp", "127.0.0.1:0", "--speed", "2", "--seed", "9", "--stats"};
  // SOURCELIST carries the table the modem fetched after the datalink command.
  args << "--command" << "set datalink gprs cors param cmnet 127.0.0.1 2101 TCP Client";
  for (const char* name : {"versionb", "rangeb", "rangecmpb", "rangecmpslaveb", "rawephemb", "ionutcb", "gloephemeris",
                           "glorawephemb", "galephemeris", "bd2rawephemb", "sourcelist", "gpzda", "gprmc", "gpvtg", "gpgsa", "gpgsv", "gphdt"})
    args << "--command" << QStringLiteral("log %1 ontime 1").arg(QLatin1String(name));
  SimProcess sim;
  ASSERT_TRUE(sim.start(args)) << qPrintable(sim.errorText());
  const DecodeRun run = runDecoder(sim.tcpPort(), 5);
  const QByteArray stats = sim.stop();
  ASSERT_FALSE(run.state.isEmpty()) << run.error.constData();
  const std::map<QByteArray, int> sent = sentCounts(stats);

  // The receiver's names (as --stats gives them) under the decoder's names.
  const std::map<QByteArray, std::vector<QByteArray>> kinds = {
      {"BESTPOSB", {"BESTPOSB"}},
      {"BESTVELB", {"BESTVELB"}},
      {"TIMEB", {"TIMEB"}},
      {"VERSIONB", {"VERSIONB"}},
      {"SATMSGB", {"SATMSGB", "SATMSG2B"}},
      {"HEADINGA", {"HEADINGA"}},
      {"GPGGA", {"GPGGA"}},
      {"GPNAV", {"GPNAV"}},
      {"GPTRA", {"GPTRA"}},
      {"GPYMB", {"GPYBM"}},
      {"SOURCELIST", {"SOURCELIST"}},
      {"RANGEB", {"RANGEB"}},
      {"RANGECMPB/RANGECMP2B/RANGECMPSLAVEB", {"RANGECMPB", "RANGECMPSLAVEB"}},
      {"RAWEPHEMB", {"RAWEPHEMB"}},
      {"IONUTCB", {"IONUTCB"}},
      {"GLOEPHEMERIS", {"GLOEPHEMERIS"}},
      {"GLORAWEPHEMB", {"GLORAWEPHEMB"}},
      {"GALEPHEMERIS/GALRAWEPHEMB", {"GALEPHEMERIS"}},
      {"BD2RAWEPHEMB", {"BD2RAWEPHEMB"}},
      {"GPZDA", {"GPZDA"}},
      {"GPRMC", {"GPRMC"}},
      {"GPVTG", {"GPVTG"}},
      {"GPGSA", {"GPGSA"}},
      {"GPGSV", {"GPGSV", "GLGSV"}},
      {"GPHDT", {"GPHDT"}}};
  std::size_t simKinds = 0;
  for (const auto& [decoderName, simNames] : kinds) simKinds += simNames.size();
  int sentKinds = 0;
  for (const auto& [name, n] : sent) sentKinds += name == "answer" ? 0 : 1;
  EXPECT_EQ(sentKinds, static_cast<int>(simKinds)) << stats.constData();
  const int epochs = sent.count("BESTPOSB") ? sent.at("BESTPOSB") : 0;
  ASSERT_GE(epochs, 8) << stats.constData();
  for (const auto& [decoderName, simNames] : kinds) {
    SCOPED_TRACE(decoderName.constData());
    int n = 0;
    for (const QByteArray& s : simNames) n += sent.count(s) ? sent.at(s) : 0;
    const int got = run.counts.count(decoderName) ? run.counts.at(decoderName) : 0;
    EXPECT_GE(n, epochs - 1) << stats.constData();
    EXPECT_LE(got, n);
    // Two instants' worth may have been on the way when the decoder hung up.
    const int perInstant = (n + epochs - 1) / epochs;
    EXPECT_GE(got, n - 2 * perInstant);
  }
  for (const auto& [name, n] : run.counts)
    EXPECT_TRUE(kinds.count(name)) << "unexpected kind " << name.constData() << " x" << n;
  EXPECT_TRUE(stats.contains("stats rejected-frames 0")) << stats.constData();
}

TEST(SimDecode, AnswersGoThroughTheProgramsReceivePath) {
  ensureApplication();
  SimProcess sim;
  ASSERT_TRUE(sim.start({"--tcp", "127.0.0.1:0", "--serial", "7042"}));
  MainFrameCore frame;
  CBrevantDisplayDoc doc(&frame);
  doc.onNewDocument();
  frame.setConnectionType(MainFrameCore::Tcp);
  frame.setTcpAddress(QStringLiteral("127.0.0.1"), sim.tcpPort());
  AnswerLog radio, firmware;
  doc.downloadManager()->setAnswerListener(CDownloadManager::AnswerGroup::Radio, &radio);
  doc.downloadManager()->setAnswerListener(CDownloadManager::AnswerGroup::Firmware, &firmware);

  QTcpSocket socket;
  socket.connectToHost(QStringLiteral("127.0.0.1"), sim.tcpPort());
  ASSERT_TRUE(socket.waitForConnected(5000));
  auto pumpUntil = [&](const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
      if (socket.bytesAvailable() == 0) socket.waitForReadyRead(100);
      const QByteArray b = socket.readAll();
      frame.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(b.constData()), static_cast<std::size_t>(b.size()));
    }
    return done();
  };
  socket.write(commandFrame("KC,b170"));
  socket.write(commandFrame("SI"));
  EXPECT_TRUE(pumpUntil([&] { return !frame.deviceText().isEmpty() && frame.baudDetectResult() == 1; }, 5000));
  EXPECT_EQ(frame.deviceText(), QStringLiteral("Q15801-007042 TCP127.0.0.1:%1").arg(sim.tcpPort()));
  EXPECT_EQ(frame.baudDetectResult(), 1);

  // The Q17 board's answers reach the radio listener.
  socket.write("$$00118readpara*28\r\n");
  socket.write("$$0000A4101250021*");
  std::uint8_t x = 0;
  for (char c : QByteArray("$$0000A4101250021")) x ^= static_cast<std::uint8_t>(c);
  socket.write(QByteArray::number(x, 16).toUpper().rightJustified(2, '0') + "\r\n");
  EXPECT_TRUE(pumpUntil([&] { return radio.answers.size() >= 2; }, 5000));
  ASSERT_EQ(radio.answers.size(), 2u);
  EXPECT_EQ(radio.answers[0], std::make_pair(QByteArray("SW"), QByteArray("4600500131")));
  EXPECT_EQ(radio.answers[1], std::make_pair(QByteArray("SR"), QByteArray("4")));

  // The loader's answers reach the firmware listener: the reset, then "SS" and "BS".
  socket.write("\r\n\r\nreset\r\n");
  socket.write(commandFrame("SS, B1,B6,"));
  socket.write(commandFrame("BS"));
  EXPECT_TRUE(pumpUntil([&] { return firmware.answers.size() >= 2; }, 5000));
  ASSERT_GE(firmware.answers.size(), 2u);
  EXPECT_EQ(firmware.answers[0].first, "SS");
  EXPECT_EQ(firmware.answers[1].first, "BS");
  doc.downloadManager()->setAnswerListener(CDownloadManager::AnswerGroup::Radio, nullptr);
  doc.downloadManager()->setAnswerListener(CDownloadManager::AnswerGroup::Firmware, nullptr);
}
