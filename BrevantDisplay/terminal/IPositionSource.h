#pragma once
// The receiver's latest position fix, delivered only when it is newer than the last one taken.
#include <optional>

struct GeoPosition {
  double latitude = 0;   // degrees
  double longitude = 0;  // degrees
  double height = 0;     // metres
};

class IPositionSource {
 public:
  virtual ~IPositionSource() = default;
  virtual std::optional<GeoPosition> takeFreshFix() = 0;
};
