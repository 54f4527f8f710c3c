#pragma once
// A firmware image ("*.img") as the updater loads it: checked completely before one byte goes to
// the receiver (banner, target device, part descriptors, the MD5 over all part digests, every
// part's MD5), cut into zero-filled 128-byte chunks, and with this receiver's serial number and
// hardware code stamped into the identity record of the main program part.
//
// Layout (little-endian): a 96-byte header (the 71-character banner, the device text at 76..91,
// the decimal part count at 92..95), one 32-byte descriptor per part (type, 7 reserved bytes,
// load value, size, MD5 of the part), the parts' data in descriptor order, and the MD5 over the
// concatenated part digests as the last 16 bytes.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class QIODevice;

class FirmwareImageFile {
 public:
  static constexpr int kHeader = 96;
  static constexpr int kDescriptor = 32;
  static constexpr int kChunk = 128;
  static constexpr int kDeviceOffset = 76;
  static constexpr int kDeviceLength = 16;
  static constexpr int kCountOffset = 92;
  static constexpr int kDigest = 16;
  // Larger images than any receiver's flash are refused before their parts are read.
  static constexpr qint64 kMaxPartBytes = qint64{64} << 20;
  static const char kBanner[];  // four LF-terminated lines, 71 characters

  enum class Status { Ok, NotFound, NotAccessible, NotImage, NotForDevice, NotReadable, ChecksumError, TooLarge };
  // The status line text ("Invalid firmware image file: NOT found" ...; "Ready to update" for Ok).
  static QString statusText(Status status);

  struct Part {
    std::uint8_t type = 0;  // 0 main program part (address 0x15), 1 second part kind (0x14)
    std::array<std::uint8_t, 7> reserved{};
    std::uint32_t loadValue = 0;
    std::uint32_t size = 0;  // bytes of data
    QByteArray digest;       // as the descriptor states it
    QByteArray data;         // zero-filled to whole chunks
    int chunkCount() const { return static_cast<int>(data.size() / kChunk); }
  };

  // The receiver the image must be for: model and hardware code (the device text must contain
  // them one after the other), and the serial number stamped into the identity record.
  struct Target {
    QString model;
    QString hardwareCode;
    std::uint32_t serial = 0;
  };

  // Loads and checks a file; on any failure the parts are discarded.
  Status load(const QString& path, const Target& target);
  // The same from an open device of the given size (the fuzz target and tests use a buffer).
  Status read(QIODevice& device, qint64 size, const Target& target);
  void clear() { m_parts.clear(); }

  const std::vector<Part>& parts() const { return m_parts; }
  bool isEmpty() const { return m_parts.empty(); }
  // Sum over the parts of chunk count x 128.
  qint64 uploadBytes() const;
  int chunkCount() const;

  // The identity record of a main program part: the first place where the bytes read "1907" and
  // the bytes 16 and 19 further on are both '/' gets the serial number ("%06d") at +5 and the first
  // three characters of the hardware code at +23. Returns whether one was found.
  static bool stampIdentity(QByteArray& data, std::uint32_t serial, const QString& hardwareCode);

 private:
  Status readParts(QIODevice& device, qint64 size, const Target& target);

  std::vector<Part> m_parts;
};
