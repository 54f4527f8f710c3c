#pragma once
// GPS records of a RINEX 2 navigation file ('D' exponents, one epoch line and seven orbit lines
// per record), for the approximate position of observation files without one. Records with a
// field that does not read as a number are left out. Weeks written in 10 bits are resolved against
// the week of the observations (referenceWeek, 0 when unknown: the week is then taken as written,
// with 1024 added below 400).

#include <string>
#include <vector>

#include "gnss/BroadcastOrbit.h"

namespace rinexnav {

// At most this many records are read from one file.
inline constexpr std::size_t kMaxRecords = 20000;

std::vector<gnss::KeplerEphemeris> readGpsNav(const std::string& path, int referenceWeek = 0);

}  // namespace rinexnav
