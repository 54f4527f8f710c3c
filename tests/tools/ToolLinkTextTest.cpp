// Every tool that talks to a receiver reads its link the same way: a bad text is a command line the
// tool does not understand (its usage exit status, the shared message), and a link that cannot be
// opened is a failure (its other exit status), whichever spelling named it.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>

#include "ToolsTestSupport.h"

namespace {

struct ToolRun {
  int code = -1;
  QString err;
};

ToolRun run(const QString& name, const QStringList& args) {
  QTemporaryDir store;
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), store.path());
  env.insert(QStringLiteral("XDG_DATA_HOME"), store.path());  // melvane-workmode makes its folders there
  p.setProcessEnvironment(env);
  p.start(QStringLiteral(MELVANE_BIN_DIR "/") + name, args);
  p.waitForFinished(60000);
  return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, QString::fromUtf8(p.readAllStandardError())};
}

// A loopback port nobody listens on.
quint16 closedPort() {
  QTcpServer server;
  if (!server.listen(QHostAddress::LocalHost)) return 0;
  const quint16 port = server.serverPort();
  server.close();
  return port;
}

TEST(ToolLinkText, EveryToolTellsABadLinkFromOneThatCannotBeOpened) {
  ensureToolsTestApplication();
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString script = dir.filePath(QStringLiteral("mode.txt"));
  {
    QFile f(script);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("$JASC,GPGGA,1\r\n");
  }
  const quint16 port = closedPort();
  ASSERT_NE(port, 0);
  const QString refused = QStringLiteral("tcp:127.0.0.1:%1").arg(port);

  struct Tool {
    const char* name;
    int usageCode;  // a command line it does not understand
    int failCode;   // the link cannot be opened
    std::function<QStringList(const QString&)> args;
  };
  const Tool tools[] = {
      {"melvane-log", 1, 2, [&](const QString& link) { return QStringList{link, "--folder", dir.path(), "--logs", "rangecmpb"}; }},
      {"melvane-fetch", 2, 1, [](const QString& link) { return QStringList{link, "--list"}; }},
      {"melvane-workmode", 2, 2, [&](const QString& link) { return QStringList{script, "--link", link}; }},
  };
  const struct {
    const char* link;
    bool usable;
    const char* message;
  } links[] = {
      {"tcp:127.0.0.1:notaport", false, "bad TCP address tcp:127.0.0.1:notaport (want tcp:HOST:PORT)"},
      {"/no/such/device@fast", false, "bad baud rate in /no/such/device@fast (want DEVICE@BAUD)"},
      {"serial:", false, "no serial device in serial:"},
      {"/no/such/device", true, "cannot open /no/such/device"},
      {"/no/such/device@9600", true, "cannot open /no/such/device"},
      {"serial:/no/such/device", true, "cannot open /no/such/device"},  // the older spelling
  };
  for (const Tool& tool : tools) {
    for (const auto& link : links) {
      SCOPED_TRACE(std::string(tool.name) + " " + link.link);
      const ToolRun r = run(QString::fromLatin1(tool.name), tool.args(QString::fromLatin1(link.link)));
      EXPECT_EQ(r.code, link.usable ? tool.failCode : tool.usageCode) << r.err.toStdString();
      EXPECT_TRUE(r.err.contains(QLatin1String(link.message))) << r.err.toStdString();
    }
    SCOPED_TRACE(std::string(tool.name) + " " + refused.toStdString());
    const ToolRun r = run(QString::fromLatin1(tool.name), tool.args(refused));
    EXPECT_EQ(r.code, tool.failCode) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("cannot connect to 127.0.0.1:%1").arg(port))) << r.err.toStdString();
  }
  const ToolRun decode = run(QStringLiteral("melvane-decode"), {QStringLiteral("tcp:127.0.0.1:notaport")});
  EXPECT_EQ(decode.code, 1);
  EXPECT_TRUE(decode.err.contains(QLatin1String("bad TCP address"))) << decode.err.toStdString();
  const ToolRun decodeRefused = run(QStringLiteral("melvane-decode"), {refused});
  EXPECT_EQ(decodeRefused.code, 2);
  EXPECT_TRUE(decodeRefused.err.contains(QStringLiteral("cannot connect to 127.0.0.1:%1: connection refused").arg(port)))
      << decodeRefused.err.toStdString();
}

}  // namespace
