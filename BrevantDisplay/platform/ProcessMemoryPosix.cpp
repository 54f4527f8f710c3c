#ifndef _WIN32
#include <unistd.h>

#include <cstdio>

#include "platform/ProcessMemory.h"

std::int64_t residentMemoryKiB() {
  // The second field of /proc/self/statm: resident pages.
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  if (!f) return 0;
  long long size = 0, resident = 0;
  const int read = std::fscanf(f, "%lld %lld", &size, &resident);
  std::fclose(f);
  if (read != 2) return 0;
  return static_cast<std::int64_t>(resident) * sysconf(_SC_PAGESIZE) / 1024;
}
#endif
