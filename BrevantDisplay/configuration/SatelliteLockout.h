#pragma once
// The satellite lockout dialog's state and commands, without widgets: a box per system and per
// satellite, checked meaning tracked. The boxes show the lock-outs the program knows (the shared
// ReceiverLockouts); opening sends nothing. A system box sends "lockout"/"unlockout" for the system
// and sets all of its satellite boxes without further commands; a satellite box sends
// "lockout %d"/"unlockout %d" with the satellite number (GPS n, BDS 140 + n, GLONASS slot 37 + n,
// Galileo 70 + n). Commands are raw text lines.
#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

#include "ReceiverLockouts.h"

class SatelliteLockout {
 public:
  enum System { Gps = ReceiverLockouts::Gps, Bds = ReceiverLockouts::Bds, Glonass = ReceiverLockouts::Glonass,
                Galileo = ReceiverLockouts::Galileo, SystemCount = ReceiverLockouts::SystemCount };
  using RawWriter = std::function<bool(const QByteArray&)>;

  // state: the program's lock-out state (nullptr: one of this object's own, all tracked).
  explicit SatelliteLockout(RawWriter writer, ReceiverLockouts* state = nullptr);

  static int satelliteCount(System system);  // 32, 37, 24, 36
  static QString systemLabel(System system);  // "GPS:", "BDS:", "GLONASS:", "GALILEO:"
  static QString satelliteLabel(System system, int n);  // "GPS1", "BDS5", "GLONASS24", "GALILEO3"
  // The receiver's satellite number: GPS n, BDS 140 + n, GLONASS 37 + n, Galileo 70 + n.
  static int satelliteNumber(System system, int n);

  void setSystemTracked(System system, bool tracked);
  void setSatelliteTracked(System system, int n, bool tracked);
  bool systemTracked(System system) const;
  bool satelliteTracked(System system, int n) const;

 private:
  void write(const QByteArray& line);
  static bool valid(System system) { return system >= 0 && system < SystemCount; }

  RawWriter m_write;
  std::unique_ptr<ReceiverLockouts> m_own;
  ReceiverLockouts* m_state;
};
