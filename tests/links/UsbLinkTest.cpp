/*
 * Drives the USB link through LinkController against a fake backend whose state lives in one
 * shared FakeDevice, so every backend the controller's factory creates sees the same attached ids,
 * queued input and written output. The link's reader thread calls bulkRead while the test thread
 * pushes blocks and reads what was written, so all of that state goes through one mutex and a
 * condition variable. The tests cover the order of device choice, in-order delivery of split
 * blocks, the write size limits, a single link-lost report on read failure, and the baud search
 * giving up on USB without closing the port.
 */
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <mutex>

#include "FrameHelpers.h"
#include "LinkTestSupport.h"
#include "TestDoubles.h"
#include "core/CBrevantDisplayDoc.h"
#include "core/LinkController.h"
#include "core/MainFrameCore.h"
#include "links/BaudRateSearch.h"
#include "links/CWinUsbIF.h"

namespace {

// The two ids differ only in product; SetUp makes the first the preferred device and the second
// the fallback.
constexpr IUsbBackend::DeviceId kPreferred{0x1234, 0x0001};
constexpr IUsbBackend::DeviceId kFallback{0x1234, 0x0002};

// The device as a test sees it: which ids are attached and openable, blocks queued for the bulk-in
// pipe, what was written to the bulk-out pipe. Shared with every backend the link creates.
struct FakeDevice {
  // Guards every field below, because bulkRead runs on the link's reader thread while the test
  // pushes input and inspects output.
  std::mutex lock;
  // Lets a blocked bulkRead return as soon as input or a failure arrives instead of waiting out
  // its timeout.
  std::condition_variable wake;
  std::vector<std::pair<std::uint16_t, std::uint16_t>> attached;
  // Kept apart from `attached` so a device can pass the presence probe yet refuse to open.
  std::vector<std::pair<std::uint16_t, std::uint16_t>> openable;
  std::deque<QByteArray> incoming;
  bool failReads = false;
  std::vector<QByteArray> written;
  // Counts every open attempt, failed or not; preferred-then-fallback gives 2.
  int opens = 0;

  void push(const QByteArray& block) {
    {
      std::lock_guard<std::mutex> g(lock);
      incoming.push_back(block);
    }
    // Notified after the lock is released so the woken reader need not block on the mutex at once.
    wake.notify_all();
  }
  void fail() {
    {
      std::lock_guard<std::mutex> g(lock);
      failReads = true;
    }
    wake.notify_all();
  }
};

class FakeUsbBackend : public IUsbBackend {
 public:
  explicit FakeUsbBackend(std::shared_ptr<FakeDevice> device) : m_dev(std::move(device)) {}
  bool isPresent(DeviceId id) override {
    std::lock_guard<std::mutex> g(m_dev->lock);
    return contains(m_dev->attached, id);
  }
  bool open(DeviceId id) override {
    std::lock_guard<std::mutex> g(m_dev->lock);
    ++m_dev->opens;
    m_open = contains(m_dev->openable, id);
    return m_open;
  }
  // Only this backend's flag changes; the shared device stays attached for the next backend.
  void close() override { m_open = false; }
  bool isOpen() const override { return m_open; }
  // A failure wins over queued input. An oversized block is split and its rest goes back to the
  // front of the queue. For example, a 9000-byte block read with capacity 4096 returns 4096 and
  // leaves 4904 bytes to be read next, in order.
  int bulkRead(std::uint8_t* buffer, int capacity, int timeoutMs) override {
    std::unique_lock<std::mutex> g(m_dev->lock);
    m_dev->wake.wait_for(g, std::chrono::milliseconds(timeoutMs),
                         [&] { return !m_dev->incoming.empty() || m_dev->failReads; });
    if (m_dev->failReads) return kError;
    if (m_dev->incoming.empty()) return kTimeout;
    QByteArray block = m_dev->incoming.front();
    m_dev->incoming.pop_front();
    const int n = std::min<int>(capacity, static_cast<int>(block.size()));
    std::memcpy(buffer, block.constData(), static_cast<std::size_t>(n));
    if (n < block.size()) m_dev->incoming.push_front(block.mid(n));
    return n;
  }
  // Each call is kept as one entry and always reports the full length, so any size check must
  // happen before the backend.
  int bulkWrite(const std::uint8_t* data, int length, int) override {
    std::lock_guard<std::mutex> g(m_dev->lock);
    m_dev->written.emplace_back(reinterpret_cast<const char*>(data), length);
    return length;
  }

