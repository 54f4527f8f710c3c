#include "AttitudeSmoother.h"

#include <QDateTime>
#include <cmath>
#include <numbers>

#include "decoding/CTrackManager.h"

namespace {
constexpr double kRad = std::numbers::pi / 180;
}

AttitudeSmoother::AttitudeSmoother() : m_clock([] { return QDateTime::currentSecsSinceEpoch(); }) {}
AttitudeSmoother::~AttitudeSmoother() = default;

double AttitudeSmoother::circularMean(const std::vector<double>& degrees) {
  double s = 0, c = 0;
  for (double d : degrees) {
    s += std::sin(d * kRad);
    c += std::cos(d * kRad);
  }
  double mean = std::atan2(s, c) / kRad;
  if (mean < 0) mean += 360;
  // Rounding can leave a hair below 360 for a mean of exactly north.
  if (mean >= 360 - 1e-9) mean = 0;
  return std::fabs(mean) < 1e-9 ? 0 : mean;
}

bool AttitudeSmoother::apply(const Settings& settings) {
  m_settings = settings;
  m_settings.path.truncate(256);
  if (m_file) m_file->close();
  m_file.reset();
  if (!m_settings.save || m_settings.path.isEmpty()) return true;
  m_file = std::make_unique<QFile>(m_settings.path);
  // No text mode: the lines end in "\r\n" themselves, which text mode on Windows would turn into "\r\r\n".
  if (!m_file->open(QIODevice::Append)) {
    m_file.reset();
    return false;
  }
  return true;
}

void AttitudeSmoother::smoothingStep(CTrackManager& state) {
  if (!m_settings.enabled || !state.heading().fixed) return;
  if (m_settings.threeAntenna && !state.secondHeading().fixed) return;
  const std::int64_t t = m_clock();
  const double h = state.heading().heading;
  const double p = state.heading().pitch;
  const double r = m_settings.threeAntenna ? state.secondHeading().pitch : 0;
  if (m_settings.window <= 0) {
    m_heading = h;
    m_pitch = p;
    m_roll = r;
  } else {
    m_history.push_back({t, h, p, r});
    if (m_history.back().time - m_history.front().time > m_settings.window) {
      std::vector<double> headings;
      double pitch = 0, roll = 0;
      for (const Sample& s : m_history) {
        headings.push_back(s.heading);
        pitch += s.pitch;
        roll += s.rollSource;
      }
      const double n = double(m_history.size());
      m_history.clear();
      double heading = circularMean(headings) - m_settings.headingCorrection;
      heading = std::fmod(heading, 360.0);
      if (heading < 0) heading += 360;
      m_heading = heading;
      m_pitch = pitch / n - m_settings.pitchCorrection;
      m_roll = m_settings.baselineAngle > 0
                   ? roll / n / std::sin(m_settings.baselineAngle * kRad) - m_settings.rollCorrection
                   : 0;
      if (m_settings.save && fileOpen()) writeLine(state);
    }
  }
  state.clearFixedFlags();
}

void AttitudeSmoother::writeLine(const CTrackManager& state) {
  const UtcDateTime& u = state.utc();
  const PositionSolution& p = state.position();
  QByteArray line = QString::asprintf("%d-%02d-%02dT%02d:%02d:%06.3lfZ,", u.year, u.month, u.day, u.hour, u.minute,
                                      u.seconds)
                        .toLatin1();
  line += QString::asprintf("%.9lf,%.9lf,%.3lf,", p.latitude, p.longitude, p.height).toLatin1();
  line += QString::asprintf("%.3lf,%.3lf,%.3lf\r\n", m_heading, m_pitch, m_roll).toLatin1();
  m_file->write(line);
  m_file->flush();
}
