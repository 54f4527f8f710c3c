#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "AppSettings.h"
#include "links/BaudTable.h"

namespace {

class Settings : public ::testing::Test {
 protected:
  AppSettings::Scope fileScope() const {
    AppSettings::Scope s;
    s.filePath = dir.filePath("settings.ini");
    return s;
  }
  void putRaw(const char* name, const QVariant& value) {
    QSettings raw(dir.filePath("settings.ini"), QSettings::IniFormat);
    raw.setValue(QLatin1String(name), value);
  }
  QTemporaryDir dir;
};

TEST_F(Settings, DefaultScopeLivesUnderTheTemporaryConfigFolder) {
  const QByteArray config = qgetenv("XDG_CONFIG_HOME");
  ASSERT_FALSE(config.isEmpty());
  AppSettings settings;
  settings.setTcpHost("10.1.2.3");
  EXPECT_EQ(AppSettings().tcpHost(), QString("10.1.2.3"));
  EXPECT_TRUE(QFile::exists(QString::fromUtf8(config) + "/Brevant Solution/Melvane.conf"));
  // A demo scope is a different store.
  AppSettings::Scope demo;
  demo.application = "Melvane-demo";
  EXPECT_TRUE(AppSettings(demo).tcpHost().isEmpty());
}

TEST_F(Settings, PortOfMonitorValues) {
  using P = AppSettings::PortChoice;
  struct Case {
    const char* text;
    P expected;
  } cases[] = {
      {"USB", {P::Usb, 0, {}}},
      {"COM7", {P::Com, 7, {}}},
      {"COM0", {P::Com, 1, {}}},
      {"COM100", {P::Com, 1, {}}},
      {"", {P::Com, 1, {}}},
      {"abc", {P::Com, 1, {}}},
      {"COM12 - USB Serial Port", {P::Com, 12, {}}},
      {"COM99", {P::Com, 99, {}}},
      {"usb", {P::Com, 1, {}}},
      {"/dev/ttyUSB0", {P::Device, 0, "/dev/ttyUSB0"}},
      {"/dev/pts/7", {P::Device, 0, "/dev/pts/7"}},
  };
  AppSettings settings(fileScope());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AppSettings::parsePort(c.text), c.expected);
    settings.setPortText(c.text);
    EXPECT_EQ(settings.portText(), QString(c.text));  // stored as is
    EXPECT_EQ(settings.port(), c.expected);
  }
}

TEST_F(Settings, BaudRateOfMonitorGivesTheBaudIndex) {
  struct Case {
    const char* text;
    int index;
  } cases[] = {{"", 9}, {"1234", 9}, {"115200", 6}, {"2400", 0}, {"921600", 9}, {"38400", 4}, {"abc", 9}, {"-1", 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(AppSettings::parseBaudIndex(c.text), c.index);
  }
  AppSettings settings(fileScope());
  EXPECT_EQ(settings.baudIndex(), 9);  // missing
  settings.setBaudIndex(6);
  EXPECT_EQ(settings.readString(AppSettings::kBaudRateOfMonitor), QString("115200"));
  EXPECT_EQ(settings.baudIndex(), 6);
  settings.setBaudIndex(13);  // any index is taken modulo 10
  EXPECT_EQ(settings.readString(AppSettings::kBaudRateOfMonitor), QString("19200"));
}

TEST_F(Settings, BaudTableLookupTakesTheIndexModuloTen) {
  EXPECT_EQ(baudtable::rate(0), 2400u);
  EXPECT_EQ(baudtable::rate(9), 921600u);
  EXPECT_EQ(baudtable::rate(10), 2400u);
  EXPECT_EQ(baudtable::rate(16), 115200u);
  EXPECT_EQ(baudtable::rate(-1), 921600u);
  EXPECT_EQ(baudtable::indexOf(57600), 5);
  EXPECT_EQ(baudtable::indexOf(1234), -1);
}

TEST_F(Settings, MissingValuesReadAsEmptyOrZero) {
  AppSettings settings(fileScope());
  EXPECT_TRUE(settings.tcpHost().isEmpty());
  EXPECT_EQ(settings.tcpPort(), 0);
  EXPECT_EQ(settings.connectionType(), 0);
  EXPECT_EQ(settings.autoRefresh(), 0);
  EXPECT_FALSE(settings.autoRefreshAfterConnect());
  EXPECT_EQ(settings.downloadFileFormat(), 0);
  EXPECT_EQ(settings.language(), 0);
  EXPECT_TRUE(settings.rtcmHost().isEmpty());
  EXPECT_EQ(settings.rtcmPort(), 0);
}

TEST_F(Settings, ValuesRoundTripWithTheirTypes) {
  AppSettings settings(fileScope());
  settings.setConnectionType(3);
  settings.setTcpHost("receiver.local");
  settings.setTcpPort(5017);
  settings.setRtcmHost("caster.example");
  settings.setRtcmPort(2101);
  settings.setLanguage(1);
  settings.setDownloadFileFormat(2);
  AppSettings again(fileScope());
  EXPECT_EQ(again.connectionType(), 3);
  EXPECT_EQ(again.tcpHost(), QString("receiver.local"));
  EXPECT_EQ(again.tcpPort(), 5017);
  EXPECT_EQ(again.rtcmHost(), QString("caster.example"));
  EXPECT_EQ(again.rtcmPort(), 2101);
  EXPECT_EQ(again.language(), 1);
  EXPECT_EQ(again.downloadFileFormat(), 2);

  putRaw(AppSettings::kAutoRefresh, 3);
  EXPECT_TRUE(again.autoRefreshAfterConnect());
  putRaw(AppSettings::kAutoRefresh, 2);
  EXPECT_FALSE(again.autoRefreshAfterConnect());
  putRaw(AppSettings::kTcpPort, 70000);  // not a port
  EXPECT_EQ(again.tcpPort(), 0);
  putRaw(AppSettings::kConnectionType, "x");  // unreadable number
  EXPECT_EQ(again.connectionType(), 0);
  putRaw(AppSettings::kLanguage, 5);
  EXPECT_EQ(again.language(), 0);
}

TEST_F(Settings, BlockAcknowledgementPauseIsZeroUnlessAPlausibleOneIsStored) {
  AppSettings settings(fileScope());
  EXPECT_EQ(settings.blockAckDelayMs(), 0);
  settings.setBlockAckDelayMs(50);
  EXPECT_EQ(AppSettings(fileScope()).blockAckDelayMs(), 50);
  for (const QVariant& bad : {QVariant(-5), QVariant(20000), QVariant("x")}) {
    putRaw(AppSettings::kBlockAckDelayMs, bad);
    EXPECT_EQ(settings.blockAckDelayMs(), 0) << bad.toString().toStdString();
  }
}

TEST_F(Settings, WorkFolderDefaultsToDocumentsZet) {
  AppSettings settings(fileScope());
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString expected = documents.isEmpty() ? QString(".") : documents + "/ZET";
  EXPECT_EQ(settings.workFolder(), expected);
  settings.setWorkFolder("\\");
  EXPECT_EQ(settings.workFolder(), expected);
  settings.setWorkFolder(dir.path());
  EXPECT_EQ(settings.workFolder(), dir.path());
  // A long path is kept whole.
  const QString deep = dir.path() + "/" + QString(300, 'a');
  settings.setWorkFolder(deep);
  EXPECT_EQ(settings.workFolder(), deep);
}

}  // namespace
