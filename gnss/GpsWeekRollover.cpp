#include "gnss/GpsWeekRollover.h"

namespace gnss {

int resolveGpsWeek(int week, int referenceWeek)
{
  if (referenceWeek <= 0)
    return week;
  const int week10 = ((week % 1024) + 1024) % 1024;
  // Number of whole roll-overs between the 10-bit week and the reference, rounded to the nearest.
  const int d = referenceWeek - week10 + 512;
  const int cycles = d >= 0 ? d / 1024 : -((-d + 1023) / 1024);
  const int full = week10 + 1024 * cycles;
  return full < 0 ? full + 1024 : full;
}

}  // namespace gnss
