// The script text rules: lines, prefixes, question branches, waits, central meridian, names.
#include <gtest/gtest.h>

#include "terminal/WorkmodeNames.h"
#include "terminal/WorkmodeScriptParser.h"

using P = WorkmodeScriptParser;

// split turns CR LF, LF and lone CR into CR LF lines, drops blank lines and leading white space
// but keeps trailing spaces, returns text after the last line end as unterminated, and sets lfOnly
// when any line end is not CR LF.
TEST(ScriptLines, LineEndsOfEverySystemGiveTheSameCrLfLines) {
  struct Case {
    const char* text;
    QStringList lines;
    const char* unterminated;
    bool lfOnly;
  } cases[] = {
      {"a\r\nb\r\n", {"a\r\n", "b\r\n"}, "", false},
      {"a\nb\n", {"a\r\n", "b\r\n"}, "", true},         // written on Linux or macOS
      {"a\rb\r", {"a\r\n", "b\r\n"}, "", true},         // old Macintosh line ends
      {"a\r\n\r\n  \n\tb\r\nc", {"a\r\n", "b\r\n"}, "c", true},
      {"  \r\n \t x y \r\n", {"x y \r\n"}, "", false},  // leading white space of text and line go
      {"only", {}, "only", false},
      {"", {}, "", false},
  };
  for (const Case& c : cases) {
    const P::Lines l = P::split(QString::fromLatin1(c.text));
    EXPECT_EQ(l.lines, c.lines) << c.text;
    EXPECT_EQ(l.unterminated, QString::fromLatin1(c.unterminated)) << c.text;
    EXPECT_EQ(l.lfOnly, c.lfOnly) << c.text;
  }
}

// classify matches case-insensitively only when zet begins the line and is followed by a space or
// the line end; a leading space or a joined word makes it a plain Send, and # counts as a comment
// only in the first column.
TEST(ScriptLines, PrefixesDecideInTheirOrderWhateverTheCase) {
  const struct {
    const char* line;
    P::Kind kind;
  } cases[] = {
      {"zet log run1.txt\r\n", P::Kind::Log},           {"ZET MSG hello\r\n", P::Kind::Msg},
      {"zet ask Reset? freset : x\r\n", P::Kind::Ask}, {"Zet Wait 100\r\n", P::Kind::Wait},
      {"zet fix position\r\n", P::Kind::FixPosition},  {"zet set pjkpara auto\r\n", P::Kind::PjkPara},
      {"zet set comport\r\n", P::Kind::ComPort},       {"zet set baudrate\r\n", P::Kind::BaudRate},
      {"zet set output\r\n", P::Kind::Output},         {"zet set base\r\n", P::Kind::Base},
      {"zet set rover\r\n", P::Kind::Rover},           {"zet reboot\r\n", P::Kind::UnknownZet},
      {"zet\r\n", P::Kind::UnknownZet},                {"log com1 gpgga ontime 1\r\n", P::Kind::Send},
      {"zetlog x\r\n", P::Kind::Send},                 {" zet log x\r\n", P::Kind::Send},
      {"# zet log x\r\n", P::Kind::Comment},          {"#\r\n", P::Kind::Comment},
      {"log com1 #x\r\n", P::Kind::Send},
  };
  for (const auto& c : cases) EXPECT_EQ(P::classify(QString::fromLatin1(c.line)), c.kind) << c.line;
}

// parseAsk takes the question up to the first question mark and splits the rest at the first
// colon; with no colon the rest is the no branch and yes is a bare CR LF, and without a question
// mark the question is empty.
TEST(ScriptLines, AskSplitsQuestionAndBranches) {
  const struct {
    const char* line;
    const char* question;
    const char* yes;
    const char* no;
  } cases[] = {
      {"zet ask Reset? freset : log version\r\n", "Reset?", "freset\r\n", "log version\r\n"},
      {"zet ask Reset? freset\r\n", "Reset?", "\r\n", "freset\r\n"},
      {"zet ask Reset?\r\n", "Reset?", "", ""},
      {"zet ask no question mark : x\r\n", "", "no question mark\r\n", "x\r\n"},
      {"zet ask\r\n", "", "", ""},
      {"zet ask A? zet ask B? x : y : z\r\n", "A?", "zet ask B? x\r\n", "y : z\r\n"},
  };
  for (const auto& c : cases) {
    const P::Ask a = P::parseAsk(QString::fromLatin1(c.line));
    EXPECT_EQ(a.question, QString::fromLatin1(c.question)) << c.line;
    EXPECT_EQ(a.yesLine, QString::fromLatin1(c.yes)) << c.line;
    EXPECT_EQ(a.noLine, QString::fromLatin1(c.no)) << c.line;
  }
}

