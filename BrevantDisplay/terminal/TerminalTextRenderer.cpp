/*
 * Renders received bytes for the terminal view. ascii keeps only bytes 1 to 127. hex builds lines
 * of 32 bytes, with a lowercase hex column and a character column joined by "- ".
 */
#include "TerminalTextRenderer.h"

QString TerminalTextRenderer::ascii(const QByteArray& bytes) {
  QString out;
  out.reserve(bytes.size());
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    // Zero and bytes above 127 are dropped, not replaced.
    if (b >= 1 && b <= 127) out.append(QLatin1Char(static_cast<char>(b)));
  }
  return out;
}

QString TerminalTextRenderer::hex(const QByteArray& bytes) {
  static const char digits[] = "0123456789abcdef";
  QString out;
  out.reserve(bytes.size() * 5 + 64);
  QString hexPart;
  QString charPart;
  int inLine = 0;
  const auto emitLine = [&] {
    // The last, shorter line is padded with three spaces per missing byte so that its "- " lines
    // up: 3 bytes get 29 pads, giving 96 characters before it.
    while (inLine < 32) {
      hexPart += QLatin1String("   ");
      ++inLine;
    }
    out += hexPart + QLatin1String("- ") + charPart + QLatin1String("\r\n");
    hexPart.clear();
    charPart.clear();
    inLine = 0;
  };
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    hexPart += QLatin1Char(digits[b >> 4]);
    hexPart += QLatin1Char(digits[b & 15]);
    hexPart += QLatin1Char(' ');
    switch (b) {
      case 8: charPart += QLatin1String("\\b"); break;
      case 9: charPart += QLatin1String("\\t"); break;
      case 10: charPart += QLatin1String("\\n"); break;
      case 13: charPart += QLatin1String("\\r"); break;
      default:
        // Zero and bytes above 127 add nothing to the character column, while each of the four
        // escapes adds two characters, so that column's width varies.
        if (b >= 1 && b <= 127) charPart += QLatin1Char(static_cast<char>(b));
    }
    if (++inLine == 32) emitLine();
  }
  if (inLine > 0) emitLine();
  return out;
}
