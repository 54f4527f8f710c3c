#pragma once
// What the correction source dialog gives the relay, kept for reconnecting. Only host and port
// are ever stored in the settings.
#include <QString>

struct CorrectionSourceSettings {
  QString host;
  quint16 port = 0;
  bool ntrip = false;
  bool sendGga = false;
  bool fixedGga = false;
  bool save = false;
  QString fixedGgaText;
  QString savePath;
};