 private:
  static bool contains(const std::vector<std::pair<std::uint16_t, std::uint16_t>>& list, DeviceId id) {
    for (const auto& [v, p] : list)
      if (v == id.vendor && p == id.product) return true;
    return false;
  }
  std::shared_ptr<FakeDevice> m_dev;
  bool m_open = false;
};

class UsbLink : public ::testing::Test {
 protected:
  // Selects USB as the port; the receive tap appends every delivered byte to `tapped` for
  // comparison.
  void SetUp() override {
    doc.onNewDocument();
    links.setUsbBackendFactory([this] { return std::make_unique<FakeUsbBackend>(device); });
    links.setUsbDevices(kPreferred, kFallback);
    links.setPort({AppSettings::PortChoice::Usb, 0, {}});
    links.setReceiveTap([this](const std::uint8_t* d, std::size_t n) {
      tapped.append(reinterpret_cast<const char*>(d), static_cast<qsizetype>(n));
    });
  }
  void TearDown() override {
    links.closeLinks();
    // Runs pending deferred deletions while the fixture's members still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void attach(IUsbBackend::DeviceId id, bool openable = true) {
    device->attached.emplace_back(id.vendor, id.product);
    // With openable false, the id is visible to the presence probe, but every open of it fails.
    if (openable) device->openable.emplace_back(id.vendor, id.product);
  }
  std::vector<QByteArray> written() {
    std::lock_guard<std::mutex> g(device->lock);
    // Returns a copy taken under the lock, so the caller can iterate while the reader thread keeps
    // writing.
    return device->written;
  }

