#pragma once
// A GLONASS broadcast ephemeris held by the navigation store: the library's record, unchanged.
#include "gnss/EphemerisRecords.h"

class CGloEphemeris {
 public:
  CGloEphemeris() = default;
  explicit CGloEphemeris(const tag_VormGloEphemeris& record) : m_record(record) {}

  tag_VormGloEphemeris& record() { return m_record; }
  const tag_VormGloEphemeris& record() const { return m_record; }

 private:
  tag_VormGloEphemeris m_record{};
};
