#pragma once
// The write path to the receiver as the subsystems see it. The core implements it once: it picks
// the link, lets the file manager check every "$$" frame and echoes what was sent into the terminal.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

class IReceiverWriter {
 public:
  virtual ~IReceiverWriter() = default;
  // Encodes a "$$" command text, waits the delay, writes it to the command link (serial, else USB,
  // else a connected TCP link) and echoes it into the terminal; false when it was not written.
  virtual bool sendCommand(const QByteArray& text, int delayMs = 50) = 0;
  // Writes bytes unchanged to the link of the connection type, with terminal echo.
  virtual bool writeRaw(const std::uint8_t* data, int length) = 0;
  // As writeRaw, with another text in the terminal echo (a password shown as asterisks).
  virtual bool writeRawEchoing(const QByteArray& bytes, const QByteArray& echoText) = 0;
  // Relayed bytes (corrections): unchanged to the command link, without echo.
  virtual bool forward(const std::uint8_t* data, std::size_t length) = 0;
  // Whether any receiver link is connected.
  virtual bool linkUp() const = 0;
  // The address byte of the "$$" frames (the firmware loader talks to another address).
  virtual void setAddressByte(std::uint8_t address) = 0;
};
