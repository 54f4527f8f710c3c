/*
 * Answers questions and shows download progress on standard error: --yes answers at once,
 * otherwise one typed line decides, and progress lines overwrite one another in place.
 */
#include "FetchConsole.h"

#include <cstdio>
#include <string>

#include "Terminal.h"

IPrompt::Answer FetchConsole::ask(const QString& text, Buttons buttons) {
  const bool yesNo = buttons == YesNo || buttons == YesNoCancel;
  if (m_yes) return yesNo ? AnswerYes : AnswerOk;
  std::fprintf(stderr, "%s [y/N] ", qPrintable(text));
  std::fflush(stderr);
  char reply[16] = {};
  // Without a terminal on standard error nothing is read, so the answer falls to no or cancel.
  const bool typed = stderrIsTerminal() && std::fgets(reply, sizeof reply, stdin) != nullptr;
  if (!typed) std::fprintf(stderr, "no (use --yes)\n");
  const bool yes = typed && (reply[0] == 'y' || reply[0] == 'Y');
  if (yesNo) return yes ? AnswerYes : AnswerNo;
  return yes ? AnswerOk : AnswerCancel;
}

void FetchConsole::line(const QString& text) {
  if (!stderrIsTerminal()) return;
  // The carriage return and fixed 78-column padding let a shorter line fully cover the one before
  // it.
  std::fprintf(stderr, "\r%-78.78s", qPrintable(text));
  std::fflush(stderr);
}

void FetchConsole::open(const QString& text, int maximum) {
  m_maximum = maximum > 0 ? maximum : 100;
  m_text = text;
  m_open = true;
  line(text);
}

void FetchConsole::setText(const QString& text) {
  m_text = text;
  line(text);
}

void FetchConsole::setValue(int value) {
  // Counts show only when the maximum is not 100, e.g. maximum 8 and value 3 print "TEXT 3/8".
  if (m_maximum != 100) line(QStringLiteral("%1 %2/%3").arg(m_text).arg(value).arg(m_maximum));
}

void FetchConsole::close() {
  // The newline ends the overwritten progress line so later output starts on a fresh line.
  if (m_open && stderrIsTerminal()) std::fprintf(stderr, "\n");
  m_open = false;
}

void FetchConsole::message(const QString& text) {
  if (m_open && stderrIsTerminal()) std::fprintf(stderr, "\n");
  std::fprintf(stderr, "melvane-fetch: %s\n", qPrintable(text));
}
