#pragma once
// Keeps the receiver's track: one point per position solution (BESTPOSB, or GPGGA from a receiver
// that sends no binary positions), timed in UTC from the message's GPS time, with the velocity of
// the same epoch (BESTVELB) when it comes. Fed by the document after the receiver state decoded
// each message; read by the export (live) and by melvane-decode (recordings).
#include <QtGlobal>
#include <cstddef>
#include <deque>

#include "TrackPoint.h"

class CLogObject;
class CTrackManager;

class TrackRecorder {
 public:
  // Two days at 1 Hz; the oldest points go first. 0: no bound (a recording read to its end).
  static constexpr std::size_t kDefaultCapacity = 172800;

  explicit TrackRecorder(std::size_t capacity = kDefaultCapacity) : m_capacity(capacity) {}
  void setCapacity(std::size_t capacity);

  // A message the receiver state has just decoded into `state`.
  void onDecoded(const CLogObject& message, const CTrackManager& state);
  void clear();
  const std::deque<TrackPoint>& points() const { return m_points; }

 private:
  void add(const TrackPoint& point);
  static bool binaryGpsTime(const CLogObject& message, qint64* utcMs);

  std::size_t m_capacity;
  std::deque<TrackPoint> m_points;
  bool m_binaryPositions = false;  // BESTPOSB seen: GPGGA adds no points then
  qint64 m_lastBinaryTime = -1;
};
