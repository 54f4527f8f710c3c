// The Q15 modem dialog's commands by table: the output command text of the default and changed
// records, the mount-point fetch and connect commands with their refusals, and the 30-second wait.
#include <gtest/gtest.h>

#include "configuration/MountPointFetch.h"
#include "configuration/Q15ModemSettings.h"

namespace {

// Every test starts from a settings object whose maps have been filled by ensureDefaults.
Q15ModemSettings withDefaults() {
  Q15ModemSettings m;
  m.ensureDefaults();
  return m;
}

// Only some of the twelve default records yield lines: the text turns gprsmsg off, sets
// rtkdynamics and rtkfreq, logs five NMEA sentences on COM1 and ends with saveconfig.
TEST(ModemSettings, DefaultsAndTheirDirectSendText) {
  Q15ModemSettings m = withDefaults();
  EXPECT_EQ(m.network().value("IP"), "0.0.0.0");
  EXPECT_EQ(m.network().value("PORT"), "2500");
  EXPECT_EQ(m.outputs().size(), 12);
  EXPECT_EQ(m.outputCommands(),
            "tst gprsmsg off\r\n"
            "rtkdynamics land\r\n"
            "set rtkfreq 10\r\n"
            "LOG COM1 GPGGA ONTIME 0.2\r\n"
            "LOG COM1 GPZDA ONTIME 1.0\r\n"
            "LOG COM1 GPVTG ONTIME 0.2\r\n"
            "LOG COM1 GPGSA ONTIME 1.0\r\n"
            "LOG COM1 GPGSV ONTIME 1.0\r\n"
            "saveconfig\r\n");
  // Filled maps stay as they are.
  m.network()["IP"] = "10.0.0.1";
  m.outputs()["GGA"].enabled = false;
  // A second ensureDefaults after edits must keep the edited IP and the disabled GGA record rather
  // than restoring them.
  m.ensureDefaults();
  EXPECT_EQ(m.network().value("IP"), "10.0.0.1");
  EXPECT_FALSE(m.outputs().value("GGA").enabled);
}

// The cases show how a record becomes a line: the second value picks the COM port, the third gives
// the ONTIME period as its reciprocal (10 gives 0.1, 2 gives 0.5, 5 gives 0.2), the fourth gives
// the A or B suffix of the non-NMEA logs, and RMC becomes GPRMC either way.
TEST(ModemSettings, OutputLinesByRecord) {
  struct Case {
    const char* key;
    Q15ModemSettings::Output record;
    QByteArray line;
  } cases[] = {
      {"BESTPOS", {true, 3, 10, 0}, "LOG COM3 BESTPOSA ONTIME 0.1\r\n"},
      {"BESTVEL", {true, 1, 2, 1}, "LOG COM1 BESTVELB ONTIME 0.5\r\n"},
      {"TIME", {true, 1, 1, 1}, "LOG COM1 TIMEB ONTIME 1.0\r\n"},
      {"PSRDOP", {true, 3, 5, 0}, "LOG COM3 PSRDOPA ONTIME 0.2\r\n"},
      {"RANGECMP", {true, 3, 1, 1}, "LOG COM3 RANGECMPB ONTIME 1.0\r\n"},
      {"RMC", {true, 3, 10, 1}, "LOG COM3 GPRMC ONTIME 0.1\r\n"},
      {"GGA", {false, 1, 5, 1}, ""},
  };
  for (const Case& c : cases) {
    Q15ModemSettings m = withDefaults();
    const QByteArray base = m.outputCommands();
    m.outputs()[c.key] = c.record;
    QByteArray expected = base;
    // A disabled default record removes its line; any other case adds exactly its line just before
    // saveconfig, after the default log lines.
    if (QByteArray(c.key) == "GGA") expected.replace("LOG COM1 GPGGA ONTIME 0.2\r\n", "");
    else expected.insert(expected.indexOf("saveconfig"), c.line);
    EXPECT_EQ(m.outputCommands(), expected) << c.key;
  }
  // Lines keep their order: NMEA first, then the binary logs; LAND off drops its line.
  Q15ModemSettings m = withDefaults();
  m.outputs()["LAND"].enabled = false;
  // The records are set in the reverse of their output order, so the expected order comes from
  // outputCommands, not from insertion.
  m.outputs()["RANGECMP"] = {true, 1, 1, 1};
  m.outputs()["BESTPOS"] = {true, 1, 1, 1};
  m.outputs()["RMC"] = {true, 1, 1, 1};
  const QByteArray t = m.outputCommands();
  EXPECT_FALSE(t.contains("rtkdynamics"));
  EXPECT_LT(t.indexOf("GPGSV"), t.indexOf("GPRMC"));
  EXPECT_LT(t.indexOf("GPRMC"), t.indexOf("BESTPOSB"));
  EXPECT_LT(t.indexOf("BESTPOSB"), t.indexOf("RANGECMPB"));
}

TEST(ModemSettings, MountPointAndConnectCommandsWithTheirRefusals) {
  Q15ModemSettings m = withDefaults();
  QString status;
  EXPECT_TRUE(m.mountPointCommands("", "2101", &status).isEmpty());
  EXPECT_EQ(status, "Addr cannot be empty.");
  // An empty port is refused too; only the unchanged IP is checked here, showing that a refusal
  // stores nothing.
  EXPECT_TRUE(m.mountPointCommands("caster.example", "", &status).isEmpty());
  EXPECT_EQ(m.network().value("IP"), "0.0.0.0");
  // A fetch passing both checks stores address and port in the network map and ends its five
  // commands with the cors param line carrying them.
  const QList<QByteArray> fetch = m.mountPointCommands("caster.example", "2101", &status);
  EXPECT_EQ(fetch, (QList<QByteArray>{"tst gprsmsg on\r\n", "set datalink gprs on\r\n", "tst connect com2 gprs\r\n",
                                      "interfacemode gprs auto auto on\r\n",
                                      "set datalink gprs cors param CMNET caster.example 2101 TCP Client\r\n"}));
  EXPECT_EQ(m.network().value("IP"), "caster.example");
  EXPECT_EQ(m.network().value("PORT"), "2101");

  // The checks run user, then password, then mount point, so with all three empty the user message
  // is the one reported.
  struct Case {
    const char *mount, *user, *password, *status;
  } refusals[] = {{"M", "", "p", "User cannot be empty."},
                  {"M", "u", "", "Pwd cannot be empty."},
                  {"", "u", "p", "Source Node cannot be empty."},
                  {"", "", "", "User cannot be empty."}};
  for (const Case& c : refusals) {
    status.clear();
    EXPECT_TRUE(m.connectCommand(c.mount, c.user, c.password, &status).isEmpty());
    EXPECT_EQ(status, c.status);
  }
  // None of the refused calls stored anything in the network map.
  EXPECT_FALSE(m.network().contains("USER"));
  // The accepted command keeps a space before its line end and stores the mount point under MOUNT.
  EXPECT_EQ(m.connectCommand("RTCM32", "usr", "pwd", &status), "set datalink gprs cors srctable RTCM32 usr pwd \r\n");
  EXPECT_EQ(m.network().value("MOUNT"), "RTCM32");
}

// Before start a tick reports no wait; after start, thirty ticks count the status down from 29 to
// 0 while still waiting, and the thirty-first ends the wait with Timeout.
TEST(ModemSettings, MountPointWaitCountsDownToTimeoutOrEndsWithTheList) {
  MountPointFetch f;
  EXPECT_FALSE(f.tick());
  f.start();
  EXPECT_EQ(f.status(), "Getting source node...");
  for (int i = 29; i >= 0; --i) {
    EXPECT_TRUE(f.tick());
    EXPECT_EQ(f.status(), QString::number(i));
  }
  EXPECT_TRUE(f.waiting());
  EXPECT_TRUE(f.tick());
  EXPECT_EQ(f.status(), "Timeout");
  EXPECT_FALSE(f.waiting());
  // A fresh start after a timeout counts again; the list arriving mid-count ends the wait with
  // success, after which ticks report no wait.
  f.start();
  f.tick();
  f.listArrived();
  EXPECT_EQ(f.status(), "Getting source node success.");
  EXPECT_FALSE(f.tick());
}

}  // namespace
