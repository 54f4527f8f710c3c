#include "TrackRecorder.h"

#include <QDate>
#include <QDateTime>
#include <cmath>

#include "decoding/BinaryLogBody.h"
#include "decoding/CLogObject.h"
#include "decoding/CTrackManager.h"
#include "gnss/GpsTime.h"
#include "gnss/LeapSeconds.h"

namespace {

// 1980-01-06 (the GPS epoch) in milliseconds since 1970-01-01.
constexpr qint64 kGpsEpochMs = 315964800000LL;
constexpr qint64 kWeekMs = 604800000LL;

bool isFix(const PositionSolution& p) {
  return p.positionType != 0 && std::isfinite(p.latitude) && std::isfinite(p.longitude) && std::isfinite(p.height) &&
         std::fabs(p.latitude) <= 90 && std::fabs(p.longitude) <= 180;
}

TrackPoint pointOf(const PositionSolution& p, qint64 utcMs) {
  TrackPoint t;
  t.utcMs = utcMs;
  t.latitude = p.latitude;
  t.longitude = p.longitude;
  t.height = p.height;
  t.undulation = p.undulation;
  t.solutionStatus = p.solutionStatus;
  t.positionType = p.positionType;
  t.satellitesTracked = p.satellitesTracked;
  t.satellitesInSolution = p.satellitesInSolution;
  t.latitudeSigma = p.latitudeSigma;
  t.longitudeSigma = p.longitudeSigma;
  t.heightSigma = p.heightSigma;
  t.differentialAge = p.differentialAge;
  return t;
}

}  // namespace

void TrackRecorder::setCapacity(std::size_t capacity) {
  m_capacity = capacity;
  while (m_capacity && m_points.size() > m_capacity) m_points.pop_front();
}

void TrackRecorder::clear() {
  m_points.clear();
  m_binaryPositions = false;
  m_lastBinaryTime = -1;
}

void TrackRecorder::add(const TrackPoint& point) {
  m_points.push_back(point);
  if (m_capacity && m_points.size() > m_capacity) m_points.pop_front();
}

bool TrackRecorder::binaryGpsTime(const CLogObject& message, qint64* utcMs) {
  // Header: week u16 at 14, milliseconds of week u32 at 16; week 0 is a receiver without time.
  const BinaryLogBody log(message.bytes(), message.length());
  if (message.headerLength() < BinaryLogBody::kHeaderLength || !log.has(14, 6)) return false;
  const int week = log.u16(14);
  const std::uint32_t ms = log.u32(16);
  if (week == 0 || ms >= kWeekMs) return false;
  const int leap = gnss::leapSecondsAtGps({week, ms / 1000.0});
  *utcMs = kGpsEpochMs + week * kWeekMs + ms - leap * 1000LL;
  return true;
}

void TrackRecorder::onDecoded(const CLogObject& message, const CTrackManager& state) {
  if (message.format() == CLogObject::NovatelBinary) {
    qint64 utcMs = 0;
    if (message.id() == CTrackManager::IdBestPos) {
      m_binaryPositions = true;
      // A message too short to decode left the state as it was: no point for it.
      if (!BinaryLogBody(message.bytes(), message.length()).has(0, 94) || !binaryGpsTime(message, &utcMs)) return;
      if (!isFix(state.position())) return;
      add(pointOf(state.position(), utcMs));
      m_lastBinaryTime = utcMs;
    } else if (message.id() == CTrackManager::IdBestVel && !m_points.empty() && binaryGpsTime(message, &utcMs) &&
               utcMs == m_lastBinaryTime && BinaryLogBody(message.bytes(), message.length()).has(0, 68)) {
      TrackPoint& last = m_points.back();
      last.hasVelocity = true;
      last.horizontalSpeed = state.velocity().horizontalSpeed;
      last.trackOverGround = state.velocity().trackOverGround;
      last.verticalSpeed = state.velocity().verticalSpeed;
    }
    return;
  }
  if (message.format() != CLogObject::Nmea || message.id() != CTrackManager::IdGga || m_binaryPositions) return;
  // GPGGA carries the time of day only: the date is the receiver's last (TIMEB, GPNAV).
  const UtcDateTime& utc = state.utc();
  if (!gnss::isValidDate(utc.year, utc.month, utc.day) || utc.hour < 0 || utc.hour > 23 || utc.minute < 0 ||
      utc.minute > 59 || !(utc.seconds >= 0 && utc.seconds < 61) || !isFix(state.position()))
    return;
  const QDateTime day(QDate(utc.year, utc.month, utc.day), QTime(0, 0), Qt::UTC);
  qint64 ms = day.toMSecsSinceEpoch() + (utc.hour * 3600LL + utc.minute * 60LL) * 1000LL +
              static_cast<qint64>(std::llround(utc.seconds * 1000.0));
  // Past midnight the sentence's time comes before the next date does: half a day or more back
  // from the last point is the next day.
  constexpr qint64 kDayMs = 86400000LL;
  if (!m_points.empty() && ms <= m_points.back().utcMs - kDayMs / 2) ms += kDayMs;
  if (!m_points.empty() && m_points.back().utcMs == ms) return;  // the same sentence again
  add(pointOf(state.position(), ms));
}
