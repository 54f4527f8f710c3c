#include "Ketrova3/NavEphemerisStore.h"

#include <algorithm>
#include <cmath>

namespace {

bool before(const gnss::KeplerEphemeris& a, const gnss::KeplerEphemeris& b)
{
    if (a.prn != b.prn)
        return a.prn < b.prn;
    if (a.week != b.week)
        return a.week < b.week;
    return a.toe < b.toe;
}

}  // namespace

bool NavEphemerisStore::insert(const gnss::KeplerEphemeris& e)
{
    if (e.prn < 1 || e.prn > 32)
        return false;
    const auto at = std::upper_bound(m_list.begin(), m_list.end(), e, before);
    if (at != m_list.begin()) {
        const gnss::KeplerEphemeris& prev = *(at - 1);
        if (prev.prn == e.prn && prev.week == e.week && prev.toe == e.toe)
            return false;
    }
    m_list.insert(at, e);
    return true;
}

const gnss::KeplerEphemeris* NavEphemerisStore::closest(int prn, gnss::GpsTime t) const
{
    gnss::KeplerEphemeris key;
    key.prn = prn;
    key.week = -1;
    const gnss::KeplerEphemeris* best = nullptr;
    double bestGap = 0.0;
    for (auto it = std::upper_bound(m_list.begin(), m_list.end(), key, before); it != m_list.end() && it->prn == prn;
         ++it) {
        const double gap = std::fabs(gnss::timeDifference(t, gnss::GpsTime{it->week, it->toe}));
        if (!best || gap < bestGap) {
            best = &*it;
            bestGap = gap;
        }
    }
    return best;
}
