#pragma once
// Frames to the RDX3/5 module and the decoding of its replies: the read request, the settings
// write, the frequency writes of both versions with their checks, and the settings,
// identification and frequencies of the RI1/RI2 replies.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <vector>

#include "RDX3/RDX3Identification.h"
#include "RDX3/RDX3Settings.h"

class RDX3Codec {
 public:
  static constexpr std::uint8_t kProgramAddress = 0x1B;
  // The part number of the dual-frequency variant (separate receive frequencies and relay).
  static constexpr const char* kDualFrequencyPartNumber = "3051000202";

  // "$$" code, 0x1B, length, payload, XOR of everything before, CR LF.
  static QByteArray frame(const char code[2], const QByteArray& payload);
  static QByteArray readRequest();
  // 0 and the frame, or the refusal: -1 mode, -2 protocol, -3 power, -4 channel, -7 serial baud,
  // -8 air baud.
  static int settingsWrite(const RDX3Settings& settings, QByteArray* out);
  // Whether a frequency (100 Hz units) lies in 220-240 MHz or 410-470 MHz on the 12.5 kHz raster.
  static bool frequencyAllowed(std::int64_t value);
  // V1: 10 values; V2: 20 (receive values of 0 are allowed and not checked). False: not encodable.
  static bool frequencyWrite(int version, const std::vector<std::int64_t>& values, QByteArray* out);

  // From an RI1 payload (64 or 65 bytes) and an RI2 payload (70 or 140 bytes).
  static void decodeSettings(const std::uint8_t* payload, std::size_t length, RDX3Settings* settings,
                             RDX3Identification* identification);
  static std::vector<std::int64_t> decodeFrequencies(const std::uint8_t* payload, std::size_t length);

  // A frequency field's text in MHz as 100 Hz units, rounded (454.05 is 454.04999... in binary);
  // -1 for a text that is no number.
  static std::int64_t frequencyFromMHz(const QString& text);
  // Code tables: power in watts, serial and air baud rates; -1 when not in the table.
  static int powerCode(double watts);
  static int serialBaudCode(int baud);
  static int airBaudCode(int baud);
};
