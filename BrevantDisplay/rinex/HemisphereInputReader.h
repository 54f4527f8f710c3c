#pragma once
// Recordings of receivers speaking the Hemisphere binary protocol: GPS L1 epochs of block 96 and
// GPS ephemerides of block 95, decoded by the library. The scan counts the epochs, collects the
// ephemerides (weeks resolved by the observations, each once) and estimates a position from them;
// reading delivers the epochs.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "rinex/IObsInputReader.h"
#include "rinex/ObsInputFile.h"

class HemisphereFrames;
class ObsInputState;
struct IReceiverDecode;
struct tag_ServerEpoch;

class HemisphereInputReader : public IObsInputReader {
 public:
  explicit HemisphereInputReader(ObsInputState& state);
  ~HemisphereInputReader() override;

  // Whether the file's first bytes are Hemisphere binary frames (the library checks them; without
  // a library nothing is).
  static bool recognises(const std::string& path, IReceiverDecode* decode);
  // The full week of a Hemisphere ephemeris: its subframe carries the week modulo 1024 (which the
  // library has already made at least 1024); the week congruent modulo 1024 nearest to the week of
  // the recording's observations. Without observations (week 0 or less) the library's week stays.
  static int ephemerisWeek(int libraryWeek, int observationWeek);

  int scan(int markerNameMethod) override;
  bool open() override;
  int next(double& t) override;
  void close() override;
  double readFraction() const override;

 private:
  static std::function<bool(std::span<const std::uint8_t>)> check(IReceiverDecode* decode);
  // One frame through the library: epochs into the current epoch record; ephemerides, while
  // scanning, into the scan's list. Answers the record code, or -1 for a frame passed over.
  int decodeFrame(std::span<const std::uint8_t> frame, bool scanning);

  ObsInputState& m_s;
  ObsInputFile m_file;
  std::unique_ptr<HemisphereFrames> m_frames;
  // The library's output record: an epoch, or an ephemeris in its first bytes.
  std::unique_ptr<tag_ServerEpoch> m_out;
};
