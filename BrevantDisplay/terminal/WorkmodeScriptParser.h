#pragma once
// The work-mode script text: cutting it into lines and reading each line's "zet" command and
// arguments. Pure functions, shared by the work-mode dialog, melvane-workmode and the fuzz target.
#include <QString>
#include <QStringList>

class WorkmodeScriptParser {
 public:
  // What a line does, by its prefix (tested in this order on a lower-case copy of the line).
  // A line starting with "#" is a comment for the reader of the script (the shipped work modes explain
  // their commands so): never sent, nothing to do.
  enum class Kind { Log, Msg, Ask, Wait, FixPosition, PjkPara, ComPort, BaudRate, Output, Base, Rover,
                    UnknownZet, Send, Comment };

  struct Lines {
    QStringList lines;    // each ends in CR LF, leading white space removed, empty lines skipped
    QString unterminated;  // a last piece without a line end (never run), trimmed; empty if none
    bool lfOnly = false;   // some line ended in a lone LF or CR (taken as CR LF)
  };

  struct Ask {
    QString question;
    QString yesLine;  // with CR LF ("" when nothing follows the question)
    QString noLine;
  };

  // The longest line sent to the receiver (its command line buffer holds 1024 bytes with CR LF).
  static constexpr int kMaxLineLength = 1022;

  // Lines end in CR LF; a lone LF or a lone CR ends a line too (scripts written on other systems)
  // and the line is then given CR LF.
  static Lines split(const QString& text);
  static Kind classify(const QString& line);
  // The text after the first `skip` characters, trimmed.
  static QString argument(const QString& line, int skip);
  // "zet log NAME": the name with the forbidden characters removed ("zet.log" when empty).
  static QString logName(const QString& line);
  static Ask parseAsk(const QString& line);
  // "zet wait N": ticks of 50 ms to wait (N / 50 when N > 50, else 0).
  static int waitTicks(const QString& line);
  // "zet set pjkpara": auto mode when "auto" follows the start of the line.
  static bool pjkAuto(const QString& line);
  // The central meridian of the 1-degree band of a longitude: whole degrees toward zero plus 0.5,
  // folded back into -180..180.
  static double centralMeridian(double longitude);
  // Why a line must not go to the receiver as it is (empty when it may): binary bytes or length.
  static QString refusal(const QString& line);
  static QString kindName(Kind kind);
};
