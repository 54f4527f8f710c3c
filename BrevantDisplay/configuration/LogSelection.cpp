/*
 * Keeps the two log lists for one type at a time, moving names between them without ever
 * duplicating one.
 */
#include "LogSelection.h"

// Switching type replaces both lists with that type's fixed defaults, so earlier moves are lost.
// ASCII starts with no output log, which keeps OK disabled until one is moved.
void LogSelection::setAscii(bool ascii) {
  m_ascii = ascii;
  if (ascii) {
    m_available = {"bestposa", "gpcdt", "gpgga", "gpggartk", "gpgll", "gpgsa", "gpgst", "gpgsv",
                   "gphdt", "gpntr", "gprmc", "gptra", "gpvtg", "gpzda", "headinga", "ptnlpjk"};
    m_output.clear();
  } else {
    m_available = {"bd2ephemb", "galephemerisb", "gloephemerisb", "gpsephemb", "psrdopb", "psrposb",
                   "rangeb", "rangecmp2b", "refstationb", "satvisb", "timeb", "trackstatb"};
    m_output = {"rawephemb", "bd2rawephemb", "glorawephemb", "galrawephemb", "ionutcb", "rangecmpb",
                "rangecmpslaveb", "bestposb"};
  }
}

// removeOne fails for a name not in the source list, so a log can never sit in both lists or twice
// in one.
bool LogSelection::moveToOutput(const QString& name) {
  if (!m_available.removeOne(name)) return false;
  m_output.append(name);
  return true;
}

bool LogSelection::moveToAvailable(const QString& name) {
  if (!m_output.removeOne(name)) return false;
  m_available.append(name);
  return true;
}
