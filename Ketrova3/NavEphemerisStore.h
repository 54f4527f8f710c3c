#pragma once
// The reader's ephemeris store: the GPS broadcast ephemerides of the navigation file that accompanies
// an observation file, kept ordered by PRN and then by reference time (week, toe). The reader asks it
// for the ephemeris of a satellite whose reference time lies closest to an epoch.

#include <cstddef>
#include <span>
#include <vector>

#include "gnss/BroadcastOrbit.h"
#include "gnss/GpsTime.h"

class NavEphemerisStore {
public:
    // Places `e` after every entry of a smaller PRN or of the same PRN and an earlier or equal
    // reference time. An ephemeris of the same PRN, week and toe as a stored one is not added again
    // (raw files repeat the receiver's ephemeris messages): false then, and for a PRN outside 1-32.
    bool insert(const gnss::KeplerEphemeris& e);

    // The ephemeris of `prn` whose reference time (week, toe) is closest to `t`; on a tie the earlier
    // one. Null when the store holds none for the PRN.
    const gnss::KeplerEphemeris* closest(int prn, gnss::GpsTime t) const;

    std::span<const gnss::KeplerEphemeris> all() const { return m_list; }
    std::size_t size() const { return m_list.size(); }
    void clear() { m_list.clear(); }

private:
    std::vector<gnss::KeplerEphemeris> m_list;
};
