#include "Ketrova3/RinexGpsNav.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Ketrova3/RinexObsText.h"
#include "gnss/GpsTime.h"

namespace rinexnav {

namespace {

// One D19.12 field with 'D' exponents; blank counts as 0.
bool number(const std::string& line, std::size_t col, double& v)
{
    std::string s = col < line.size() ? line.substr(col, 19) : std::string();
    for (char& c : s)
        if (c == 'D' || c == 'd')
            c = 'E';
    if (rinexobs::blankField(s, 0, s.size())) {
        v = 0.0;
        return true;
    }
    return rinexobs::realField(s, 0, s.size(), v);
}

bool orbit(const std::string& line, int k, double& v)
{
    return number(line, 3 + 19 * static_cast<std::size_t>(k), v);
}

}  // namespace

std::vector<gnss::KeplerEphemeris> readGpsNav(const std::string& path, int referenceWeek)
{
    std::vector<gnss::KeplerEphemeris> out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return out;
    rinexobs::LineReader in(f);
    std::string line;
    bool gps = false;
    for (int n = 0; n < rinexobs::kMaxHeaderLines && in.next(line); ++n) {
        if (line.size() > 60 && line.compare(60, 20, "RINEX VERSION / TYPE") == 0)
            gps = line.size() > 20 && line[20] == 'N';
        if (line.size() > 60 && line.compare(60, 13, "END OF HEADER") == 0)
            break;
    }
    std::string l[8];
    while (gps && out.size() < kMaxRecords && in.next(l[0])) {
        bool complete = true;
        for (int i = 1; i < 8 && complete; ++i)
            complete = in.next(l[i]);
        if (!complete)
            break;
        gnss::KeplerEphemeris e;
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        double s = 0.0;
        if (!rinexobs::intField(l[0], 0, 2, e.prn) || !rinexobs::intField(l[0], 2, 3, y)
            || !rinexobs::intField(l[0], 5, 3, mo) || !rinexobs::intField(l[0], 8, 3, d)
            || !rinexobs::intField(l[0], 11, 3, h) || !rinexobs::intField(l[0], 14, 3, mi)
            || !rinexobs::realField(l[0], 17, 5, s))
            continue;
        y = gnss::fullYear(y);
        if (e.prn < 1 || e.prn > 32 || !gnss::isValidDate(y, mo, d) || h < 0 || h > 23 || mi < 0 || mi > 59
            || s < 0.0 || s >= 61.0)
            continue;
        e.toc = gnss::calendarToGps(y, mo, d, h, mi, s).sow;
        double week = 0.0, health = 0.0, unused = 0.0;
        const bool ok = number(l[0], 22, e.af0) && number(l[0], 41, e.af1) && number(l[0], 60, e.af2)
                        && orbit(l[1], 1, e.Crs) && orbit(l[1], 2, e.deltan) && orbit(l[1], 3, e.Ms0)
                        && orbit(l[2], 0, e.Cuc) && orbit(l[2], 1, e.es) && orbit(l[2], 2, e.Cus)
                        && orbit(l[2], 3, e.roota) && orbit(l[3], 0, e.toe) && orbit(l[3], 1, e.Cic)
                        && orbit(l[3], 2, e.omega0) && orbit(l[3], 3, e.Cis) && orbit(l[4], 0, e.i0)
                        && orbit(l[4], 1, e.Crc) && orbit(l[4], 2, e.ws) && orbit(l[4], 3, e.omegaot)
                        && orbit(l[5], 0, e.itoet) && orbit(l[5], 1, unused) && orbit(l[5], 2, week)
                        && orbit(l[6], 1, health) && orbit(l[6], 2, e.tgd);
        // The health is the satellite's 6-bit word: anything else is a damaged record.
        if (!ok || !(week >= 0.0 && week < 10000.0) || !(e.toe >= 0.0 && e.toe <= gnss::kSecondsPerWeek)
            || !(e.roota > 0.0) || !(health >= 0.0 && health < 64.0))
            continue;
        e.week = referenceWeek > 0 ? gnss::resolveWeek(static_cast<int>(week), 1024, referenceWeek)
                                   : gnss::weekFromRinexNav(static_cast<int>(week));
        e.health = static_cast<int>(health);
        out.push_back(e);
    }
    std::fclose(f);
    return out;
}

}  // namespace rinexnav
