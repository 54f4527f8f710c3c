#pragma once
// Reads RINEX navigation files record by record: version 2 GPS ("N"), GLONASS ("G"), Galileo ("E")
// and BeiDou ("C") files,
// version 3 files of one system or mixed. GPS, Galileo, BeiDou and QZSS records have 7 orbit lines,
// GLONASS and SBAS records 3 (GLONASS 4 from version 3.05 on).
#include <string>

#include "RinexLineReader.h"
#include "RinexRecords.h"

class RinexNavigationReader {
 public:
  explicit RinexNavigationReader(const std::string& path);

  bool readHeader();
  double version() const { return m_version; }
  int leapSeconds() const { return m_leapSeconds; }
  bool next(rinex::NavRecord& record);
  const std::string& error() const { return m_error; }

  // Number of orbit lines of a system's record as the normalised 3.02 file writes them.
  static int orbitLines(char system);

 private:
  bool fail(const std::string& why);

  RinexLineReader m_lines;
  double m_version = 0.0;
  char m_fileSystem = 'G';  // the system of a version-2 file
  int m_leapSeconds = 0;
  std::string m_error;
};
