#pragma once
// Broadcast ephemerides as BINEX records 0x01 (decoded ephemerides, big-endian): subrecord 0x01
// GPS, 0x02 GLONASS, 0x04 Galileo, 0x05 BeiDou. A GLONASS record is preceded by a record 0x00
// (site metadata: a comment naming the program) whose time tag is the ephemeris time, because its
// time of day needs a date that a reader without observations would not otherwise have.
#include <cstdint>
#include <vector>

#include "RinexRecords.h"

class BinexNavEncoder {
 public:
  explicit BinexNavEncoder(int leapSeconds) : m_leapSeconds(leapSeconds) {}
  // The framed records of one navigation record; empty for a system that has no subrecord here
  // (SBAS, QZSS, IRNSS) or a record whose numbers BINEX cannot hold.
  std::vector<std::vector<std::uint8_t>> encode(const rinex::NavRecord& r) const;

  // The GPS accuracy index of an accuracy in metres (the first table entry not below it).
  static int uraIndex(double metres);
  // BeiDou group delay as the 10-bit one's-complement count of 0.1 ns of subrecord 0x05.
  static std::uint32_t beidouGroupDelay(double seconds);

 private:
  int m_leapSeconds;
};
