// The corrections and radio dialogs offscreen: the source table dialog's columns and choice, the
// correction source dialog's checks, countdown and Disconnect against a source on loopback, the
// RDX3/5 dialog and the Q17 board dialog against the simulator's radios, and the Q15 modem dialog.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "../core/TestDoubles.h"
#include "../corrections/FakeCaster.h"
#include "../links/LinkTestSupport.h"
#include "AppSettings.h"
#include "CommandInputParser.h"
#include "GuiTestSupport.h"
#include "RDX3/CRadioConfigDlg.h"
#include "RadioBoard.h"
#include "RadioModule.h"
#include "configuration/CLogInfoOutDlg.h"
#include "configuration/CQ15SetDlg.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "corrections/CNtripSouceTableDlg.h"
#include "corrections/CRTCMSourceDlg.h"
#include "corrections/CorrectionRelay.h"
#include "gui/CRDXC3Dialog.h"
#include "links/CorrectionRateWatch.h"
#include "memory/CDownloadManager.h"

namespace {

// What the program writes reaches a simulator radio; its answer comes back as receiver bytes.
template <typename Handle>
bool toSimulator(CommandInputParser& parser, const QByteArray& bytes, Handle handle) {
  // Each command the parser finds in these bytes goes to the handler in order, and the result is
  // true whatever the handler does, so the program's writer never sees a failed write. The
  // handler's answer is fed back during this same call, so replies arrive before the write
  // returns.
  std::vector<ReceivedCommand> commands;
  parser.feed(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()),
              commands);
  for (const ReceivedCommand& c : commands) handle(c);
  return true;
}

// With MELVANE_SHOTS set to a folder, the dialogs are saved there as pictures for a look.
void shot(QWidget& w, const char* name) {
  // With the variable unset nothing is shown or saved, so normal runs stay hidden.
  const QString folder = qEnvironmentVariable("MELVANE_SHOTS");
  if (folder.isEmpty()) return;
  // Showing the widget and running pending events lets it lay out before the grab.
  w.show();
  QCoreApplication::processEvents();
  w.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

TEST(SourceTableDlg, ColumnsRowsAndTheChosenLogin) {
  // The records arrive as MNTB then MNTA, but row 0 below shows MNTA, so the rows are ordered by
  // mount point rather than by input order; the short MNTA record still fills every column.
  const QList<QStringList> records = NtripSourceTable::parseRecords(
      "STR;MNTB;;RTCM 3.2;x;2;GPS;NET;DEU;50.10;8.60;1;0;gen;none;B;N;9600;\r\n"
      "STR;MNTA;A;CMR\r\nENDSOURCETABLE\r\n");
  CNtripSouceTableDlg dialog(records);
  EXPECT_EQ(dialog.windowTitle(), QString("Ntrip Source Table"));
  QTableWidget* t = dialog.table();
  // The STR tag itself takes no column: column 0 is the mount point, and the last field of the
  // long record lands in column 14.
  ASSERT_EQ(t->columnCount(), 15);
  ASSERT_EQ(t->rowCount(), 2);
  EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Mount Point");
  EXPECT_EQ(t->horizontalHeaderItem(14)->text(), "Bitrate");
  EXPECT_EQ(t->columnWidth(0), 100);
  EXPECT_EQ(t->columnWidth(10), 45);
  EXPECT_EQ(t->item(0, 0)->text(), "MNTA");
  EXPECT_EQ(t->item(1, 1)->text(), "");          // empty identifier
  EXPECT_EQ(t->item(1, 2)->text(), "RTCM 3.2");  // the format stays in its column
  EXPECT_EQ(t->item(1, 3)->textAlignment(), int(Qt::AlignCenter));
  EXPECT_EQ(t->item(1, 14)->text(), "9600");
  EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);
  EXPECT_TRUE(dialog.mountPointEdit()->isReadOnly());
  // OK without a mount point keeps the dialog open.
  dialog.show();
  // With no row chosen the mount point edit is empty, and accept() refuses to close.
  dialog.accept();
  EXPECT_TRUE(dialog.isVisible());
  // A click on any cell of a row picks that row's mount point; column 4 is not special.
  emit t->cellClicked(1, 4);
  EXPECT_EQ(dialog.mountPointEdit()->text(), "MNTB");
  shot(dialog, "source-table");
  dialog.userEdit()->setText("u");
  dialog.passwordEdit()->setText("p");
  // The second accept, with a mount point set, closes the dialog, and login() carries the chosen
  // row and the typed credentials.
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.login().mountPoint, "MNTB");
  EXPECT_EQ(dialog.login().password, "p");
}

