#pragma once
// What the program has locked out in the receiver this session: per system (GPS, BDS, GLONASS,
// Galileo) a system flag and one flag per satellite. The sky pane's system menu and the lockout
// dialog both read and write this one state, so a window that opens shows the receiver's lock-outs
// as the program left them instead of undoing them.
#include <array>
#include <vector>

class ReceiverLockouts {
 public:
  enum System { Gps, Bds, Glonass, Galileo, SystemCount };

  ReceiverLockouts();
  static int satelliteCount(System system);  // 32, 37, 24, 36

  bool systemLocked(System system) const;
  // A system's flag; its satellites follow it (the receiver locks or frees them all).
  void setSystemLocked(System system, bool locked);
  bool satelliteLocked(System system, int n) const;
  void setSatelliteLocked(System system, int n, bool locked);

 private:
  static bool valid(System system) { return system >= 0 && system < SystemCount; }
  std::array<bool, SystemCount> m_system{};
  std::array<std::vector<bool>, SystemCount> m_satellites;
};
