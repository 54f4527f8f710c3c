#pragma once
// The navigation store of a RINEX conversion: the broadcast ephemerides found in the raw data (GPS,
// BeiDou, GLONASS, Galileo), the ionospheric and UTC parameters and the leap-second count, and the
// writers of the navigation files (RINEX 2.10, 2.11, 3.01, 3.02).
#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "gnss/CEphemeris.h"
#include "gnss/CGalEphemeris.h"
#include "gnss/CGloEphemeris.h"

class COrbit {
 public:
  // Ionospheric and UTC parameters: alpha0-3, beta0-3, A0, A1, reference time T, reference week W.
  struct IonoUtcSet {
    bool valid = false;
    double alpha[4] = {};
    double beta[4] = {};
    double a0 = 0.0;
    double a1 = 0.0;
    double t = 0.0;
    double w = 0.0;
  };

  // List types of count().
  enum ListType { Gps = 1, Glonass = 2, Beidou = 3, Galileo = 4 };

  // What writing the navigation files needs from outside the store.
  struct WriteHooks {
    // The decoding library's GLONASS version-2 writer: fills `buffer` (at most `size` bytes, NUL
    // terminated) and answers 1 when it wrote a record. May throw.
    std::function<int(char* buffer, std::uint16_t size, const tag_VormGloEphemeris&)> glonassV2;
    // A message box with a fixed text.
    std::function<void(const std::string&)> message;
    // The clock of the program line (UTC); the system clock when not set.
    std::function<std::time_t()> now;
  };
  enum WriteResult { Written = 0, CannotCreate = -1, WriteFailed = -2 };

  // The fixed texts shown while writing.
  static constexpr const char* kTextInvalidFile = "The RINEX file is invalid!";  // string 215
  static constexpr const char* kTextLibraryError = "Ketrova3.dll Error (for exporting RINEX)!";
  static constexpr const char* kProgramName = "Melvane";

  COrbit() = default;

  // --- Filling ---------------------------------------------------------------------------------
  // Each appends at the end of its list and answers 1.
  int appendGps(const tag_ServerEphemeris& e);
  int appendBeidou(const tag_ServerEphemeris& e);
  int appendGlonass(const tag_VormGloEphemeris& e);
  int appendGalileo(const tag_GalileoEphemeris& e, std::int32_t week);
  // Keeps the GPS list sorted by PRN, then week and toe; PRN 0 or above 200 is refused (false).
  bool insertGps(const tag_ServerEphemeris& e);
  void clear();

  void setLeapSeconds(std::int32_t l) { m_leapSeconds = l; }
  std::int32_t leapSeconds() const { return m_leapSeconds; }
  void setGpsIonoUtc(const IonoUtcSet& s) { m_gpsIono = s; }
  const IonoUtcSet& gpsIonoUtc() const { return m_gpsIono; }
  void setBeidouIono(const IonoUtcSet& s) { m_bdsIono = s; }
  const IonoUtcSet& beidouIono() const { return m_bdsIono; }

  // --- Reading ---------------------------------------------------------------------------------
  int count(int listType) const;
  int total() const;
  int firstWeek() const { return m_firstWeek; }  // 0 = none
  int lastWeek() const { return m_lastWeek; }
  const std::vector<CEphemeris>& gps() const { return m_gps; }
  const std::vector<CEphemeris>& beidou() const { return m_beidou; }
  const std::vector<CGloEphemeris>& glonass() const { return m_glonass; }
  const std::vector<CGalEphemeris>& galileo() const { return m_galileo; }

  // Whether an ephemeris time t lies in the window [start - margin, stop + margin] (seconds of
  // week; a window across the week end has stop < start).
  static bool inTimeWindow(double t, double start, double stop, double margin);

  // One GPS (or BeiDou) record of a version-2 navigation file: 8 lines (7 for version 1, without
  // the transmission time), exponents already as 'E'. False when the record is refused.
  static bool readGpsRecordV2(std::span<const std::string> lines, bool beidouFile, tag_ServerEphemeris& out);

  // --- Writing ---------------------------------------------------------------------------------
  // RINEX version strings by index 0-6 (2.10, 2.11, 3.01 ... 3.05; any other index: 3.02), 20 characters.
  static const char* versionString(int index);
  // Writes the GPS, GLONASS, BeiDou and Galileo files (paths in that order). A file is written
  // only when its list is not empty and its system is selected in `selection`.
  WriteResult writeNavigationFiles(int versionIndex, std::uint32_t selection,
                                   const std::array<std::filesystem::path, 4>& paths,
                                   const WriteHooks& hooks = {}) const;

  // File texts (headers included), as writeNavigationFiles writes them.
  std::string gpsFileText(int versionIndex, std::time_t now) const;
  std::string beidouFileText(int versionIndex, std::time_t now) const;
  std::string galileoFileText(int versionIndex, std::time_t now) const;
  // False when the library's GLONASS writer threw.
  bool glonassFileText(int versionIndex, std::time_t now, const WriteHooks& hooks, std::string& text) const;

  // Selection groups.
  static bool gpsSelected(std::uint32_t s) { return (s & 0x0000000Fu) != 0; }
  static bool glonassSelected(std::uint32_t s) { return (s & 0x00000030u) != 0; }
  static bool beidouSelected(std::uint32_t s) { return (s & 0x000071C0u) != 0; }
  static bool galileoSelected(std::uint32_t s) { return (s & 0x00000E00u) != 0; }

 private:
  void noteWeek(int week);
  std::string header(int versionIndex, char system, std::time_t now) const;
  // The records of a GPS or BeiDou list with the week fix and the IOD rule applied.
  std::vector<tag_ServerEphemeris> prepared(const std::vector<CEphemeris>& list, bool beidou) const;

  std::vector<CEphemeris> m_gps;
  std::vector<CEphemeris> m_beidou;
  std::vector<CGloEphemeris> m_glonass;
  std::vector<CGalEphemeris> m_galileo;
  int m_firstWeek = 0;
  int m_lastWeek = 0;
  std::int32_t m_leapSeconds = 0;
  IonoUtcSet m_gpsIono;
  IonoUtcSet m_bdsIono;
};