// The table pins each count: 3000 ms is 60, 100 and 120 ms are 2, 99 ms is 1, and 50 ms, a missing
// number and a negative one are 0; a number past the integer range is capped at 1 << 30.
TEST(ScriptLines, WaitTicksAndCentralMeridian) {
  const struct {
    const char* line;
    int ticks;
  } waits[] = {{"zet wait 3000\r\n", 60}, {"ZET WAIT 100\r\n", 2}, {"zet wait 50\r\n", 0}, {"zet wait 99\r\n", 1},
               {"zet wait\r\n", 0},        {"zet wait   120\r\n", 2}, {"zet wait -500\r\n", 0},
               {"zet wait 99999999999999999999999\r\n", 1 << 30}};
  for (const auto& w : waits) EXPECT_EQ(P::waitTicks(QString::fromLatin1(w.line)), w.ticks) << w.line;

  // Both 180 and -180 give -179.5, and 0.2 and -0.7 both give 0.5.
  const struct {
    double longitude, meridian;
  } meridians[] = {{116.9, 116.5}, {-117.3, -116.5}, {180.0, -179.5}, {-180.0, -179.5}, {0.2, 0.5}, {-0.7, 0.5}};
  for (const auto& m : meridians) EXPECT_DOUBLE_EQ(P::centralMeridian(m.longitude), m.meridian) << m.longitude;
}

// refusal is empty for printable text and tabs, and non-empty for other control characters, NUL
// included, or for more than kMaxLineLength characters before the CR LF.
TEST(ScriptLines, RefusesBinaryAndOverlongLines) {
  EXPECT_TRUE(P::refusal(QStringLiteral("log version\r\n")).isEmpty());
  EXPECT_TRUE(P::refusal(QStringLiteral("a\tb\r\n")).isEmpty());
  EXPECT_FALSE(P::refusal(QString::fromLatin1("log\x01version\r\n")).isEmpty());
  EXPECT_FALSE(P::refusal(QString(QChar(0)) + QStringLiteral("\r\n")).isEmpty());
  EXPECT_TRUE(P::refusal(QString(P::kMaxLineLength, QLatin1Char('x')) + QStringLiteral("\r\n")).isEmpty());
  EXPECT_FALSE(P::refusal(QString(P::kMaxLineLength + 1, QLatin1Char('x')) + QStringLiteral("\r\n")).isEmpty());
}

// safeFileName drops separators, colons, control, quote and wildcard characters, trims spaces and
// trailing dots, and refuses names of only dots or reserved device names with or without an
// extension, while com10 and console pass.
TEST(FileNames, NamesNeverLeaveTheirFolder) {
  const struct {
    const char* typed;
    const char* safe;  // "" = refused
  } cases[] = {
      {"a:b/c", "abc"},         {"run1.txt", "run1.txt"}, {"..", ""},          {"...", ""},
      {"../../etc/passwd", "....etcpasswd"},              {"/abs/path", "abspath"},
      {"C:\\Windows\\x", "CWindowsx"},                    {"con", ""},         {"NUL.txt", ""},
      {"com1", ""},             {"LPT9.log", ""},         {"com10", "com10"},  {"console", "console"},
      {"  name.  ", "name"},    {"a\x01" "b", "ab"},      {"\"'*?<>|,;", ""},  {"", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WorkmodeNames::safeFileName(QString::fromLatin1(c.typed)), QString::fromLatin1(c.safe)) << c.typed;
}
