// POSIX form: the signal handler writes one byte into a pipe (the only safe thing to do there); a
// socket notifier on the pipe's other end calls `quit` on the interface thread.
#ifndef _WIN32
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>

#include "platform/TerminationSignals.h"

namespace {
int g_writeEnd = -1;
constexpr std::array<int, 3> kSignals = {SIGTERM, SIGINT, SIGHUP};

extern "C" void onTerminationSignal(int) {
  const int saved = errno;
  const char byte = 1;
  if (g_writeEnd >= 0) {
    const ssize_t n = ::write(g_writeEnd, &byte, 1);
    (void)n;
  }
  errno = saved;
}
}  // namespace

struct TerminationSignals::Platform {
  int fds[2] = {-1, -1};
  std::array<struct sigaction, 3> previous{};
  std::unique_ptr<QSocketNotifier> notifier;
  bool installed = false;
};

TerminationSignals::TerminationSignals(std::function<void()> quit) : m_platform(std::make_unique<Platform>()) {
  Platform& p = *m_platform;
  if (g_writeEnd >= 0 || ::pipe(p.fds) != 0) return;
  for (int fd : p.fds) ::fcntl(fd, F_SETFD, FD_CLOEXEC);
  ::fcntl(p.fds[1], F_SETFL, O_NONBLOCK);
  g_writeEnd = p.fds[1];
  p.notifier = std::make_unique<QSocketNotifier>(p.fds[0], QSocketNotifier::Read);
  const int readEnd = p.fds[0];
  QObject::connect(p.notifier.get(), &QSocketNotifier::activated, [readEnd, quit = std::move(quit)] {
    char buffer[16];
    [[maybe_unused]] const ssize_t n = ::read(readEnd, buffer, sizeof buffer);
    if (quit) quit();
  });
  struct sigaction action {};
  action.sa_handler = onTerminationSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &action, &p.previous[i]);
  p.installed = true;
}

TerminationSignals::~TerminationSignals() {
  Platform& p = *m_platform;
  if (p.installed)
    for (std::size_t i = 0; i < kSignals.size(); ++i) ::sigaction(kSignals[i], &p.previous[i], nullptr);
  p.notifier.reset();
  if (p.installed) g_writeEnd = -1;
  for (int fd : p.fds)
    if (fd >= 0) ::close(fd);
}

bool TerminationSignals::active() const { return m_platform->installed; }
#endif
