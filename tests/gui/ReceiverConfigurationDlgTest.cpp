// The receiver configuration windows offscreen: the configuration dialog (rows from an
// identification answer, in-place editing, Apply, local logging through its hooks), the log
// selection, the satellite lockout and the firmware update dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "../core/FrameHelpers.h"
#include "configuration/CLockoutDlg.h"
#include "configuration/CReceiverInfoDlg.h"
#include "configuration/CSelectLogDlg.h"
#include "configuration/ReceiverSettingsRows.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/MainFrameCore.h"
#include "firmware/CFirmwareUpdateDlg.h"
#include "links/CommandEncoder.h"
#include "links/IReceiverLink.h"
#include "memory/RawFileBanner.h"
#include "platform/IClock.h"
#include "platform/IWallClock.h"

namespace {

// Records each write as its own byte array, so tests can compare the exact commands sent and their
// order. Every write reports success and the link always reports connected, so the dialogs take
// their connected paths.
struct Link : IReceiverLink {
  bool write(const std::uint8_t* data, std::size_t length) override {
    writes.emplace_back(reinterpret_cast<const char*>(data), static_cast<qsizetype>(length));
    return true;
  }
  bool isConnected() const override { return true; }
  std::vector<QByteArray> writes;
};

// Keeps each requested pause in sleeps instead of waiting, and nowMs stays at zero, so command
// sequences that pause between writes run at once.
struct NoSleep : IClock {
  void sleepMs(int ms) override { sleeps.push_back(ms); }
  std::int64_t nowMs() const override { return 0; }
  std::vector<int> sleeps;
};

// Returns one fixed moment, so any name the logger derives from the time is the same on every run.
struct FixedWallClock : IWallClock {
  QDateTime now() const override { return QDateTime(QDate(2026, 12, 13), QTime(10, 30)); }
};

// Frames text the way the encoder frames a command, giving the exact bytes that a framed command
// such as SI should appear as in Link::writes.
QByteArray frameOf(const QByteArray& text) {
  QByteArray f;
  CommandEncoder::encode(text, 0x18, false, &f);
  return f;
}

// With MELVANE_SCREENSHOT_DIR set, the windows are saved there as PNG files to be looked at.
void saveShot(QWidget& w, const char* name) {
  // Without the variable nothing is shown or saved. Showing the window and processing events first
  // lets it lay out before grab captures it.
  const QByteArray dir = qgetenv("MELVANE_SCREENSHOT_DIR");
  if (dir.isEmpty()) return;
  w.show();
  QCoreApplication::processEvents();
  w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name) + ".png"));
}

// Frames a payload as the receiver's answer to the command named by code, through the shared test
// framing helper.
QByteArray answerFrames(const char* code, const QByteArray& payload) {
  return testframes::answerFrames(code, 0x10, payload);
}

// Builds a 128-byte identification answer: four words of text at the start, a few single bytes set
// further in, and zero everywhere else.
QByteArray identification() {
  QByteArray a(128, '\0');
  const QByteArray words = "Q15 204517 20250310 801";
  std::copy(words.begin(), words.end(), a.begin());
  a[33] = 0x10;
  a[49] = 1;
  a[50] = 10;
  a[56] = a[57] = a[58] = 10;
  a[43] = 1;
  a[62] = a[63] = 0;
  return a;
}

