// The USB devices of the link setup: the listed rows (id, product text, the bulk-pipe mark, the
// stored choice), the choice kept in the settings, and when "USB" appears in the port list.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "LinkTestSupport.h"
#include "TestDoubles.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "links/UsbDeviceList.h"

namespace {

using Info = IUsbBackend::DeviceInfo;

// A USB layer that only lists: the devices the test attached.
class ListingBackend : public IUsbBackend {
 public:
  // Keeps its own copy of the attached list; presence matches vendor and product only, so the bulk
  // flag never matters here.
  explicit ListingBackend(std::vector<Info> devices) : m_devices(std::move(devices)) {}
  bool isPresent(DeviceId id) override {
    for (const Info& d : m_devices)
      if (d.id.vendor == id.vendor && d.id.product == id.product) return true;
    return false;
  }
  std::vector<Info> listDevices() override { return m_devices; }
  // Open always fails and reads and writes report kError, so this backend can serve listing and
  // the presence rule but never a connection.
  bool open(DeviceId) override { return false; }
  void close() override {}
  bool isOpen() const override { return false; }
  int bulkRead(std::uint8_t*, int, int) override { return kError; }
  int bulkWrite(const std::uint8_t*, int, int) override { return kError; }

 private:
  std::vector<Info> m_devices;
};

// The last field marks the bulk in/out pair; the double space in the product text comes out as one
// space in the row.
const Info kReceiver{{0x0483, 0x5740}, "GNSS  Receiver", "Brevant", true};
const Info kMouse{{0x046d, 0xc077}, "USB Optical Mouse", "Logitech", false};
// Per the cases, a device with no product text shows its maker text instead; with neither, the row
// is the id and the bulk mark only.
const Info kHub{{0x1d6b, 0x0002}, "", "Linux Foundation", false};
const Info kNoTexts{{0x0403, 0x6001}, "", "", true};

TEST(UsbDeviceList, RowsByTable) {
  struct Case {
    const char* name;
    std::vector<Info> devices;
    IUsbBackend::DeviceId chosen;
    std::vector<QString> texts;
    int selected;
  };
  // From these cases: rows are sorted by vendor:product, and duplicate ids collapse to one row.
  // The selected row is the stored choice when it is attached. Otherwise it is the first row with
  // the bulk mark, or -1.
  const Case cases[] = {
      {"nothing attached", {}, {}, {}, -1},
      {"sorted by id, texts simplified, bulk pair marked",
       {kReceiver, kMouse, kHub},
       {},
       {"046d:c077  USB Optical Mouse", "0483:5740  GNSS Receiver (bulk in/out)", "1d6b:0002  Linux Foundation"},
       1},
      {"the stored choice is selected even without the pipes",
       {kReceiver, kMouse},
       {0x046d, 0xc077},
       {"046d:c077  USB Optical Mouse", "0483:5740  GNSS Receiver (bulk in/out)"},
       0},
      {"a device without texts", {kNoTexts}, {}, {"0403:6001 (bulk in/out)"}, 0},
      {"a stored choice that is not attached", {kMouse}, {0x0483, 0x5740}, {"046d:c077  USB Optical Mouse"}, -1},
      {"two of one model: one row", {kReceiver, kReceiver}, {}, {"0483:5740  GNSS Receiver (bulk in/out)"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both calls are static and run on plain lists, so no backend or controller is involved.
    const auto rows = UsbDeviceList::rows(c.devices, c.chosen);
    std::vector<QString> texts;
    for (const auto& r : rows) texts.push_back(r.text);
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(UsbDeviceList::selectedRow(rows), c.selected);
  }
}

// The factory lambda builds each backend from the current `attached`, so a test sets that vector
// before the call that needs it.
class UsbChoice : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // Settings go to a file in the temporary folder, so reading them back with a new AppSettings
    // checks what was really written.
    scope.filePath = dir.filePath("settings.ini");
    doc.onNewDocument();
    links.setUsbBackendFactory([this] { return std::make_unique<ListingBackend>(attached); });
  }
  QTemporaryDir dir;
  AppSettings::Scope scope;
  std::vector<Info> attached;
  StepClock clock;
  // Members are built in declaration order; core must come before doc and links, which take its
  // address.
  MainFrameCore core{&clock};
  CBrevantDisplayDoc doc{&core};
  FakeTimerFactory timers;
  LinkController links{&core, &timers};
};

// The choice is stored as the preferred ids and read back by the next start (fallback kept).
TEST_F(UsbChoice, StoredAndReadBack) {
  attached = {kMouse, kReceiver};
  EXPECT_EQ(links.usbDevices().size(), 2u);
  {
    AppSettings settings(scope);
    // The fallback pair set here must survive, since choosing a device replaces only the preferred
    // vendor and product.
    settings.setUsbIds({0, 0, 0x1234, 0x0002});
    links.chooseUsbDevice(kReceiver.id, settings);
  }
  const AppSettings again(scope);
  EXPECT_EQ(again.usbIds().vendor, 0x0483);
  EXPECT_EQ(again.usbIds().product, 0x5740);
  EXPECT_EQ(again.usbIds().fallbackVendor, 0x1234);
  EXPECT_EQ(again.usbIds().fallbackProduct, 0x0002);
  // A second controller reading the same file shows the choice is kept across starts, not just
  // held in the first controller.
  LinkController next{&core, &timers};
  next.loadSettings(again);
  EXPECT_EQ(next.usbChoice().vendor, 0x0483);
  EXPECT_EQ(next.usbChoice().product, 0x5740);
}

// "USB" is in the port list when the chosen device (or the stored fallback) is attached.
TEST_F(UsbChoice, PresenceRuleByTable) {
  struct Case {
    const char* name;
    IUsbBackend::DeviceId chosen, fallback;
    std::vector<Info> attached;
    bool present;
  };
  const Case cases[] = {
      {"nothing chosen", {}, {}, {kReceiver}, false},
      {"chosen and attached", kReceiver.id, {}, {kMouse, kReceiver}, true},
      {"chosen, not attached", kReceiver.id, {}, {kMouse}, false},
      {"chosen not attached, fallback attached", kReceiver.id, kNoTexts.id, {kNoTexts}, true},
      {"chosen without the bulk pipes, attached", kMouse.id, {}, {kMouse}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    attached = c.attached;
    // setUsbDevices sets both ids directly, bypassing settings; the last case shows presence needs
    // only matching ids, not the bulk pipes.
    links.setUsbDevices(c.chosen, c.fallback);
    EXPECT_EQ(links.usbPresent(), c.present);
  }
}

// Choosing nothing keeps the earlier choice.
TEST_F(UsbChoice, NullChoiceIsIgnored) {
  AppSettings settings(scope);
  links.chooseUsbDevice(kReceiver.id, settings);
  // An all-zero id counts as no choice, so the receiver's ids stay stored.
  links.chooseUsbDevice({}, settings);
  EXPECT_EQ(AppSettings(scope).usbIds().vendor, 0x0483);
}

}  // namespace
