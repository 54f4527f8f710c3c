// Workflows of the main window against the receiver simulator, driven through the real dialogs as a
// user clicks them: local logging started and stopped from the configuration dialog, the satellite
// lockout dialog opened twice, a text command sent from the command dialog. What reached the
// receiver is read back from the simulator's capture of its input.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <deque>
#include <functional>

#include "CBrevantDisplayView.h"
#include "CMainFrame.h"
#include "DemoSimulator.h"
#include "GuiTestSupport.h"
#include "configuration/CCancelDlg.h"
#include "configuration/CLockoutDlg.h"
#include "configuration/CReceiverInfoDlg.h"
#include "configuration/CSelectLogDlg.h"
#include "gui/MessageStatisticsModel.h"
#include "gui/ReceiverConfigurationCommands.h"
#include "gui/TerminalPlugin.h"
#include "memory/RawFileBanner.h"
#include "terminal/CCommandDlg.h"
#include "terminal/CSendMsgDlg.h"

namespace {

const QString kSimulator = QStringLiteral(MELVANE_BIN_DIR "/melvane-sim");

// Steps run one after the other while dialogs run their own modal loops: each step waits until it
// can act (returns false to be asked again) and acts through queued calls, so no step blocks the
// driver's timer inside a nested loop.
class DialogScript {
 public:
  explicit DialogScript(std::deque<std::function<bool()>> steps, int timeoutMs = 30000) : m_steps(std::move(steps)) {
    m_clock.start();
    QObject::connect(&m_timer, &QTimer::timeout, [this, timeoutMs] {
      if (!m_steps.empty() && m_steps.front()()) m_steps.pop_front();
      // A step that never comes: every open dialog is closed so the test fails instead of hanging.
      if (!m_steps.empty() && m_clock.elapsed() > timeoutMs)
        if (QWidget* w = QApplication::activeModalWidget()) QMetaObject::invokeMethod(w, "reject", Qt::QueuedConnection);
    });
    m_timer.start(50);
  }
  bool finished() const { return m_steps.empty(); }
  std::size_t left() const { return m_steps.size(); }

