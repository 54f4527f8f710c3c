// melvane-serve between the simulated receiver and three clients: two raw TCP clients and RTKLIB's
// str2str as an NTRIP client. What each receives must be, byte for byte, a stretch of what the
// receiver sent (the simulator's recording of the same run), and all three end where the link did.
// A client with a wrong password gets 401 and nothing else.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

#include "../common/WaitFor.h"
#include "StreamReader.h"
#include "sharing/NtripCasterProtocol.h"

using testwait::waitFor;

namespace {

const QString kBin = QStringLiteral(MELVANE_BIN_DIR);
// The receiver's default output at ten times its pace: about 25 KB a second.
const QStringList kSimOptions = {QStringLiteral("--start"), QStringLiteral("2026-12-13 10:00:00"),
                                 QStringLiteral("--seed"), QStringLiteral("3"), QStringLiteral("--speed"), QStringLiteral("10")};

// A child process whose standard output is read line by line.
class Child {
 public:
  // `quiet`: its standard error is kept, not shown (str2str reports its state every few seconds).
  Child(const QString& program, const QStringList& args, bool quiet = false) {
    m_process.setProcessChannelMode(quiet ? QProcess::SeparateChannels : QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
      while (m_process.canReadLine()) m_lines.append(QString::fromLocal8Bit(m_process.readLine()).trimmed());
    });
    m_process.start(program, args);
  }
  ~Child() {
    if (m_process.state() == QProcess::NotRunning) return;
    m_process.terminate();  // this process only, by its own handle
    if (!m_process.waitForFinished(10000)) m_process.kill();
    m_process.waitForFinished(3000);
  }
  // The last word of the first line starting with `prefix` (a port), 0 until there is one.
  quint16 portAfter(const QString& prefix) const {
    for (const QString& line : m_lines)
      if (line.startsWith(prefix)) return static_cast<quint16>(line.section(QLatin1Char(' '), 2, 2).section(QLatin1Char(':'), -1).toUInt());
    return 0;
  }
  int count(const QString& prefix) const {
    return static_cast<int>(std::count_if(m_lines.begin(), m_lines.end(), [&](const QString& l) { return l.startsWith(prefix); }));
  }
  const QStringList& lines() const { return m_lines; }
  QProcess& process() { return m_process; }

 private:
  QProcess m_process;
  QStringList m_lines;
};

qint64 fileSize(const QString& path) { return QFileInfo(path).size(); }

