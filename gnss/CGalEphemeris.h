#pragma once
// A Galileo broadcast ephemeris held by the navigation store: the receiver's record, unchanged,
// followed by the GPS week the program stores with it.
#include <cstdint>

#include "gnss/EphemerisRecords.h"

class CGalEphemeris {
 public:
  CGalEphemeris() = default;
  CGalEphemeris(const tag_GalileoEphemeris& record, std::int32_t week) : m_record(record), m_week(week) {}

  tag_GalileoEphemeris& record() { return m_record; }
  const tag_GalileoEphemeris& record() const { return m_record; }
  std::int32_t week() const { return m_week; }
  void setWeek(std::int32_t week) { m_week = week; }

 private:
  tag_GalileoEphemeris m_record{};
  std::int32_t m_week = 0;
};
