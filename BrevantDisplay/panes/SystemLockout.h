#pragma once
// The per-system lock-out switches of the sky pane and the "Sky View Systems" menu: each toggle
// flips the system's flag and, while a link is connected, writes the lockout or unlockout text
// command to the receiver (the raw write path, echoed in the terminal).
#include <QByteArray>
#include <array>
#include <functional>

class SystemLockout {
 public:
  // Writes a command to the receiver; returns whether it went out. Unset: nothing is written.
  using Writer = std::function<bool(const QByteArray&)>;
  void setWriter(Writer writer) { m_writer = std::move(writer); }

  // System numbers 1 GPS, 2 GLONASS, 3 BDS, 4 Galileo.
  bool isLocked(int system) const;
  // Toggles the flag; with `send` the command of the new state is written. Returns the command
  // text (empty for an unknown system or without sending).
  QByteArray toggle(int system, bool send = true);
  // "lockout gps\r\n" / "unlockout gps\r\n", "bd2", "glonass", "galileo".
  static QByteArray commandText(int system, bool lock);

 private:
  std::array<bool, 4> m_locked{};
  Writer m_writer;
};
