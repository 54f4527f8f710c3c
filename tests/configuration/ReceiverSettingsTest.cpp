// Receiver configuration: the rows shown for an identification answer, the "SJ" commands of Apply
// and factory settings, and every setting written and read back by a fresh "SI" from melvane-sim
// over TCP and over its pseudo-terminal.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "SimSession.h"
#include "configuration/ReceiverSettingsRows.h"
#include "configuration/ReceiverSettingsSession.h"
#include "decoding/CTrackManager.h"
#include "memory/ReceiverIdentification.h"

namespace {

using Rows = ReceiverSettingsRows;

// One text per row: rows without a setting stay empty, the others take the first text of their
// choice list, and each mask takes "10".
QStringList defaultValues() {
  QStringList v;
  for (int r = 0; r < Rows::RowCount; ++r) v << QString();
  v[Rows::SampleInterval] = "1 s";
  for (int r : {Rows::GpsMask, Rows::BdsMask, Rows::GlonassMask, Rows::GalileoMask}) v[r] = "10";
  v[Rows::DataLog] = Rows::loggingTexts()[0];
  v[Rows::DataLogSession] = Rows::periodTexts()[0];
  v[Rows::PortConfiguration] = Rows::outputModeTexts()[0];
  v[Rows::WorkMode] = Rows::startupTexts()[0];
  v[Rows::CorrectionPort] = Rows::portTexts()[0];
  v[Rows::CorrectionFormat] = Rows::formatTexts()[0];
  return v;
}

TEST(ReceiverSettingsRows, ApplyWritesEachRowAtItsPosition) {
  QStringList v = defaultValues();
  v[Rows::SampleInterval] = "2 Hz";
  v[Rows::GpsMask] = "10";
  v[Rows::BdsMask] = "12.5";
  v[Rows::GlonassMask] = "";
  v[Rows::GalileoMask] = "-3";
  v[Rows::DataLog] = QString::fromUtf8("禁用");
  v[Rows::DataLogSession] = QString::fromUtf8("6小时");
  v[Rows::PortConfiguration] = QString::fromUtf8("NMEA0183输出");
  v[Rows::WorkMode] = QString::fromUtf8("自启动移动站");
  v[Rows::CorrectionPort] = QString::fromUtf8("端口2");
  v[Rows::CorrectionFormat] = "RTCM 3";
  // Each SJ names a start position and the bytes written from it. b49 takes the interval code (2
  // Hz gives 250) and the GPS mask, and b56 the BDS, GLONASS and Galileo masks (12.5 gives 12,
  // empty gives 15, -3 gives 0). b42 takes the two logging choices, b40 the output mode, b96 the
  // start-up mode, b62 the port (端口2 gives 1) and b63 the format, followed by a bare SJ and an SI.
  const std::vector<QByteArray> expected = {"SJ, b49, b250, b10", "SJ, b56, b12, b15, b0", "SJ, b42, b2, b6",
                                            "SJ, b40, b2",        "SJ, b96, b2",           "SJ, b62, b1",
                                            "SJ, b63, b3",        "SJ",                    "SI"};
  EXPECT_EQ(Rows::applyCommands(v), expected);
}

TEST(ReceiverSettingsRows, TextsMatchingNothingFallBackAndLeavePortAndFormatAlone) {
  QStringList v;
  for (int r = 0; r < Rows::RowCount; ++r) v << QStringLiteral("??");
  // Unmatched texts give 15 for the interval and the masks and 0 for the choice rows, and the port
  // and format commands are left out altogether.
  const std::vector<QByteArray> expected = {"SJ, b49, b15, b15", "SJ, b56, b15, b15, b15", "SJ, b42, b0, b0",
                                            "SJ, b40, b0",       "SJ, b96, b0",            "SJ",
                                            "SI"};
  EXPECT_EQ(Rows::applyCommands(v), expected);
}

TEST(ReceiverSettingsRows, MaskTexts) {
  // Text is cut to its integer part. Empty or non-numeric text gives 15, negatives give 0, and
  // anything above 90 gives 90, including numbers too big for an int.
  const std::vector<std::pair<const char*, int>> cases = {{"10", 10}, {"12.5", 12}, {"+7", 7}, {"", 15},  {"abc", 15},
                                                          {"-", 15},  {"-5", 0},    {"90", 90}, {"200", 90}, {"99999999999", 90}};
  for (const auto& [text, value] : cases) EXPECT_EQ(Rows::maskValue(text), value) << text;
}

TEST(ReceiverSettingsRows, FactorySettingsAreTheSevenParameterCommandsThenSjAndSi) {
  // The factory list sends the fallback values plus 255 for correction port and format.
  const std::vector<QByteArray> expected = {"SJ, b49, b15, b15", "SJ, b56, b15, b15, b15", "SJ, b42, b0, b0",
                                            "SJ, b40, b0",       "SJ, b96, b0",            "SJ, b62, b255",
                                            "SJ, b63, b255",     "SJ",                     "SI"};
  EXPECT_EQ(Rows::factoryCommands(), expected);
}

TEST(ReceiverSettingsRows, ShownValuesOfAnIdentificationAnswer) {
  QByteArray answer(128, '\0');
  // The answer begins with the model, serial, a date and the hardware code, separated by spaces.
  // The bytes set below sit at the positions the SJ commands write.
  const QByteArray words = "Q15 4517 20250310 801";
  std::copy(words.begin(), words.end(), answer.begin());
  // Bytes 32 and 33 form a little-endian block count: 0x1000 is 4096 blocks, and 4096 × 128 KiB is
  // 512 MB.
  answer[32] = 0x00;
  answer[33] = 0x10;  // 4096 blocks of 128 KiB
  answer[49] = static_cast<char>(252);
  answer[50] = 5;
  answer[56] = 6;
  answer[57] = 7;
  answer[58] = 8;
  answer[42] = 1;
  answer[43] = 12;
  answer[40] = 2;
  answer[96] = 1;
  answer[62] = 2;
  answer[63] = 3;
  const ReceiverIdentification id = ReceiverIdentification::parse(answer);
  // The serial is shown zero-padded to six digits. The version row joins "H:" and the hardware
  // code with the given version text.
  const QStringList v = Rows::values(id, "B:2.0.3 S:5.1.7");
  ASSERT_EQ(v.size(), Rows::RowCount);
  const QStringList expected = {"Q15",  "004517", "20250310",  "H:801 B:2.0.3 S:5.1.7",  "512MB",   "10 Hz",
                                "5",    "6",      "7",         "8",                      QString::fromUtf8("自动"),
                                QString::fromUtf8("12小时"), QString::fromUtf8("NMEA0183输出"),
                                QString::fromUtf8("自启动基站"), QString::fromUtf8("端口3"), "RTCM 3"};
  EXPECT_EQ(v, expected);

  // Unknown codes show the defaults.
  answer[49] = 7;
  answer[43] = 5;
  answer[40] = 9;
  answer[96] = 3;
  const QStringList u = Rows::values(ReceiverIdentification::parse(answer), {});
  EXPECT_EQ(u[Rows::SampleInterval], "5 s");
  EXPECT_EQ(u[Rows::DataLogSession], QString::fromUtf8("手动"));
  EXPECT_EQ(u[Rows::PortConfiguration], QString::fromUtf8("正常模式"));
  EXPECT_EQ(u[Rows::WorkMode], QString::fromUtf8("不启动"));
}

// The last raw identification answer the receiver sent.
QByteArray lastIdentification(const StreamChecker& stream) {
  // Keeps the payload of the latest SI answer, and is empty if there was none.
  QByteArray last;
  for (const auto& [code, payload] : stream.answers())
    if (code == "SI") last = payload;
  return last;
}

// Runs each test once per link kind.
class ReceiverSettingsAgainstSimulator : public ::testing::TestWithParam<SimSession::Link> {};

TEST_P(ReceiverSettingsAgainstSimulator, EachSettingIsReadBackByAFreshIdentification) {
  SimSession s;
  ASSERT_TRUE(s.start({}, GetParam())) << s.sim.errorText().toStdString();
  ReceiverSettingsSession session(&s.frame, s.frame.clock(), s.doc.downloadManager(), s.doc.trackManager());
  int refreshes = 0;
  // Counts only refreshes that cover every row at once.
  session.setRefreshHandler([&](int row) { refreshes += row == ReceiverSettingsSession::kAllRows; });
  const int before = s.identifications();
  // The number of sleeps before open, so the first new sleep can be checked.
  const std::size_t pauses = s.clock.sleeps.size();
  session.open();
  ASSERT_TRUE(pumpUntil([&] { return s.identifications() > before; }));
  EXPECT_EQ(refreshes, 1);
  // "log versionb" went out first, then a 200 ms pause.
  ASSERT_GT(s.clock.sleeps.size(), pauses);
  EXPECT_EQ(s.clock.sleeps[pauses], 200);
  ASSERT_TRUE(pumpUntil([&] { return !s.doc.trackManager()->versionText().isEmpty(); }));
  QStringList shown = session.values();
  EXPECT_EQ(shown[Rows::Model], "Q15");
  EXPECT_EQ(shown[Rows::SerialNumber], "204517");
  EXPECT_EQ(shown[Rows::Version], "H:801 B:2.0.3 S:5.1.7");
  EXPECT_EQ(shown[Rows::Memory], "512MB");

  // Each change is applied on top of the rows already shown, so later steps also check that
  // earlier changes stayed. SampleInterval and WorkMode are each changed twice.
  const std::vector<std::pair<int, QString>> changes = {
      {Rows::SampleInterval, "2 Hz"},
      {Rows::GpsMask, "25"},
      {Rows::BdsMask, "30"},
      {Rows::GlonassMask, "35"},
      {Rows::GalileoMask, "40"},
      {Rows::DataLog, QString::fromUtf8("自动")},
      {Rows::DataLogSession, QString::fromUtf8("2小时")},
      {Rows::PortConfiguration, QString::fromUtf8("原始数据输出")},
      {Rows::WorkMode, QString::fromUtf8("自启动基站")},
      {Rows::CorrectionPort, QString::fromUtf8("端口3")},
      {Rows::CorrectionFormat, "RTCM 3"},
      {Rows::SampleInterval, "30 s"},
      {Rows::WorkMode, QString::fromUtf8("自启动移动站")},
  };
  for (const auto& [row, text] : changes) {
    shown[row] = text;
    const int n = s.identifications();
    // Every apply must be followed by a fresh identification before the rows are read back.
    session.apply(shown);
    ASSERT_TRUE(pumpUntil([&] { return s.identifications() > n; })) << row;
    const QStringList read = session.values();
    EXPECT_EQ(read[row], text) << Rows::itemName(row).toStdString();
    EXPECT_EQ(read, shown) << Rows::itemName(row).toStdString();  // nothing else changed
  }

  const int n = s.identifications();
  session.factorySettings();
  ASSERT_TRUE(pumpUntil([&] { return s.identifications() > n; }));
  const QByteArray raw = lastIdentification(s.stream);
  ASSERT_GE(raw.size(), 128);
  // After factory settings, the masks and interval read 15, the choice bytes 0, and port and
  // format 255.
  const std::vector<std::pair<int, int>> factory = {{49, 15}, {50, 15}, {56, 15}, {57, 15}, {58, 15}, {42, 0},
                                                    {43, 0},  {40, 0},  {96, 0},  {62, 255}, {63, 255}};
  for (const auto& [position, value] : factory)
    EXPECT_EQ(static_cast<std::uint8_t>(raw[position]), value) << "position " << position;
  EXPECT_EQ(session.values()[Rows::SampleInterval], "15 s");

  // "SD" reports the start-up mode: its row follows.
  ASSERT_TRUE(s.frame.sendCommand("SJ, b96, b2"));
  int workModeRefreshes = 0;
  session.setRefreshHandler([&](int row) { workModeRefreshes += row == Rows::WorkMode; });
  ASSERT_TRUE(s.frame.sendCommand("SD"));
  ASSERT_TRUE(pumpUntil([&] { return workModeRefreshes > 0; }));
  EXPECT_EQ(session.values()[Rows::WorkMode], QString::fromUtf8("自启动移动站"));
}

// The --settings file keeps the simulator's settings across a restart, so the second simulator
// must report the rows applied to the first.
TEST(ReceiverSettingsKept, ARestartedReceiverReportsWhatWasLastSet) {
  QTemporaryDir dir;
  const QString file = dir.filePath("settings.bin");
  QStringList shown;
  {
    SimSession s;
    ASSERT_TRUE(s.start({"--settings", file})) << s.sim.errorText().toStdString();
    ReceiverSettingsSession session(&s.frame, s.frame.clock(), s.doc.downloadManager(), s.doc.trackManager());
    ASSERT_TRUE(s.identify());
    shown = session.values();
    EXPECT_EQ(shown[Rows::GpsMask], "10");
    shown[Rows::GpsMask] = "33";
    shown[Rows::SampleInterval] = "5 Hz";
    shown[Rows::CorrectionFormat] = "CMR+";
    const int n = s.identifications();
    session.apply(shown);
    ASSERT_TRUE(pumpUntil([&] { return s.identifications() > n; }));
    EXPECT_EQ(session.values(), shown);
  }
  SimSession again;
  ASSERT_TRUE(again.start({"--settings", file})) << again.sim.errorText().toStdString();
  ReceiverSettingsSession session(&again.frame, again.frame.clock(), again.doc.downloadManager(), again.doc.trackManager());
  ASSERT_TRUE(again.identify());
  EXPECT_EQ(session.values(), shown);
}

// Names the two instances Tcp and Pty.
INSTANTIATE_TEST_SUITE_P(Links, ReceiverSettingsAgainstSimulator,
                         ::testing::Values(SimSession::Link::Tcp, SimSession::Link::Pty),
                         [](const auto& info) { return info.param == SimSession::Link::Tcp ? "Tcp" : "Pty"; });

}  // namespace
