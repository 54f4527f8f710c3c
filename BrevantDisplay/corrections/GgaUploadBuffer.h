#pragma once
// The position text the correction source uploads to the caster every few seconds: the receiver's
// latest "GGA" sentence (shorter than 255 characters), or a fixed text when a fixed position is
// configured, or the source's own text until the receiver sends a sentence.
#include <QByteArray>
#include <array>
#include <cstddef>

#include "decoding/ISentenceListener.h"

class GgaUploadBuffer : public ISentenceListener {
 public:
  // Every completed NMEA sentence; only "GGA" sentences shorter than the buffer refill it.
  void onSentence(const char* sentence, std::size_t length) override;
  // With a fixed position configured, the buffer takes this text instead of the receiver's sentence.
  void setFixedText(const QByteArray& text) { m_fixed = text; }
  // The correction source's own GGA text fills the buffer until the receiver sends a sentence.
  void fill(const QByteArray& text);
  const char* text() const { return m_text.data(); }

 private:
  std::array<char, 256> m_text{};
  QByteArray m_fixed;
};
