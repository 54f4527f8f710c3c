#ifdef _WIN32
#include <windows.h>
#include <psapi.h>

#include "platform/ProcessMemory.h"

std::int64_t residentMemoryKiB() {
  PROCESS_MEMORY_COUNTERS counters{};
  if (!K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) return 0;
  return static_cast<std::int64_t>(counters.WorkingSetSize / 1024);
}
#endif
