#pragma once
// Picks the reader of an observation input: RINEX observation files by their kind; of the other
// files, Hemisphere recordings by their first bytes, the receiver's raw files otherwise.
#include <memory>
#include <string>

#include "rinex/IObsInputReader.h"

class ObsInputState;

class ObsInputSelector {
 public:
  // The kind of input by the file name: "*.??o" is RINEX observation input, anything else
  // (".cnb" included) a recording.
  static int kindOf(const std::string& path);
  // The reader of the input described by `state` (its path and kind); it fills `state`, which must
  // outlive it.
  static std::unique_ptr<IObsInputReader> select(ObsInputState& state);
  // The reader of a recording: Hemisphere frames or the receiver's raw file.
  static std::unique_ptr<IObsInputReader> forRecording(ObsInputState& state);
};
