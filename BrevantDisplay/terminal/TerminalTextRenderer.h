#pragma once
// How the terminal shows a chunk of bytes: as text (bytes 1..127) or as a hex dump of 32 bytes a
// line ("%02x " per byte, "- ", the printable characters, CR LF).
#include <QByteArray>
#include <QString>

class TerminalTextRenderer {
 public:
  static QString ascii(const QByteArray& bytes);
  static QString hex(const QByteArray& bytes);
};
