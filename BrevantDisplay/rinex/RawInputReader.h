#pragma once
// The receiver's raw files: a banner of 160 bytes (or none) and the receiver's binary logs. The
// scan counts the range epochs and special records, averages the receiver's positions (else
// estimates one from the ranges), notes the locked BDS signals and collects the ephemerides the
// library decodes; reading delivers range epochs, position/segment, meteorological and event
// records.
#include <cstdint>
#include <memory>
#include <span>

#include "rinex/IObsInputReader.h"
#include "rinex/ObsInputFile.h"

class ObsInputState;
struct tag_VormEpoch;
namespace gnss {
class BinaryFrameFile;
}

class RawInputReader : public IObsInputReader {
 public:
  explicit RawInputReader(ObsInputState& state);
  ~RawInputReader() override;

  // What a raw file's banner says (receiver, date, antenna height, marker name; the marker name
  // from the file name without one); kScanCannotOpen when the file cannot be read.
  static int describeFromBanner(ObsInputState& state, int markerNameMethod);

  int scan(int markerNameMethod) override;
  bool open() override;
  int next(double& t) override;
  void close() override;
  double readFraction() const override;

 private:
  // A frame inside the read buffer; valid until the next call of nextFrame.
  using FrameView = std::span<const std::uint8_t>;

  bool nextFrame(FrameView& frame);
  bool decodeRange(const FrameView& frame);
  // Adds the signals of the decoded range record that carry a value to the scan's observed signals.
  void noteObservedSignals();
  // Handles one frame; answers the record code it stands for (or -1 for a frame that is passed over).
  int handleRawFrame(const FrameView& frame, double& t, bool scanning);
  // The receiver's IONUTC log (body of `length` bytes): ionosphere and UTC parameters, leap seconds.
  void noteIonUtcLog(const std::uint8_t* body, std::size_t length, int headerWeek, double headerSeconds);

  ObsInputState& m_s;
  ObsInputFile m_file;
  std::unique_ptr<gnss::BinaryFrameFile> m_frames;
  std::uint64_t m_frameStart = 0;  // where the frame search began, for the progress
  std::unique_ptr<tag_VormEpoch> m_vorm;
};
