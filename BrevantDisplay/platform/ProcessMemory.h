#pragma once
// The resident memory of this process (what the soak run watches for growth).
#include <cstdint>

// Resident set size in KiB; 0 when the system does not tell.
std::int64_t residentMemoryKiB();
