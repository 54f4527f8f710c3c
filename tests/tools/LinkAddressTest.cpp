// The link texts every command-line tool takes: what each form gives, and what a bad one is told.
#include <gtest/gtest.h>

#include "LinkAddress.h"

namespace {

// One text parse must accept and what it must yield; hostOrDevice and portOrRate are read as host
// and port for a TCP case and as device and rate otherwise, and rateGiven is checked only for a
// serial case.
struct Good {
  const char* text;
  bool tcp;
  const char* hostOrDevice;
  int portOrRate;
  bool rateGiven;
};

class LinkAddressGood : public ::testing::TestWithParam<Good> {};

TEST_P(LinkAddressGood, GivesTheAddress) {
  const Good& c = GetParam();
  LinkAddress a;
  QString error;
  // A refusal stops this case and prints the text with parse's own message, so the failing form is
  // named.
  ASSERT_TRUE(LinkAddress::parse(QString::fromUtf8(c.text), &a, &error)) << c.text << ": " << qPrintable(error);
  EXPECT_TRUE(error.isEmpty());
  EXPECT_EQ(a.tcp, c.tcp);
  // TCP cases check only host and port, and serial cases check only device, rate and rateGiven;
  // the other side's fields are never compared.
  if (c.tcp) {
    EXPECT_EQ(a.host.toStdString(), c.hostOrDevice);
    EXPECT_EQ(a.port, c.portOrRate);
  } else {
    EXPECT_EQ(a.device.toStdString(), c.hostOrDevice);
    EXPECT_EQ(a.rate, c.portOrRate);
    EXPECT_EQ(a.rateGiven, c.rateGiven);
  }
}

// A device without @RATE must come back at 115200, parse's default, with rateGiven false;
// "tcp:fe80::1:5017" splits at its last colon into host "fe80::1" and port 5017.
INSTANTIATE_TEST_SUITE_P(
    Forms, LinkAddressGood,
    ::testing::Values(Good{"tcp:127.0.0.1:5017", true, "127.0.0.1", 5017, false},
                      Good{"tcp:receiver.local:1", true, "receiver.local", 1, false},
                      Good{"tcp:host:65535", true, "host", 65535, false},
                      Good{"tcp:[::1]:5017", true, "::1", 5017, false},       // IPv6 in brackets
                      Good{"tcp:fe80::1:5017", true, "fe80::1", 5017, false},  // the last colon is the port's
                      Good{"/dev/ttyUSB0", false, "/dev/ttyUSB0", 115200, false},
                      Good{"/dev/ttyUSB0@921600", false, "/dev/ttyUSB0", 921600, true},
                      Good{"COM3@9600", false, "COM3", 9600, true},
                      Good{"\\\\.\\COM12", false, "\\\\.\\COM12", 115200, false},
                      Good{"serial:/dev/ttyS1", false, "/dev/ttyS1", 115200, false},  // the older spelling
                      Good{"serial:COM4@38400", false, "COM4", 38400, true},
                      Good{"/dev/by-id/usb@1@4800", false, "/dev/by-id/usb@1", 4800, true}));  // the last '@'

// A text parse must refuse and the exact message it must leave in the error.
struct Bad {
  const char* text;
  const char* error;
};

class LinkAddressBad : public ::testing::TestWithParam<Bad> {};

TEST_P(LinkAddressBad, IsRefusedWithTheFormWanted) {
  const Bad& c = GetParam();
  LinkAddress a;
  // The marker is set before the call so the last check can show that a refused parse leaves the
  // caller's address untouched.
  a.device = QStringLiteral("untouched");
  QString error;
  EXPECT_FALSE(LinkAddress::parse(QString::fromUtf8(c.text), &a, &error)) << c.text;
  EXPECT_EQ(error.toStdString(), c.error);
  EXPECT_EQ(a.device, QStringLiteral("untouched")) << "a refused text leaves the address as it was";
}

// "tcp::5017" has its colon at index 0, so no host is taken; "tcp:[]:5017" is empty once its
// brackets are stripped; "COM3@99999999999" does not fit the int rate; "@115200" has a usable rate
// but no device.
INSTANTIATE_TEST_SUITE_P(
    Texts, LinkAddressBad,
    ::testing::Values(Bad{"", "no link given (want tcp:HOST:PORT or DEVICE[@BAUD])"},
                      Bad{"tcp:", "bad TCP address tcp: (want tcp:HOST:PORT)"},
                      Bad{"tcp:host", "bad TCP address tcp:host (want tcp:HOST:PORT)"},
                      Bad{"tcp:host:", "bad TCP address tcp:host: (want tcp:HOST:PORT)"},
                      Bad{"tcp::5017", "bad TCP address tcp::5017 (want tcp:HOST:PORT)"},
                      Bad{"tcp:[]:5017", "bad TCP address tcp:[]:5017 (want tcp:HOST:PORT)"},
                      Bad{"tcp:host:0", "bad TCP address tcp:host:0 (want tcp:HOST:PORT)"},
                      Bad{"tcp:host:65536", "bad TCP address tcp:host:65536 (want tcp:HOST:PORT)"},
                      Bad{"tcp:host:-1", "bad TCP address tcp:host:-1 (want tcp:HOST:PORT)"},
                      Bad{"tcp:127.0.0.1:notaport", "bad TCP address tcp:127.0.0.1:notaport (want tcp:HOST:PORT)"},
                      Bad{"/dev/ttyUSB0@", "bad baud rate in /dev/ttyUSB0@ (want DEVICE@BAUD)"},
                      Bad{"/dev/ttyUSB0@fast", "bad baud rate in /dev/ttyUSB0@fast (want DEVICE@BAUD)"},
                      Bad{"COM3@0", "bad baud rate in COM3@0 (want DEVICE@BAUD)"},
                      Bad{"COM3@-9600", "bad baud rate in COM3@-9600 (want DEVICE@BAUD)"},
                      Bad{"COM3@99999999999", "bad baud rate in COM3@99999999999 (want DEVICE@BAUD)"},
                      Bad{"@115200", "no serial device in @115200"},
                      Bad{"serial:", "no serial device in serial:"},
                      Bad{"serial:@9600", "no serial device in serial:@9600"}));

// The defaultRate argument applies only when the text has no @RATE: 921600 is taken for
// "/dev/ttyUSB0", while "@9600" overrides it.
TEST(LinkAddress, ADeviceWithoutRateTakesTheToolsDefault) {
  LinkAddress a;
  QString error;
  ASSERT_TRUE(LinkAddress::parse(QStringLiteral("/dev/ttyUSB0"), &a, &error, 921600));
  EXPECT_EQ(a.rate, 921600);
  ASSERT_TRUE(LinkAddress::parse(QStringLiteral("/dev/ttyUSB0@9600"), &a, &error, 921600));
  EXPECT_EQ(a.rate, 9600);
}

}  // namespace
