#pragma once
// Reads RINEX observation files of versions 2.10, 2.11, 3.01 and 3.02 (and the neighbouring 2.x
// and 3.x forms) epoch by epoch. Version-2 observation types are named by their version-3 codes
// (C1 -> C1C, P1 -> C1W, L2 -> L2W ...), so the rest of the converter sees one form. Event epochs
// (flags 2-5) and cycle-slip records (flag 6) are passed over.
#include <string>

#include "RinexLineReader.h"
#include "RinexRecords.h"

class RinexObservationReader {
 public:
  explicit RinexObservationReader(const std::string& path);

  // Reads the header; false with error() when the file is not a RINEX observation file.
  bool readHeader();
  const rinex::ObsHeader& header() const { return m_header; }
  // The next epoch with observations; false at the end or on damage (error() not empty then).
  bool next(rinex::ObsEpoch& epoch);
  const std::string& error() const { return m_error; }

  // The version-3 code of a version-2 observation type of `system` ("" when it has none).
  static std::string codeOfVersion2Type(char system, const std::string& type, const std::vector<std::string>& allTypes);

 private:
  bool fail(const std::string& why);
  // The checks shared by both epoch forms; `event` set when the epoch was an event, passed over.
  bool checkEpochLine(rinex::ObsEpoch& epoch, bool fieldsRead, int nsat, bool& keep, bool& event);
  bool readEpochV2(const std::string& first, rinex::ObsEpoch& epoch, bool& keep);
  bool readEpochV3(const std::string& first, rinex::ObsEpoch& epoch, bool& keep);
  bool readValues(const std::string& line, std::size_t from, const std::vector<std::string>& codes,
                  std::size_t firstIndex, rinex::ObsSatellite& sat);

  RinexLineReader m_lines;
  rinex::ObsHeader m_header;
  std::vector<std::string> m_typesV2;  // version-2 types in file order
  double m_timeOffset = 0.0;           // added to file times to give GPS time (BDT files: 14 s)
  std::string m_error;
};
