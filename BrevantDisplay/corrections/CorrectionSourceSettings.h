#pragma once
// What the correction source dialog gives the relay, kept for reconnecting. Host, port, the NTRIP
// flag, mount point and user are stored in the settings (the password is not).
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
  // Offered in the source table dialog: the mount point and user of the last session.
  QString mountPoint;
  QString user;
};
