#pragma once
// The text of single RINEX navigation records (GPS, BeiDou, GLONASS version 3, Galileo) and the
// small rules applied to them before writing. Every line ends with LF; numbers use 'D' exponents.
#include <cstdint>
#include <string>

#include "gnss/GpsTime.h"

#include "gnss/EphemerisRecords.h"

namespace gnss::navrec {

// IODE and IODC made consistent: IODE outside 0..255 or IODC outside its 10-bit range 0..1023 ->
// both 0; otherwise IODC := IODE.
void makeIodConsistent(tag_ServerEphemeris& e);

// GPS ('G') or BeiDou ('C') record. `leapSeconds` is added to the BeiDou toc written in the last
// line for PRN 20 and above (the stored record is not changed).
std::string gpsRecordV2(const tag_ServerEphemeris& e, bool beidou, int leapSeconds);
std::string gpsRecordV3(const tag_ServerEphemeris& e, bool beidou, int leapSeconds);

// A GLONASS ephemeris in the units and time scales of RINEX: the epoch is tb in UTC, the frame time
// tk in seconds of the UTC day (version 2) and of the UTC week (version 3), the state vector in km,
// km/s and km/s^2. Records of the receiver's decoded message (723) hold metres and a Moscow tk;
// records decoded from the strings hold km and a UTC tk; the size of the position tells the units.
// `writable` is false for a record that no RINEX field can hold (a slot of three digits, a reference
// time or a number that is not finite, an epoch beyond a four-digit year, a number beyond the
// two-digit exponent): such a record is damaged and is not written.
struct GlonassRinexValues {
  bool writable = false;
  CalendarTime epoch;
  double frameTimeOfDay = 0.0;
  double frameTimeOfWeek = 0.0;
  double position[3] = {};
  double velocity[3] = {};
  double acceleration[3] = {};
};
GlonassRinexValues glonassRinexValues(const tag_VormGloEphemeris& e, int decimals);

// GLONASS version-3 record (version 2 comes from the decoding library); empty when not writable.
// From version 3.05 on the record has a fourth orbit line (`statusLine`, see glonassStatusLine).
std::string glonassRecordV3(const tag_VormGloEphemeris& e, bool statusLine = false);

// The fourth orbit line of a RINEX 3.05 GLONASS record: status flags, L1/L2 group delay difference
// (delta tau, s), URAI (the raw accuracy index F_T) and health flags. A value the record does not
// hold is written as the format asks for an unknown one: the two flag words blank, delta tau
// 999999999.999, URAI 15. Delta tau is known from the navigation strings and, from the receiver's
// decoded message (723), for GLONASS-M and -K satellites (plain GLONASS satellites do not send it);
// F_T only from that message for those satellites. The record holds neither the status bits (P, P1-P4,
// M) nor the almanac health Cn or ln, so the flag words stay blank (never a made-up 0 = healthy).
std::string glonassStatusLine(const tag_VormGloEphemeris& e);
constexpr double kGlonassUnknownDeltaTau = 999999999.999;
constexpr int kGlonassUnknownUrai = 15;

// Galileo record in version-2 or version-3 form; `week` is the week stored with it.
std::string galileoRecord(const tag_GalileoEphemeris& e, int week, bool version3);

// Galileo values of the record.
double galileoSisaMetres(int index);                     // -1 for "no accuracy prediction"
int galileoDataSources(const tag_GalileoEphemeris& e);   // 517 (I/NAV) | 0x102 (F/NAV)
int galileoHealthFlags(const tag_GalileoEphemeris& e);

}  // namespace gnss::navrec