class SourceDlg : public ::testing::Test {
 protected:
  // Stopping the relay first and then delivering deferred deletes destroys objects queued with
  // deleteLater while the fixture members they point to still exist.
  void TearDown() override {
    relay.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  QTemporaryDir dir;
  // The settings file lives in the temporary folder, so each test starts from its own store.
  AppSettings settings{AppSettings::Scope{"t", QString(), dir.filePath("s.ini")}};
  ScriptedPrompt prompt;
  StepClock clock;
  MainFrameCore core{&clock, &prompt};
  RecordingLink receiver;
  FakeTimerFactory timers;
  // The two fake timers are handed to the relay as its two timer arguments; the test owns them.
  std::unique_ptr<ITimer> t9 = timers.createTimer(), t10 = timers.createTimer();
  CorrectionRateWatch watch;
  // The relay is declared last, so it is built after everything it points to and destroyed before
  // it.
  CorrectionRelay relay{&core, &core.ggaUploadBuffer(), t9.get(), t10.get(), &watch, &timers, &clock, &prompt};
};

TEST_F(SourceDlg, ChecksCountdownConnectAndDisconnect) {
  FakeCaster source;
  source.mode = FakeCaster::Mode::PlainSource;
  // The relay's output to the receiver lands in this recording link, which the last check reads.
  core.setSerialLink(&receiver);
  settings.setRtcmHost("127.0.0.1");
  settings.setRtcmPort(source.port());
  CRTCMSourceDlg dialog(&relay, &settings, &prompt);
  EXPECT_EQ(dialog.windowTitle(), QString("Correction Source"));
  EXPECT_EQ(dialog.hostEdit()->text(), "127.0.0.1");
  EXPECT_EQ(dialog.portEdit()->value(), source.port());
  // Before NTRIP is ticked, the GGA options and the file path are disabled.
  EXPECT_FALSE(dialog.sendGgaBox()->isEnabled());
  EXPECT_FALSE(dialog.ggaEdit()->isEnabled());
  EXPECT_FALSE(dialog.pathEdit()->isEnabled());
  // Ticking NTRIP turns on Send GGA and Fixed GGA by default, which enables the GGA edit.
  dialog.ntripBox()->click();
  EXPECT_TRUE(dialog.sendGgaBox()->isChecked());
  EXPECT_TRUE(dialog.fixedGgaBox()->isChecked());
  EXPECT_TRUE(dialog.ggaEdit()->isEnabled());
  // Fixed GGA without "$GPGGA,": refused.
  dialog.onConnectButton();
  ASSERT_EQ(prompt.asked.size(), 1);
  EXPECT_EQ(prompt.asked[0], "GPGGA error!");
  // With NTRIP off and Save on, an empty path is the next refusal, and the relay is never started.
  dialog.ntripBox()->click();
  dialog.saveBox()->click();
  EXPECT_TRUE(dialog.pathEdit()->isEnabled());
  dialog.onConnectButton();
  EXPECT_EQ(prompt.asked.last(), "Not found file route !");
  EXPECT_FALSE(relay.isActive());

  dialog.pathEdit()->setText(dir.filePath("c.bin"));
  shot(dialog, "correction-source");
  // Connect disables the button and shows the seconds left while the socket opens.
  dialog.onConnectButton();
  EXPECT_FALSE(dialog.connectButton()->isEnabled());
  EXPECT_EQ(dialog.connectButton()->text(), "Connecting 10");
  ASSERT_TRUE(pumpUntil([&] { return relay.isConnected(); }));
  // One countdown tick after the connection is up accepts the dialog and writes the port back to
  // the settings.
  dialog.onCountdownTick();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(settings.rtcmPort(), source.port());

  // Opened again while connected: inputs disabled, the button disconnects.
  CRTCMSourceDlg again(&relay, &settings, &prompt);
  EXPECT_EQ(again.connectButton()->text(), "Disconnect");
  EXPECT_FALSE(again.hostEdit()->isEnabled());
  EXPECT_TRUE(again.saveBox()->isChecked());
  // The state line: streaming, with the bytes received from the source and sent to the receiver.
  source.send(QByteArray(500, 'x'));
  ASSERT_TRUE(pumpUntil([&] { return again.stateLabel()->text().contains("sent 500 bytes"); }));
  EXPECT_EQ(again.stateLabel()->text(), "Streaming - received 500 bytes, sent 500 bytes to the receiver");
  shot(again, "correction-source-streaming");
  // The receiver link goes: the relay waits for it, and Disconnect still ends it.
  relay.receiverLinkLost();
  ASSERT_TRUE(pumpUntil([&] { return again.stateLabel()->text().startsWith("Waiting for the receiver link"); }));
  EXPECT_EQ(again.connectButton()->text(), "Disconnect");
  // Disconnect ends the relay from the waiting state as well, restores the inputs, and the last
  // bytes written to the receiver are the relay's NTRIP mode command.
  again.onConnectButton();
  EXPECT_FALSE(relay.isActive());
  EXPECT_EQ(again.connectButton()->text(), "Connect");
  EXPECT_TRUE(again.hostEdit()->isEnabled());
  EXPECT_TRUE(receiver.writes.back() == CorrectionRelay::ntripModeCommand());
}

TEST_F(SourceDlg, CountdownEndsAConnectThatNeverCompletes) {
  // A port that takes nothing: the connect fails, and the countdown gives the button back.
  quint16 port;
  {
    // The caster is destroyed at the end of this block, so nothing listens on its port when the
    // dialog connects.
    FakeCaster gone;
    port = gone.port();
  }
  settings.setRtcmHost("127.0.0.1");
  settings.setRtcmPort(port);
  CRTCMSourceDlg dialog(&relay, &settings, &prompt);
  dialog.onConnectButton();
  // The loop runs from 0 through kCountdown inclusive, one tick more than the countdown value;
  // with 10 that is 11 ticks, enough to run the countdown out.
  for (int i = 0; i <= CRTCMSourceDlg::kCountdown; ++i) dialog.onCountdownTick();
  EXPECT_FALSE(dialog.countdownTimer()->isActive());
  EXPECT_TRUE(dialog.connectButton()->isEnabled());
  EXPECT_EQ(dialog.connectButton()->text(), "Connect");
  EXPECT_FALSE(relay.isActive());
  EXPECT_NE(dialog.result(), QDialog::Accepted);
}

// Couples a manager to a simulated module: the manager's writer parses its bytes, the module
// answers each command, and the answer goes straight back into the same manager.
struct RdxPeer {
  explicit RdxPeer(int version) : module(version) {
    mgr.setWriter([this](const QByteArray& bytes) {
      return toSimulator(parser, bytes, [this](const ReceivedCommand& c) {
        std::vector<std::uint8_t> answer;
        if (module.handle(c, answer)) mgr.onBytes(answer.data(), answer.size());
      });
    });
  }
  RadioModule module;
  CommandInputParser parser;
  RDX3Mgr mgr;
};

TEST(RdxDialog, ReadsBothVersionsAndWritesDefaults) {
  // Both module versions run the same steps; only version 2 enables the relay box and the receive
  // fields.
  for (int version : {1, 2}) {
    SCOPED_TRACE(version);
    RdxPeer peer(version);
    ScriptedPrompt prompt;
    RDX3Mgr* attached = nullptr;
    {
      // The attach callback receives the manager when the dialog opens and nullptr when it closes,
      // as checked after the block.
      CRDXC3Dialog dialog(&peer.mgr, &prompt, [&](RDX3Mgr* m) { attached = m; });
      // With no reply wait, read() and finishRead() can run back to back, since the simulator has
      // already answered inside the write.
      dialog.setReplyWaitMs(0);
      EXPECT_EQ(attached, &peer.mgr);
      EXPECT_TRUE(peer.mgr.enabled());
      // Until a read succeeds, no protocol is chosen and Set stays disabled.
      EXPECT_EQ(dialog.protocolList()->currentIndex(), -1);
      EXPECT_FALSE(dialog.setButton()->isEnabled());
      dialog.read();
      dialog.finishRead();
      ASSERT_EQ(prompt.asked.size(), 1);
      EXPECT_EQ(prompt.asked[0], QString("Radio information read."));
      EXPECT_EQ(dialog.version(), version);
      EXPECT_EQ(dialog.protocolList()->currentText(), "Transparent");
      EXPECT_EQ(dialog.powerList()->currentText(), "5");
      EXPECT_EQ(dialog.serialBaudList()->currentText(), "115200");
      EXPECT_EQ(dialog.airBaudList()->currentText(), "9600");
      EXPECT_EQ(dialog.transmitField(3)->text(), "457.0500");
      EXPECT_EQ(dialog.partNumberField()->text(), version == 2 ? "3051000202" : "3051000101");
      EXPECT_EQ(dialog.serialNumberField()->text(), version == 2 ? "R5A0204517" : "R3A0204517");
      EXPECT_EQ(dialog.firmwareField()->text(), version == 2 ? "2.04" : "1.07");
      EXPECT_EQ(dialog.relayBox()->isEnabled(), version == 2);
      EXPECT_EQ(dialog.receiveField(0)->isEnabled(), version == 2);
      EXPECT_TRUE(dialog.setButton()->isEnabled());
      if (version == 2) shot(dialog, "rdx");

      // Default, another channel and power, Set: the module holds them.
      for (int ch = 0; ch < 10; ++ch) dialog.transmitField(ch)->setText("470.0000");
      dialog.fillDefaults();
      EXPECT_EQ(dialog.transmitField(0)->text(), "454.0500");
      EXPECT_EQ(dialog.transmitField(9)->text(), "463.0500");
      // Channel index 7 reaches the module as the character '7', and the power text "30" as 0xFF.
      dialog.channelList()->setCurrentIndex(7);
      dialog.powerList()->setCurrentText("30");
      dialog.set();
      dialog.finishSet();
      EXPECT_EQ(prompt.asked.last(), QString("Radio set."));
      EXPECT_EQ(peer.module.settings().channel, '7');
      EXPECT_EQ(peer.module.settings().power, 0xFF);
      // The module stores frequencies in units of 100 Hz: 4540500 is 454.0500 MHz and each channel
      // adds 10000, that is 1 MHz.
      for (int ch = 0; ch < 10; ++ch) EXPECT_EQ(peer.module.frequencies()[ch], 4540500u + ch * 10000u);

      // A frequency off the raster is refused before anything is sent.
      dialog.transmitField(2)->setText("455.0501");
      const qsizetype asked = prompt.asked.size();
      dialog.set();
      EXPECT_EQ(prompt.asked.size(), asked + 1);
      EXPECT_EQ(prompt.asked.last(), QString("Invalid parameters"));
    }
    EXPECT_EQ(attached, nullptr);
    EXPECT_FALSE(peer.mgr.enabled());
  }
}

// Everything the dialog writes is recorded, then parsed and answered by the simulated board; the
// answers go into the document's download manager. SetUp opens a new document before any test uses
// that manager.
class Q17Dlg : public ::testing::Test {
 protected:
  void SetUp() override { doc.onNewDocument(); }
  bool write(const QByteArray& bytes) {
    written.push_back(bytes);
    return toSimulator(parser, bytes, [this](const ReceivedCommand& c) {
      std::vector<std::uint8_t> answer;
      if (board.handle(c, 0x10, answer)) doc.downloadManager()->onData(answer.data(), answer.size());
    });
  }
  StepClock clock;
  MainFrameCore core{&clock};
  CBrevantDisplayDoc doc{&core};
  RadioBoard board;
  CommandInputParser parser;
  ScriptedPrompt prompt;
  std::vector<QByteArray> written;
};

TEST_F(Q17Dlg, ShowsTheBoardAppliesAndRefusesOutOfRange) {
  {
    // The constructor sends the read request at once, and because the board answers inside the
    // write, the fields are filled before the next line.
    CRadioConfigDlg dialog(doc.downloadManager(), [this](const QByteArray& b) { return write(b); }, &prompt);
    // The delay applies to the read that follows a set command, which is why the later checks pump
    // events.
    dialog.setRequestDelayMs(0);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "$$00118readpara*28\r\n");
    EXPECT_DOUBLE_EQ(dialog.frequencyEdit()->value(), 460.05);
    EXPECT_EQ(dialog.statusList()->currentText(), "RX");
    EXPECT_EQ(dialog.protocolList()->currentText(), "Transparent");
    EXPECT_EQ(dialog.powerList()->currentText(), "1W");
    shot(dialog, "q17");

    // Range index 1 allows only 865 to 867, so 466 is refused, and the count staying at one shows
    // nothing is sent.
    dialog.rangeList()->setCurrentIndex(1);
    dialog.frequencyEdit()->setValue(466.0);
    dialog.apply();
    EXPECT_EQ(prompt.asked.last(), "Enter a Number between 865 and 867");
    EXPECT_EQ(written.size(), 1u);

    dialog.rangeList()->setCurrentIndex(0);
    dialog.frequencyEdit()->setValue(433.125);
    dialog.statusList()->setCurrentIndex(0);
    dialog.protocolList()->setCurrentIndex(3);
    dialog.powerList()->setCurrentIndex(2);
    dialog.apply();
    EXPECT_EQ(prompt.asked.last(), "Set Successfully!");
    // The frequency 433.125 appears as its digits 433125 at the start of the parameter string.
    EXPECT_EQ(written.back().left(17), "$$0000A4331250042");
    EXPECT_EQ(board.status(), "4331250042");
    // The parameters are asked for again after the set command.
    ASSERT_TRUE(pumpUntil([&] { return written.back() == Q17RadioBoard::readRequest(); }, 2000));
    ASSERT_TRUE(pumpUntil([&] { return dialog.statusList()->currentText() == "TX"; }, 2000));
    EXPECT_EQ(dialog.protocolList()->currentText(), "South Survey");
    // While the dialog is open its board is the manager's radio answer listener; closing the
    // dialog clears it.
    EXPECT_EQ(doc.downloadManager()->answerListener(CDownloadManager::AnswerGroup::Radio), &dialog.board());
  }
  EXPECT_EQ(doc.downloadManager()->answerListener(CDownloadManager::AnswerGroup::Radio), nullptr);
}

