#include "Ketrova3/RinexGlonassNavWriter.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "gnss/GpsTime.h"
#include "gnss/NavigationRecords.h"
#include "gnss/RinexNumber.h"

namespace {

void appendLine(std::string& out, const char* format, auto... values)
{
    char text[256];
    const int n = std::snprintf(text, sizeof text, format, values...);
    if (n <= 0)
        return;
    std::string line(text, static_cast<std::size_t>(n < static_cast<int>(sizeof text) ? n : sizeof text - 1));
    gnss::toRinexExponent(line);
    out += line;
}

constexpr char kOrbitLine[] = "    % 18.11le % 18.11le % 18.11le % 18.11le\n";

// A value too small for a two-digit exponent (1e-317 of a damaged record) is written as 0, so that
// its field keeps its width.
double field(double v)
{
    return std::fabs(v) < 1e-99 ? 0.0 : v;
}

}  // namespace

std::string RinexGlonassNavWriter::record(const tag_VormGloEphemeris& e)
{
    // RINEX units and UTC times, whichever message the record was decoded from.
    const gnss::navrec::GlonassRinexValues g = gnss::navrec::glonassRinexValues(e, 1);
    if (!g.writable)
        return {};
    const gnss::CalendarTime& c = g.epoch;
    std::string out;
    out.reserve(4 * 80);
    appendLine(out, "%02u %02u %2u %2u %2u %2u %4.1lf % 18.11le % 18.11le % 18.11le\n", unsigned{e.uSloto},
               static_cast<unsigned>(((c.year % 100) + 100) % 100), static_cast<unsigned>(c.month),
               static_cast<unsigned>(c.day), static_cast<unsigned>(c.hour), static_cast<unsigned>(c.minute),
               c.second, field(-e.tau), field(e.gamma), field(g.frameTimeOfDay));
    appendLine(out, kOrbitLine, field(g.position[0]), field(g.velocity[0]), field(g.acceleration[0]),
               static_cast<double>(e.dwHealth));
    appendLine(out, kOrbitLine, field(g.position[1]), field(g.velocity[1]), field(g.acceleration[1]),
               static_cast<double>(e.iFreqNumber));
    appendLine(out, kOrbitLine, field(g.position[2]), field(g.velocity[2]), field(g.acceleration[2]),
               static_cast<double>(e.dwAge));
    return out;
}

bool RinexGlonassNavWriter::write(const tag_VormGloEphemeris& eph, char* buffer, unsigned maxLength)
{
    if (!buffer || maxLength == 0)
        return false;
    const std::string text = record(eph);
    if (text.empty() || text.size() >= maxLength) {
        buffer[0] = '\0';
        return false;
    }
    std::memcpy(buffer, text.data(), text.size());
    buffer[text.size()] = '\0';
    return true;
}
