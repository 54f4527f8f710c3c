#pragma once
// One fix of the receiver's track with its UTC time and the values the curves show for it.
#include <QtGlobal>
#include <cstdint>

struct TrackPoint {
  qint64 utcMs = 0;  // milliseconds since 1970-01-01 00:00:00 UTC
  double latitude = 0;   // degrees, south negative
  double longitude = 0;  // degrees, west negative
  double height = 0;     // metres, as the receiver gives it (above mean sea level)
  float undulation = 0;  // metres
  std::uint32_t solutionStatus = 0;
  std::uint32_t positionType = 0;
  int satellitesTracked = 0;
  int satellitesInSolution = 0;
  float latitudeSigma = 0, longitudeSigma = 0, heightSigma = 0;  // metres
  float differentialAge = 0;                                      // seconds
  bool hasVelocity = false;  // a velocity of the same epoch arrived
  double horizontalSpeed = 0;  // m/s
  double trackOverGround = 0;  // degrees
  double verticalSpeed = 0;    // m/s
};
