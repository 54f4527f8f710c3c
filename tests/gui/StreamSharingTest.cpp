// The stream server in the window: the Sharing menu, the dialog's values becoming a running server
// fed by the frame's receive road, the status pane's counts, and settings stored without the password.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTranslator>
#include <algorithm>
#include <memory>

#include "../common/WaitFor.h"
#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "gui/StreamSharing.h"
#include "sharing/CStreamServerDlg.h"
#include "sharing/StreamServerConfig.h"

using testwait::waitFor;

namespace {

quint16 freePort() {
  QTcpServer probe;
  probe.listen(QHostAddress::LocalHost, 0);
  return probe.serverPort();
}

TEST(StreamSharingWindow, ServesTheReceivedStreamAndCountsItInTheStatusPane) {
  clearSettings();
  ScriptedPrompt prompt;
  auto frame = std::make_unique<CMainFrame>(&prompt);
  frame->newDocument();
  StreamSharing* sharing = StreamSharing::install(frame.get());

  QStringList menus;
  for (QAction* a : frame->menuBar()->actions()) menus.append(a->text());
  EXPECT_TRUE(menus.contains(QStringLiteral("&Sharing")));

  StreamServerSettings settings;
  settings.tcpEnabled = true;
  settings.tcpPort = freePort();
  settings.casterEnabled = true;
  settings.casterPort = freePort();
  settings.mount = QStringLiteral("BASE");
  settings.user = QStringLiteral("rover");
  settings.password = QStringLiteral("p4ss-word");
  settings.listenOnAllInterfaces = false;
  sharing->dialog()->setSettings(settings, false);
  ASSERT_TRUE(sharing->startFromDialog());
  EXPECT_TRUE(sharing->statusPane()->isVisibleTo(frame.get()));
  EXPECT_FALSE(sharing->dialog()->startButton()->isEnabled());

  QTcpSocket client;
  QByteArray received;
  QObject::connect(&client, &QTcpSocket::readyRead, [&] { received += client.readAll(); });
  client.connectToHost(QHostAddress::LocalHost, settings.tcpPort);
  ASSERT_TRUE(waitFor([&] { return sharing->server().clientCount() == 1; }));
  const QByteArray block("\xaa\x44\x12\x1c received as is", 20);
  frame->routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(block.constData()), static_cast<std::size_t>(block.size()));
  ASSERT_TRUE(waitFor([&] { return received.size() >= block.size(); }));
  EXPECT_EQ(received, block);
  sharing->refresh();
  EXPECT_EQ(sharing->statusPane()->text(), QStringLiteral("Sharing: 1 client(s), 20 B"));

  // Stored for the next start, the password never.
  const StreamServerSettings stored = StreamServerConfig(frame->settings().scope()).load();
  EXPECT_EQ(stored.user, QStringLiteral("rover"));
  EXPECT_EQ(stored.mount, QStringLiteral("BASE"));
  EXPECT_EQ(stored.casterPort, settings.casterPort);
  EXPECT_TRUE(stored.casterEnabled);
  EXPECT_TRUE(stored.password.isEmpty());
  QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Brevant Solution"), QStringLiteral("Melvane"));
  QFile file(store.fileName());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << store.fileName().toStdString();
  EXPECT_FALSE(file.readAll().contains("p4ss-word"));

  sharing->dialog()->show();
  sharing->refresh();
  sharing->dialog()->grab().save(QStringLiteral("stream-server-dialog.png"));
  sharing->stop();
  EXPECT_FALSE(sharing->statusPane()->isVisibleTo(frame.get()));
  EXPECT_TRUE(sharing->dialog()->startButton()->isEnabled());
  EXPECT_TRUE(waitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
}

// The window closes while a client is served: the server closes its clients as the window goes,
// and nothing answers their leaving any more (a dialog made for it then crashed the program's end).
TEST(StreamSharingWindow, WindowClosesWhileAClientIsServed) {
  clearSettings();
  ScriptedPrompt prompt;
  auto frame = std::make_unique<CMainFrame>(&prompt);
  frame->newDocument();
  StreamSharing* sharing = StreamSharing::install(frame.get());
  StreamServerSettings settings;
  settings.tcpEnabled = true;
  settings.tcpPort = freePort();
  settings.listenOnAllInterfaces = false;
  QString error;
  ASSERT_TRUE(sharing->server().start(settings, &error)) << error.toStdString();
  QTcpSocket client;
  client.connectToHost(QHostAddress::LocalHost, settings.tcpPort);
  ASSERT_TRUE(waitFor([&] { return sharing->server().clientCount() == 1; }));

  frame.reset();
  EXPECT_TRUE(waitFor([&] { return client.state() == QAbstractSocket::UnconnectedState; }));
}

}  // namespace

namespace {

TEST(StreamSharingWindow, DialogSpeaksChineseWithTheChineseTexts) {
  QTranslator chinese;
  ASSERT_TRUE(chinese.load(QStringLiteral(":/i18n/melvane_zh_CN.qm")));
  QCoreApplication::installTranslator(&chinese);
  {
    CStreamServerDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), QString::fromUtf8("共享接收机数据流"));
    EXPECT_EQ(dialog.startButton()->text(), QString::fromUtf8("启动"));
    dialog.showState(true, 2, 3 * 1024 * 1024, {QStringLiteral("127.0.0.1:40000"), QStringLiteral("[::1]:40001")});
    const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
      return l->text() == QString::fromUtf8("正在为 2 个客户端提供服务，已发送 3.0 MiB");
    }));
    dialog.grab().save(QStringLiteral("stream-server-dialog-zh.png"));
  }
  QCoreApplication::removeTranslator(&chinese);
}

}  // namespace
