/*
 * Exercises CLinkSetupDlg against a FakeSetupHost, which supplies the current link choice in its
 * now field and records what the dialog applies, connects, closes and searches. The fixture fills
 * now with a serial port, baud index 6, a TCP address and a replay file, so each dialog opens on
 * known values. Tests click the type radio buttons and the Set, OK and Cancel buttons, then read
 * back the host's counters and its applied list. The baud search tests drive the dialog through
 * the host's onIndex and onFinished callbacks. The last tests cover the frame keeping a single
 * setup dialog and the USB device list.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QTest>

#include "CMainFrame.h"
#include "GuiTestSupport.h"
#include "links/CLinkSetupDlg.h"

namespace {

class LinkSetupDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Type 0 is the serial link; the captions in the language test show 1 as TCP client and 3 as
    // data file.
    host.now.connectionType = 0;
    host.now.portText = QStringLiteral("COM12 - Receiver");
    // In the ten-entry rate list, index 6 shows as "115200".
    host.now.baudIndex = 6;
    host.now.tcpHost = QStringLiteral("127.0.0.1");
    host.now.tcpPort = 3001;
    host.now.replayPath = QStringLiteral("/data/a.gps");
    // At 64 bytes per second per step, speed 4 reads as 4 × 64 = 256 B/s.
    host.now.replaySpeed = 4;
  }
  FakeSetupHost host;
};

TEST_F(LinkSetupDlgTest, OpensWithTheFramesValuesAndEnablesOnlyTheChosenType) {
  CLinkSetupDlg dlg(&host, false);
  EXPECT_EQ(dlg.portCombo()->currentText(), QStringLiteral("COM12 - Receiver"));
  EXPECT_EQ(dlg.portCombo()->count(), 3);
  EXPECT_EQ(dlg.baudCombo()->currentText(), QStringLiteral("115200"));
  EXPECT_EQ(dlg.baudCombo()->count(), 10);
  EXPECT_EQ(dlg.hostEdit()->text(), QStringLiteral("127.0.0.1"));
  EXPECT_EQ(dlg.tcpPortEdit()->value(), 3001);
  EXPECT_EQ(dlg.speedSlider()->value(), 4);
  EXPECT_EQ(dlg.speedLabel()->text(), QStringLiteral("256 B/s"));

  // Each row gives the type clicked and whether the port, baud, TCP and file widgets are enabled.
  // The TCP port box follows the host flag, and the speed slider follows the file flag.
  struct Case {
    int type;
    bool port, baud, host, file;
  } cases[] = {{0, true, true, false, false}, {1, false, false, true, false}, {3, false, false, false, true}};
  for (const Case& c : cases) {
    dlg.typeButton(c.type)->click();
    EXPECT_EQ(dlg.connectionType(), c.type);
    EXPECT_EQ(dlg.portCombo()->isEnabled(), c.port) << c.type;
    EXPECT_EQ(dlg.baudCombo()->isEnabled(), c.baud) << c.type;
    EXPECT_EQ(dlg.hostEdit()->isEnabled(), c.host) << c.type;
    EXPECT_EQ(dlg.tcpPortEdit()->isEnabled(), c.host) << c.type;
    EXPECT_EQ(dlg.fileEdit()->isEnabled(), c.file) << c.type;
    EXPECT_EQ(dlg.speedSlider()->isEnabled(), c.file) << c.type;
  }
  // "USB" has no baud rate.
  dlg.typeButton(0)->click();
  // The baud list stays disabled even though the serial type is still chosen.
  dlg.portCombo()->setCurrentIndex(0);
  EXPECT_FALSE(dlg.baudCombo()->isEnabled());
  // The rate label follows the slider: 64 bytes per second per speed step.
  dlg.speedSlider()->setValue(20);
  // 20 steps give 20 × 64 = 1280 B/s.
  EXPECT_EQ(dlg.speedLabel()->text(), QStringLiteral("1280 B/s"));
}

TEST_F(LinkSetupDlgTest, AnyTypeOtherThanTcpOrReplayOpensAsSerial) {
  // Type 2 matches neither TCP (1) nor replay (3), so the dialog falls back to serial and checks
  // button 0.
  host.now.connectionType = 2;
  CLinkSetupDlg dlg(&host, false);
  EXPECT_EQ(dlg.connectionType(), 0);
  EXPECT_TRUE(dlg.typeButton(0)->isChecked());
}

TEST_F(LinkSetupDlgTest, SetAppliesAndClosesWithoutConnecting) {
  CLinkSetupDlg dlg(&host, false);
  dlg.show();
  dlg.typeButton(1)->click();
  dlg.hostEdit()->setText(QStringLiteral(" 10.0.0.7 "));
  dlg.tcpPortEdit()->setValue(5017);
  // Set hands the choice to the host once and hides the dialog; it does not call connect.
  dlg.applyButton()->click();
  ASSERT_EQ(host.applied.size(), 1u);
  EXPECT_EQ(host.applied[0].connectionType, 1);
  EXPECT_EQ(host.applied[0].tcpHost, QStringLiteral("10.0.0.7"));
  EXPECT_EQ(host.applied[0].tcpPort, 5017);
  EXPECT_EQ(host.connects, 0);
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(LinkSetupDlgTest, OkConnectsAndClosesOnlyOnceConnected) {
  CLinkSetupDlg dlg(&host, false);
  dlg.show();
  dlg.baudCombo()->setCurrentIndex(9);
  // With the connect failing, OK still applies the new baud index 9 and tries to connect once. The
  // dialog stays open so the user can change the settings.
  host.connectSucceeds = false;
  dlg.okButton()->click();
  ASSERT_EQ(host.applied.size(), 1u);
  EXPECT_EQ(host.applied[0].portText, QStringLiteral("COM12 - Receiver"));
  EXPECT_EQ(host.applied[0].baudIndex, 9);
  EXPECT_EQ(host.connects, 1);
  EXPECT_TRUE(dlg.isVisible());  // not connected: stays open

  host.connectSucceeds = true;
  // The second OK connects, which makes two connect calls in all, and hides the dialog.
  dlg.okButton()->click();
  EXPECT_EQ(host.connects, 2);
  EXPECT_FALSE(dlg.isVisible());

  // Already connected: OK applies and closes without connecting again.
  CLinkSetupDlg again(&host, false);
  again.show();
  again.okButton()->click();
  EXPECT_EQ(host.connects, 2);
  EXPECT_FALSE(again.isVisible());
}

TEST_F(LinkSetupDlgTest, CancelClosesTheLinks) {
  // With the links open, Cancel closes them once and applies nothing.
  host.connected = true;
  CLinkSetupDlg dlg(&host, false);
  dlg.show();
  dlg.cancelButton()->click();
  EXPECT_EQ(host.closes, 1);
  EXPECT_TRUE(host.applied.empty());
  EXPECT_FALSE(dlg.isVisible());
}

TEST_F(LinkSetupDlgTest, BaudSearchHoldsTheButtonsAndClosesAsOkWhenFound) {
  // Passing true requests a baud search. For a serial link one search is started, and OK and Set
  // stay disabled while it runs.
  CLinkSetupDlg dlg(&host, true);
  dlg.show();
  ASSERT_EQ(host.searches, 1);
  EXPECT_TRUE(dlg.searching());
  EXPECT_FALSE(dlg.okButton()->isEnabled());
  EXPECT_FALSE(dlg.applyButton()->isEnabled());
  // Each onIndex call moves the baud list to the rate being tried: index 9 is "921600" and index 0
  // is "2400".
  host.onIndex(9);
  EXPECT_EQ(dlg.baudCombo()->currentText(), QStringLiteral("921600"));
  host.onIndex(0);  // wraps after 921600
  EXPECT_EQ(dlg.baudCombo()->currentText(), QStringLiteral("2400"));

  host.connected = true;  // the search left the port open at the rate found
  // A successful finish acts like OK on an open link: it applies the rate found, index 0 here, and
  // hides the dialog.
  host.onFinished(true);
  EXPECT_FALSE(dlg.searching());
  EXPECT_FALSE(dlg.isVisible());
  ASSERT_EQ(host.applied.size(), 1u);
  EXPECT_EQ(host.applied[0].baudIndex, 0);
}

TEST_F(LinkSetupDlgTest, BaudSearchGivingUpEnablesTheButtonsAgain) {
  CLinkSetupDlg dlg(&host, true);
  dlg.show();
  // A failed search re-enables OK and Set and keeps the dialog open for another try.
  host.onFinished(false);
  EXPECT_TRUE(dlg.okButton()->isEnabled());
  EXPECT_TRUE(dlg.applyButton()->isEnabled());
  EXPECT_TRUE(dlg.isVisible());
  // No search for the other link types.
  host.now.connectionType = 1;
  CLinkSetupDlg tcp(&host, true);
  // The count is still 1 because the TCP dialog started no search.
  EXPECT_EQ(host.searches, 1);
  EXPECT_FALSE(tcp.searching());
}

TEST_F(LinkSetupDlgTest, FocusingTheFileFieldOpensTheChooserOnce) {
  host.now.connectionType = 3;
  CLinkSetupDlg dlg(&host, false);
  int asked = 0;
  // The chooser stands in for the file dialog; it counts calls and returns a fixed path.
  dlg.setFileChooser([&] {
    ++asked;
    return QStringLiteral("/data/b.gps");
  });
  dlg.show();
  // The window is activated so the focus change on the file field is delivered.
  QApplication::setActiveWindow(&dlg);
  dlg.fileEdit()->setFocus(Qt::MouseFocusReason);
  // The chooser is reached through a focus event, so the test polls for up to 30 seconds instead
  // of checking at once.
  QTRY_COMPARE_WITH_TIMEOUT(asked, 1, 30000);
  QCoreApplication::processEvents();  // the focus coming back from the chooser asks no more
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(dlg.fileEdit()->text(), QStringLiteral("/data/b.gps"));
  // The chosen path appears both in the field and in the dialog's choice().
  EXPECT_EQ(dlg.choice().replayPath, QStringLiteral("/data/b.gps"));
}

TEST(LinkSetupInFrame, OneDialogAtATimeAndItsPointerIsClearedWhenItCloses) {
  clearSettings();
  ScriptedPrompt prompt;
  CMainFrame frame(&prompt);
  FakeSetupHost host;
  frame.setLinkSetupHost(&host);
  // A QPointer becomes null when the dialog is deleted, which lets the test see the deletion after
  // the close.
  QPointer<QDialog> first = frame.openLinkSetup(false);
  ASSERT_TRUE(first);
  // A second open returns the dialog that is already open instead of creating another.
  EXPECT_EQ(frame.openLinkSetup(false), first.data());
  // The TCP connect result closes it without closing the links.
  frame.closeLinkSetup();
  // Deferred deletions are run here so the QPointer and linkSetupDialog() show the dialog as gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(first);
  EXPECT_EQ(frame.linkSetupDialog(), nullptr);
  EXPECT_EQ(host.closes, 0);
  // The host is a local declared after the frame and is destroyed first, so it is detached before
  // that.
  frame.setLinkSetupHost(nullptr);
}

}  // namespace

namespace {

// The USB devices the link lists: the chosen one selected; picking a device offers "USB" in the
// port list and stores the choice on apply; without a pick the choice is stored only when the
// port is "USB".
TEST(LinkSetupUsbDevices, ListChoiceAndPortEntry) {
  struct Case {
    const char* name;
    QString portText;  // the frame's port
    int pick;          // the row the user picks, -1: none
    int stored;        // the row stored on apply, -1: nothing stored
  };
  const Case cases[] = {
      {"serial port, nothing picked", QStringLiteral("COM3 - USB Serial"), -1, -1},
      {"USB port, nothing picked: the selected device", QStringLiteral("USB"), -1, 1},
      {"serial port, a device picked", QStringLiteral("COM3 - USB Serial"), 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FakeSetupHost host;
    host.ports = {QStringLiteral("COM3 - USB Serial")};
    // In the USB case, "USB" is placed first in the port list so the frame's port text matches an
    // entry.
    if (c.portText == QStringLiteral("USB")) host.ports.prepend(QStringLiteral("USB"));
    host.now.portText = c.portText;
    // The second argument is the stored device id; it matches the second row, so that row starts
    // selected in every case.
    host.usbRows = UsbDeviceList::rows({{{0x046d, 0xc077}, "USB Optical Mouse", "", false},
                                        {{0x0483, 0x5740}, "GNSS Receiver", "", true}},
                                       {0x0483, 0x5740});
    CLinkSetupDlg dlg(&host, false);
    QComboBox* usb = dlg.usbDeviceCombo();
    ASSERT_EQ(usb->count(), 2);
    // Rows read as the vendor and product ids in four hex digits, two spaces, then the device
    // name.
    EXPECT_EQ(usb->itemText(1), QStringLiteral("0483:5740  GNSS Receiver (bulk in/out)"));
    EXPECT_EQ(usb->currentIndex(), 1) << "the stored choice is selected";
    EXPECT_TRUE(usb->isEnabled());
    if (c.pick >= 0) {
      usb->setCurrentIndex(c.pick);
      EXPECT_EQ(dlg.portCombo()->itemText(0), QStringLiteral("USB")) << "a picked device offers the USB port";
    }
    dlg.applyAndClose();
    if (c.stored < 0) {
      // A serial port with no device picked stores nothing, even though the list has a row
      // selected.
      EXPECT_TRUE(host.usbChoices.empty());
    } else {
      ASSERT_EQ(host.usbChoices.size(), 1u);
      // The stored choice is compared with the expected row by vendor and product id.
      EXPECT_EQ(host.usbChoices[0].vendor, host.usbRows[static_cast<std::size_t>(c.stored)].id.vendor);
      EXPECT_EQ(host.usbChoices[0].product, host.usbRows[static_cast<std::size_t>(c.stored)].id.product);
    }
  }
}

TEST(LinkSetupUsbDevices, NoDevicesDisablesTheList) {
  FakeSetupHost host;
  CLinkSetupDlg dlg(&host, false);
  // A default host has no USB rows, so the list is empty and disabled.
  EXPECT_EQ(dlg.usbDeviceCombo()->count(), 0);
  EXPECT_FALSE(dlg.usbDeviceCombo()->isEnabled());
}

}  // namespace
