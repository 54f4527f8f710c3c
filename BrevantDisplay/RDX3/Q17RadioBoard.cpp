/*
 * Builds the Q17 radio board's text commands and parses its answers into the stored Parameters.
 * setCommand and onAnswer share one digit layout: seven frequency digits in 100 Hz units, then a
 * status, a protocol and a power digit.
 */
#include "RDX3/Q17RadioBoard.h"

#include <cmath>
#include <cstdio>

QByteArray Q17RadioBoard::withCheck(const QByteArray& text) {
  // The check is the XOR of every byte. For example, "AB" gives 0x41^0x42=0x03, so the result is
  // "AB*03\r\n".
  unsigned x = 0;
  for (char c : text) x ^= static_cast<unsigned char>(c);
  char tail[8];
  std::snprintf(tail, sizeof tail, "*%02X\r\n", x & 0xFFu);
  return text + tail;
}

QByteArray Q17RadioBoard::readRequest() { return withCheck("$$00118readpara"); }

QByteArray Q17RadioBoard::setCommand(const Parameters& p, QString* error) {
  // Rounded, not truncated: 460.05 MHz is 4600499.99... in binary floating point.
  const double scaled = std::round(p.frequencyMHz * 10000.0);
  char digits[32];
  // A non-finite or huge value becomes "x", a one-character text that the length test below
  // refuses.
  if (!std::isfinite(scaled) || std::fabs(scaled) > 1e12) {
    std::snprintf(digits, sizeof digits, "x");
  } else {
    // The value is zero-padded to seven digits: 460.05 gives "4600500", and 0 gives "0000000",
    // which is below both ranges.
    std::snprintf(digits, sizeof digits, "%07lld", static_cast<long long>(scaled));
  }
  const QByteArray text(digits);
  // Compared as texts, so a longer number is refused too.
  const bool high = p.rangeIndex == 1;
  const QByteArray low = high ? "8650000" : "4100000";
  const QByteArray top = high ? "8670000" : "4700000";
  if (text.size() != 7 || text < low || text > top) {
    if (error)
      *error = high ? QStringLiteral("Enter a Number between 865 and 867")
                    : QStringLiteral("Enter a Number between 410 and 470");
    return {};
  }
  QByteArray command = "$$0000A" + text;
  command += p.statusIndex == 1 ? '1' : '0';
  // Protocol digits run from '1' to '4'. An out-of-range protocol falls back to '3', and an
  // out-of-range power falls back to '0'.
  command += p.protocolIndex >= 0 && p.protocolIndex <= 3 ? static_cast<char>('1' + p.protocolIndex) : '3';
  command += p.powerIndex >= 0 && p.powerIndex <= 2 ? static_cast<char>('0' + p.powerIndex) : '0';
  return withCheck(command);
}

void Q17RadioBoard::onAnswer(const QByteArray& code, const QByteArray& payload) {
  if (code == "SR") {
    if (payload == "4" && m_onAcknowledged) m_onAcknowledged();
    return;
  }
  if (code != "SW" || payload.size() < 10) return;
  // Only the frequency digits are checked. Other bytes may give indices outside the lists.
  for (int i = 0; i < 7; ++i)
    if (payload[i] < '0' || payload[i] > '9') return;
  m_parameters.frequencyMHz = payload.left(7).toInt() / 10000.0;
  m_parameters.statusIndex = payload[7] - '0';
  // A '1' maps back to index 0, undoing the +1 that setCommand applies.
  m_parameters.protocolIndex = payload[8] - '1';
  m_parameters.powerIndex = payload[9] - '0';
  if (m_onParameters) m_onParameters(m_parameters);
}
