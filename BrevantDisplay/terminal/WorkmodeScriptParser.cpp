/*
 * Turns script text into CR LF lines and reads the commands inside them. split runs once per
 * application. classify then picks each line's Kind from the prefix table, and the reading
 * functions pull out the values for that kind. refusal decides whether a plain line may go to the
 * receiver, and kindName maps a kind back to its prefix text.
 */
#include "WorkmodeScriptParser.h"

#include <cmath>

#include "WorkmodeNames.h"

namespace {
struct Prefix {
  const char* text;
  WorkmodeScriptParser::Kind kind;
};
// First match decides: "zet set baudrate" is tested before "zet set base".
const Prefix kPrefixes[] = {
    {"zet log", WorkmodeScriptParser::Kind::Log},
    {"zet msg", WorkmodeScriptParser::Kind::Msg},
    {"zet ask", WorkmodeScriptParser::Kind::Ask},
    {"zet wait", WorkmodeScriptParser::Kind::Wait},
    {"zet fix position", WorkmodeScriptParser::Kind::FixPosition},
    {"zet set pjkpara", WorkmodeScriptParser::Kind::PjkPara},
    {"zet set comport", WorkmodeScriptParser::Kind::ComPort},
    {"zet set baudrate", WorkmodeScriptParser::Kind::BaudRate},
    {"zet set output", WorkmodeScriptParser::Kind::Output},
    {"zet set base", WorkmodeScriptParser::Kind::Base},
    {"zet set rover", WorkmodeScriptParser::Kind::Rover},
};

QString trimmedLine(const QString& s) { return s.trimmed(); }
}  // namespace

// "a\rb\nc" gives the lines "a\r\n" and "b\r\n", sets lfOnly and leaves "c" as unterminated. Lines
// of only blanks are dropped, while trailing blanks stay inside a line. Blanks after the last line
// end give an empty unterminated piece, so they raise no notice.
WorkmodeScriptParser::Lines WorkmodeScriptParser::split(const QString& text) {
  Lines out;
  qsizetype i = 0;
  const qsizetype n = text.size();
  while (i < n && text[i].isSpace()) ++i;
  while (i < n) {
    qsizetype end = i;
    while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n')) ++end;
    if (end >= n) {
      out.unterminated = trimmedLine(text.mid(i));
      break;
    }
    qsizetype next = end + 1;
    if (text[end] == QLatin1Char('\r') && next < n && text[next] == QLatin1Char('\n')) {
      ++next;
    } else {
      out.lfOnly = true;
    }
    QString line = text.mid(i, end - i);
    qsizetype lead = 0;
    while (lead < line.size() && line[lead].isSpace()) ++lead;
    line.remove(0, lead);
    if (!line.trimmed().isEmpty()) out.lines.append(line + QStringLiteral("\r\n"));
    i = next;
  }
  return out;
}

WorkmodeScriptParser::Kind WorkmodeScriptParser::classify(const QString& line) {
  // The "#" test sees the line after split removed its leading blanks. Prefixes match without case
  // and without a word boundary, so "ZET LOGFILE" is a Log line.
  if (line.startsWith(QLatin1Char('#'))) return Kind::Comment;
  const QString lower = line.toLower();
  for (const Prefix& p : kPrefixes)
    if (lower.startsWith(QLatin1String(p.text))) return p.kind;
  // "zet" and a blank starts a command of the program: never sent to the receiver.
  if (lower.startsWith(QLatin1String("zet ")) || lower.startsWith(QLatin1String("zet\t")) ||
      lower.trimmed() == QLatin1String("zet"))
    return Kind::UnknownZet;
  return Kind::Send;
}

QString WorkmodeScriptParser::argument(const QString& line, int skip) { return line.mid(skip).trimmed(); }

QString WorkmodeScriptParser::logName(const QString& line) {
  const QString name = WorkmodeNames::removeForbidden(argument(line, 7));
  return name.isEmpty() ? QStringLiteral("zet.log") : name;
}

// "zet ask Base? set a:set b" gives the question "Base?", yes "set a\r\n" and no "set b\r\n".
// Without "?" the question is empty and the whole argument holds the branches. Without a colon the
// yes branch is a bare CR LF and the text becomes the no branch.
WorkmodeScriptParser::Ask WorkmodeScriptParser::parseAsk(const QString& line) {
  Ask ask;
  QString s = argument(line, 7);
  if (s.isEmpty()) return ask;
  const qsizetype q = s.indexOf(QLatin1Char('?'));
  if (q >= 0) {
    ask.question = s.left(q + 1).trimmed();
    s = s.mid(q + 1);
  }
  s = s.trimmed();
  if (s.isEmpty()) return ask;
  const QString crlf = QStringLiteral("\r\n");
  const qsizetype colon = s.indexOf(QLatin1Char(':'));
  if (colon >= 0) {
    ask.yesLine = s.left(colon).trimmed() + crlf;
    ask.noLine = s.mid(colon + 1).trimmed() + crlf;
  } else {
    ask.yesLine = crlf;
    ask.noLine = s + crlf;
  }
  return ask;
}

// "zet wait 120" gives 2 ticks (100 ms). The number is capped at 2^40 while it is read, so it
// cannot overflow, and the tick count is capped at 2^30.
int WorkmodeScriptParser::waitTicks(const QString& line) {
  // The number after "zet wait" (blanks before it allowed); digits only, so a huge value saturates.
  const QString rest = line.mid(8).trimmed();
  long long n = 0;
  bool any = false;
  for (const QChar c : rest) {
    if (!c.isDigit() || c.unicode() > 0x7f) break;
    any = true;
    n = std::min<long long>(n * 10 + (c.unicode() - '0'), 1LL << 40);
  }
  if (!any || n <= 50) return 0;
  return static_cast<int>(std::min<long long>(n / 50, 1 << 30));
}

// Case-sensitive and found anywhere after the first character, so "auto" inside any word counts.
bool WorkmodeScriptParser::pjkAuto(const QString& line) { return line.indexOf(QLatin1String("auto"), 1) > 0; }

// 13.7 gives 13.5, and -13.7 gives -12.5 because trunc goes toward zero. 180.4 gives 180.5, which
// is folded to -179.5.
double WorkmodeScriptParser::centralMeridian(double longitude) {
  double l0 = std::trunc(longitude) + 0.5;
  if (l0 > 180) l0 = 1 - l0;
  if (l0 < -180) l0 = -(l0 + 1);
  return l0;
}

QString WorkmodeScriptParser::refusal(const QString& line) {
  QString body = line;
  if (body.endsWith(QLatin1String("\r\n"))) body.chop(2);
  for (const QChar c : body) {
    if ((c.unicode() < 0x20 && c != QLatin1Char('\t')) || c.unicode() == 0x7f || c == QChar::ReplacementCharacter)
      return QStringLiteral("the line holds binary data");
  }
  // Counted in the bytes that go out (the system code page), not in characters.
  const qsizetype bytes = body.size() > kMaxLineLength * 4 ? body.size() : body.toLocal8Bit().size();
  if (bytes > kMaxLineLength)
    return QStringLiteral("the line is too long (%1 bytes, at most %2)").arg(bytes).arg(kMaxLineLength);
  return {};
}

QString WorkmodeScriptParser::kindName(Kind kind) {
  for (const Prefix& p : kPrefixes)
    if (p.kind == kind) return QString::fromLatin1(p.text);
  if (kind == Kind::Comment) return QStringLiteral("#");
  return kind == Kind::UnknownZet ? QStringLiteral("zet") : QStringLiteral("send");
}
