#pragma once
// The satellite lockout dialog's state and commands, without widgets: a box per system and per
// satellite, checked meaning tracked. Opening tracks everything ("unlockout gps", "unlockout bd2",
// "unlockout glonass"); a system box sends "lockout"/"unlockout" for the system and sets all of its
// satellite boxes without further commands; a satellite box sends "lockout %d"/"unlockout %d" with
// the satellite number (GPS n, BDS 140 + n, GLONASS slot 37 + n). Commands are raw text lines.
#include <QByteArray>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class SatelliteLockout {
 public:
  enum System { Gps, Bds, Glonass, SystemCount };
  using RawWriter = std::function<bool(const QByteArray&)>;

  explicit SatelliteLockout(RawWriter writer);

  static int satelliteCount(System system);  // 32, 37, 24
  static QString systemLabel(System system);  // "GPS:", "BDS:", "GLONASS:"
  static QString satelliteLabel(System system, int n);  // "GPS1", "BDS5", "GLONASS24"
  // The receiver's satellite number: GPS n, BDS 140 + n, GLONASS 37 + n.
  static int satelliteNumber(System system, int n);

  // Sends the three "unlockout" lines and checks every box.
  void open();
  void setSystemTracked(System system, bool tracked);
  void setSatelliteTracked(System system, int n, bool tracked);
  bool systemTracked(System system) const { return m_system[system]; }
  bool satelliteTracked(System system, int n) const;

 private:
  void write(const QByteArray& line);

  RawWriter m_write;
  std::array<bool, SystemCount> m_system{};
  std::array<std::vector<bool>, SystemCount> m_satellites;
};
