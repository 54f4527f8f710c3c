#pragma once
// The command terminal's text to bytes: as typed (lines end in CR LF) or as hexadecimal digits,
// and a file imported into the command text.
#include <QByteArray>
#include <QString>

class CommandTextConverter {
 public:
  static constexpr int kMaxTextBytes = 65535;
  static constexpr int kMaxHexBytes = 65536;
  static constexpr int kMaxImport = 65536;

  // Text mode: lines end in CR LF (a lone LF of the edit area becomes CR LF); at most 65,535 bytes.
  static QByteArray textBytes(const QString& text);
  // Hex mode: each run of hex digits gives one byte (kept to 8 bits); anything else separates runs.
  static QByteArray hexBytes(const QString& text);
  static QByteArray toBytes(const QString& text, bool hex) { return hex ? hexBytes(text) : textBytes(text); }
  // The bytes of one command: as toBytes, and in text mode, with appendLineEnd, CR LF after a text
  // that does not end in a line end (the receiver acts on a command only at its line end).
  static QByteArray commandBytes(const QString& text, bool hex, bool appendLineEnd);
  // The command text of an imported file's first bytes: "%02X " per byte with CR LF after every 16th
  // in hex mode, else the bytes as text up to the first zero byte.
  static QString importText(const QByteArray& bytes, bool hex);
};
