#pragma once
// The RINEX conversion of one input file: scans it (CObsFile), collects its ephemerides into the
// navigation store and writes the navigation files, writes the observation header, the event
// records and the meteorological file itself, and has the library's RinexFormat object write
// every epoch record. Two flows: collect-then-write (with pseudorange smoothing) and streaming.
#include <array>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Ketrova3/Ketrova3Records.h"

struct IReceiverDecode;
struct IRinexFormat;
class IConvertProgress;

class CRinexConverter {
 public:
  static constexpr const char* kTextNoSystem = "Not found rinex convert param,please setup!";
  static constexpr const char* kTextCannotCreate = "Invalid RINEX file";
  static constexpr const char* kTextLibraryError = "Ketrova3.dll Error (for exporting RINEX)!";
  static constexpr const char* kTextNavigationIncomplete = "The navigation files could not be written completely!";

  struct Options {
    int versionIndex = 1;               // 0 2.10, 1 2.11, 2 3.01, 3 3.02
    std::uint32_t mask = 0xF0000FFFu;   // selection word
    // Declare (and write columns for) every selected signal of the receiver family, also those the
    // file never observed, for tools that expect the fixed list; otherwise only the observed ones.
    bool allSignals = false;
    // Long file names (RinexFileNames) with these station fields instead of the short ones.
    bool longNames = false;
    std::string markerNumber = "00";    // marker number and receiver number, one digit each
    std::string countryCode = "XXX";
    bool gzip = false;                  // every output compressed to "<name>.gz"
    bool smooth = true;                 // collect-then-write flow with smoothing
    int smoothEpochs = 100;
    int sampleSeconds = 0;              // 0 keeps every epoch
    int markerNameMethod = 0;
    std::string antennaName;
    std::string outputDir;              // empty: beside the input
    std::string markerName;             // replaces the scanned one when not empty
    double antennaHeight = 0.0;         // replaces the scanned one when above 1e-20
    std::string smoothLogPath = "Smooth.log";
    std::time_t now = 0;                // 0: the system clock
    // The GPS week of the settings dialog: a receiver that lost a week rollover (or counts its
    // week in 10 bits) dates its epochs 1024 weeks early; with a week given, each epoch's week is
    // taken as the one of its 1024-week cycle nearest to it. 0 keeps the recorded weeks.
    int referenceWeek = 0;
    // Reduces a raw file's banner antenna height to the height written into RINEX (the antenna
    // catalogue's "BrevantX" entry); none leaves it as measured.
    std::function<double(double)> reduceBannerHeight;
  };

  struct Result {
    bool converted = false;
    std::string error;                  // why not, for the operator
    int epochs = 0;                     // epochs written
    int navigationRecords = 0;
    std::vector<std::string> outputs;   // files written
  };

  CRinexConverter(IReceiverDecode* decode, IRinexFormat* format);
  ~CRinexConverter();
  void setProgress(IConvertProgress* p) { m_progress = p; }

  // The six output paths (observation, GPS, GLONASS, BDS, Galileo navigation, meteorological).
  static std::array<std::string, 6> outputPaths(const std::string& input, const std::string& outputDir, int year);
  // The week congruent to `week` modulo 1024 that is nearest to `referenceWeek` (0: `week`).
  static int resolveWeek(int week, int referenceWeek);
  // The same with long names (RinexFileNames::longNames) in the output folder (beside the input when empty).
  static std::array<std::string, 6> longOutputPaths(const std::string& input, const std::string& outputDir,
                                                    const std::array<std::string, 6>& names);
  // Whether two paths name the same file (also when only the case differs).
  static bool samePath(const std::string& a, const std::string& b);

  Result convert(const std::string& input, const Options& options);

 private:
  IReceiverDecode* m_decode;
  IRinexFormat* m_format;
  IConvertProgress* m_progress = nullptr;
};
