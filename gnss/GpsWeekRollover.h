#pragma once
// GPS weeks broadcast in 10 bits (subframe 1, and some navigation files) repeat every 1024 weeks. The
// full week is the one congruent modulo 1024 that lies nearest to a week known from elsewhere, such
// as the week of the first observation epoch of the file the ephemerides belong to.

namespace gnss {

// The full week congruent to `week` modulo 1024 nearest to `referenceWeek`; midway, the later one.
// A full week already within 512 weeks of the reference comes back unchanged. Without a reference
// (referenceWeek <= 0) the week is returned as given.
int resolveGpsWeek(int week, int referenceWeek);

}  // namespace gnss