// What the simulated receiver sends with kSimOptions, recorded into the folder: the first fifteen
// minutes of its time (the runs here last a few); empty when the recording failed.
QByteArray recordedStream(const QTemporaryDir& dir) {
  const QString recording = dir.filePath(QStringLiteral("sent.bin"));
  QProcess record;
  record.start(kBin + QStringLiteral("/melvane-sim"),
               kSimOptions + QStringList{QStringLiteral("--record"), recording, QStringLiteral("--duration"), QStringLiteral("900s")});
  if (!record.waitForFinished(120000)) return {};
  QFile file(recording);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(ServeTool, ClientsGetWhatTheReceiverSent) {
  if (QStandardPaths::findExecutable(QStringLiteral("str2str")).isEmpty()) GTEST_SKIP() << "str2str missing";
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString passwordFile = dir.filePath(QStringLiteral("password"));
  {
    QFile f(passwordFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("s3cret\n");
  }

  Child sim(kBin + QStringLiteral("/melvane-sim"), QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:0")} + kSimOptions);
  ASSERT_TRUE(waitFor([&] { return sim.portAfter(QStringLiteral("listening tcp")) != 0; })) << sim.lines().join('\n').toStdString();
  Child serve(kBin + QStringLiteral("/melvane-serve"),
              {QStringLiteral("--link"), QStringLiteral("tcp:127.0.0.1:%1").arg(sim.portAfter(QStringLiteral("listening tcp"))),
               QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--caster"), QStringLiteral("0"),
               QStringLiteral("--mount"), QStringLiteral("SIM"), QStringLiteral("--user"), QStringLiteral("rover"),
               QStringLiteral("--password-file"), passwordFile, QStringLiteral("--local"), QStringLiteral("--no-reconnect")});
  ASSERT_TRUE(waitFor([&] { return serve.portAfter(QStringLiteral("listening caster")) != 0; }))
      << serve.lines().join('\n').toStdString();
  const quint16 tcpPort = serve.portAfter(QStringLiteral("listening tcp"));
  const quint16 casterPort = serve.portAfter(QStringLiteral("listening caster"));

  StreamReader a(tcpPort), b(tcpPort);
  const QString ntripOut = dir.filePath(QStringLiteral("ntrip.bin"));
  Child str2str(QStringLiteral("str2str"), {QStringLiteral("-in"), QStringLiteral("ntrip://rover:s3cret@127.0.0.1:%1/SIM").arg(casterPort),
                                            QStringLiteral("-out"), QStringLiteral("file://") + ntripOut},
                 true);
  ASSERT_TRUE(waitFor([&] { return serve.count(QStringLiteral("joined")) == 3; })) << serve.lines().join('\n').toStdString();

  const QByteArray wrong = "GET /SIM HTTP/1.0\r\nUser-Agent: NTRIP test\r\nAuthorization: Basic " +
                           QByteArray("rover:s3cret!").toBase64() + "\r\n\r\n";
  StreamReader refused(casterPort, wrong);
  ASSERT_TRUE(waitFor([&] { return refused.closed; }));
  EXPECT_EQ(refused.received, NtripCasterProtocol::unauthorizedAnswer(QStringLiteral("SIM"), false));

  constexpr qint64 kEnough = 60000;
  ASSERT_TRUE(waitFor([&] { return a.received.size() > kEnough && b.received.size() > kEnough && fileSize(ntripOut) > kEnough; }, 90000))
      << a.received.size() << ' ' << b.received.size() << ' ' << fileSize(ntripOut);

  // The receiver goes away: the tool (not reconnecting) passes on what it had and ends in order.
  sim.process().terminate();
  ASSERT_TRUE(sim.process().waitForFinished(10000));
  ASSERT_TRUE(waitFor([&] { return serve.process().state() == QProcess::NotRunning; }));
  EXPECT_EQ(serve.process().exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(serve.process().exitCode(), 0) << serve.lines().join('\n').toStdString();
  EXPECT_EQ(serve.count(QStringLiteral("left")), 3);
  ASSERT_TRUE(waitFor([&] { return a.closed && b.closed; }));
  str2str.process().terminate();
  ASSERT_TRUE(str2str.process().waitForFinished(10000));

  // What the receiver sent: the same run, recorded.
  const QByteArray sent = recordedStream(dir);
  ASSERT_FALSE(sent.isEmpty());
  QFile ntripFile(ntripOut);
  ASSERT_TRUE(ntripFile.open(QIODevice::ReadOnly));
  const QByteArray viaCaster = ntripFile.readAll();

  qsizetype end = -1;
  for (const auto& [name, got] : {std::pair{"tcp 1", a.received}, std::pair{"tcp 2", b.received}, std::pair{"ntrip", viaCaster}}) {
    SCOPED_TRACE(name);
    const qsizetype at = sent.indexOf(got);
    ASSERT_GE(at, 0) << "not a stretch of what the receiver sent (" << got.size() << " bytes)";
    if (end < 0) end = at + got.size();
    EXPECT_EQ(at + got.size(), end) << "ends elsewhere than the others";
  }
}

// The receiver restarts on the same port while a raw client is connected: the tool opens the link
// again, the client stays connected and gets the stream again (a stretch of what the new receiver sent).
TEST(ServeTool, ClientStaysThroughAReceiverRestart) {
  QTcpServer probe;  // a free port for both runs of the receiver
  ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
  const QString simAddress = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
  probe.close();
  const QStringList simArgs = QStringList{QStringLiteral("--tcp"), simAddress} + kSimOptions;

  auto sim = std::make_unique<Child>(kBin + QStringLiteral("/melvane-sim"), simArgs);
  ASSERT_TRUE(waitFor([&] { return sim->portAfter(QStringLiteral("listening tcp")) != 0; }));
  Child serve(kBin + QStringLiteral("/melvane-serve"),
              {QStringLiteral("--link"), QStringLiteral("tcp:") + simAddress, QStringLiteral("--tcp"), QStringLiteral("0"),
               QStringLiteral("--local")});
  ASSERT_TRUE(waitFor([&] { return serve.portAfter(QStringLiteral("listening tcp")) != 0; })) << serve.lines().join('\n').toStdString();
  StreamReader client(serve.portAfter(QStringLiteral("listening tcp")));
  ASSERT_TRUE(waitFor([&] { return client.received.size() > 20000; }, 60000)) << client.received.size();

  sim.reset();  // terminated; the tool waits for it
  ASSERT_TRUE(waitFor([&] { return serve.count(QStringLiteral("the link to")) == 1; })) << serve.lines().join('\n').toStdString();
  EXPECT_EQ(serve.process().state(), QProcess::Running);
  const qsizetype before = client.received.size();

  sim = std::make_unique<Child>(kBin + QStringLiteral("/melvane-sim"), simArgs);
  ASSERT_TRUE(waitFor([&] { return sim->portAfter(QStringLiteral("listening tcp")) != 0; })) << "the port was not free again";
  ASSERT_TRUE(waitFor([&] { return serve.count(QStringLiteral("the link to")) == 2; }, 60000)) << serve.lines().join('\n').toStdString();
  EXPECT_TRUE(serve.lines().filter(QStringLiteral("the link to")).last().endsWith(QStringLiteral("is back")));
  constexpr qsizetype kEnough = 20000;
  ASSERT_TRUE(waitFor([&] { return client.received.size() > before + kEnough; }, 60000)) << client.received.size() - before;
  EXPECT_FALSE(client.closed);
  EXPECT_EQ(serve.count(QStringLiteral("left")), 0) << serve.lines().join('\n').toStdString();

  // What came after the restart is the new receiver's own stream from its start on.
  sim.reset();
  ASSERT_TRUE(waitFor([&] { return serve.count(QStringLiteral("the link to")) == 3; })) << serve.lines().join('\n').toStdString();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray sent = recordedStream(dir);
  ASSERT_FALSE(sent.isEmpty());
  // The client's bytes are a stretch of the first run followed by a stretch of the second (both runs
  // send the same stream, each from when the tool connected): the second starts at the earliest
  // point from which the rest is one stretch.
  const QByteArray& got = client.received;
  qsizetype low = 0, high = got.size();
  while (low < high) {
    const qsizetype mid = (low + high) / 2;
    if (sent.indexOf(got.mid(mid)) >= 0) high = mid;
    else low = mid + 1;
  }
  EXPECT_GE(got.size() - low, kEnough) << "the second run's stretch is too short";
  EXPECT_GE(sent.indexOf(got.left(low)), 0) << "the first run's " << low << " bytes are not a stretch of the stream";
}

}  // namespace

namespace {

// What the tool refuses before serving anything: usage faults (1), and a link, password file or port
// it cannot use (2), each with its reason on standard error.
TEST(ServeTool, RefusesWhatItCannotServe) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QTcpServer closedPort;  // a port nobody listens on once this closes
  ASSERT_TRUE(closedPort.listen(QHostAddress::LocalHost, 0));
  const QString nowhere = QStringLiteral("tcp:127.0.0.1:%1").arg(closedPort.serverPort());
  closedPort.close();
  QTcpServer receiver;  // a link that connects
  ASSERT_TRUE(receiver.listen(QHostAddress::LocalHost, 0));
  const QString link = QStringLiteral("tcp:127.0.0.1:%1").arg(receiver.serverPort());
  QTcpServer taken;
  ASSERT_TRUE(taken.listen(QHostAddress::Any, 0));
  const QString empty = dir.filePath(QStringLiteral("empty"));
  QFile(empty).open(QIODevice::WriteOnly);
  const struct {
    const char* name;
    QStringList args;
    int code;
    const char* reason;
  } cases[] = {
      {"no link", {"--tcp", "0"}, 1, "--link"},
      {"no port", {"--link", link}, 1, "--tcp"},
      {"caster without user", {"--link", link, "--caster", "0", "--mount", "M", "--password-file", empty}, 1, "--user"},
      {"user without caster", {"--link", link, "--tcp", "0", "--user", "u"}, 1, "--caster"},
      {"bad port", {"--link", link, "--tcp", "70000"}, 1, "--tcp"},
      {"bad allow-list", {"--link", link, "--tcp", "0", "--allow", "somewhere"}, 2, "somewhere"},
      {"no password file", {"--link", link, "--caster", "0", "--mount", "M", "--user", "u", "--password-file", dir.filePath("none")}, 2, "none"},
      {"empty password", {"--link", link, "--caster", "0", "--mount", "M", "--user", "u", "--password-file", empty}, 2, "no password"},
      {"unreachable link", {"--link", nowhere, "--tcp", "0"}, 2, "cannot connect"},
      {"port taken", {"--link", link, "--tcp", QString::number(taken.serverPort())}, 2, "Cannot listen"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QProcess serve;
    serve.start(kBin + QStringLiteral("/melvane-serve"), c.args);
    ASSERT_TRUE(waitFor([&] { return serve.state() == QProcess::NotRunning; }));
    EXPECT_EQ(serve.exitCode(), c.code);
    const QString err = QString::fromLocal8Bit(serve.readAllStandardError());
    EXPECT_TRUE(err.contains(QString::fromLatin1(c.reason))) << err.toStdString();
    EXPECT_TRUE(serve.readAllStandardOutput().isEmpty());  // nothing was served
  }
}

}  // namespace
