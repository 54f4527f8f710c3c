#pragma once
// RINEX observation files of versions 1 to 3 with their navigation data: the header's description,
// the epochs counted (event records passed over), and, read, the GPS (version 2 also Galileo and
// BDS) code and phase values of each epoch. The navigation data is the RINEX navigation file beside
// the observation file, else a raw file of the same name with the extension ".cnb".
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "rinex/IObsInputReader.h"

class ObsInputState;

class RinexInputReader : public IObsInputReader {
 public:
  // The reader of a recording (raw file) for the given description: the ephemeris messages of a
  // ".cnb" navigation file are found as in any raw input.
  using RecordingReaderFactory = std::function<std::unique_ptr<IObsInputReader>(ObsInputState&)>;

  RinexInputReader(ObsInputState& state, RecordingReaderFactory recordingReader);
  ~RinexInputReader() override;

  // Input scanned without a position: the library computes one from the observations and the
  // navigation data beside them. False when there is no library.
  static bool findPositionThroughLibrary(ObsInputState& state);

  int scan(int markerNameMethod) override;
  bool open() override;
  int next(double& t) override;
  void close() override;
  double readFraction() const override { return 0.0; }
  // The navigation data beside the file, then GPS - UTC settled at the first epoch.
  void collectNavigation() override;

 private:
  int readRecord(double& t);
  int readRecordV3(double& t);
  void readTypes();
  // Version 3 input: the epoch line's fields by column; false for a line that is not one.
  static bool parseEpochLineV3(const std::string& line, int& y, int& mo, int& d, int& h, int& mi, double& s,
                               int& flag, int& n);
  // The next observation epoch line, event records passed over; false at the end.
  bool nextEpochLine(std::string& line, int& y, int& mo, int& d, int& h, int& mi, double& s, int& n);
  bool readLine(std::string& line);
  // The RINEX navigation file beside the observation file, else a raw ".cnb" file of the same name.
  void collectNavigationFiles();
  // A header line of a RINEX 2 or 3 navigation file: GPS ionosphere, UTC, leap seconds.
  void noteNavigationHeaderLine(const std::string& line);

  ObsInputState& m_s;
  RecordingReaderFactory m_recordingReader;
  std::FILE* m_file = nullptr;
  int m_types = 0;
  int m_posC1 = -1, m_posP1 = -1, m_posP2 = -1, m_posL1 = -1, m_posL2 = -1;
  bool m_typesRead = false;
  int m_major = 0;  // the input's RINEX version, whole part
  // Version 3 input: where the GPS types taken stand in the GPS type list (-1: not there), in the
  // order C1 (C1C), P1 (C1P, C1W), P2 (C2P, C2W, C2D), L1 (L1C), L2 (L2P, L2W, L2D).
  std::array<int, 5> m_v3Pos{-1, -1, -1, -1, -1};
};
