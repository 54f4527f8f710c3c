#pragma once
// What the module tells about itself (read only).
#include <QString>

struct RDX3Identification {
  QString number;  // 7 decimal digits (parsed, not shown)
  QString partNumber;
  QString serialNumber;
  QString hardwareVersion;
  QString firmwareVersion;
};
