#pragma once
// The normalised RINEX the first step writes: every input version becomes a RINEX 3.02 file of the
// same kind (mixed observation file with version-3 codes, or mixed navigation file), so the second
// step reads one form whatever the input was.
#include <ostream>

#include "RinexRecords.h"

class RinexNormalWriter {
 public:
  static void observationHeader(std::ostream& out, const rinex::ObsHeader& h, const gnss::CalendarTime& firstEpoch);
  static void observationEpoch(std::ostream& out, const rinex::ObsHeader& h, const rinex::ObsEpoch& e);
  static void navigationHeader(std::ostream& out, int leapSeconds);
  static void navigationRecord(std::ostream& out, const rinex::NavRecord& r);
};
