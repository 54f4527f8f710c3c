#pragma once
// Builds "$$" frames independently of the encoder, for expected values and for received answers.
#include <QByteArray>
#include <QString>
#include <cstdint>

namespace testframes {

inline QByteArray frame(const char* code, std::uint8_t address, const QByteArray& payload) {
  QByteArray f("$$");
  f.append(code, 2);
  f.append(static_cast<char>(address));
  f.append(static_cast<char>(payload.size()));
  f.append(payload);
  std::uint8_t x = 0;
  for (qsizetype i = 2; i < f.size(); ++i) x ^= static_cast<std::uint8_t>(f[i]);
  f.append(static_cast<char>(x));
  f.append("\r\n");
  return f;
}

// An answer as the receiver sends it: frames of 55 payload bytes, a multiple of 55 ending with an
// empty frame.
inline QByteArray answerFrames(const char* code, std::uint8_t address, const QByteArray& answer) {
  QByteArray out;
  qsizetype at = 0;
  for (;;) {
    const QByteArray part = answer.mid(at, 55);
    out += frame(code, address, part);
    at += part.size();
    if (part.size() < 55) return out;
  }
}

inline QByteArray hex(const char* spaced) { return QByteArray::fromHex(QByteArray(spaced).replace(' ', "")); }

inline QString show(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex(' ')); }

}  // namespace testframes
