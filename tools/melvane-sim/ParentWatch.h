#pragma once
// Tells whether the process that started the simulator has ended, so a simulator started by the
// program (its demo receiver) does not outlive it, however the program ended (even by SIGKILL).
// The parent is taken when the object is made (as early as possible: a parent that has already
// died cannot be told from init); the caller polls parentGone() from a timer.
#include <cstdint>

class ParentWatch {
 public:
  ParentWatch();
  ~ParentWatch();
  ParentWatch(const ParentWatch&) = delete;
  ParentWatch& operator=(const ParentWatch&) = delete;

  // Whether there was a parent to watch when the object was made.
  bool watching() const { return m_watching; }
  bool parentGone() const;

 private:
  bool m_watching = false;
  std::int64_t m_parent = 0;  // POSIX: the parent's process id
  void* m_handle = nullptr;   // Windows: a handle of the parent process
};