// Wires a frame core, its document and a recording link, with the work folder inside a temporary
// directory that is removed together with the fixture.
class ConfigurationWindows : public ::testing::Test {
 protected:
  // The link is attached and onNewDocument runs before any dialog is built, so a dialog created in
  // a test finds an open document and a connected link.
  void SetUp() override {
    frame.setSerialLink(&link);
    doc.onNewDocument();
    frame.setWorkFolder(work.path());
  }
  // Feeds bytes as though they came in over the link, through the frame's normal routing to the
  // document and any open dialogs.
  void receive(const QByteArray& bytes) {
    frame.routeReceivedBytes(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
  }
  // Members are built in declaration order, so clock must come before frame, which takes its
  // address, and frame before doc. Destruction runs in reverse, so doc goes before frame.
  NoSleep clock;
  MainFrameCore frame{&clock};
  CBrevantDisplayDoc doc{&frame};
  Link link;
  QTemporaryDir work;
  FixedWallClock wall;
};

TEST_F(ConfigurationWindows, ConfigurationDialogShowsTheAnswerAndAppliesEdits) {
  // Building the dialog already queries the receiver: the first write is a plain text request and
  // the second is the framed SI command. The table fills only once the SI answer below is routed.
  CReceiverInfoDlg dialog(&frame, &doc, {});
  ASSERT_GE(link.writes.size(), 2u);
  EXPECT_EQ(link.writes[0], "log versionb\r\n");
  EXPECT_EQ(link.writes[1], frameOf("SI"));
  EXPECT_EQ(dialog.windowTitle(), QString("Receiver Configuration"));
  EXPECT_EQ(dialog.table()->horizontalHeaderItem(1)->text(), "Parameter");
  receive(answerFrames("SI", identification()));
  // values() returns the shown text of each row, indexed by ReceiverSettingsRows.
  const QStringList shown = dialog.values();
  EXPECT_EQ(shown[ReceiverSettingsRows::Model], "Q15");
  EXPECT_EQ(shown[ReceiverSettingsRows::SerialNumber], "204517");
  EXPECT_EQ(shown[ReceiverSettingsRows::SampleInterval], "1 s");
  // The value stays the receiver utility's stored text; the list shows it in the interface language.
  EXPECT_EQ(shown[ReceiverSettingsRows::DataLogSession], QString::fromUtf8("1小时"));
  EXPECT_EQ(qobject_cast<QComboBox*>(dialog.table()->cellWidget(ReceiverSettingsRows::DataLogSession, 1))->currentText(),
            "1 hour");
  EXPECT_EQ(dialog.table()->item(ReceiverSettingsRows::PortConfiguration, 0)->text(), "Port Configuration");
  EXPECT_EQ(dialog.localLogButton()->text(), "Local Log");

  // Edit in place: the interval list and the GPS mask field.
  auto* interval = qobject_cast<QComboBox*>(dialog.table()->cellWidget(ReceiverSettingsRows::SampleInterval, 1));
  auto* mask = qobject_cast<QLineEdit*>(dialog.table()->cellWidget(ReceiverSettingsRows::GpsMask, 1));
  ASSERT_TRUE(interval && mask);
  EXPECT_EQ(interval->count(), 13);
  saveShot(dialog, "receiver-info");
  interval->setCurrentText("2 Hz");
  mask->setText("10");
  // Clearing first leaves only Apply's writes. There are nine: the first carries the edited
  // settings as an SJ frame, and the last two are a bare SJ frame and a fresh SI query.
  link.writes.clear();
  dialog.apply();
  ASSERT_EQ(link.writes.size(), 9u);
  EXPECT_EQ(link.writes[0], frameOf("SJ, b49, b250, b10"));
  EXPECT_EQ(link.writes[7], frameOf("SJ"));
  EXPECT_EQ(link.writes[8], frameOf("SI"));
}

TEST_F(ConfigurationWindows, LocalLoggingFromTheConfigurationDialog) {
  // running follows each loggingChanged call. leaveOn is what showActivity returns, and it decides
  // whether stopping sends the unlog.
  bool activityShown = false;
  bool leaveOn = false;
  LocalLogger* running = nullptr;
  CReceiverInfoDlg::Hooks hooks;
  hooks.wallClock = &wall;
  hooks.loggingChanged = [&](LocalLogger* l) { running = l; };
  // Stands in for the log selection dialog: it picks TIMEB in binary and returns true, as if the
  // user pressed OK.
  hooks.selectLogs = [](QStringList* logs, bool* ascii) {
    *logs = {"timeb"};
    *ascii = false;
    return true;
  };
  CReceiverInfoDlg* self = nullptr;
  // Runs while logging is on and the file is open. Its return value tells whether the logs stay
  // running on the receiver once logging stops.
  hooks.showActivity = [&] {
    activityShown = true;
    EXPECT_TRUE(running);
    EXPECT_EQ(self->localLogButton()->text(), "Stop Logging");
    // A TIMEB message arrives while the activity dialog is shown.
    QByteArray body(44, '\x01');
    // Four sync bytes and a zeroed 24-byte header make 28 bytes before the 44-byte body. Byte 4
    // holds the message number and byte 8 the body length.
    QByteArray m("\xAA\x44\x12\x1C", 4);
    m += QByteArray(24, '\0');
    m[4] = 101;  // TIMEB
    m[8] = static_cast<char>(body.size());
    m += body;
    // CRC-32 (reflected 0xEDB88320, start 0) over header and body.
    std::uint32_t crc = 0;
    for (char c : m) {
      crc ^= static_cast<std::uint8_t>(c);
      // 0u - (crc & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial
      // is XORed in only for odd values, without a branch.
      for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The checksum is appended low byte first. This brings the message to 28 + 44 + 4 = 76 bytes,
    // the size the status and the file check expect after the banner.
    for (int k = 0; k < 4; ++k) m += static_cast<char>(crc >> (8 * k));
    receive(m);
    // The title names the file while logging; the status line its name and size.
    const QString file = QFileInfo(self->isLogging() ? running->currentFile() : QString()).fileName();
    EXPECT_TRUE(file.startsWith("204517347k")) << qPrintable(file);
    EXPECT_TRUE(frame.windowTitle().endsWith(file)) << qPrintable(frame.windowTitle());
    const QString status = self->loggingStatus();
    EXPECT_TRUE(status.contains(file)) << qPrintable(status);
    EXPECT_TRUE(status.contains(QLocale().formattedDataSize(RawFileBanner::kSize + 28 + 44 + 4))) << qPrintable(status);
    return leaveOn;
  };
  CReceiverInfoDlg dialog(&frame, &doc, hooks);
  // self is set before the toggle because the hook reads the dialog only while logging runs.
  self = &dialog;
  receive(answerFrames("SI", identification()));
  link.writes.clear();
  const QString titleBefore = frame.windowTitle();
  // With leaveOn false, one toggle runs the whole cycle of start, hook and stop. Afterwards the
  // title is restored, running is null again and the button reads Local Log.
  dialog.toggleLocalLog();
  EXPECT_TRUE(activityShown);
  EXPECT_EQ(frame.windowTitle(), titleBefore);
  EXPECT_EQ(running, nullptr);
  EXPECT_EQ(dialog.localLogButton()->text(), "Local Log");
  ASSERT_EQ(link.writes.size(), 5u);  // interface mode, logs, logs again for the new file, mode, unlogs
  EXPECT_EQ(link.writes[1], "LOG TIMEB ONTIME 1.000000\r\n");
  EXPECT_EQ(link.writes[4], "UNLOG TIMEB\r\n");
  const QStringList files = QDir(work.path()).entryList(QDir::Files);
  // Exactly one file is created in the work folder, and its size is the banner plus the single
  // 76-byte message.
  ASSERT_EQ(files, QStringList{"204517347k.cnb"});
  QFile f(QDir(work.path()).filePath(files[0]));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_EQ(bytes.size(), RawFileBanner::kSize + 28 + 44 + 4);

  // The user leaves the logs on: stopping sends no unlog.
  leaveOn = true;
  link.writes.clear();
  dialog.toggleLocalLog();
  ASSERT_EQ(link.writes.size(), 3u);  // interface mode, logs, logs again for the new file
  EXPECT_EQ(link.writes[1], "LOG TIMEB ONTIME 1.000000\r\n");
  EXPECT_FALSE(dialog.isLogging());

  // A working folder that does not exist: the operator is told, nothing is sent.
  QStringList told;
  // A second dialog with only message and selectLogs hooks. selectLogs returns true without
  // filling the list, so the folder check alone stops the run.
  CReceiverInfoDlg::Hooks quiet;
  quiet.message = [&](const QString& t) { told << t; };
  quiet.selectLogs = [](QStringList*, bool*) { return true; };
  CReceiverInfoDlg second(&frame, &doc, quiet);
  // The folder is checked when logging starts, not when the dialog is built, so changing it here
  // still takes effect.
  frame.setWorkFolder(work.filePath("missing"));
  link.writes.clear();
  second.toggleLocalLog();
  EXPECT_EQ(told, QStringList{"Invalid path: " + work.filePath("missing")});
  EXPECT_TRUE(link.writes.empty());
}

TEST(ConfigurationDialogs, LogSelectionLists) {
  CSelectLogDlg dialog;
  EXPECT_TRUE(dialog.binaryButton()->isChecked());
  EXPECT_EQ(dialog.outputList()->count(), 8);
  EXPECT_TRUE(dialog.okButton()->isEnabled());
  dialog.asciiButton()->setChecked(true);
  EXPECT_EQ(dialog.outputList()->count(), 0);
  EXPECT_FALSE(dialog.okButton()->isEnabled());
  dialog.availableList()->setCurrentRow(2);  // gpgga
  dialog.addButton()->click();
  EXPECT_EQ(dialog.selectedLogs(), QStringList{"gpgga"});
  saveShot(dialog, "select-log");
  EXPECT_TRUE(dialog.isAscii());
  EXPECT_TRUE(dialog.okButton()->isEnabled());
}

TEST(ConfigurationDialogs, LockoutBoxesSendTheirCommands) {
  std::vector<QByteArray> sent;
  // The dialog sends through this callback. Returning true reports each command as delivered.
  CLockoutDlg dialog([&](const QByteArray& t) {
    sent.push_back(t);
    return true;
  });
  EXPECT_TRUE(sent.empty()) << "opening changes nothing in the receiver";
  EXPECT_TRUE(dialog.satelliteBox(SatelliteLockout::Bds, 5)->isChecked());
  EXPECT_EQ(dialog.satelliteBox(SatelliteLockout::Galileo, 36)->text(), "GALILEO36");
  sent.clear();
  // Each unchecked box sends one lockout command at once, in the order of the clicks.
  dialog.satelliteBox(SatelliteLockout::Bds, 5)->setChecked(false);
  dialog.satelliteBox(SatelliteLockout::Glonass, 1)->setChecked(false);
  EXPECT_EQ(sent, (std::vector<QByteArray>{"lockout 145\r\n", "lockout 38\r\n"}));
  sent.clear();
  // Unchecking a whole system sends a single system command and also clears its satellite boxes,
  // as GPS 17 shows.
  dialog.systemBox(SatelliteLockout::Gps)->setChecked(false);
  EXPECT_EQ(sent, std::vector<QByteArray>{"lockout gps\r\n"});
  EXPECT_FALSE(dialog.satelliteBox(SatelliteLockout::Gps, 17)->isChecked());
  EXPECT_EQ(dialog.satelliteBox(SatelliteLockout::Glonass, 24)->text(), "GLONASS24");
  saveShot(dialog, "lockout");
}

TEST_F(ConfigurationWindows, FirmwareDialogEnablesTheUploadOnlyForAValidImage) {
  receive(answerFrames("SI", identification()));
  CFirmwareUpdateDlg dialog(&frame, doc.downloadManager(), true);
  EXPECT_FALSE(dialog.startButton()->isEnabled());
  EXPECT_TRUE(dialog.bootBox()->isEnabled());
  const QString bad = work.filePath("bad.img");
  QFile f(bad);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not an image");
  f.close();
  // Replaces the file dialog, so chooseImage picks bad.img without user input.
  dialog.setFileChooser([&] { return bad; });
  link.writes.clear();
  // A file that is not an image is rejected: the status gives the reason, the path field stays
  // empty, start stays off and nothing reaches the link.
  dialog.chooseImage();
  EXPECT_EQ(dialog.statusLabel()->text(), "Invalid firmware image file: NOT firmware image");
  EXPECT_FALSE(dialog.startButton()->isEnabled());
  EXPECT_TRUE(dialog.pathEdit()->text().isEmpty());
  EXPECT_TRUE(link.writes.empty());
  saveShot(dialog, "firmware");
}

}  // namespace
