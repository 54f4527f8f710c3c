#pragma once
// Keeps every log a client has turned on with a text command, as the client wrote it (port and
// trigger), also the logs whose contents the simulator does not produce (RTCM, CMR corrections):
// a set-up script can then be checked for what it asked of the receiver. The set can be written
// to a file after every change ("NAME PORT TRIGGER" a line, in the order the logs were turned on).
// Logs asked for once are requests, not part of the set; the power-on logs have the trigger
// "POWER-ON".
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "CommandInputParser.h"

class LogSetKeeper {
 public:
  struct Entry {
    std::string name;     // upper case
    std::string port;     // upper case, "" when none was named
    std::string trigger;  // the words after the name ("ONTIME 1"), upper case
  };

  // The logs on at start (power-on set, --command), without port or trigger.
  void seed(const std::vector<std::string>& names);
  // Bytes a link received; text command lines are looked at, frames and corrections are skipped.
  void feed(int link, const std::uint8_t* data, std::size_t length);
  // One text command line ("log com2 rtcm1004b ontime 1", "unlog gpgga", "unlogall").
  void apply(const std::string& line);

  const std::vector<Entry>& entries() const { return m_entries; }
  std::string report() const;
  // Where the report goes after each change ("" for nowhere). False when it cannot be written.
  void setReportPath(const std::string& path) { m_path = path; }
  bool writeReport() const;

 private:
  std::vector<Entry> m_entries;
  std::map<int, CommandInputParser> m_parsers;
  std::string m_path;
};
