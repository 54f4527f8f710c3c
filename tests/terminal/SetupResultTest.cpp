// The set-up dialogs' results by table: given choices, the exact command text.
#include <gtest/gtest.h>

#include "terminal/WorkmodeCommandBuilder.h"

using B = WorkmodeCommandBuilder;

namespace {
// Builds base choices with the listed format indices switched on; port and rate pass through as
// typed, so a case can feed them line breaks and spaces.
B::BaseChoices baseWith(std::initializer_list<int> formats, const char* port = "COM1", const char* baud = "115200") {
  B::BaseChoices c;
  c.port = QString::fromLatin1(port);
  c.baud = QString::fromLatin1(baud);
  // Each value indexes formats directly, so it must be below that array's size; a repeated value
  // just sets the same flag again.
  for (int f : formats) c.formats[static_cast<std::size_t>(f)] = true;
  return c;
}
}  // namespace

// Each case expects the chosen formats' log lines on the port, then one com line that sets the
// rate; no format gives only the com line. In the Msm4 plus Rtcm3 case the Rtcm3 lines come first
// although Msm4 is listed first, since baseWith keeps flags, not order. The last case expects the
// line breaks dropped from the port and only 9600 kept of "9600 x".
TEST(SetupResults, BaseEachCorrectionFormat) {
  const struct {
    B::BaseChoices choices;
    const char* text;
  } cases[] = {
      {baseWith({}), "com COM1 115200\r\n"},
      {baseWith({B::Cmr}, "COM2", "9600"), "log COM2 cmrrefb ontime 5\r\nlog COM2 cmrobsb ontime 1\r\ncom COM2 9600\r\n"},
      {baseWith({B::Rtcm23}), "log COM1 rtcm3b ontime 5\r\nlog COM1 rtcm1819b ontime 1\r\ncom COM1 115200\r\n"},
      {baseWith({B::Rtcm3}),
       "log COM1 rtcm1004b ontime 1\r\nlog COM1 rtcm1104b ontime 1\r\nlog COM1 rtcm1012b ontime 1\r\n"
       "log COM1 rtcm1005b ontime 5\r\nlog COM1 rtcm1033b ontime 5\r\ncom COM1 115200\r\n"},
      {baseWith({B::Rtd}),
       "log COM1 rtcm1b ontime 1\r\nlog COM1 rtcm59bdsprcb ontime 1\r\nlog COM1 rtcm3b ontime 5\r\n"
       "log COM1 rtcm31b ontime 1\r\ncom COM1 115200\r\n"},
      {baseWith({B::Msm4}),
       "log COM1 rtcm1074b ontime 2 0\r\nlog COM1 rtcm1084b ontime 2 0\r\nlog COM1 rtcm1124b ontime 2 1\r\n"
       "log COM1 rtcm1005b ontime 5\r\nlog COM1 rtcm1033b ontime 5\r\ncom COM1 115200\r\n"},
      {baseWith({B::Msm5}, "COM3", "921600"),
       "log COM3 rtcm1075b ontime 2 0\r\nlog COM3 rtcm1085b ontime 2 0\r\nlog COM3 rtcm1125b ontime 2 1\r\n"
       "log COM3 rtcm1005b ontime 5\r\nlog COM3 rtcm1033b ontime 5\r\ncom COM3 921600\r\n"},
      // Two boxes sharing messages: ten log lines, rtcm1005b and rtcm1033b twice, then "com".
      {baseWith({B::Msm4, B::Rtcm3}),
       "log COM1 rtcm1004b ontime 1\r\nlog COM1 rtcm1104b ontime 1\r\nlog COM1 rtcm1012b ontime 1\r\n"
       "log COM1 rtcm1005b ontime 5\r\nlog COM1 rtcm1033b ontime 5\r\n"
       "log COM1 rtcm1074b ontime 2 0\r\nlog COM1 rtcm1084b ontime 2 0\r\nlog COM1 rtcm1124b ontime 2 1\r\n"
       "log COM1 rtcm1005b ontime 5\r\nlog COM1 rtcm1033b ontime 5\r\ncom COM1 115200\r\n"},
      // A port or rate typed into the editable lists cannot add a line or a second command.
      {baseWith({}, "COM2\r\nfreset", "9600 x\r\n"), "com COM2freset 9600\r\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(B::base(c.choices), QByteArray(c.text)) << c.text;
}

// Rover output per the cases: nothing when both sides are off, an interfacemode and com pair for
// the input port, and one log line per row plus a com line only when output is on.
TEST(SetupResults, Rover) {
  B::RoverChoices none;
  B::RoverChoices inputAndGga;
  inputAndGga.inputEnabled = true;
  inputAndGga.inputPort = QStringLiteral("COM1");
  inputAndGga.inputBaud = QStringLiteral("9600");
  inputAndGga.outputEnabled = true;
  inputAndGga.outputPort = QStringLiteral("COM2");
  inputAndGga.outputBaud = QStringLiteral("115200");
  inputAndGga.rows[0] = B::Hz5;
  B::RoverChoices rowsWithoutOutput = inputAndGga;
  // Same rows with output off: only the input pair is expected, so rows depend on outputEnabled.
  rowsWithoutOutput.outputEnabled = false;
  B::RoverChoices every;
  every.outputEnabled = true;
  // Rows take the values 0 to 3 in turn, and every row, 0 included, is expected to give a log line
  // on COM1 at 115200, the defaults of an unset output port and rate. The expected text is built
  // from the builder's own row names and periods, so this checks order and layout rather than the
  // names.
  for (int r = 0; r < B::kRoverRows; ++r) every.rows[static_cast<std::size_t>(r)] = r % 4;
  QByteArray everyText;
  for (int r = 0; r < B::kRoverRows; ++r)
    everyText += "log COM1 " + B::roverRows()[r].toLatin1() + " ontime " + B::roverPeriod(r % 4).toLatin1() + "\r\n";
  everyText += "com COM1 115200\r\n";

  const struct {
    B::RoverChoices choices;
    QByteArray text;
  } cases[] = {
      {none, ""},
      {inputAndGga, "interfacemode COM1 auto auto on\r\ncom COM1 9600\r\nlog COM2 gpgga ontime 0.2\r\ncom COM2 115200\r\n"},
      {rowsWithoutOutput, "interfacemode COM1 auto auto on\r\ncom COM1 9600\r\n"},
      {every, everyText},
  };
  for (const auto& c : cases) EXPECT_EQ(B::rover(c.choices), c.text) << c.text.data();
  EXPECT_TRUE(everyText.contains("log COM1 gpgst ontime")) << "every checked row, gpgst included";
  EXPECT_EQ(B::roverRows().size(), B::kRoverRows);
}

// withPort puts the port after "log" in each line when one is given and leaves the text as it is
// when the port is empty; an empty selection stays empty either way.
TEST(SetupResults, OutputSelectionWithAndWithoutPort) {
  B::OutputChoices gga2;
  // Going by the expected text, row 12 is gpgga, row 0 is cmrrefb and row 24 is headinga.
  gga2.rows[12] = B::Hz2;
  B::OutputChoices two;
  two.rows[0] = B::Hz10;
  two.rows[24] = B::Hz1;
  const struct {
    B::OutputChoices choices;
    const char* port;
    const char* text;
  } cases[] = {
      {gga2, "", "log gpgga ontime 2\r\n"},
      {gga2, "COM2", "log COM2 gpgga ontime 2\r\n"},
      {two, "", "log cmrrefb ontime 10\r\nlog headinga ontime 1\r\n"},
      {two, "COM3", "log COM3 cmrrefb ontime 10\r\nlog COM3 headinga ontime 1\r\n"},
      {B::OutputChoices{}, "COM3", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(B::withPort(B::output(c.choices), QString::fromLatin1(c.port)), QByteArray(c.text)) << c.text;
  EXPECT_EQ(B::outputRows().size(), B::kOutputRows);
}

TEST(SetupResults, BaudRates) {
  for (const QString& baud : B::baudChoices())
    EXPECT_EQ(B::baudRateCommand(QStringLiteral("COM2"), baud), "com COM2 " + baud.toLatin1() + "\r\n");
  EXPECT_EQ(B::baudChoices().size(), 8);
  // An empty port still yields a command, with two spaces where the port would be.
  EXPECT_EQ(B::baudRateCommand(QString(), QStringLiteral("115200")), QByteArray("com  115200\r\n"));
}
