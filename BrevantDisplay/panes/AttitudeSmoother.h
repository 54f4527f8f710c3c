#pragma once
// Attitude smoothing inside the receiver state: fixed heading solutions are averaged over a time
// window, corrected, given a roll from the second baseline in three-antenna operation, and
// optionally appended to a result file. Headings are averaged on the circle: a plain mean of 359
// and 1 degrees would point south.
#include <QFile>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "decoding/IAttitudeSmoother.h"

class AttitudeSmoother : public IAttitudeSmoother {
 public:
  struct Settings {
    bool enabled = false;       // "启用二维姿态"
    bool threeAntenna = false;  // "启用三维姿态"
    int window = 0;             // seconds; 0 or less: no averaging
    double headingCorrection = 0;
    double pitchCorrection = 0;
    double rollCorrection = 0;
    double baselineAngle = 0;  // degrees between the two baselines
    bool save = false;
    QString path;  // at most 256 characters
  };
  struct Sample {
    std::int64_t time;
    double heading, pitch, rollSource;
  };

  AttitudeSmoother();
  ~AttitudeSmoother() override;

  void smoothingStep(CTrackManager& state) override;

  const Settings& settings() const { return m_settings; }
  // The settings dialog's OK: takes every value; with saving on, the result file is (re)opened for
  // appending. Returns false when it cannot be opened (saving stays on, no file).
  bool apply(const Settings& settings);
  bool fileOpen() const { return m_file && m_file->isOpen(); }

  double smoothedHeading() const { return m_heading; }
  double smoothedPitch() const { return m_pitch; }
  double smoothedRoll() const { return m_roll; }
  const std::vector<Sample>& history() const { return m_history; }
  // The computer clock in whole seconds (tests step it).
  void setClock(std::function<std::int64_t()> clock) { m_clock = std::move(clock); }

  // Mean direction of angles in degrees, in [0, 360).
  static double circularMean(const std::vector<double>& degrees);
  static constexpr const char* kOpenFailed = "Failed to open smoothed attitude data file!";

 private:
  void writeLine(const CTrackManager& state);

  Settings m_settings;
  std::unique_ptr<QFile> m_file;
  std::vector<Sample> m_history;
  double m_heading = 0, m_pitch = 0, m_roll = 0;
  std::function<std::int64_t()> m_clock;
};