  std::shared_ptr<FakeDevice> device = std::make_shared<FakeDevice>();
  StepClock clock;
  MainFrameCore core{&clock};
  CBrevantDisplayDoc doc{&core};
  FakeTimerFactory timers;
  LinkController links{&core, &timers};
  QByteArray tapped;
};

TEST_F(UsbLink, NoDeviceFailsQuietlyAndIsNotListed) {
  EXPECT_FALSE(links.usbPresent());
  EXPECT_FALSE(links.connectLink());
  EXPECT_EQ(links.usbPort(), nullptr);
  // Ids of all zeros are never looked for.
  links.setUsbDevices({}, {});
  attach({0, 0});
  EXPECT_FALSE(links.usbPresent());
  EXPECT_FALSE(links.connectLink());
}

TEST_F(UsbLink, PresenceProbeFindsEitherDevice) {
  attach(kFallback, false);
  EXPECT_TRUE(links.usbPresent());
  EXPECT_FALSE(links.connectLink());  // present but cannot be opened
}

TEST_F(UsbLink, FallbackDeviceIsOpenedWhenThePreferredIsMissing) {
  attach(kFallback);
  ASSERT_TRUE(links.connectLink());
  ASSERT_NE(links.usbPort(), nullptr);
  EXPECT_EQ(links.usbPort()->device().product, kFallback.product);
  // Two attempts: the preferred id, which is not openable, then the fallback.
  EXPECT_EQ(device->opens, 2);
  EXPECT_TRUE(links.usbPort()->isReaderRunning());
  EXPECT_EQ(core.usbLink(), links.usbPort());
  // Number 0 and the " USB" suffix show that the active link is not a numbered serial port.
  EXPECT_EQ(core.comNumber(), 0);
  EXPECT_EQ(core.linkSuffix(), " USB");
  EXPECT_TRUE(links.isConnected());
  EXPECT_TRUE(links.usbPresent());
}

TEST_F(UsbLink, BlocksFromTheReaderThreadArriveInOrder) {
  attach(kPreferred);
  ASSERT_TRUE(links.connectLink());
  QByteArray all;
  for (int i = 0; i < 40; ++i) {
    // Every third block is 9000 bytes, larger than one read may take, so the split path runs;
    // cycling letters make any reordering change the bytes.
    QByteArray block(i % 3 == 0 ? 9000 : 1000 + i, static_cast<char>('a' + i % 26));
    all += block;
    device->push(block);
  }
  ASSERT_TRUE(pumpUntil([&] { return tapped.size() >= all.size(); }));
  EXPECT_TRUE(tapped == all);
}

TEST_F(UsbLink, WritesOf1To1024BytesOnly) {
  attach(kPreferred);
  ASSERT_TRUE(links.connectLink());
  CUsbPort* usb = links.usbPort();
  const QByteArray ok(1024, 'w');
  const QByteArray big(2000, 'w');
  EXPECT_TRUE(usb->write(reinterpret_cast<const std::uint8_t*>(ok.constData()), 1024));
  EXPECT_FALSE(usb->write(reinterpret_cast<const std::uint8_t*>(big.constData()), 2000));
  // Lengths 2000, 1025 and 0 are refused before reaching the device, so only the 1024-byte write
  // is recorded.
  EXPECT_FALSE(usb->write(reinterpret_cast<const std::uint8_t*>(big.constData()), 1025));
  EXPECT_FALSE(usb->write(reinterpret_cast<const std::uint8_t*>(big.constData()), 0));
  ASSERT_EQ(written().size(), 1u);
  EXPECT_EQ(written()[0].size(), 1024);
  // Commands take the USB address.
  ASSERT_TRUE(core.sendCommand("SI"));
  EXPECT_EQ(written().back(), testframes::frame("SI", 0x28, {}));
}

TEST_F(UsbLink, ReadFailureClosesTheLinkOnce) {
  attach(kPreferred);
  int lost = 0;
  links.setLinkLostHandler([&] { ++lost; });
  ASSERT_TRUE(links.connectLink());
  // From here every bulkRead returns kError, waking the reader if it is waiting.
  device->fail();
  ASSERT_TRUE(pumpUntil([&] { return lost > 0; }));
  // The extra pumping catches a second report had the failure been handled twice.
  pumpFor(50);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(links.usbPort(), nullptr);
  EXPECT_EQ(core.usbLink(), nullptr);
}

TEST_F(UsbLink, BaudSearchOnUsbGivesUpAfterThreeLinkChecks) {
  attach(kPreferred);
  ASSERT_TRUE(links.connectLink());
  BaudRateSearch search(&links);
  int finished = -1;
  search.setFinishedHandler([&](bool found) { finished = found; });
  search.start();
  // Five ticks but only three KC frames written: the search stops after its third check and
  // reports not found.
  for (int i = 0; i < 5; ++i) fake(search.timer())->tick();
  EXPECT_EQ(finished, 0);
  EXPECT_EQ(core.baudDetectResult(), -1);
  ASSERT_EQ(written().size(), 3u);
  for (const QByteArray& w : written()) EXPECT_EQ(w, testframes::frame("KC", 0x28, QByteArray(1, '\xAA')));
  EXPECT_NE(links.usbPort(), nullptr);  // only a serial port is closed
}

TEST(UsbPort, ReaderOnAClosedDeviceGivesTheWarning) {
  auto dev = std::make_shared<FakeDevice>();
  // Built directly, never opened; starting the reader on the closed device fails and passes the
  // text to the handler.
  CWinUsbIF usb(std::make_unique<FakeUsbBackend>(dev), kPreferred);
  QString warning;
  usb.setReaderFailureHandler([&](const QString& text) { warning = text; });
  EXPECT_FALSE(usb.startReader());
  EXPECT_EQ(warning, QString("Error opening Read device: \n\nApplication is aborting.\nReset hardware and try again."));
  EXPECT_FALSE(usb.open());
  EXPECT_FALSE(usb.isConnected());
}

}  // namespace
