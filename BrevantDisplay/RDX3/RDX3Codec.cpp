/*
 * Encodes RDX3 frames and decodes reply payloads, keeping no state. Setting codes are ASCII digits
 * that index the power and baud tables. Frequencies travel as decimal texts in 100 Hz units, in
 * seven-byte fields. RDX3Mgr builds its read and write frames with these functions and unpacks the
 * stored RI1 and RI2 payloads with them.
 */
#include "RDX3/RDX3Codec.h"

#include <QStringList>
#include <cmath>
#include <cstdio>

namespace {
const double kPowers[] = {2, 5, 10, 15, 20};
const int kSerialBauds[] = {4800, 9600, 19200, 38400, 57600, 115200};
const int kAirBauds[] = {4800, 9600, 19200, 38400};

template <typename T, std::size_t N>
int codeOf(const T (&table)[N], T value) {
  for (std::size_t i = 0; i < N; ++i)
    if (table[i] == value) return static_cast<int>(i);
  return -1;
}

template <typename T, std::size_t N>
T valueOf(const T (&table)[N], std::uint8_t code) {
  return code >= '0' && code < '0' + N ? table[code - '0'] : T(0);
}

QString latin1(const std::uint8_t* p, std::size_t n) {
  QByteArray b(reinterpret_cast<const char*>(p), static_cast<qsizetype>(n));
  const qsizetype nul = b.indexOf('\0');
  if (nul >= 0) b.truncate(nul);
  return QString::fromLatin1(b).trimmed();
}
}  // namespace

QByteArray RDX3Codec::frame(const char code[2], const QByteArray& payload) {
  QByteArray f("$$");
  f.append(code, 2);
  f.append(static_cast<char>(kProgramAddress));
  f.append(static_cast<char>(payload.size()));
  f.append(payload);
  std::uint8_t x = 0;
  // The check byte is the XOR of "$$", the code, the address, the length and the payload.
  for (char c : f) x ^= static_cast<std::uint8_t>(c);
  f.append(static_cast<char>(x));
  f.append("\r\n");
  return f;
}

QByteArray RDX3Codec::readRequest() { return frame("RI", QByteArray()); }

int RDX3Codec::powerCode(double watts) { return codeOf(kPowers, watts); }
int RDX3Codec::serialBaudCode(int baud) { return codeOf(kSerialBauds, baud); }
int RDX3Codec::airBaudCode(int baud) { return codeOf(kAirBauds, baud); }

int RDX3Codec::settingsWrite(const RDX3Settings& s, QByteArray* out) {
  // The checks run in order and the first failure's code is returned, with out left unchanged.
  if (s.mode != 0 && s.mode != 1) return -1;
  if (s.protocol < 0 || s.protocol > 4) return -2;
  // 30 W has no table code, so it is sent as 0xFF in both the power byte and byte 8.
  const bool power30 = s.powerW == 30;
  const int power = powerCode(s.powerW);
  if (!power30 && power < 0) return -3;
  if (s.channel < 0 || s.channel > 9) return -4;
  const int serial = serialBaudCode(s.serialBaud);
  if (serial < 0) return -7;
  const int air = airBaudCode(s.airBaud);
  if (air < 0) return -8;
  // Bytes 4-6, 12 and 13 stay zero. For example, 115200 serial and 9600 air become '5' and '1' at
  // bytes 9 and 10.
  QByteArray p(14, '\0');
  p[0] = 0x07;
  p[1] = static_cast<char>('0' + s.mode);
  p[2] = static_cast<char>('0' + s.protocol);
  p[3] = power30 ? char(0xFF) : static_cast<char>('0' + power);
  p[7] = static_cast<char>('0' + s.channel);
  p[8] = power30 ? char(0xFF) : char(0);
  p[9] = static_cast<char>('0' + serial);
  p[10] = static_cast<char>('0' + air);
  p[11] = static_cast<char>(s.relay);
  if (out) *out = frame("RJ", p);
  return 0;
}

bool RDX3Codec::frequencyAllowed(std::int64_t v) {
  const bool band = (v >= 2200000 && v <= 2400000) || (v >= 4100000 && v <= 4700000);
  // 125 units of 100 Hz is the 12.5 kHz raster: 4600125 passes, while 4600100 leaves a remainder
  // of 100 and fails.
  return band && v % 125 == 0;
}

bool RDX3Codec::frequencyWrite(int version, const std::vector<std::int64_t>& values, QByteArray* out) {
  // Any version other than 2 takes the 10-value form.
  const std::size_t count = version == 2 ? 20 : 10;
  if (values.size() != count) return false;
  for (std::size_t i = 0; i < count; ++i) {
    const bool optional = version == 2 && i >= 10 && values[i] == 0;
    if (!optional && !frequencyAllowed(values[i])) return false;
  }
  // The payload is 0x80 followed by one 7-byte field per value, with the digits left-aligned and
  // NUL-padded, so a V2 zero is "0" and six NULs.
  QByteArray p(1, char(0x80));
  for (std::int64_t v : values) {
    QByteArray field(7, '\0');
    const QByteArray digits = QByteArray::number(v);
    field.replace(0, digits.size(), digits);
    p.append(field);
  }
  if (out) *out = frame("RJ", p);
  return true;
}

void RDX3Codec::decodeSettings(const std::uint8_t* p, std::size_t length, RDX3Settings* s, RDX3Identification* id) {
  // A shorter payload leaves both outputs untouched.
  if (!p || length < 64) return;
  if (s) {
    s->mode = p[7] == '1' ? 1 : 0;
    s->protocol = p[8] >= '0' && p[8] <= '9' ? p[8] - '0' : 0;
    // 0xFF at byte 14 means 30 W, whatever the power code at byte 9 says.
    s->powerW = p[14] == 0xFF ? 30.0 : valueOf(kPowers, p[9]);
    s->channel = p[13] >= '0' && p[13] <= '9' ? p[13] - '0' : 0;
    s->serialBaud = valueOf(kSerialBauds, p[15]);
    s->airBaud = valueOf(kAirBauds, p[16]);
    s->relay = p[17];
  }
  if (id) {
    id->number = latin1(p, 7);
    id->partNumber = latin1(p + 20, 10);
    // The text area is split on spaces, and the second and fourth words are taken; each is empty
    // when missing.
    const QStringList texts = latin1(p + 30, 30).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    id->serialNumber = texts.value(1);
    id->hardwareVersion = texts.value(3);
    id->firmwareVersion = latin1(p + 60, 4);
  }
}

std::vector<std::int64_t> RDX3Codec::decodeFrequencies(const std::uint8_t* p, std::size_t length) {
  std::vector<std::int64_t> values;
  for (std::size_t at = 0; p && at + 7 <= length; at += 7) {
    std::int64_t v = 0;
    // Only leading digits are read, so NUL padding ends the number. A trailing partial field is
    // ignored.
    for (std::size_t i = 0; i < 7 && p[at + i] >= '0' && p[at + i] <= '9'; ++i) v = v * 10 + (p[at + i] - '0');
    values.push_back(v);
  }
  return values;
}

std::int64_t RDX3Codec::frequencyFromMHz(const QString& text) {
  bool ok = false;
  const double mhz = text.trimmed().toDouble(&ok);
  if (!ok || !std::isfinite(mhz) || mhz < 0 || mhz > 1e6) return -1;
  // For example, "454.05" becomes 4540500.
  return static_cast<std::int64_t>(std::llround(mhz * 10000.0));
}
