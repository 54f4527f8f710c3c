#pragma once
// A GPS or BeiDou broadcast ephemeris held by the navigation store: the library's record, unchanged.
#include "gnss/EphemerisRecords.h"

class CEphemeris {
 public:
  CEphemeris() = default;
  explicit CEphemeris(const tag_ServerEphemeris& record) : m_record(record) {}

  tag_ServerEphemeris& record() { return m_record; }
  const tag_ServerEphemeris& record() const { return m_record; }

 private:
  tag_ServerEphemeris m_record{};
};
