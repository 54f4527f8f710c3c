#include "gnss/NavigationRecords.h"

#include <cmath>
#include <cstdio>

#include "gnss/GnssConstants.h"

#include "gnss/GpsTime.h"
#include "gnss/RinexNumber.h"

namespace gnss::navrec {

namespace {

// Version-2 fields: a space, then 18 characters ("% 18.11le"); version 3: 19 characters.
std::string v2(double v) { return rinexNavNumber("% 18.11le", v); }
std::string v3(double v) { return rinexNavNumber("% 19.12le", v); }

std::string lineV2(double a, double b, double c, double d)
{
  return "    " + v2(a) + " " + v2(b) + " " + v2(c) + " " + v2(d) + "\n";
}

std::string lineV3(double a, double b, double c, double d)
{
  return "    " + v3(a) + v3(b) + v3(c) + v3(d) + "\n";
}

// The two-digit year is zero-padded ("09"), as are all fields of the version 3 epoch ("00").
std::string epochV2(unsigned id, const CalendarTime& c)
{
  char text[64];
  std::snprintf(text, sizeof text, "%02u %02u %2u %2u %2u %2u %4.1lf", id % 100u, static_cast<unsigned>(c.year % 100),
                static_cast<unsigned>(c.month), static_cast<unsigned>(c.day), static_cast<unsigned>(c.hour),
                static_cast<unsigned>(c.minute), c.second);
  return text;
}

std::string epochV3(char system, unsigned id, const CalendarTime& c)
{
  char text[64];
  std::snprintf(text, sizeof text, "%c%02u %4u %02u %02u %02u %02u %02d", system, id % 100u,
                static_cast<unsigned>(c.year), static_cast<unsigned>(c.month), static_cast<unsigned>(c.day),
                static_cast<unsigned>(c.hour), static_cast<unsigned>(c.minute), c.wholeSecond());
  return text;
}

// Week and toc of a GPS or BeiDou record as a GPS-calendar epoch.
// Rounded to the digits the epoch shows, so it never reads 60 seconds.
CalendarTime epochOf(const tag_ServerEphemeris& e, bool beidou, int decimals)
{
  const int week = beidou ? bdtWeekToGps(e.week) : e.week;
  return gpsToCalendarRounded(week, e.toc, decimals);
}

double beidouLastLineToc(const tag_ServerEphemeris& e, int leapSeconds)
{
  return e.toc + (e.ID >= 20 ? leapSeconds : 0);
}

}  // namespace

void makeIodConsistent(tag_ServerEphemeris& e)
{
  // The IODC is a 10-bit value (its low 8 bits repeat the IODE): 396 with IODE 140 is a valid pair
  // and must not wipe the IODE.
  if (e.iode < 0 || e.iode > 255 || e.iodc < 0 || e.iodc > 1023) {
    e.iode = 0;
    e.iodc = 0;
  } else {
    e.iodc = static_cast<std::int16_t>(e.iode);
  }
}

std::string gpsRecordV2(const tag_ServerEphemeris& e, bool beidou, int leapSeconds)
{
  std::string s = epochV2(e.ID, epochOf(e, beidou, 1)) + " " + v2(e.af0) + " " + v2(e.af1) + " " + v2(e.af2) + "\n";
  s += lineV2(e.iode, e.Crs, e.deltan, e.Ms0);
  s += lineV2(e.Cuc, e.es, e.Cus, e.roota);
  s += lineV2(e.toe, e.Cic, e.omega0, e.Cis);
  s += lineV2(e.i0, e.Crc, e.ws, e.omegaot);
  s += lineV2(e.itoet, 0.0, e.week, 0.0);
  s += lineV2(e.accuracy, e.bHealth, e.tgd, e.iodc);
  if (beidou)
    s += lineV2(beidouLastLineToc(e, leapSeconds), e.iodc, 0.0, 0.0);
  else
    s += lineV2(e.tow, 0.0, e.tgd2, 0.0);
  return s;
}

std::string gpsRecordV3(const tag_ServerEphemeris& e, bool beidou, int leapSeconds)
{
  std::string s = epochV3(beidou ? 'C' : 'G', e.ID, epochOf(e, beidou, 0)) + v3(e.af0) + v3(e.af1) + v3(e.af2) + "\n";
  s += lineV3(e.iode, e.Crs, e.deltan, e.Ms0);
  s += lineV3(e.Cuc, e.es, e.Cus, e.roota);
  s += lineV3(e.toe, e.Cic, e.omega0, e.Cis);
  s += lineV3(e.i0, e.Crc, e.ws, e.omegaot);
  s += lineV3(e.itoet, 0.0, e.week, 0.0);
  if (beidou) {
    s += lineV3(e.accuracy, e.bHealth, e.tgd, e.tgd2);
    s += lineV3(beidouLastLineToc(e, leapSeconds), e.iodc, 0.0, 0.0);
  } else {
    s += lineV3(e.accuracy, e.bHealth, e.tgd, e.iodc);
    s += lineV3(e.tow, 0.0, 0.0, 0.0);
  }
  return s;
}

GlonassRinexValues glonassRinexValues(const tag_VormGloEphemeris& e, int decimals)
{
  GlonassRinexValues v;
  const GpsTime tb = normalised({e.uRefWeek, e.dRefTime});
  v.epoch = gpsToCalendarRounded(tb.week, tb.sow, decimals);
  // tk of the decoded message is Moscow time; of the strings, already UTC.
  const double tkUtc = e.uMsgID == 723 ? moscowToUtcSecondsOfDay(static_cast<double>(e.dwTk))
                                       : std::fmod(static_cast<double>(e.dwTk), kSecondsPerDay);
  v.frameTimeOfDay = tkUtc;
  // The frame lies within hours of tb: on tb's day, or the day before or after it.
  v.frameTimeOfWeek = timeOfDayNear(tb, tkUtc).sow;
  // A GLONASS orbit has a radius of about 25,500 km: a position of more than 100,000 is in metres.
  const double scale = std::sqrt(e.x * e.x + e.y * e.y + e.z * e.z) > 1e5 ? 1e-3 : 1.0;
  const double p[3] = {e.x, e.y, e.z}, s[3] = {e.vx, e.vy, e.vz}, a[3] = {e.ax, e.ay, e.az};
  for (int i = 0; i < 3; ++i) {
    v.position[i] = p[i] * scale;
    v.velocity[i] = s[i] * scale;
    v.acceleration[i] = a[i] * scale;
  }
  const auto fits = rinexNavNumberFits;
  v.writable = e.uSloto < 100 && std::isfinite(e.dRefTime) && v.epoch.year >= 1980 && v.epoch.year <= 9999 &&
               v.epoch.second >= 0.0 && v.epoch.second < 60.0 && fits(e.tau) &&
               fits(e.gamma) && fits(v.frameTimeOfWeek);
  for (int i = 0; i < 3; ++i)
    v.writable = v.writable && fits(v.position[i]) && fits(v.velocity[i]) && fits(v.acceleration[i]);
  return v;
}

std::string glonassStatusLine(const tag_VormGloEphemeris& e)
{
  // Message 723's satellite type: 0 GLONASS, 1 GLONASS-M, 2 GLONASS-K.
  const bool decodedMessage = e.uMsgID == 723;
  const bool modernised = decodedMessage && e.bSatType != 0;
  const bool deltaTauKnown = (e.uMsgID == 792 || modernised) && rinexNavNumberFits(e.delta_tau);
  const int urai = modernised && e.dwFt <= 15 ? static_cast<int>(e.dwFt) : kGlonassUnknownUrai;
  const std::string blank(19, ' ');
  return "    " + blank + v3(deltaTauKnown ? e.delta_tau : kGlonassUnknownDeltaTau) + v3(urai) + blank + "\n";
}

std::string glonassRecordV3(const tag_VormGloEphemeris& e, bool statusLine)
{
  const GlonassRinexValues g = glonassRinexValues(e, 0);
  if (!g.writable)
    return {};
  std::string s = epochV3('R', e.uSloto, g.epoch) + v3(-e.tau) + v3(e.gamma) + v3(g.frameTimeOfWeek) + "\n";
  s += lineV3(g.position[0], g.velocity[0], g.acceleration[0], e.dwHealth);
  s += lineV3(g.position[1], g.velocity[1], g.acceleration[1], e.iFreqNumber);
  s += lineV3(g.position[2], g.velocity[2], g.acceleration[2], e.dwAge);
  if (statusLine)
    s += glonassStatusLine(e);
  return s;
}

double galileoSisaMetres(int n)
{
  if (n < 0)
    return -1.0;
  if (n <= 49)
    return 0.0;
  if (n <= 74)
    return 0.5 + 0.02 * (n - 50);
  if (n <= 99)
    return 1.0 + 0.04 * (n - 75);
  if (n <= 125)
    return 2.0 + 0.16 * (n - 100);
  return -1.0;
}

int galileoDataSources(const tag_GalileoEphemeris& e)
{
  int sources = 0;
  if (e.INAVReceived)
    sources = 517;
  if (e.FNAVReceived)
    sources |= 0x102;
  return sources;
}

int galileoHealthFlags(const tag_GalileoEphemeris& e)
{
  int flags = 0;
  if (e.INAVReceived)
    flags |= (e.E1BDVS & 1) | ((e.E1BHealth & 3) << 1) | ((e.E5bDVS & 1) << 6) | ((e.E5bHealth & 3) << 7);
  if (e.FNAVReceived)
    flags |= ((e.E5aDVS & 1) << 3) | ((e.E5aHealth & 3) << 4);
  return flags;
}

std::string galileoRecord(const tag_GalileoEphemeris& e, int week, bool version3)
{
  // Packed record: its doubles are read by value.
  const bool inav = e.INAVReceived == 1;
  const double af0 = inav ? e.INAVAf0 : e.FNAVAf0;
  const double af1 = inav ? e.INAVAf1 : e.FNAVAf1;
  const double af2 = inav ? e.INAVAf2 : e.FNAVAf2;
  const CalendarTime c = gpsToCalendarRounded(week, static_cast<double>(e.T0e), version3 ? 0 : 1);
  const auto line = version3 ? lineV3 : lineV2;
  std::string s = version3 ? epochV3('E', e.SatID, c) + v3(af0) + v3(af1) + v3(af2) + "\n"
                           : epochV2(e.SatID, c) + " " + v2(af0) + " " + v2(af1) + " " + v2(af2) + "\n";
  const double roota = e.roota, deltan = e.deltan, m0 = e.M0, ecc = e.Ecc, omega = e.Omega, cuc = e.Cuc,
               cus = e.Cus, crc = e.Crc, crs = e.Crs, cic = e.Cic, cis = e.Cis, i0 = e.i0, idot = e.IDot,
               omega0 = e.omega0, omegaDot = e.OmegaDot, bgdA = e.E1E5aBGD, bgdB = e.E1E5bBGD;
  s += line(e.IODNav, crs, deltan, m0);
  s += line(cuc, ecc, cus, roota);
  s += line(e.T0e, cic, omega0, cis);
  s += line(i0, crc, omega, omegaDot);
  s += line(idot, galileoDataSources(e), week, 0.0);
  s += line(galileoSisaMetres(e.SISA), galileoHealthFlags(e), bgdA, bgdB);
  s += line(9.999e8, 0.0, 0.0, 0.0);
  return s;
}

}  // namespace gnss::navrec
