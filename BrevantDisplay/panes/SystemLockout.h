#pragma once
// The per-system lock-out switches of the sky pane and the "Sky View Systems" menu: each toggle
// flips the system's flag and, while a link is connected, writes the lockout or unlockout text
// command to the receiver (the raw write path, echoed in the terminal).
#include <QByteArray>
#include <functional>

#include "ReceiverLockouts.h"

class SystemLockout {
 public:
  // Writes a command to the receiver; returns whether it went out. Unset: nothing is written.
  using Writer = std::function<bool(const QByteArray&)>;
  void setWriter(Writer writer) { m_writer = std::move(writer); }
  // The program's lock-out state, shared with the lockout dialog (unset: this object's own).
  void setState(ReceiverLockouts* state) { m_state = state ? state : &m_own; }

  // System numbers 1 GPS, 2 GLONASS, 3 BDS, 4 Galileo.
  bool isLocked(int system) const;
  // Toggles the flag; with `send` the command of the new state is written. Returns the command
  // text (empty for an unknown system or without sending).
  QByteArray toggle(int system, bool send = true);
  // "lockout gps\r\n" / "unlockout gps\r\n", "bd2", "glonass", "galileo".
  static QByteArray commandText(int system, bool lock);

 private:
  static ReceiverLockouts::System shared(int system);
  ReceiverLockouts m_own;
  ReceiverLockouts* m_state = &m_own;
  Writer m_writer;
};