TEST(Q15Dlg, ModemAndOutputCommands) {
  StepClock clock;
  MainFrameCore core{&clock};
  CTrackManager state;
  std::vector<QByteArray> written;
  QByteArray edited;
  {
    CQ15SetDlg dialog(&state, [&](const QByteArray& b) {
      written.push_back(b);
      return true;
    });
    // The dialog registers itself as the state's source list listener for as long as it exists.
    EXPECT_EQ(state.sourceListListener(), &dialog);
    EXPECT_EQ(dialog.addressEdit()->text(), "0.0.0.0");
    EXPECT_EQ(dialog.portEdit()->text(), "2500");
    EXPECT_TRUE(dialog.box("GGA")->isChecked());
    EXPECT_FALSE(dialog.box("RMC")->isChecked());
    EXPECT_EQ(dialog.passwordEdit()->echoMode(), QLineEdit::Password);

    // An empty address is refused on the status line before anything is written.
    dialog.addressEdit()->clear();
    dialog.getMountPoints();
    EXPECT_EQ(dialog.statusLine()->text(), "Addr cannot be empty.");
    EXPECT_TRUE(written.empty());
    dialog.addressEdit()->setText("caster.example");
    dialog.portEdit()->setText("2101");
    // A valid address sends five commands, the fifth naming address and port, and Get stays
    // disabled until a source list arrives.
    dialog.getMountPoints();
    ASSERT_EQ(written.size(), 5u);
    EXPECT_EQ(written[4], "set datalink gprs cors param CMNET caster.example 2101 TCP Client\r\n");
    EXPECT_FALSE(dialog.getButton()->isEnabled());
    // Each tick counts the wait down; the first one shows 29.
    dialog.tick();
    EXPECT_EQ(dialog.statusLine()->text(), "29");
    // Filling the state's list and notifying the listener ends the wait: the first entry is chosen
    // and Get is enabled again.
    state.sourceList() = QStringList{"RTCM32", "CMR"};
    state.sourceListListener()->onSourceListChanged();
    EXPECT_EQ(dialog.statusLine()->text(), "Getting source node success.");
    EXPECT_EQ(dialog.mountList()->currentText(), "RTCM32");
    EXPECT_TRUE(dialog.getButton()->isEnabled());
    shot(dialog, "q15");

    dialog.connectModem();
    EXPECT_EQ(dialog.statusLine()->text(), "User cannot be empty.");
    dialog.userEdit()->setText("usr");
    dialog.passwordEdit()->setText("pwd");
    QByteArray echoed;
    // The secret writer gets two texts: the line sent with the password, and the line to echo with
    // the password masked as ***.
    dialog.setSecretWriter([&](const QByteArray& b, const QByteArray& echo) {
      written.push_back(b);
      echoed = echo;
      return true;
    });
    dialog.connectModem();
    EXPECT_EQ(written.back(), "set datalink gprs cors srctable RTCM32 usr pwd \r\n");
    EXPECT_EQ(echoed, "set datalink gprs cors srctable RTCM32 usr *** \r\n");

    // "more" of RANGECMP: Text at 10 Hz on Com3, then enabled: its line is sent.
    dialog.setMoreDialog([](const QString& key, Q15ModemSettings::Output* r) {
      EXPECT_EQ(key, "RANGECMP");
      *r = {false, 3, 10, 0};
      return true;
    });
    dialog.more("RANGECMP");
    dialog.box("RANGECMP")->click();
    dialog.sendDirectly();
    // 10 Hz becomes ONTIME 0.1, the period in seconds, and saveconfig follows the output lines.
    EXPECT_TRUE(written.back().contains("LOG COM3 RANGECMPA ONTIME 0.1\r\nsaveconfig\r\n"));
    // The editor receives the generated output commands, and whatever it returns is sent as it is.
    dialog.setEditor([&](const QByteArray& text) {
      edited = text;
      return QByteArray("saveconfig\r\n");
    });
    dialog.editAndSend();
    EXPECT_EQ(edited, state.modemSettings().outputCommands());
    EXPECT_EQ(written.back(), "saveconfig\r\n");
  }
  // Destroying the dialog removes it as listener, but the mount point and output choices stay in
  // the state's modem settings.
  EXPECT_EQ(state.sourceListListener(), nullptr);
  // The settings stay with the receiver state for the next opening.
  EXPECT_EQ(state.modemSettings().network().value("MOUNT"), "RTCM32");
  EXPECT_TRUE(state.modemSettings().outputs().value("RANGECMP").enabled);
}

TEST(LogInfoOutDlg, NmeaKeysKeepBinary) {
  // Port 3 shows as port button 1, and an unknown rate of 7 falls back to rate button 0.
  CLogInfoOutDlg gga("GGA", {true, 3, 7, 0});
  EXPECT_EQ(gga.windowTitle(), "GGA");
  EXPECT_TRUE(gga.portButton(1)->isChecked());
  EXPECT_TRUE(gga.rateButton(0)->isChecked());  // an unknown rate shows as 1Hz
  EXPECT_TRUE(gga.formatButton(0)->isChecked());
  // For an NMEA key such as GGA the second format button is disabled.
  EXPECT_FALSE(gga.formatButton(1)->isEnabled());
  CLogInfoOutDlg pos("BESTPOS", {true, 1, 1, 1});
  pos.portButton(1)->setChecked(true);
  pos.rateButton(3)->setChecked(true);
  pos.formatButton(1)->setChecked(true);
  // The enabled flag passed in comes back unchanged, port button 1 gives port 3 and rate button 3
  // gives 10.
  EXPECT_EQ(pos.record(), (Q15ModemSettings::Output{true, 3, 10, 0}));
}

}  // namespace
