// Windows form: the console's Ctrl+C, Ctrl+Break, close, log-off and shut-down events arrive on a
// thread of their own; `quit` is queued to the interface thread.
#ifdef _WIN32
#include <windows.h>

#include <QCoreApplication>
#include <QMetaObject>

#include "platform/TerminationSignals.h"

namespace {
std::function<void()>* g_quit = nullptr;

BOOL WINAPI onConsoleEvent(DWORD) {
  if (!g_quit || !QCoreApplication::instance()) return FALSE;
  std::function<void()> quit = *g_quit;
  QMetaObject::invokeMethod(QCoreApplication::instance(), [quit] { if (quit) quit(); }, Qt::QueuedConnection);
  return TRUE;
}
}  // namespace

struct TerminationSignals::Platform {
  std::function<void()> quit;
  bool installed = false;
};

TerminationSignals::TerminationSignals(std::function<void()> quit) : m_platform(std::make_unique<Platform>()) {
  if (g_quit) return;
  m_platform->quit = std::move(quit);
  g_quit = &m_platform->quit;
  m_platform->installed = SetConsoleCtrlHandler(onConsoleEvent, TRUE) != 0;
  if (!m_platform->installed) g_quit = nullptr;
}

TerminationSignals::~TerminationSignals() {
  if (!m_platform->installed) return;
  SetConsoleCtrlHandler(onConsoleEvent, FALSE);
  g_quit = nullptr;
}

bool TerminationSignals::active() const { return m_platform->installed; }
#endif
