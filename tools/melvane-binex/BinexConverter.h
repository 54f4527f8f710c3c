#pragma once
// The two steps of a RINEX to BINEX conversion, as the converter's two command lines run them:
//   normalise(INPUT, TMP)   any RINEX 2.10-3.02 observation or navigation file -> RINEX 3.02
//   toBinex(TMP, OUTPUT)    a RINEX observation or navigation file -> BINEX records
// The output appears under its final name only when the step succeeded: it is written beside it
// and renamed at the end. An output path naming the input is refused.
#include <string>
#include <vector>

class BinexConverter {
 public:
  struct Result {
    bool ok = false;
    std::string message;              // the reason when not ok
    std::vector<std::string> report;  // what was converted and what was left out
  };

  static Result normalise(const std::string& input, const std::string& output);
  static Result toBinex(const std::string& input, const std::string& output);

  enum class Kind { NotRinex, Observation, Navigation };
  static Kind kindOf(const std::string& path);
};