 private:
  std::deque<std::function<bool()>> m_steps;
  QTimer m_timer;
  QElapsedTimer m_clock;
};

template <class T>
T* modal() {
  return qobject_cast<T*>(QApplication::activeModalWidget());
}

void clickLater(QAbstractButton* button) { QMetaObject::invokeMethod(button, "click", Qt::QueuedConnection); }

class SimulatorWorkflows : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QFileInfo::exists(kSimulator)) << qPrintable(kSimulator);
    clearSettings();
    scope.filePath = folder.filePath(QStringLiteral("settings.ini"));
    work = folder.filePath(QStringLiteral("work"));
    capture = folder.filePath(QStringLiteral("capture.bin"));
    QDir().mkpath(work);
    settings = std::make_unique<AppSettings>(scope);
    settings->setWorkFolder(work);
  }
  void TearDown() override {
    frame.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The simulator with its input captured, and the main window connected to it.
  void connectToSimulator(const QStringList& extra = {}) {
    ASSERT_TRUE(simulator.start(kSimulator, QStringList{QStringLiteral("--capture"), capture} + extra))
        << qPrintable(simulator.error());
    settings->setConnectionType(1);
    settings->setTcpHost(QStringLiteral("127.0.0.1"));
    settings->setTcpPort(simulator.port());
    // Built as the program builds it, with the terminal and the receiver configuration commands.
    frame = std::make_unique<CMainFrame>(&prompt, 0, nullptr, scope);
    TerminalPlugin::install(frame.get());
    frame->newDocument();
    ReceiverConfigurationCommands::install(frame.get());
    frame->resize(1600, 1000);
    frame->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    frame->action(CMainFrame::CmdConnect)->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(frame->isConnected(), 5000);
    frame->updateCommandStates();
  }
  QByteArray captured() const {
    QFile f(capture);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QToolButton* toolButton(int command) const {
    auto* bar = frame->findChild<QToolBar*>(QStringLiteral("StandardToolBar"));
    return bar ? qobject_cast<QToolButton*>(bar->widgetForAction(frame->action(command))) : nullptr;
  }

  QTemporaryDir folder;
  AppSettings::Scope scope;
  QString work;
  QString capture;
  std::unique_ptr<AppSettings> settings;
  ScriptedPrompt prompt;
  std::unique_ptr<CMainFrame> frame;
  DemoSimulator simulator;
};

TEST_F(SimulatorWorkflows, LocalLogStartAndStopLeaveTheMainWindowUsable) {
  connectToSimulator();
  const QString titleBefore = frame->workPathText();
  QString statusWhileLogging;
  QString titleWhileLogging;
  DialogScript script({
      [] {
        auto* settingsDlg = modal<CReceiverInfoDlg>();
        if (!settingsDlg) return false;
        clickLater(settingsDlg->localLogButton());
        return true;
      },
      [] {
        auto* select = modal<CSelectLogDlg>();
        if (!select) return false;
        clickLater(select->okButton());  // the default selection
        return true;
      },
      [&] {
        auto* activity = modal<CCancelDlg>();
        // The status names the file once the first message is written.
        if (!activity || !activity->statusLabel()->text().contains(QStringLiteral(".cnb"))) return false;
        EXPECT_TRUE(activity->parentWidget() && activity->parentWidget()->isVisible());
        statusWhileLogging = activity->statusLabel()->text();
        titleWhileLogging = frame->windowTitle();
        clickLater(activity->cancelButton());
        return true;
      },
      [] {
        auto* settingsDlg = modal<CReceiverInfoDlg>();
        if (!settingsDlg || settingsDlg->isLogging()) return false;
        EXPECT_EQ(settingsDlg->localLogButton()->text(), QStringLiteral("Local Log"));
        QMetaObject::invokeMethod(settingsDlg, "accept", Qt::QueuedConnection);
        return true;
      },
  });
  QToolButton* setupBoard = toolButton(CMainFrame::CmdSetupBoard);
  ASSERT_NE(setupBoard, nullptr);
  ASSERT_TRUE(setupBoard->isVisible());
  QTest::mouseClick(setupBoard, Qt::LeftButton);
  ASSERT_TRUE(script.finished()) << script.left() << " steps left";
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  EXPECT_TRUE(statusWhileLogging.contains(QStringLiteral("Size"))) << qPrintable(statusWhileLogging);
  EXPECT_TRUE(titleWhileLogging.endsWith(QStringLiteral(".cnb"))) << qPrintable(titleWhileLogging);
  EXPECT_EQ(frame->workPathText(), titleBefore);

  // The logs the run turned on were turned off again.
  const QByteArray input = captured();
  for (const char* name : {"RANGECMPB", "RAWEPHEMB", "GLORAWEPHEMB", "GALRAWEPHEMB", "BESTPOSB"}) {
    EXPECT_TRUE(input.contains(QByteArray("LOG ") + name)) << name;
    EXPECT_TRUE(input.contains(QByteArray("UNLOG ") + name)) << name;
  }
  const QStringList files = QDir(work).entryList({QStringLiteral("*.cnb")}, QDir::Files);
  ASSERT_EQ(files.size(), 1);
  EXPECT_GT(QFileInfo(QDir(work).filePath(files[0])).size(), RawFileBanner::kSize);

  // The main window takes a click (the same toolbar button opens the dialog again) and closes.
  bool reopened = false;
  DialogScript again({[&] {
    auto* settingsDlg = modal<CReceiverInfoDlg>();
    if (!settingsDlg) return false;
    reopened = true;
    QMetaObject::invokeMethod(settingsDlg, "reject", Qt::QueuedConnection);
    return true;
  }});
  QTimer::singleShot(0, [&] { QTest::mouseClick(setupBoard, Qt::LeftButton); });
  QTRY_VERIFY_WITH_TIMEOUT(again.finished(), 5000);
  EXPECT_TRUE(reopened);
  QTRY_COMPARE_WITH_TIMEOUT(QApplication::activeModalWidget(), static_cast<QWidget*>(nullptr), 5000);
  EXPECT_TRUE(frame->close());
  EXPECT_TRUE(prompt.asked.isEmpty()) << qPrintable(prompt.asked.join(QLatin1Char('|')));
}

TEST_F(SimulatorWorkflows, LockoutDialogOpenedTwiceKeepsGpsLockedOut) {
  connectToSimulator();
  const auto runDialog = [&](std::function<void(CLockoutDlg*)> act) {
    DialogScript script({[&] {
      auto* dialog = modal<CLockoutDlg>();
      if (!dialog) return false;
      act(dialog);
      QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
      return true;
    }});
    frame->action(CMainFrame::CmdLockout)->trigger();
    EXPECT_TRUE(script.finished());
  };
  // Galileo locked out from the sky menu first; the dialog shows it.
  frame->action(CMainFrame::CmdSkyGalileo)->trigger();
  runDialog([](CLockoutDlg* dialog) {
    EXPECT_FALSE(dialog->systemBox(SatelliteLockout::Galileo)->isChecked());
    EXPECT_TRUE(dialog->systemBox(SatelliteLockout::Gps)->isChecked());
    dialog->systemBox(SatelliteLockout::Gps)->click();
  });
  runDialog([](CLockoutDlg* dialog) {
    EXPECT_FALSE(dialog->systemBox(SatelliteLockout::Gps)->isChecked());
    EXPECT_FALSE(dialog->satelliteBox(SatelliteLockout::Gps, 5)->isChecked());
    EXPECT_FALSE(dialog->systemBox(SatelliteLockout::Galileo)->isChecked());
    EXPECT_TRUE(dialog->systemBox(SatelliteLockout::Bds)->isChecked());
  });
  // The receiver got the two lock-outs and nothing that undoes them.
  QTRY_VERIFY_WITH_TIMEOUT(captured().contains("lockout gps\r\n"), 5000);
  const QByteArray input = captured();
  EXPECT_EQ(input.count("lockout galileo\r\n"), 1);
  EXPECT_EQ(input.count("lockout gps\r\n"), 1);
  EXPECT_FALSE(input.contains("unlockout")) << input.constData();
}

TEST_F(SimulatorWorkflows, CommandTypedWithoutLineEndReachesTheReceiver) {
  connectToSimulator();
  auto* view = qobject_cast<CBrevantDisplayView*>(frame->openViewKind(CBrevantDisplayView::kViewKind));
  ASSERT_NE(view, nullptr);
  QTest::mouseClick(toolButton(CMainFrame::CmdTerminal), Qt::LeftButton);
  auto* terminal = qobject_cast<CSendMsgDlg*>(frame->terminalDialog());
  ASSERT_TRUE(terminal && terminal->isVisible());
  EXPECT_TRUE(terminal->commandPage()->appendLineEndBox()->isChecked());
  terminal->commandPage()->editor()->setPlainText(QStringLiteral("log gprmc ontime 1"));
  terminal->send();
  EXPECT_EQ(terminal->statusLine()->text(), QStringLiteral("Send 20 bytes."));
  // The receiver answers with GPRMC sentences.
  const auto gprmcCount = [view] {
    const MessageStatisticsModel* model = view->statistics();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->index(row, MessageStatisticsModel::Name).data().toString() == QStringLiteral("GPRMC"))
        return model->index(row, MessageStatisticsModel::Count).data().toInt();
    return 0;
  };
  QTRY_VERIFY_WITH_TIMEOUT(gprmcCount() >= 2, 8000);
  EXPECT_TRUE(captured().contains("log gprmc ontime 1\r\n"));

  // Turned off, the choice is kept for the next run; hex commands never get a line end.
  terminal->commandPage()->appendLineEndBox()->setChecked(false);
  CSendMsgDlg next(frame.get());
  next.setSettingsScope(scope);
  EXPECT_FALSE(next.commandPage()->appendLineEndBox()->isChecked());
  next.commandPage()->setHex(true);
  EXPECT_FALSE(next.commandPage()->appendLineEndBox()->isEnabled());
}

}  // namespace
