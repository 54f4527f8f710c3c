#pragma once
// Ends the program properly when the system asks it to: SIGTERM, SIGINT and SIGHUP (a `kill`, a
// Ctrl+C, a closed terminal, a session logging out) and, on Windows, the console's close and break
// events. The request becomes a call of `quit` on the interface thread, so the program leaves its
// event loop and closes its links and the demo simulator as at any other end. One object at a time;
// the previous handling comes back when it goes.
#include <functional>
#include <memory>

class TerminationSignals {
 public:
  explicit TerminationSignals(std::function<void()> quit);
  ~TerminationSignals();
  TerminationSignals(const TerminationSignals&) = delete;
  TerminationSignals& operator=(const TerminationSignals&) = delete;

  // Whether the handlers are in place.
  bool active() const;

 private:
  struct Platform;
  std::unique_ptr<Platform> m_platform;
};
