/*
 * Turns the terminal's command text into the bytes sent to the receiver, as local 8-bit text with
 * CR LF line ends or as runs of hex digits, and turns an imported file back into command text.
 * commandBytes picks the mode through toBytes and adds the closing line end, and each result is
 * capped by the header's limits.
 */
#include "CommandTextConverter.h"

QByteArray CommandTextConverter::textBytes(const QString& text) {
  QByteArray bytes = text.toLocal8Bit();
  QByteArray out;
  out.reserve(bytes.size() + 16);
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    // A CR is inserted only before an LF that has none in front of it, so "a\nb" becomes "a\r\nb"
    // while "a\r\nb" passes unchanged.
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) out += '\r';
    out += bytes[i];
  }
  // The cap applies after the CR insertions, so a text near the limit can lose its tail.
  return out.left(kMaxTextBytes);
}

QByteArray CommandTextConverter::commandBytes(const QString& text, bool hex, bool appendLineEnd) {
  QByteArray bytes = toBytes(text, hex);
  if (!hex && appendLineEnd && !bytes.isEmpty() && !bytes.endsWith('\n') && !bytes.endsWith('\r')) bytes += "\r\n";
  return bytes;
}

namespace {
int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}
}  // namespace

QByteArray CommandTextConverter::hexBytes(const QString& text) {
  QByteArray out;
  unsigned value = 0;
  bool inRun = false;
  for (const QChar c : text) {
    const int d = hexDigit(c);
    if (d >= 0) {
      // Only the last two digits of a run count: "123" gives 0x23, and "12 A" gives 0x12 and 0x0A.
      value = (value * 16 + static_cast<unsigned>(d)) & 0xff;
      inRun = true;
    } else if (inRun) {
      out += static_cast<char>(value);
      value = 0;
      inRun = false;
      if (out.size() >= kMaxHexBytes) return out;
    }
  }
  if (inRun && out.size() < kMaxHexBytes) out += static_cast<char>(value);
  return out;
}

QString CommandTextConverter::importText(const QByteArray& bytes, bool hex) {
  const QByteArray head = bytes.left(kMaxImport);
  if (!hex) {
    const qsizetype zero = head.indexOf('\0');
    return QString::fromLocal8Bit(zero >= 0 ? head.left(zero) : head);
  }
  QString out;
  // Reserves three characters per byte, plus two for the CR LF after every 16 bytes.
  out.reserve(head.size() * 3 + head.size() / 8);
  for (qsizetype i = 0; i < head.size(); ++i) {
    out += QString::asprintf("%02X ", static_cast<unsigned char>(head[i]));
    if ((i + 1) % 16 == 0) out += QLatin1String("\r\n");
  }
  return out;
}
