#include "ParentWatch.h"

#ifdef _WIN32
#include <windows.h>
#include <tlhelp32.h>

// The parent's id from the process snapshot; its handle, opened for waiting, stays valid (and the
// id reserved) until it is closed, so a new process cannot take its place unnoticed.
ParentWatch::ParentWatch() {
  const DWORD self = GetCurrentProcessId();
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return;
  PROCESSENTRY32 entry{};
  entry.dwSize = sizeof entry;
  DWORD parent = 0;
  for (BOOL ok = Process32First(snapshot, &entry); ok; ok = Process32Next(snapshot, &entry))
    if (entry.th32ProcessID == self) parent = entry.th32ParentProcessID;
  CloseHandle(snapshot);
  if (parent == 0) return;
  m_parent = parent;
  m_handle = OpenProcess(SYNCHRONIZE, FALSE, parent);
  m_watching = m_handle != nullptr;
}

ParentWatch::~ParentWatch() {
  if (m_handle) CloseHandle(static_cast<HANDLE>(m_handle));
}

bool ParentWatch::parentGone() const {
  return m_watching && WaitForSingleObject(static_cast<HANDLE>(m_handle), 0) == WAIT_OBJECT_0;
}

#else
#include <unistd.h>

// An orphan is adopted by init or a subreaper: its parent id changes. Adopted by init already when
// the watch begins, the parent that started it is gone.
ParentWatch::ParentWatch() : m_parent(getppid()) { m_watching = true; }

ParentWatch::~ParentWatch() = default;

bool ParentWatch::parentGone() const { return m_watching && (m_parent <= 1 || getppid() != m_parent); }
#endif
