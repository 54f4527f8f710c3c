#pragma once
// The terminal face of melvane-fetch: questions answered by --yes (or typed when standard input is a
// terminal, else "no"), progress on standard error when it is a terminal, messages always.
#include "memory/IDownloadProgress.h"
#include "platform/IPrompt.h"

class FetchConsole : public IPrompt, public IDownloadProgress {
 public:
  explicit FetchConsole(bool yes) : m_yes(yes) {}
  Answer ask(const QString& text, Buttons buttons) override;
  void open(const QString& text, int maximum) override;
  void setText(const QString& text) override;
  void setValue(int value) override;
  void close() override;
  void message(const QString& text) override;

 private:
  void line(const QString& text);
  bool m_yes;
  int m_maximum = 100;
  QString m_text;
  bool m_open = false;
};
